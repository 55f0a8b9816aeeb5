#pragma once

// Small stand-ins for the ad layer: an ads manager behind the facade, and the interstitial request
// between scenes with its spacing rule reduced to a switch.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/events/delegate.h"
#include "engine/log/log.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/ads_facade/AdsLayerHooks.h"
#include "framework/core/NextFrameCall.h"

namespace zp_tests {

/// Records every call; answers as configured. `flagDuringShow` holds the shown flag of the kind as
/// the facade had it while the request ran.
class FakeAdsManager : public Nuvik::ADS::Core::IAdsManager {
public:
    using AdType = Nuvik::ADS::AdType;

    bool acceptShow = true;
    bool throwOnShow = false;
    bool hideResult = true;
    /// Kinds whose `SetEnabled` the implementation ignores (its state stays as it is).
    std::vector<AdType> stuck;
    std::map<AdType, bool> enabled{
        {AdType::Small, true}, {AdType::Interstitial, true}, {AdType::Rewarded, true}, {AdType::Native, true}};
    std::vector<std::string> calls;
    bool flagDuringShow = false;

    bool ShowAd(AdType type, const std::string& network) override {
        calls.push_back("ShowAd " + engine::EnumNames<AdType>::ToString(type) + (network.empty() ? "" : " " + network));
        flagDuringShow = type == AdType::Rewarded ? Nuvik::ADS::Core::AdsInterop::rewarded_shown()
                                                  : Nuvik::ADS::Core::AdsInterop::interstitial_shown();
        if (throwOnShow) throw std::runtime_error("sdk failure");
        return acceptShow;
    }
    bool HideAd(AdType type) override {
        calls.push_back("HideAd " + engine::EnumNames<AdType>::ToString(type));
        return hideResult;
    }
    bool IsAdLoaded(AdType type) override { return type != AdType::None; }
    bool IsEnabled(AdType type) override { return enabled[type]; }
    void SetEnabled(AdType type, bool on) override {
        calls.push_back("SetEnabled " + engine::EnumNames<AdType>::ToString(type) + (on ? " on" : " off"));
        for (AdType s : stuck) {
            if (s == type) return;
        }
        enabled[type] = on;
    }
    void SetMutedAdSounds(bool muted) override { calls.push_back(muted ? "Mute" : "Unmute"); }
};

/// The ad layer's interstitial request between scenes: shows through the facade when `allowed`
/// (the spacing rule), otherwise queues the closed event for the next frame.
struct FakeInterstitialRequest {
    static inline bool allowed = true;
    static inline int requests = 0;

    static bool Show() {
        using Nuvik::ADS::Core::AdsInterop;
        ++requests;
        if (AdsInterop::interstitial_shown()) {
            engine::Debug::LogError("Interstitial already shown");
            return true;
        }
        if (!allowed || AdsInterop::rewarded_shown() || !AdsInterop::ShowAd(Nuvik::ADS::AdType::Interstitial)) {
            Nuvik::NextFrameCall::Add(engine::Action(&AdsInterop::InterstitialClosed));
            return false;
        }
        return true;
    }
    static void Install() {
        allowed = true;
        requests = 0;
        Nuvik::ADS::AdsLayerHooks::showInterstitial = [] { return Show(); };
    }
    static void Uninstall() { Nuvik::ADS::AdsLayerHooks::showInterstitial = nullptr; }
};

}  // namespace zp_tests
