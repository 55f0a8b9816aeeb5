/*
 * Drives whole scene transitions frame by frame: the default one, the one through an empty scene,
 * the simulated one that changes no scene, and the switch made at boot. A request just registers a
 * transition; the next frame starts it, the screen darkens, offers are asked, the scene loads and
 * the screen uncovers. The loader already counts as idle while the screen is still uncovering, so
 * tests that look at the final alpha step further. Other tests break one stage by a missing scene,
 * a throwing callback, an open ad or a stop, and check that the loader still ends and takes new
 * requests.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/screen_clear.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "framework/core/AwakeStatic.h"
#include "framework/scenes/SimulationTransitionHandler.h"
#include "framework/scenes/TransitionHandlerMain.h"
#include "framework/scenes/TransitionViaEmpty.h"
#include "loader_fixture.h"

namespace zp_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TransitionTest : public LoaderTest {};

TEST_F(TransitionTest, TheMainTransitionCoversAsksLoadsWaitsForTheSceneAndUncovers) {
    // Starts at -1, which no fade gives, so a callback that never ran fails the check for 1.0.
    float alphaWhenObscured = -1.0f;
    SceneLoaderBase::OnScreenObscured += engine::Action([] {});  // a second subscriber changes nothing
    SceneLoaderBase::OnScreenObscured += engine::Action(&alphaWhenObscured, [&] { alphaWhenObscured = FadeAlpha(); });
    std::vector<bool> loadingShown;
    SceneLoaderBase::OnLoadProgressChange += [&](float) { loadingShown.push_back(LoadingUiShown()); };

    auto transition = SceneLoaderBase::SwitchToScene("menu");
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "menu");
    // Nothing has begun yet at this point; the time until the next frame is what lets callers
    // adjust the transition after requesting it.
    EXPECT_FALSE(transition->need_start_load);

    StepFrames(1);  // started: the screen begins to darken
    EXPECT_TRUE(transition->need_start_load);
    EXPECT_TRUE(OverlayActive());
    EXPECT_GT(FadeAlpha(), 0.0f);
    EXPECT_LT(FadeAlpha(), 0.1f);
    EXPECT_EQ(obscured, 0);

    // The start frame and 0.45 s together stay under the fade of 0.5 s, so the screen must not be
    // covered yet.
    StepSeconds(0.45);
    EXPECT_EQ(obscured, 0) << "not covered before the fade duration";
    EXPECT_EQ(Active(), "MainMenu");

    const int frames = StepUntilIdle();
    EXPECT_LT(frames, 20);
    EXPECT_EQ(Active(), "menu");
    EXPECT_EQ(obscured, 1);
    EXPECT_FLOAT_EQ(alphaWhenObscured, 1.0f);
    EXPECT_THAT(progress, ElementsAre(0.01f, 0.1f, 1.0f, 1.0f));
    // One entry per progress report: the loading elements were visible at all four, and the next
    // check finds them hidden once the load is complete.
    EXPECT_THAT(loadingShown, ElementsAre(true, true, true, true));
    EXPECT_FALSE(LoadingUiShown());
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "MainMenu");
    // The texts have to match the loader's debug lines letter by letter, spelling included.
    for (const char* line : {"Apply TransitionHandlerMain: menu", "Prepare default transition",
                             "Call Screen Obscured event", "Check Scene Offers skipped, offers not found",
                             "Continue transition after check offers", "Not found waiting respurces for target scene",
                             "Load target scene: menu", "Complete TransitionHandlerMain: menu"}) {
        EXPECT_TRUE(Debug(line)) << line;
    }

    // The uncovering fade outlasts the transition; 0.6 s is enough for its 0.5 s.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    EXPECT_FALSE(OverlayActive());
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

TEST_F(TransitionTest, DebugLinesAreWrittenOnlyWithTheSettingsFlag) {
    settings->scene_loader_debug = false;
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    // All loader lines share this prefix, so a count of 0 covers every stage of the switch at
    // once.
    EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "SceneLoader ► "), 0);
}

TEST_F(TransitionTest, ASecondRequestIsRefusedWithAnErrorAndGetsTheRunningTransition) {
    auto first = SceneLoaderBase::SwitchToScene("menu");
    auto second = SceneLoaderBase::SwitchToScene("gallery");
    // A refused request returns the running transition and not null. A caller that goes on to
    // configure the result would be changing the switch to menu.
    EXPECT_EQ(second, first);
    EXPECT_EQ(Errors("SceneLoader ► There is still a transition to the scene, so the next transition is impossible!"),
              1);
    StepFrames(10);
    EXPECT_EQ(SceneLoader::SwitchToScene(Scenes::gallery), first) << "refused while covering as well";
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    // Marks the refusal as expected, so the final check reports just the errors the test did not
    // foresee.
    ExpectLog(engine::LogType::Error, "There is still a transition");
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

TEST_F(TransitionTest, InvalidTargetsAndReusedTransitionsAreRefused) {
    struct Case {
        std::string target;
    };
    for (const std::string target : {"", "None"}) {
        EXPECT_EQ(SceneLoaderBase::SwitchToScene(target), nullptr) << target;
        EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    }
    EXPECT_EQ(Errors("SceneLoader ► Switch to Null scene is impossible!"), 2);
    // A wrongly accepted request would start in the next frame and create the fade, so a few
    // frames pass before the check.
    StepFrames(3);
    EXPECT_EQ(Nuvik::ServiceFade::agent, nullptr) << "nothing fades";

    auto used = SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    // A transition object serves once. After completion it is refused with an error, and the
    // loader stays idle.
    EXPECT_EQ(SceneLoaderBase::ApplyTransition(used), nullptr);
    EXPECT_EQ(Errors("SceneLoader ► The current transition is considered completed and cannot be reused."), 1);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
}

TEST_F(TransitionTest, SettersCalledRightAfterTheRequestShapeThisTransition) {
    auto t = SceneLoaderBase::SwitchToScene("menu");
    // These calls take effect because the transition starts in the next frame. A duration of 0
    // covers the screen at once, while a negative one means "use the settings".
    t->FadeColor(engine::Color{1.0f, 0.0f, 0.0f, 1.0f})
        .VisibleLoading(false)
        .FadeInDuration(0.0f)
        .FadeOutDuration(-1.0f);
    EXPECT_FLOAT_EQ(t->fade_out_duration, 0.5f) << "a negative duration takes the settings'";
    std::vector<bool> loadingShown;
    SceneLoaderBase::OnLoadProgressChange += [&](float) { loadingShown.push_back(LoadingUiShown()); };

    StepFrames(1);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f) << "covered at once";
    auto* graphic = Nuvik::ServiceFade::agent->background.get();
    ASSERT_NE(graphic, nullptr);
    EXPECT_FLOAT_EQ(graphic->color().r, 1.0f);
    EXPECT_FLOAT_EQ(graphic->color().g, 0.0f);
    EXPECT_EQ(obscured, 1) << "a zero fade covers within the start frame";
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_THAT(loadingShown, ::testing::Each(false));
}

// Tween uses the requested duration, None gives 0, and Default takes the method from the settings.
// For example Default with a settings method of None turns a requested 0.25 into 0, and Default
// with Tween and a request of -1 gives the settings' 0.5.
TEST_F(TransitionTest, TransitionMethodsPickTheFadeDuration) {
    struct Case {
        SM::TransitionMethod method;
        SM::TransitionMethod settingsMethod;
        float requested;
        float expected;
    };
    const Case cases[] = {
        {SM::TransitionMethod::Tween, SM::TransitionMethod::Tween, 0.25f, 0.25f},
        {SM::TransitionMethod::None, SM::TransitionMethod::Tween, 0.25f, 0.0f},
        {SM::TransitionMethod::Default, SM::TransitionMethod::None, 0.25f, 0.0f},
        {SM::TransitionMethod::Default, SM::TransitionMethod::Tween, -1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        settings->transition_method = c.settingsMethod;
        auto t = SceneLoaderBase::SwitchToScene("menu", c.method, c.requested, engine::LoadSceneMode::Single);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->fade_in_duration, c.expected);
        EXPECT_FLOAT_EQ(t->fade_out_duration, c.expected);
        // Without the stop the next case would be refused as a second request and get this
        // transition back.
        SM::TransitionHandler::Stop();
    }
}

TEST_F(TransitionTest, ATargetOutsideTheBuildOrWithABrokenFileLoadsTheFirstSceneInstead) {
    for (const std::string target : {"Nope", "NoFile", "Broken"}) {
        // Starting from menu makes the result clear: MainMenu can then be active only because the
        // fallback loaded it.
        engine::SceneManager::LoadScene("menu");
        progress.clear();
        auto t = SceneLoaderBase::SwitchToScene(target);
        StepUntilIdle();
        EXPECT_EQ(Active(), "MainMenu") << target;
        // The transition's own target is rewritten too, so code holding the transition sees the
        // scene that was really loaded.
        EXPECT_EQ(t->target_scene, "MainMenu") << target;
        ASSERT_FALSE(progress.empty());
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        // Lets the uncovering finish, so the next round does not interrupt a running fade.
        StepSeconds(0.6);
    }
    // The engine names each scene it could not load.
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Nope"));
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "NoFile"));
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Broken"));
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

// With the fallback missing as well there is nothing to load. The transition must still report
// full progress, uncover the screen and free the loader, or the game would stay dark and refuse
// all later switches.
TEST_F(TransitionTest, WhenNeitherTheTargetNorTheFirstSceneLoadsTheTransitionEndsAndLaterSwitchesWork) {
    settings->first_scene_name = "AlsoMissing";
    SceneLoaderBase::SwitchToScene("Nope");
    // The step limit is 120 frames; ending below it shows that the transition finished by itself.
    const int frames = StepUntilIdle(120);
    EXPECT_LT(frames, 120);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(
        Errors(
            "SceneLoader ► Neither the scene Nope nor the first scene AlsoMissing can be loaded; the transition ends."),
        1);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f) << "the screen is uncovered";

    ASSERT_NE(SceneLoaderBase::SwitchToScene("gallery"), nullptr);
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
}

TEST_F(TransitionTest, ASwitchRightAfterCompletionIsAcceptedWhileTheScreenUncovers) {
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    // A few frames into the uncovering the alpha lies between 0.5 and 1, which gives the next fade
    // a starting point that is neither end.
    StepFrames(3);
    const float uncovering = FadeAlpha();
    EXPECT_GT(uncovering, 0.5f);
    EXPECT_LT(uncovering, 1.0f);
    ASSERT_NE(SceneLoaderBase::SwitchToScene("gallery"), nullptr);
    StepFrames(1);
    // A covering fade that restarted from 0 would flash the new scene before darkening it.
    EXPECT_GT(FadeAlpha(), uncovering) << "the covering fade takes over where the uncovering one was";
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "ServieFade ► The current dimming operation is interrupted"));
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
}

// Stop is tried in the middle of the covering fade, with nothing running, and between a request
// and its start.
TEST_F(TransitionTest, StopUncoversAtOnceAndNothingOfTheStoppedTransitionRunsLater) {
    SceneLoaderBase::SwitchToScene("menu");
    StepFrames(5);
    SM::TransitionHandler::Stop();
    EXPECT_TRUE(Debug("Stop transition action"));
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    // Sixty frames would be enough for the whole switch, so any step still queued from the stopped
    // transition would show as a covered screen or a new scene.
    StepFrames(60);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(obscured, 0);

    SM::TransitionHandler::Stop();  // nothing registered: nothing happens
    SceneLoaderBase::SwitchToScene("menu");
    SM::TransitionHandler::Stop();  // before its start
    StepFrames(60);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(obscured, 0);
}

TEST_F(TransitionTest, SetTargetSceneOutsideATransitionIsAnError) {
    SceneLoaderBase::SetTargetScene("menu");
    EXPECT_EQ(Errors("SceneLoader ► You can set the target scene only when switching the scene transition."), 1);
    // Outside a transition the target name is that of the active scene, which shows the refused
    // call left nothing behind.
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "MainMenu");
    SceneLoaderBase::SwitchToScene("menu");
    // During a transition the call replaces the target, so menu is never loaded.
    SceneLoaderBase::SetTargetScene("gallery");
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
}

// An ad opened before the switch holds it once the screen is covered. The stage that asks offers
// and records the previous scene is not reached while the ad is up.
TEST_F(TransitionTest, AnAdOnScreenWhenTheScreenDarkensHoldsTheLoadUntilItCloses) {
    auto ads = std::make_shared<FakeAdsManager>();
    AdsInterop::manager = ads;
    auto offer = std::make_shared<RecordingOffer>("offer", 10);
    SceneLoaderBase::AddOffer(offer);
    ASSERT_TRUE(AdsInterop::ShowAd(Nuvik::ADS::AdType::Rewarded));

    SceneLoaderBase::SwitchToScene("menu");
    // One second is twice the fade, so the screen is certainly covered and just the ad holds the
    // load.
    StepSeconds(1.0);
    EXPECT_EQ(obscured, 1);
    EXPECT_EQ(offer->asked, 0) << "no offer is asked while an ad is on screen";
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "None") << "the previous scene is not recorded";

    AdsInterop::RewardedClosed();
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    // Closing the ad leads straight to the load; the offers are passed over for this switch and
    // not asked late.
    EXPECT_EQ(offer->asked, 0);
}

// A closed event makes a waiting transition continue. Before the start nothing is waiting, so the
// event queues a second start, which must be ignored or the transition would begin twice.
TEST_F(TransitionTest, AnAdClosingBeforeTheTransitionStartsQueuesTheStartAgain) {
    auto t = SceneLoaderBase::SwitchToScene("menu");
    AdsInterop::InterstitialClosed();  // a stray closed event before the next frame
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_TRUE(Debug("The call init the scene transition, was ignored since init already started."));
}

// The path is cover, empty scene, offers, load. The empty scene is active under the name "None",
// which is how the test recognises it among the scenes recorded at each report.
TEST_F(TransitionTest, TheViaEmptyTransitionUnloadsIntoAnEmptySceneBeforeTheOffersAndTheLoad) {
    std::vector<std::string> activeAtProgress;
    SceneLoaderBase::OnLoadProgressChange += [&](float) { activeAtProgress.push_back(Active()); };
    auto offer = std::make_shared<RecordingOffer>("offer", 10);
    std::string activeWhenAsked;
    SceneLoaderBase::AddOffer(offer);
    SceneLoaderBase::OnScreenObscured += engine::Action(&activeWhenAsked, [&] { activeWhenAsked = Active(); });

    auto t = SceneLoaderBase::SwitchViaEmpty("gallery");
    EXPECT_FLOAT_EQ(t->fade_in_duration, 0.5f);
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
    // When the screen has just been covered the old scene is still active; it is replaced by the
    // empty one after that.
    EXPECT_EQ(activeWhenAsked, "MainMenu");
    // The question names MainMenu as the scene being left, not the empty scene in between.
    EXPECT_THAT(AskLog(), ElementsAre("offer MainMenu->gallery"));
    ASSERT_GE(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress.front(), 0.01f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::find(activeAtProgress.begin(), activeAtProgress.end(), "None") != activeAtProgress.end());
    // The formula in the next check would give 1.1 for a finished load (1 x 0.5 + 0.6), so the
    // reports have to be capped at 1.
    for (float p : progress) EXPECT_LE(p, 1.0f);
    // 0.6 is the report for a load progress of 0, which shows that the load starts from the
    // offset.
    EXPECT_TRUE(std::find(progress.begin(), progress.end(), 0.6f) != progress.end()) << "load progress x 0.5 + 0.6";
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("None").IsValid()) << "the empty scene goes with the load";
    for (const char* line : {"Apply TransitionViaEmpty: gallery", "Prepare transition via empty", "Load empty scene",
                             "Load target scene: gallery", "Complete TransitionViaEmpty: gallery"}) {
        EXPECT_TRUE(Debug(line)) << line;
    }
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

// With the old scene gone the cover can be lifted during the ad. It has to return before the load
// starts, so that the new scene does not appear half loaded.
TEST_F(TransitionTest, TheViaEmptyTransitionShowsAHeldAdOverTheEmptyScene) {
    AdsInterop::manager = std::make_shared<FakeAdsManager>();
    SceneLoaderBase::AddOffer(std::make_shared<FakeInterstitialOffer>());
    engine::SceneManager::LoadScene("Painter");

    SceneLoaderBase::SwitchViaEmpty("menu");
    StepUntil([] { return AdsInterop::interstitial_shown(); });
    // Gives the uncovering time to take effect after the ad appears.
    StepFrames(2);
    EXPECT_EQ(Active(), "None");
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f) << "the ad shows over the empty scene";
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());

    AdsInterop::InterstitialClosed();
    StepFrames(1);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f) << "covered again for the load";
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
}

// The target name is a placeholder and is not loaded. The callback runs just as the uncovering
// starts, while the screen is still almost fully dark, so changes it makes to the scene are hardly
// seen happening.
TEST_F(TransitionTest, TheSimulatedTransitionFadesWithoutASceneChangeAndCallsBackAfterUncovering) {
    int changed = 0;
    float alphaAtChange = -1.0f;
    auto t = SceneLoaderBase::SimulateTransition(engine::Action(&changed,
                                                                [&] {
                                                                    ++changed;
                                                                    alphaAtChange = FadeAlpha();
                                                                }),
                                                 nullptr, 0.2f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->target_scene, "Simulation-Scene");
    EXPECT_FALSE(t->visible_loading_ui);
    EXPECT_FLOAT_EQ(t->fade_color.a, 1.0f);
    StepUntilIdle();
    EXPECT_EQ(changed, 1);
    EXPECT_GT(alphaAtChange, 0.9f) << "called right after the uncovering fade begins";
    EXPECT_EQ(obscured, 1);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_TRUE(Debug("Prepare simulation transition without change scene"));
    // 0.3 s is longer than the 0.2 s fade given above.
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
}

// Passing an ads action makes the transition call it once and then wait for a closed event. The
// change callback comes after that event, so an action that succeeds must lead to one.
TEST_F(TransitionTest, TheSimulatedTransitionWithAdsWaitsForTheClosedEvent) {
    int changed = 0;
    int adsAsked = 0;
    SceneLoaderBase::SimulateTransition(engine::Action(&changed, [&] { ++changed; }),
                                        engine::Action(&adsAsked, [&] { ++adsAsked; }), 0.1f);
    StepSeconds(1.0);
    EXPECT_EQ(adsAsked, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    AdsInterop::InterstitialClosed();
    StepUntilIdle();
    EXPECT_EQ(changed, 1);
}

// An ads action that throws will bring no closed event, so the transition must go on without it.
// The two failures are logged under different labels, which tells them apart.
TEST_F(TransitionTest, FailuresOfTheSimulatedTransitionsActionsAreLoggedAndItStillEnds) {
    SceneLoaderBase::SimulateTransition(engine::Action([] { throw std::runtime_error("changed failed"); }),
                                        engine::Action([] { throw std::runtime_error("no ads"); }), 0.1f);
    StepUntilIdle(120);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(tw().CountLogs(engine::LogType::Exception, "SceneLoader ► Show Ads runtime_error - no ads"), 1);
    EXPECT_EQ(
        tw().CountLogs(engine::LogType::Exception, "SceneLoader ► On Screen Changed runtime_error - changed failed"),
        1);
}

// Passing true makes the game's loader supply the ads action itself, by asking the ad layer for an
// interstitial. The simulation has to end when the request is refused and when there is nobody to
// ask.
TEST_F(TransitionTest, SceneLoaderSimulationWithAdsAsksTheAdLayerForAnInterstitial) {
    AdsInterop::manager = std::make_shared<FakeAdsManager>();
    FakeInterstitialRequest::allowed = false;  // the spacing rule forbids it: closed one frame later
    int changed = 0;
    SceneLoader::SimulateTransition(engine::Action(&changed, [&] { ++changed; }), true, 0.1f);
    StepUntilIdle(120);
    EXPECT_EQ(FakeInterstitialRequest::requests, 1);
    EXPECT_EQ(changed, 1);

    FakeInterstitialRequest::Uninstall();  // no ad layer at all: the simulation still ends
    // The change callback may be null as well.
    SceneLoader::SimulateTransition(nullptr, true, 0.1f);
    StepUntilIdle(120);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
}

TEST_F(TransitionTest, AThrowingProgressSubscriberIsLoggedAndTheLoadGoesOn) {
    int later = 0;
    // Removes the subscribers already present, so the throwing one is first and the counter comes
    // after it.
    SceneLoaderBase::OnLoadProgressChange.Clear();
    SceneLoaderBase::OnLoadProgressChange += [](float) { throw std::runtime_error("bar broke"); };
    SceneLoaderBase::OnLoadProgressChange += [&](float) { ++later; };
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_EQ(later, 0) << "a throwing subscriber ends that report's delivery";
    // One entry for each report: a plain switch makes four (0.01, 0.1, 1, 1), and the failure in
    // one does not stop the next from being sent.
    EXPECT_GE(tw().CountLogs(engine::LogType::Exception,
                             "SceneLoader ► OnLoadProgressChange Error: runtime_error - bar broke"),
              4);
}

TEST_F(TransitionTest, IsSceneActiveIgnoresCaseAndTakesNoneForTheBuildsFirstScene) {
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("mainmenu"));
    // "none" matches by build index and not by name: it is false in MainMenu and true in the scene
    // with index 0.
    EXPECT_FALSE(SceneLoaderBase::IsSceneActive("none"));
    engine::SceneManager::LoadScene("InitScene");  // build index 0
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("none"));
    EXPECT_TRUE(SceneLoaderBase::IsSceneActive("INITSCENE"));
    EXPECT_FALSE(SceneLoaderBase::IsSceneActive("menu"));
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::None) << "InitScene is not a Scenes value";
    engine::SceneManager::LoadScene("Painter");
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::Painter);
    EXPECT_EQ(SceneLoaderBase::GetStringCurrentScene(), "Painter");
}

class BootTest : public LoaderTest {
protected:
    // Starts in the boot scene and keeps the start-up hook from running, so each test decides when
    // to call it and in which scene.
    void BeforeFirstScene() override {
        firstScene = "InitScene";
        runStaticAwake = false;
    }
};

TEST_F(BootTest, TheBootSceneIsClearedAndSwitchesToTheFirstSceneAtTheEndOfTheFirstFrame) {
    SceneLoaderBase::StaticAwake();
    // The screen is cleared to black within the call itself, before any frame is stepped, so the
    // boot scene has a defined background until the first switch.
    EXPECT_EQ(engine::GL::ColorClearCount(), 1);
    EXPECT_EQ(engine::GL::LastClearColor(), engine::Color::black());
    // The switch is not requested inside the hook but at the end of the first frame, so the loader
    // is still idle here.
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    StepFrames(1);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel()) << "requested at the end of the first frame";
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "MainMenu");
    StepUntilIdle();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

TEST_F(BootTest, OutsideTheBootSceneTheHookOnlySubscribesToTheAdClosedEvents) {
    // The active scene decides what the hook does, so menu must be loaded before the call.
    engine::SceneManager::LoadScene("menu");
    SceneLoaderBase::StaticAwake();
    StepFrames(3);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(engine::GL::ColorClearCount(), 0);

    // The subscription continues a held transition.
    SceneLoaderBase::AddOffer(std::make_shared<RecordingOffer>("hold", 1, OfferReply::ShowWithAds));
    FakeInterstitialRequest::Uninstall();
    // This hook reports an ad as shown and sends no closed event by itself, so the wait lasts
    // until the test closes it.
    Nuvik::ADS::AdsLayerHooks::showInterstitial = [] { return true; };  // an ad that stays until closed
    SceneLoaderBase::SwitchToScene("gallery");
    StepSeconds(1.0);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    // The event reaches the held transition through the subscription made in StaticAwake; without
    // it the switch would stay held.
    AdsInterop::InterstitialClosed();
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
}

// The switched-off hook leaves by an exception before it clears the screen or queues the first
// switch, so three frames later neither has happened.
TEST_F(BootTest, WithTheStartUpSwitchOffTheHookDoesNothing) {
    Nuvik::AwakeStatic::enabled = false;
    EXPECT_THROW(SceneLoaderBase::StaticAwake(), Nuvik::AwakeStatic::SkipAwakeStatic);
    StepFrames(3);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(engine::GL::ColorClearCount(), 0);
}

// The other boot tests call the hook directly. Here the world runs it from its own start-up list,
// so a hook that was not registered would fail this test and no other in the group.
TEST_F(BootTest, TheRegisteredHookRunsWhenTheWorldBoots) {
    world().Boot("");  // the boot scene is loaded already
    EXPECT_EQ(engine::GL::ColorClearCount(), 1);
    StepUntil([] { return SceneLoaderBase::IsLoadingLevel(); }, 5);
    StepUntilIdle();
    EXPECT_EQ(Active(), "MainMenu");
}

}  // namespace
}  // namespace zp_tests
