// Feeds arbitrary text to the time stamps kept in player preferences (parsing and the has-time-passed
// check).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/data/date_time.h"
#include "engine/io/player_prefs.h"

#include "framework/core/Utils.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static const bool ready = [] {
        engine::PlayerPrefs::UseFolder(fuzz::Scratch("time_stamp_fuzz"));
        return true;
    }();
    (void)ready;
    const std::string text(fuzz::Text(data, size));
    if (auto moment = Nuvik::Utils::ParseTimeStamp(text)) {
        // A time stamp that parses is written back as one that parses to the same moment.
        auto again = Nuvik::Utils::ParseTimeStamp(Nuvik::Utils::TimeStampText(*moment));
        if (!again || again->Ticks() != moment->Ticks()) __builtin_trap();
    }
    engine::PlayerPrefs::SetString("fuzz_time", text);
    (void)Nuvik::Utils::HasTimePassed("fuzz_time", 1, true);
    (void)Nuvik::Utils::HasTimePassed("fuzz_time", engine::TimeSpan(-1), false);
    return 0;
}
