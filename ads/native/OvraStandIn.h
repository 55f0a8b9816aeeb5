#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/native/stand_ins.h"

namespace Nuvik::ADS::Android {

/// The desktop stand-in for an object of the SDK's bridge class: it records every call (through the
/// engine's stand-in bridge), answers with the states a test sets, and calls the show callbacks and
/// status listeners back on threads of its own, as the SDK does.
/// Thread-safe.
class OvraBridgeObjectStandIn : public engine::StandInObject {
public:
    /// What a show of an ad type leads to on the SDK's thread.
    enum class Outcome {
        Nothing,    ///< no callback (the ad stays on screen)
        Closed,     ///< onShown, onClosed
        Completed,  ///< onShown, onComplete, onClosed
        Failed,     ///< onShowFailed(message)
    };

    explicit OvraBridgeObjectStandIn(const engine::JavaArgs& constructorArgs);
    ~OvraBridgeObjectStandIn() override;

    /// The arguments the bridge object was made with.
    engine::JavaArgs constructorArgs() const;
    void SetShowOutcome(int type, Outcome outcome, std::string message = {});
    void SetReady(int type, bool ready);
    void SetLastActive(int type, std::string network);
    /// The texts `getMediationStatus` and `getMediationOrder` give for the type.
    void SetLists(int type, std::string status, std::string order);
    /// The size the SDK gives the adaptive banner (320x50 unless set).
    void SetAdaptiveSize(int width, int height);
    /// Calls `onAdStatusChanged(statusData)` on every registered listener, on a thread of its own.
    void ReportStatus(std::string statusData);
    /// Waits until every callback thread has finished.
    void Drain();
    /// The threads the callbacks ran on.
    std::vector<std::thread::id> CallbackThreads() const;
    int ListenerCount() const;

protected:
    engine::JavaValue OnCall(const std::string& method, const engine::JavaArgs& args) override;

private:
    void Spawn(std::vector<std::pair<engine::JavaValue, std::pair<std::string, engine::JavaArgs>>> calls);
    bool IsAdaptive() const;

    mutable std::mutex stateMutex_;
    engine::JavaArgs constructorArgs_;
    std::map<int, bool> enabled_;
    std::map<int, bool> ready_;
    std::map<int, std::string> lastActive_;
    std::map<int, std::pair<std::string, std::string>> lists_;
    std::map<int, std::pair<Outcome, std::string>> outcomes_;
    std::vector<engine::JavaValue> listeners_;
    int position_ = 3;
    int width_ = 320;
    int height_ = 50;
    int adaptiveWidth_ = 320;
    int adaptiveHeight_ = 50;
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> callbackThreads_;
};

/// The stand-in of the SDK's bridge class: `new` makes an `OvraBridgeObjectStandIn`.
class OvraBridgeStandIn : public engine::StandInClass {
public:
    OvraBridgeStandIn();
    std::shared_ptr<engine::StandInObject> OnNew(const engine::JavaArgs& args) override;
    /// The last bridge object made (null before).
    std::shared_ptr<OvraBridgeObjectStandIn> last() const;

private:
    mutable std::mutex madeMutex_;
    std::shared_ptr<OvraBridgeObjectStandIn> last_;
};

/// The stand-in of the SDK's static settings class: every `set...` stores its value, every `get...`
/// gives it back (the loading mode and content rating as enum objects with `ordinal()`).
class OvraSettingsStandIn : public engine::StandInClass {
public:
    OvraSettingsStandIn();
    /// The last value set through `setter` (null when never set).
    engine::JavaValue Value(const std::string& setter) const;

protected:
    engine::JavaValue OnCall(const std::string& method, const engine::JavaArgs& args) override;

private:
    mutable std::mutex valuesMutex_;
    std::map<std::string, engine::JavaValue> values_;
};

/// Adds the SDK's stand-ins to every stand-in bridge made from now on (the desktop build).
void RegisterOvraStandIns();

}  // namespace Nuvik::ADS::Android
