#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/io/player_prefs.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/ads_facade/AdsLayerHooks.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SceneOfferBase.h"
#include "framework/scenes/TransitionHandler.h"
#include "framework/screen/ServiceFade.h"
#include "framework/settings/NuvikSettings.h"
#include "tests/framework/ads_facade/fake_ads.h"

namespace zp_tests {

namespace SM = Nuvik::SceneManagement;
using Nuvik::ADS::Core::AdsInterop;
using SM::OfferReply;
using SM::SceneLoaderBase;

/// The order in which offers were asked, as "name current->target" lines.
inline std::vector<std::string>& AskLog() {
    static std::vector<std::string> log;
    return log;
}

/// An offer that records being asked and answers as told. With ShownNoAds it turns the transition to
/// `redirect`; with ShowWithAds it asks the ad layer for an interstitial first.
class RecordingOffer : public SM::ISceneOffer {
public:
    RecordingOffer(std::string name_, int priority_, OfferReply reply_ = OfferReply::Skipped)
        : name(std::move(name_)), prio(priority_), reply(reply_) {}

    std::string name;
    int prio;
    OfferReply reply;
    std::string redirect;
    bool valid = true;
    bool empty = false;
    bool throws = false;
    int asked = 0;

    bool IsEmpty() override { return empty; }
    bool IsValid() override { return valid; }
    int priority() override { return prio; }
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override {
        ++asked;
        AskLog().push_back(name + " " + current_scene + "->" + target_scene);
        if (throws) throw std::runtime_error("offer failed");
        if (reply == OfferReply::ShownNoAds) SceneLoaderBase::SetTargetScene(redirect);
        if (reply == OfferReply::ShowWithAds) Nuvik::ADS::AdsLayerHooks::ShowInterstitial();
        return reply;
    }
    const SM::SceneNames* ScenesList() override { return nullptr; }
    std::optional<std::string> OfferScene() override {
        if (redirect.empty()) return std::nullopt;
        return redirect;
    }
};

/// The ad layer's between-scenes interstitial offer, as the game configures it: it asks for an
/// interstitial whenever a scene outside its list is left, and holds the transition.
class FakeInterstitialOffer : public SM::ISceneOffer {
public:
    SM::SceneNames not_allowed_interstitial{"None", "MainMenu", "RateMeScene", "HomeADSBox"};
    bool IsEmpty() override { return not_allowed_interstitial.empty(); }
    bool IsValid() override { return true; }
    int priority() override { return -300; }
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override {
        AskLog().push_back("interstitial " + current_scene + "->" + target_scene);
        if (not_allowed_interstitial.contains(current_scene)) return OfferReply::Skipped;
        Nuvik::ADS::AdsLayerHooks::ShowInterstitial();
        return OfferReply::ShowWithAds;
    }
    const SM::SceneNames* ScenesList() override { return &not_allowed_interstitial; }
    std::optional<std::string> OfferScene() override { return std::nullopt; }
};

/// The rating prompt's offer, as the game configures it: its own scene "RateMeScene", shown when a
/// painting scene is left, at most once per 240 s.
class FakeRateMeOffer : public SM::SceneOfferBase {
public:
    SM::SceneNames rate_me_after_end{"Painter", "Painter_Clear", "Painter_Fun"};
    int priority() override { return 50; }
    std::optional<std::string> OfferScene() override { return std::string("RateMeScene"); }
    const SM::SceneNames* ScenesList() override { return &rate_me_after_end; }
    float Interval(const std::string&) override { return 240.0f; }
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override {
        AskLog().push_back("rateme " + current_scene + "->" + target_scene);
        return SceneOfferBase::TryShow(current_scene, target_scene);
    }
};

/// A test world on the loader's test content (tests/data/content/loader: scenes InitScene, MainMenu,
/// menu, Painter, RateMeScene, gallery; "Broken" in the build with an unreadable file; "NoFile" in the
/// build without a file), with the loader's debug lines on, no offer marks, the loader's start-up
/// subscriptions made and MainMenu loaded.
class LoaderTest : public engine::WorldTest {
protected:
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions o;
        o.contentDir = std::string(ZP_TEST_DATA_DIR) + "/content/loader";
        return o;
    }

    void SetUp() override {
        engine::WorldTest::SetUp();
        settings = std::make_shared<Nuvik::NuvikSettingsData>();
        settings->scene_loader_debug = true;
        Nuvik::NuvikSettings::SetForTests(settings);
        auto& registry = engine::TypeRegistry::Instance();
        SM::SceneLoaderBase::Register(registry);  // the loader's start-up hook and offer mark, again after a clear
        for (auto* registerTypes :
             {&LoadingIndicator::Register, &LoadingPercent::Register, &LoadingProgressRect::Register})
            registry.RegisterOnce(registerTypes);
        SM::InitializeSceneOffer::Clear();
        SM::SceneLoaderBase::LoadResources::currentLanguage = nullptr;
        AskLog().clear();
        FakeInterstitialRequest::Install();
        BeforeFirstScene();
        if (!firstScene.empty()) {
            ASSERT_TRUE(engine::SceneManager::LoadScene(firstScene));
        }
        if (runStaticAwake) SceneLoaderBase::StaticAwake();
        SceneLoaderBase::OnLoadProgressChange += [this](float p) { progress.push_back(p); };
        SceneLoaderBase::OnScreenObscured += engine::Action(this, [this] { ++obscured; });
    }

    void TearDown() override {
        SM::InitializeSceneOffer::Clear();
        FakeInterstitialRequest::Uninstall();
        Nuvik::ADS::AdsLayerHooks::smallBannerLifecycle = nullptr;
        engine::WorldTest::TearDown();
    }

    /// Hook for fixtures that change what is set up before the first scene.
    virtual void BeforeFirstScene() {}

    /// Steps frames until no transition is registered; returns how many it took (fails after
    /// `maxFrames`).
    int StepUntilIdle(int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!SceneLoaderBase::IsLoadingLevel()) return i;
            StepFrames(1);
        }
        ADD_FAILURE() << "the transition did not end within " << maxFrames << " frames";
        return maxFrames;
    }
    /// Steps frames until `done()` holds (fails after `maxFrames`).
    template <class F>
    int StepUntil(F done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            StepFrames(1);
        }
        ADD_FAILURE() << "the condition did not hold within " << maxFrames << " frames";
        return maxFrames;
    }

    static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
    static float FadeAlpha() {
        auto* fade = Nuvik::ServiceFade::agent;
        return fade != nullptr && fade->fade_group ? fade->fade_group->alpha() : -1.0f;
    }
    static bool OverlayActive() {
        auto* fade = Nuvik::ServiceFade::agent;
        return fade != nullptr && fade->gameObject().activeSelf();
    }
    static bool LoadingUiShown() {
        auto* fade = Nuvik::ServiceFade::agent;
        if (fade == nullptr || fade->children.empty()) return false;
        auto* first = fade->children.front().get();
        return first != nullptr && first->activeSelf();
    }
    bool Debug(std::string_view text) {
        return tw().CountLogs(engine::LogType::Log, std::string("SceneLoader ► ") + std::string(text)) > 0;
    }
    int Errors(std::string_view text) { return tw().CountLogs(engine::LogType::Error, text); }
    std::vector<std::string> UnexpectedErrors() { return tw().UnexpectedErrors(); }

    std::shared_ptr<Nuvik::NuvikSettingsData> settings;
    std::string firstScene = "MainMenu";
    bool runStaticAwake = true;
    std::vector<float> progress;
    int obscured = 0;
};

}  // namespace zp_tests
