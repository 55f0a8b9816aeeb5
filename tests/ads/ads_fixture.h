#pragma once

// The ads layer's tests: a recording ads manager behind the facade and a world whose ads settings
// each test sets.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/remote_settings.h"
#include "engine/testing/world_test.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/IAdsInternalManager.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/analytics/AnalyticsManager.h"

namespace zp_tests {

using Nuvik::AdsManager;
using Nuvik::ADS::AdsSettings;
using Nuvik::ADS::AdType;
using Nuvik::ADS::Core::AdsInterop;
using Nuvik::ADS::Core::AdsSettingsData;
using Nuvik::ADS::Core::AdTypeFlags;

/// An installed ads manager that records its calls and accepts or refuses shows per type.
class FakeAdsManager : public Nuvik::ADS::Core::IAdsInternalManager {
public:
    std::map<AdType, bool> accept{{AdType::Small, true}, {AdType::Interstitial, true}, {AdType::Rewarded, true}};
    std::map<AdType, bool> enabled;
    std::vector<std::string> shows;
    std::string lastNet;

    bool ShowAd(AdType type, const std::string& network) override {
        shows.push_back(engine::EnumNames<AdType>::ToString(type) + (network.empty() ? "" : " " + network));
        return accept[type];
    }
    bool HideAd(AdType) override { return true; }
    bool IsAdLoaded(AdType type) override { return accept[type]; }
    bool IsEnabled(AdType type) override { return enabled[type]; }
    void SetEnabled(AdType type, bool on) override { enabled[type] = on; }
    void SetMutedAdSounds(bool) override {}
    std::string GetInfoLastActiveAd(AdType) override { return lastNet; }
    std::vector<std::shared_ptr<Nuvik::ADS::IAdStatus>> GetAdMediationStatus(AdType) override { return {}; }
    std::vector<std::shared_ptr<Nuvik::ADS::IMediationInfo>> GetAdMediationOrder(AdType) override { return {}; }
};

/// A world with a fresh ads settings record (interval 30 s unless a test changes it), the debug lines
/// on and a recording manager installed.
class AdsTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        record = std::make_shared<AdsSettingsData>();
        record->debugMode = true;
        AdsSettings::SetSettings(record);
        fake = std::make_shared<FakeAdsManager>();
        AdsInterop::manager = fake;
    }

    /// Steps whole frames of `delta` seconds until `seconds` of unscaled time have passed.
    void StepFor(double seconds, double delta = 0.05) {
        const double dt = tw().deltaTime();
        tw().SetDeltaTime(delta);
        StepSeconds(seconds);
        tw().SetDeltaTime(dt);
    }

    /// Turns the "Nuvik_AdShows" record on (a remote key) and collects what the analytics bus sends
    /// (it sends on mobile platforms only).
    void CollectAdShows() {
        engine::RemoteSettings::SetValues({{"analytics_ad_allowed", "true"}});
        engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
        Nuvik::AnalyticsManager::AddOnLogEvent(Nuvik::AnalyticsManager::EventHandler(
            this, [this](const std::string& name, const Nuvik::AnalyticsFields* fields) {
                if (name == AdsManager::kAdShowsEvent && fields != nullptr) adShows.push_back(*fields);
            }));
    }

    int Logged(engine::LogType type, std::string_view text) { return tw().CountLogs(type, text); }

    std::shared_ptr<AdsSettingsData> record;
    std::shared_ptr<FakeAdsManager> fake;
    std::vector<Nuvik::AnalyticsFields> adShows;
};

}  // namespace zp_tests
