#include <charconv>
#include <cstdint>

#include "engine/io/player_prefs.h"

#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

// Time stamps kept in player preferences.

namespace Nuvik {

std::string Utils::TimeStampText(const engine::DateTime& moment) {
    // Kept as a local time: bit 63 set, bits 0..61 the moment as UTC ticks.
    const engine::DateTime local(moment.Ticks(), engine::DateTimeKind::Local);
    return std::to_string(local.ToBinary());
}

std::optional<engine::DateTime> Utils::ParseTimeStamp(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    auto moment = engine::DateTime::TryFromBinary(value);
    if (!moment) return std::nullopt;
    return moment->ToLocalTime();
}

void Utils::SetCurrentTimeToPref(const std::string& prefKey) {
    engine::PlayerPrefs::SetString(prefKey, TimeStampText(engine::DateTime::Now()));
    NextFrameCall::SavePrefs();
}

bool Utils::HasTimePassed(const std::string& prefKey, int days, bool defVal) {
    return HasTimePassed(prefKey, engine::TimeSpan(static_cast<std::int64_t>(days) * engine::TimeSpan::kTicksPerDay),
                         defVal);
}

bool Utils::HasTimePassed(const std::string& prefKey, engine::TimeSpan delay, bool defVal) {
    const std::string text = engine::PlayerPrefs::GetString(prefKey, "");
    if (text.empty()) return defVal;
    const auto stored = ParseTimeStamp(text);
    if (!stored) return defVal;
    // The sum is formed in ticks and kept inside the calendar, so a huge delay never wraps around.
    const std::int64_t storedTicks = stored->Ticks();
    const std::int64_t delayTicks = delay.Ticks();
    std::int64_t due = 0;
    if (__builtin_add_overflow(storedTicks, delayTicks, &due)) {
        due = delayTicks > 0 ? engine::DateTime::kMaxTicks : engine::DateTime::kMinTicks;
    }
    return engine::DateTime::Now().Ticks() > due;
}

}  // namespace Nuvik
