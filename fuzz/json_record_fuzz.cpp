// Feeds arbitrary text to the JSON record mapper with a record of every supported field kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/enum_names.h"
#include "engine/data/json.h"
#include "engine/log/log.h"

namespace {

// Reads the input over a record that starts from its member defaults, writes that record out as
// JSON, then reads the JSON into a second record. The parse results are discarded and the two
// records are not compared, so a run ends early only on a crash or an uncaught exception. Each
// `Fields` pairs JSON names with members, and `Record` reaches `Inner` both directly and through a
// list.
enum class Mode { Off, Tween, Instant };
ENGINE_ENUM_NAMES(Mode, {Mode::Off, "Off"}, {Mode::Tween, "Tween"}, {Mode::Instant, "Instant"})

struct Inner {
    bool flag = false;
    float volume = 1.0f;
    std::string name = "group";
    void Fields(engine::JsonMapper& m) { m("flag", flag)("volume", volume)("name", name); }
};

struct Record {
    bool enabled = true;
    int count = 3;
    std::int64_t ticks = 0;
    float duration = 0.5f;
    double precise = 0.25;
    std::string first_scene_name = "MainMenu";
    Mode mode = Mode::Tween;
    Inner inner;
    std::vector<Inner> groups;
    std::vector<std::string> names;
    std::vector<int> numbers;
    void Fields(engine::JsonMapper& m) {
        m("enabled", enabled)("count", count)("ticks", ticks)("duration", duration)("precise", precise)(
            "first_scene_name", first_scene_name)("mode", mode)("inner", inner)("groups", groups)("names", names)(
            "numbers", numbers);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    // The length comes from `size`, as the input has no terminating NUL and may hold NULs inside.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Input that fails to parse still goes on to the write and the second read.
    Record r;
    (void)engine::JsonUtility::FromJsonOverwrite(text, r, "fuzz.json");
    // What was read must write back and read again.
    const std::string again = engine::JsonUtility::ToJson(r);
    Record r2;
    (void)engine::JsonUtility::FromJsonOverwrite(again, r2, "fuzz-again.json");
    return 0;
}
