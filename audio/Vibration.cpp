/*
 * Keeps the player's choice in valid_state and sends vibration requests to a Java class created on
 * first use. LoadState reads the preference while the state is not loaded, and CallNative checks
 * the state before it touches Java. A native failure sets kUnavailable, which lasts until a new
 * world resets the state, the class handle and the listeners.
 */
#include "audio/Vibration.h"

#include <exception>
#include <memory>

#include "engine/core/world.h"
#include "engine/io/player_prefs.h"

#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik {

namespace {
std::unique_ptr<engine::AndroidJavaClass> gNativeClass;
constexpr const char* kNotFoundPrefix = "Vibration: com.zeruduruzeve.nativevibration.Vibration class not found!\n";
}  // namespace

// Each run loads the choice again and makes its own native handle.
const int Vibration::resetHook_ = engine::World::WorldCreated().Add("Nuvik.Vibration", [] {
    valid_state = kNotLoaded;
    gNativeClass.reset();
    OnVibroEnabled.Clear();
});

void Vibration::LoadState() {
    if (valid_state == kNotLoaded) valid_state = engine::PlayerPrefs::GetInt(kPrefKey, kOn);
}

bool Vibration::IsEnabled() {
    LoadState();
    return valid_state == kOn;
}

void Vibration::SetEnabled(bool enabled, bool save_settings) {
    LoadState();
    if (save_settings) {
        engine::PlayerPrefs::SetInt(kPrefKey, enabled ? kOn : kOff);
        NextFrameCall::SavePrefs();
    }
    // After a native failure the choice is still stored and announced, but IsEnabled stays false
    // until the next run loads it.
    if (valid_state != kUnavailable) valid_state = enabled ? kOn : kOff;
    try {
        OnVibroEnabled.Invoke(enabled);
    } catch (...) {
        Utils::LogException(std::current_exception(), "Vibration");
    }
}

void Vibration::Vibrate(std::int64_t milliseconds) { CallNative("Vibrate", milliseconds); }

bool Vibration::IsAllowPlatform(engine::RuntimePlatform platform) {
    return platform == engine::RuntimePlatform::Android;
}

engine::AndroidJavaClass* Vibration::native_android_class() { return gNativeClass.get(); }

void Vibration::CallNative(const std::string& nameMethod, std::int64_t arg) {
    LoadState();
    // Other platforms return before the class is created, so they don't become unavailable and
    // IsEnabled still reports the choice.
    if (valid_state != kOn || !IsAllowPlatform(engine::Application::platform())) return;
    try {
        if (!gNativeClass) {
            gNativeClass = std::make_unique<engine::AndroidJavaClass>(kNativeClass);
            if (gNativeClass->IsNull()) {
                // The null handle stays in place, but the state check above keeps later calls from
                // reaching it.
                valid_state = kUnavailable;
                return;
            }
        }
        gNativeClass->CallStatic(nameMethod, arg);
    } catch (...) {
        Utils::LogException(std::current_exception(), kNotFoundPrefix);
        // One exception is enough: later calls return early, so the error isn't logged on each
        // request.
        valid_state = kUnavailable;
    }
}

}  // namespace Nuvik
