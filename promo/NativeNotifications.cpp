#include "promo/NativeNotifications.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

#include "promo/NotificationStandIn.h"

namespace Nuvik {

namespace {
// Runs during static initialization; the bool exists just to give the lambda a place to run.
const bool kHooked = [] {
    // The desktop plays the native class; every bridge made from now on holds it.
    RegisterNotificationStandIn();
    engine::World::WorldCreated().Add("Nuvik.NativeNotifications", [] { NativeNotifications::ResetForNewWorld(); });
    return true;
}();
}  // namespace

std::int64_t NativeNotifications::UnixMillis(const engine::DateTime& time) {
    const engine::DateTime utc = time.ToUniversalTime();
    // Integer division drops the fraction towards zero, so 1.9 ms after the epoch gives 1.
    return (utc.Ticks() - engine::DateTime::kUnixEpochTicks) / engine::TimeSpan::kTicksPerMillisecond;
}

NativeNotifications::Builder& NativeNotifications::Builder::DelayMillis(std::int64_t delay) {
    // The clock is read here and not in Build, so a builder kept for a while keeps the moment of
    // this call plus the delay.
    targetTime = UnixMillis(engine::DateTime::UtcNow()) + delay;
    return *this;
}

NativeNotifications::Builder& NativeNotifications::Builder::TargetTime(const engine::DateTime& time) {
    engine::DateTime local = time;
    // A time without a kind is relabelled as local with the same ticks; UTC and local times go on
    // unchanged.
    if (local.Kind() == engine::DateTimeKind::Unspecified)
        local = engine::DateTime(time.Ticks(), engine::DateTimeKind::Local);
    targetTime = UnixMillis(local);
    return *this;
}

NativeNotifications::Builder& NativeNotifications::Builder::TargetTime(int day, int hours, int minutes) {
    const engine::DateTime base = engine::DateTime::Today() + engine::TimeSpan::FromMinutes(1);
    // Days from today to the wanted weekday, 0 to 6. On a Wednesday (3), Monday (1) gives (1 + 7 -
    // 3) % 7 = 5 and Wednesday gives 0. The second modulo keeps the result non-negative for a
    // negative day.
    const int k = ((day + 7 - base.DayOfWeek()) % 7 + 7) % 7;
    // The base is 00:01, so 9 hours and 30 minutes become 09:31.
    return TargetTime(base.AddDays(k).AddHours(hours) + engine::TimeSpan::FromMinutes(minutes));
}

bool NativeNotifications::Builder::Build() const {
    if (targetTime == 0) {
        engine::Debug::LogError(std::string(log_tag) + "Unable to build a notification without target time.");
        return false;
    }
    if (!channelName.empty()) CallNative("setNotifyChannelName", channelName);
    CallNative("initNotificationToTime", title, message, static_cast<std::int64_t>(targetTime),
               static_cast<std::int64_t>(repeatRate), intentInfo, static_cast<std::int32_t>(sound ? 1 : 0),
               static_cast<std::int32_t>(visibleIcon ? 1 : 0), url, static_cast<std::int32_t>(style), backgroundName);
    if (engine::Application::isDebugBuild()) {
        engine::Debug::Log("Build NativeNotification: " + title + " | " + message +
                           "\nTarget: " + std::to_string(targetTime) + " Repeat: " + std::to_string(repeatRate) +
                           "\nStyle: " + std::to_string(style) + " bg: " + backgroundName +
                           "\nIcon: " + (visibleIcon ? "True" : "False") + " Target URL: " + url);
    }
    // Read after the calls, because CallNative reports a failure just by clearing valid_class.
    return valid_class && engine::Application::platform() == engine::RuntimePlatform::Android;
}

void NativeNotifications::Builder::Fields(engine::JsonMapper& m) {
    // These strings are the keys in the scene data, so renaming one loses the values stored under
    // it.
    m("title", title)("message", message)("targetTime", targetTime)("repeatRate", repeatRate)("intentInfo", intentInfo)(
        "sound", sound)("visibleIcon", visibleIcon)("url", url)("style", style)("backgroundName", backgroundName)(
        "channelName", channelName);
}

bool NativeNotifications::Notify(const std::string& title, const std::string& message, std::int64_t delay,
                                 std::int64_t repeatRate, const std::string& intentInfo, bool sound, bool vibrate,
                                 const std::string& url, std::int32_t styleType, const std::string& backgroundName) {
    (void)vibrate;
    // No channel is set, so Build makes no channel call; both delay and repeatRate are in
    // milliseconds.
    Builder builder(title, message);
    builder.DelayMillis(delay)
        .Sound(sound)
        .OpenUrl(url)
        .StyleType(styleType)
        .Background(backgroundName)
        .RepeatMillis(repeatRate)
        .OpenIntent(intentInfo);
    return builder.Build();
}

}  // namespace Nuvik
