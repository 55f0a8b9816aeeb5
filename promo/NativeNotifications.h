#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "engine/app/application.h"
#include "engine/data/date_time.h"
#include "engine/data/json.h"
#include "engine/native/android.h"

#include "framework/core/Utils.h"

namespace Nuvik {

/// The bridge to the maker's native notification class, which shows local reminders even while the
/// game is closed. Android only: on every other platform every call does nothing (a call with a
/// result gives the empty value). After the first failed call the bridge stays off for the run.
/// @warning Main thread only.
class NativeNotifications {
public:
    static constexpr const char* native_android_class_name = "com.zeruduruzeve.notification.Notification";
    static constexpr const char* log_tag = "NativeNotifications: ";
    /// False once the native class proved missing or a call failed.
    static inline bool valid_class = true;

    /// One notification; each setter stores its value and returns the builder, so calls chain. A
    /// plain record, so a scene component can hold one with its values set in the scene.
    class Builder {
    public:
        std::string title;
        std::string message;
        /// When to show: milliseconds since 1970-01-01 00:00 UTC; 0 = not set.
        std::int64_t targetTime = 0;
        /// Repeat period in milliseconds; 0 = once.
        std::int64_t repeatRate = 0;
        /// What `GetLaunchIntent` hands back when the notification opened the app.
        std::string intentInfo;
        bool sound = true;
        bool visibleIcon = true;
        /// An address the notification opens.
        std::string url;
        /// Style number understood by the native class.
        std::int32_t style = 0;
        /// Name of a background resource of the native side.
        std::string backgroundName;
        /// Notification channel; empty = the native default.
        std::string channelName;

        Builder() = default;
        Builder(std::string title_, std::string message_) : title(std::move(title_)), message(std::move(message_)) {}

        /// Now (milliseconds since 1970 UTC, fraction dropped) + `delay`.
        Builder& DelayMillis(std::int64_t delay);
        Builder& DelaySeconds(std::int64_t delay) { return DelayMillis(delay * 1000); }
        /// The given local date and time, as milliseconds since 1970 UTC (fraction dropped).
        Builder& TargetTime(const engine::DateTime& time);
        /// The next `day` (0 Sunday .. 6 Saturday, today included) at `hours`:`minutes` + 1 minute,
        /// local time, even when that is already past today.
        Builder& TargetTime(int day, int hours, int minutes);
        Builder& RepeatMillis(std::int64_t repeatRate_) {
            repeatRate = repeatRate_;
            return *this;
        }
        Builder& RepeatSeconds(std::int64_t repeatRate_) { return RepeatMillis(repeatRate_ * 1000); }
        Builder& RepeatDays(std::int64_t days) { return RepeatMillis(days * 86'400'000LL); }
        Builder& OpenIntent(std::string intentInfo_) {
            intentInfo = std::move(intentInfo_);
            return *this;
        }
        Builder& Sound(bool enabled) {
            sound = enabled;
            return *this;
        }
        Builder& VisibleIcon(bool isVisible) {
            visibleIcon = isVisible;
            return *this;
        }
        Builder& OpenUrl(std::string url_) {
            url = std::move(url_);
            return *this;
        }
        Builder& StyleType(std::int32_t type) {
            style = type;
            return *this;
        }
        Builder& Background(std::string resName) {
            backgroundName = std::move(resName);
            return *this;
        }
        Builder& SetChannelName(std::string channel) {
            channelName = std::move(channel);
            return *this;
        }

        /// Schedules the notification; false (with an error) without a target time, or when the
        /// bridge did not take it.
        bool Build() const;

        void Fields(engine::JsonMapper& m);
    };

    NativeNotifications() = delete;

    static void CancelByMessage(const std::string& message) { CallNative("cancelNotification", message); }
    static void CancelByTitle(const std::string& title) { CallNative("cancelNotificationByTitle", title); }
    static void RestorePausedNotifications() { CallNative("restorePausedNotifications"); }
    /// The intent data of the notification that opened the app (empty when none, or off Android).
    static std::string GetLaunchIntent() { return CallNative<std::string>("getLastIntentContent"); }

    /// The older one-call form; `vibrate` is not used and the icon stays visible.
    static bool Notify(const std::string& title, const std::string& message, std::int64_t delay,
                       std::int64_t repeatRate, const std::string& intentInfo, bool sound, bool vibrate,
                       const std::string& url, std::int32_t styleType, const std::string& backgroundName);

    /// Calls a static method of the native class: without a result (`T` void) or with one of type T
    /// (the empty value when nothing was called). Off Android, or once the bridge is off, nothing is
    /// called; a missing class or a failing call turns the bridge off (a throw is logged).
    template <class T = void, class... A>
    static T CallNative(const std::string& nameMethod, const A&... args) {
        if (valid_class && engine::Application::platform() == engine::RuntimePlatform::Android) {
            try {
                engine::AndroidJavaClass native(native_android_class_name);
                if (!native) {
                    valid_class = false;
                } else if constexpr (std::is_void_v<T>) {
                    native.CallStatic(nameMethod, args...);
                    return;
                } else {
                    return native.template CallStatic<T>(nameMethod, args...);
                }
            } catch (...) {
                Utils::LogException(std::current_exception(),
                                    std::string(log_tag) + native_android_class_name + " class not found!\n");
                valid_class = false;
            }
        }
        if constexpr (!std::is_void_v<T>) return T{};
    }

    /// Milliseconds since 1970-01-01 UTC of a moment (local moments converted), fraction dropped.
    static std::int64_t UnixMillis(const engine::DateTime& time);

    /// Turns the bridge on again (each new world does).
    static void ResetForNewWorld() { valid_class = true; }
};

}  // namespace Nuvik
