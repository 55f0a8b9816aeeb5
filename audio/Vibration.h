#pragma once

#include <cstdint>
#include <string>

#include "engine/app/application.h"
#include "engine/native/android.h"

#include "framework/core/AtomicEvent.h"

namespace Nuvik {

/// Device vibration through the maker's native class, switched on and off by the player's choice
/// (preference "vibroEnabled": 1 on, 0 off, absent on). Only Android vibrates; elsewhere every request
/// does nothing. A native class that cannot be reached switches vibration off for the rest of the run.
/// Main thread only, except subscribing to `OnVibroEnabled`.
class Vibration {
public:
    static constexpr const char* kNativeClass = "com.zeruduruzeve.nativevibration.Vibration";
    static constexpr const char* kPrefKey = "vibroEnabled";
    static constexpr int kOn = 1;
    static constexpr int kOff = 0;
    static constexpr int kUnavailable = -5;
    static constexpr int kNotLoaded = -1;

    /// 1 on, 0 off, -5 unavailable (the native class failed), -1 not yet loaded.
    static inline int valid_state = kNotLoaded;
    /// Raised with the new choice whenever vibration is switched.
    static inline AtomicEvent<bool> OnVibroEnabled;

    /// True only when the (loaded) state is on.
    static bool IsEnabled();
    /// Stores the choice (with `save_settings`; one save queued), sets the state unless unavailable,
    /// then raises `OnVibroEnabled` (a throwing handler is logged with "Vibration").
    static void SetEnabled(bool enabled, bool save_settings);
    /// Vibrates for `milliseconds` (see `CallNative`).
    static void Vibrate(std::int64_t milliseconds);
    /// True only for Android.
    static bool IsAllowPlatform(engine::RuntimePlatform platform);
    /// Calls a static method of the native class when vibration is on and the platform is Android.
    static void CallNative(const std::string& nameMethod, std::int64_t arg);

    /// The native class's handle, made at the first vibration and kept for the run; null until then.
    static engine::AndroidJavaClass* native_android_class();

private:
    static void LoadState();
    static const int resetHook_;
};

}  // namespace Nuvik
