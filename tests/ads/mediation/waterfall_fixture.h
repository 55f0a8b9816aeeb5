#pragma once

// The managed waterfall's tests: a world with the waterfall installed behind the ads facade, the
// test provider registered, and a recording network "Rec" whose agents answer only when a test
// tells them to.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/testing/world_test.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/mediation/AdBaseManager.h"
#include "ads/mediation/BannerManager.h"
#include "ads/mediation/DummyProvider.h"
#include "ads/mediation/MediationManager.h"
#include "framework/ads_facade/AdsInterop.h"

namespace zp_tests {

using Nuvik::AdsManager;
using Nuvik::ADS::AdPosition;
using Nuvik::ADS::AdSize;
using Nuvik::ADS::AdsSettings;
using Nuvik::ADS::AdType;
using Nuvik::ADS::IMediationInfo;
using Nuvik::ADS::Core::AdBaseManager;
using Nuvik::ADS::Core::AdsInterop;
using Nuvik::ADS::Core::AdsSettingsData;
using Nuvik::ADS::Core::AdStatus;
using Nuvik::ADS::Core::BannerManager;
using Nuvik::ADS::Core::LoadingManagerMode;
using Nuvik::ADS::Core::MediationManager;
using Nuvik::ADS::Mediation::AdAgent;
using Nuvik::ADS::Mediation::DummyProvider;
using Nuvik::ADS::Mediation::IAdProvider;
using Nuvik::ADS::Mediation::IAdProviderListener;
using Nuvik::ADS::Mediation::LoadingNetMode;
using Nuvik::ADS::Mediation::MediationInfo;

/// An agent of the recording network: `refuse` is what its request returns; it loads only when a
/// test calls `OnAdLoaded`.
class RecAgent : public Nuvik::ADS::Mediation::AdBannerAgent {
public:
    std::string net = "Rec";
    std::string refuse;
    int requests = 0;
    int shows = 0;
    bool throwOnShow = false;
    /// The network lost the cached ad without saying so.
    bool gone = false;
    bool IsAdReady() override { return !gone && IsAdCached(); }
    std::string GetNetwork() override { return net; }
    std::string GetMediationInfo() override { return "rec"; }
    std::string RequestAd() override {
        ++requests;
        loadedPosition = GetPosition();
        loadedSize = GetSize();
        return refuse;
    }
    void ShowAd() override {
        if (throwOnShow) throw std::runtime_error("broken show");
        ++shows;
    }
    void HideAd() override {}
};

/// What the recording network saw in this run (starts empty with each world).
struct RecLog {
    int made = 0;
    int inits = 0;
    bool answerInit = true;
    std::vector<std::string> prepared;
    std::vector<std::shared_ptr<RecAgent>> agents;
    IAdProviderListener* listener = nullptr;
};
inline RecLog rec;
[[maybe_unused]] inline const int kRecReset = engine::World::WorldCreated().Add("tests.RecLog", [] { rec = RecLog{}; });

class RecProvider : public IAdProvider {
public:
    static std::shared_ptr<IAdProvider> Create() {
        ++rec.made;
        return std::make_shared<RecProvider>();
    }
    void PrepareSettings(const IMediationInfo& info) override { rec.prepared.push_back(info.identifier()); }
    void InitMain(IAdProviderListener* l) override {
        ++rec.inits;
        rec.listener = l;
        if (rec.answerInit) l->OnInitializeDone();
    }
    std::shared_ptr<AdAgent> Make(const IMediationInfo& info) {
        auto a = std::make_shared<RecAgent>();
        a->net = info.network();
        rec.agents.push_back(a);
        return a;
    }
    std::shared_ptr<AdAgent> InitBanner(const IMediationInfo& info) override { return Make(info); }
    std::shared_ptr<AdAgent> InitInterstitial(const IMediationInfo& info) override { return Make(info); }
    std::shared_ptr<AdAgent> InitRewarded(const IMediationInfo& info) override { return Make(info); }
};

/// A world with the managed waterfall installed, ads debug lines on, and rows set by each test.
class WaterfallTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::ADS::Core::RegisterMediation();
        Nuvik::ADS::Mediation::AdsProviderRegistry::Register<RecProvider>(
            "tests.RecProvider", {Nuvik::ADS::Mediation::AdsProviderNetAttribute("Rec"),
                                  Nuvik::ADS::Mediation::AdsProviderNetAttribute("Rec2")});
        record = std::make_shared<AdsSettingsData>();
        record->debugMode = true;
        AdsSettings::SetSettings(record);
        AdsInterop::manager = std::make_shared<MediationManager>();
    }

    static MediationInfo Row(std::string net, std::string label = "", int lvl = 0,
                             LoadingNetMode mode = LoadingNetMode::Default) {
        MediationInfo row(std::move(net), std::move(label), "", lvl);
        row.load_mode = mode;
        return row;
    }

    /// The rows, each type's order naming all of them in order, then a settings load.
    void Load(const std::vector<MediationInfo>& rows) {
        record->providers = rows;
        record->Banner.clear();
        record->Interstitial.clear();
        record->Rewarded.clear();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            record->Banner.push_back(i);
            record->Interstitial.push_back(i);
            record->Rewarded.push_back(i);
        }
        MediationManager::CreateOrUpdateProviders(record);
    }

    static std::shared_ptr<AdBaseManager> Manager(AdType type) { return MediationManager::GetManager(type); }
    static std::shared_ptr<AdAgent> Agent(AdType type, int i) {
        return Manager(type)->status[static_cast<std::size_t>(i)];
    }
    static AdStatus Status(AdType type, int i) {
        auto a = Agent(type, i);
        return a ? a->currStatus : AdStatus::Pending;
    }
    static DummyProvider* Dummy(const std::string& net) {
        auto w = MediationManager::FindProvider(net);
        return w ? dynamic_cast<DummyProvider*>(w->provider.get()) : nullptr;
    }

    int Logged(engine::LogType type, std::string_view text) { return tw().CountLogs(type, text); }

    std::shared_ptr<AdsSettingsData> record;
};

}  // namespace zp_tests
