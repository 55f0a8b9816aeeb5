/*
 * Runs scene switches against a registry of scene offers and checks which offers are asked, in
 * what order, and where the switch ends. A test registers offers in SceneLoaderBase, requests a
 * switch, steps frames until the loader is idle, and then reads the ask log, the active scene and
 * the debug lines. An offer's reply decides the next step: the walk goes on, the load is
 * redirected to the offer's scene, or the load waits for an ad to close. The registry is static,
 * and one test needs it to be null at its start because it checks the first creation from marked
 * classes.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "framework/scenes/SleeplessSceneBaseOffer.h"
#include "framework/screen/OrderedViewsManager.h"
#include "loader_fixture.h"

namespace zp_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class OfferTest : public LoaderTest {
protected:
    // The returned pointer is the same object the registry holds, so a test can change its reply,
    // redirect or validity after registration and the next walk sees the change.
    std::shared_ptr<RecordingOffer> Add(std::string name, int priority, OfferReply reply = OfferReply::Skipped) {
        auto offer = std::make_shared<RecordingOffer>(std::move(name), priority, reply);
        SceneLoaderBase::AddOffer(offer);
        return offer;
    }
};

// Priorities are registered as -300, 40, 50, 80, so the expected order cannot come from
// registration. The walk asks awake (80), then rate (50), which redirects; loadable (40) and
// interstitial (-300) are not reached.
TEST_F(OfferTest, OffersAreAskedFromTheHighestPriorityDownAndARedirectStopsTheWalk) {
    Add("interstitial", -300);
    Add("loadable", 40);
    auto rate = Add("rate", 50, OfferReply::ShownNoAds);
    rate->redirect = "RateMeScene";
    Add("awake", 80);

    SceneLoaderBase::SwitchToScene("gallery");
    StepUntilIdle();
    EXPECT_THAT(AskLog(), ElementsAre("awake MainMenu->gallery", "rate MainMenu->gallery"));
    EXPECT_EQ(Active(), "RateMeScene");
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "gallery");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "MainMenu");
    // The count is of registered offers, not of asked ones: 4 here, although the redirect ended
    // the walk after two.
    EXPECT_TRUE(Debug("Check Scene Offers found: 4"));
    EXPECT_TRUE(Debug("Scene Offer redirect to RateMeScene: RecordingOffer:RateMeScene"));

    // The offer's scene goes on to the scene first asked for; it never becomes the previous scene.
    rate->reply = OfferReply::Skipped;
    AskLog().clear();
    // The suspended name is the scene first asked for, so passing it back resumes the switch that
    // the redirect put off.
    SceneLoaderBase::SwitchToScene(SceneLoaderBase::GetSuspendedSceneName());
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
    // rate still has its redirect set, but with the reply Skipped it has no effect and all four
    // offers are asked.
    EXPECT_THAT(AskLog(), ElementsAre("awake RateMeScene->gallery", "rate RateMeScene->gallery",
                                      "loadable RateMeScene->gallery", "interstitial RateMeScene->gallery"));
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "") << "a walk without redirect clears it";
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "MainMenu");
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

// An offer that replies "shown with ads" makes the loader wait for a closed event. When the
// request is refused no ad will close, so the wait has to end by itself, one frame later.
TEST_F(OfferTest, AnInterstitialThatWillNotComeHoldsTheLoadForOneFrame) {
    AdsInterop::manager = std::make_shared<FakeAdsManager>();
    FakeInterstitialRequest::allowed = false;  // the spacing rule says no
    SceneLoaderBase::AddOffer(std::make_shared<FakeInterstitialOffer>());
    // The scene is loaded through the engine, which starts no transition. Painter matters: leaving
    // it makes the offer request an ad, while leaving MainMenu, as in the next test, does not.
    engine::SceneManager::LoadScene("Painter");

    // Three states: -1 before the screen is covered, 0 once it is covered, 1 when the first load
    // report (0.01) has come after that.
    int framesAfterCover = -1;
    SceneLoaderBase::OnScreenObscured += engine::Action(&framesAfterCover, [&] { framesAfterCover = 0; });
    SceneLoaderBase::OnLoadProgressChange += [&](float p) {
        if (p == 0.01f && framesAfterCover == 0) framesAfterCover = 1;
    };
    SceneLoaderBase::SwitchToScene("menu");
    // A load that began in the covering frame would move the value from 0 to 1 before this
    // condition could see 0; one that began later than the next frame would leave it at 0 for the
    // check below.
    StepUntil([&] { return framesAfterCover == 0; });
    StepFrames(1);
    EXPECT_EQ(framesAfterCover, 1) << "the load began one frame after the screen was covered";
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_EQ(FakeInterstitialRequest::requests, 1);
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "");
    EXPECT_TRUE(Debug("Scene Offer Shown with Ads: FakeInterstitialOffer:"));
}

// The load must stay held for as long as the ad is up, and the ordered views must stay hidden for
// the same time and come back afterwards.
TEST_F(OfferTest, AShownInterstitialHoldsTheLoadUntilItClosesWithTheOrderedViewsHidden) {
    auto ads = std::make_shared<FakeAdsManager>();
    AdsInterop::manager = ads;
    SceneLoaderBase::AddOffer(std::make_shared<FakeInterstitialOffer>());
    engine::SceneManager::LoadScene("Painter");

    SceneLoaderBase::SwitchToScene("menu");
    StepUntil([] { return AdsInterop::interstitial_shown(); });
    EXPECT_THAT(ads->calls, ElementsAre("ShowAd Interstitial"));
    EXPECT_FALSE(Nuvik::OrderedViewsManager::global_visible);
    // Five seconds are far longer than the fade, so a load that was merely late would have
    // finished by now.
    StepSeconds(5.0);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(Active(), "Painter");

    // The close is queued for the next frame, so it arrives from the frame loop and not from
    // inside the test's own call.
    Nuvik::NextFrameCall::Add(engine::Action(&AdsInterop::InterstitialClosed));  // the SDK's callback
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_TRUE(Nuvik::OrderedViewsManager::global_visible);
    EXPECT_FALSE(AdsInterop::interstitial_shown());

    // Leaving a scene of its list asks for nothing.
    AskLog().clear();
    engine::SceneManager::LoadScene("MainMenu");
    SceneLoaderBase::SwitchToScene("gallery");
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
    EXPECT_THAT(AskLog(), ElementsAre("interstitial MainMenu->gallery"));
    // The count is still the 1 from the first switch: the offer was asked again but made no new
    // request.
    EXPECT_EQ(FakeInterstitialRequest::requests, 1);
}

// The offer at 30 is met first and removed during the walk. If the removal shifted the walk's
// position, middle or low would be missing from the log. The invalid offer itself is not asked, so
// it leaves no entry.
TEST_F(OfferTest, AnInvalidOfferIsRemovedAndTheWalkGoesOnWithoutSkippingAnyOffer) {
    auto invalid = Add("invalid", 30);
    invalid->valid = false;
    Add("middle", 20);
    Add("low", 10);
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_THAT(AskLog(), ElementsAre("middle MainMenu->menu", "low MainMenu->menu"));
    EXPECT_TRUE(Debug("Check Scene Offers removed invalid: RecordingOffer:"));
    // An assertion, because the next line dereferences the list.
    ASSERT_NE(SceneLoaderBase::offers_list, nullptr);
    EXPECT_EQ(SceneLoaderBase::offers_list->size(), 2u);
    // Making the offer valid again separates removal from filtering: a walk that just passed over
    // invalid offers would now ask three.
    invalid->valid = true;
    AskLog().clear();
    SceneLoaderBase::SwitchToScene("gallery");
    StepUntilIdle();
    EXPECT_EQ(AskLog().size(), 2u) << "removed for good";
}

// An exception from one offer must not end the walk or the switch. The failing offer has its entry
// in the log because it records the question before it throws.
TEST_F(OfferTest, AThrowingOfferIsLoggedAndTheNextOneIsAsked) {
    auto failing = Add("failing", 20);
    failing->throws = true;
    Add("next", 10);
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_THAT(AskLog(), ElementsAre("failing MainMenu->menu", "next MainMenu->menu"));
    EXPECT_EQ(tw().CountLogs(engine::LogType::Exception, "SceneLoader ► offer runtime_error - offer failed"), 1);
    // Unlike an invalid offer, a throwing one is kept and can be asked again at the next switch.
    EXPECT_EQ(SceneLoaderBase::offers_list->size(), 2u) << "it stays registered";
}

// Four registrations (a, a again, an empty offer, null) leave a single entry.
TEST_F(OfferTest, TheRegistryKeepsOneEntryPerOfferIgnoresEmptyOnesAndFindsByType) {
    auto a = Add("a", 10);
    SceneLoaderBase::AddOffer(a);
    auto empty = std::make_shared<RecordingOffer>("empty", 5);
    // Emptiness is judged when the offer is added, so the flag has to be set before AddOffer.
    empty->empty = true;
    SceneLoaderBase::AddOffer(empty);
    SceneLoaderBase::AddOffer(nullptr);
    EXPECT_EQ(SceneLoaderBase::offers_list->size(), 1u);
    EXPECT_TRUE(Debug("Add Scene Offer: RecordingOffer:"));

    auto interstitial = std::make_shared<FakeInterstitialOffer>();
    SceneLoaderBase::AddOffer(interstitial);
    EXPECT_EQ(SceneLoaderBase::FindOffer<FakeInterstitialOffer>(), interstitial);
    // Every offer matches the base interface, so this lookup returns the first entry of the list,
    // which is sorted by rising priority.
    EXPECT_EQ(SceneLoaderBase::FindOffer<SM::ISceneOffer>(), interstitial) << "lowest priority first";
    SceneLoaderBase::RemoveOffers<RecordingOffer>();
    EXPECT_EQ(SceneLoaderBase::FindOffer<RecordingOffer>(), nullptr);
    SceneLoaderBase::RemoveOffer(interstitial);
    EXPECT_TRUE(Debug("Remove Scene Offer: FakeInterstitialOffer:"));
    EXPECT_TRUE(SceneLoaderBase::offers_list->empty());
    SceneLoaderBase::RemoveOffer(nullptr);
    // The comparison gives 1 when the first offer has the higher priority, -1 when it has the
    // lower one and 0 for equals, which is what puts the lowest first.
    EXPECT_EQ(SceneLoaderBase::SortByPriority(a, interstitial), 1);
    EXPECT_EQ(SceneLoaderBase::SortByPriority(interstitial, a), -1);
    EXPECT_EQ(SceneLoaderBase::SortByPriority(a, a), 0);
}

// high is registered between the offers of priority 10, so the list is reordered while equals
// exist. Sorting that disturbs equals, or walking them backwards, would change the expected order.
TEST_F(OfferTest, OffersOfEqualPriorityAreAskedInRegistrationOrder) {
    Add("first", 10);
    Add("high", 20);
    Add("second", 10);
    Add("third", 10);
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_THAT(AskLog(), ElementsAre("high MainMenu->menu", "first MainMenu->menu", "second MainMenu->menu",
                                      "third MainMenu->menu"));
}

// Registration alone is enough to exclude an offer's scene; no switch has to run. The refused call
// returns false and leaves the recorded name at "None".
TEST_F(OfferTest, TheRecordedPreviousSceneSkipsTheScenesOfRegisteredOffers) {
    auto rate = Add("rate", 50);
    rate->redirect = "RateMeScene";
    EXPECT_FALSE(SceneLoaderBase::TrySetPreviousSceneName("RateMeScene"));
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "None");
    EXPECT_TRUE(SceneLoaderBase::TrySetPreviousSceneName("menu"));
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "menu");
}

// ---- marked offer classes ------------------------------------------------------------------------

struct NotAnOffer {};
// Throws from the constructor, so the failure comes while the registry is making the instance and
// not when the offer is asked.
struct ThrowingOffer : RecordingOffer {
    ThrowingOffer() : RecordingOffer("throwing", 1) { throw std::runtime_error("cannot make"); }
};
// Already empty when its constructor ends, as the registry checks this on adding.
struct MarkedEmptyOffer : RecordingOffer {
    MarkedEmptyOffer() : RecordingOffer("marked empty", 1) { empty = true; }
};
struct MarkedOffer : RecordingOffer {
    MarkedOffer() : RecordingOffer("marked", 1) {}
};

// Marking just notes the class; instances are made at the first lookup. Of six marks two offers
// remain: one class is not an offer, one throws, one is empty, and one is marked twice. Each
// rejected class is logged without stopping the others.
TEST_F(OfferTest, TheRegistryIsMadeFromTheMarkedClassesAtTheFirstNeed) {
    SM::InitializeSceneOffer::Mark<NotAnOffer>();
    SM::InitializeSceneOffer::Mark<ThrowingOffer>();
    SM::InitializeSceneOffer::Mark<MarkedEmptyOffer>();
    SM::InitializeSceneOffer::Mark<MarkedOffer>();
    SM::InitializeSceneOffer::Mark<SleeplessSceneOffer>();
    SM::InitializeSceneOffer::Mark<MarkedOffer>();  // marked twice: one instance
    EXPECT_EQ(SceneLoaderBase::offers_list, nullptr);

    EXPECT_NE(SceneLoaderBase::FindOffer<MarkedOffer>(), nullptr);
    ASSERT_NE(SceneLoaderBase::offers_list, nullptr);
    EXPECT_EQ(SceneLoaderBase::offers_list->size(), 2u);
    EXPECT_NE(SceneLoaderBase::FindOffer<SleeplessSceneOffer>(), nullptr);
    EXPECT_EQ(Errors("NotAnOffer are not ISceneOffer"), 1);
    EXPECT_EQ(Errors("SceneLoader ► Offer "), 1);
    EXPECT_EQ(tw().CountLogs(engine::LogType::Exception, "SceneLoader ► create offer runtime_error - cannot make"), 1);
    EXPECT_TRUE(Debug("Initialize Scene Offers count: 2"));
}

// With no listed scenes the offer has one job, setting 60 at the first change. It then becomes
// invalid and the walk removes it.
TEST_F(OfferTest, TheGamesKeepAwakeOfferSetsSixtySecondsAtTheFirstSceneChangeAndDropsOut) {
    SM::InitializeSceneOffer::Mark<SleeplessSceneOffer>();
    auto early = SceneLoaderBase::FindOffer<SleeplessSceneOffer>();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->priority(), 80);
    EXPECT_FALSE(early->OfferScene().has_value());
    // Making and finding the offer must not touch the timeout yet.
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);

    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(engine::Screen::sleepTimeout(), 60);
    EXPECT_EQ(SceneLoaderBase::FindOffer<SleeplessSceneOffer>(), nullptr);
    EXPECT_TRUE(Debug("Check Scene Offers removed invalid: SleeplessSceneOffer:"));

    // Puts back another value so that a second write of 60 would be noticed.
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
    SceneLoaderBase::SwitchToScene("gallery");
    StepUntilIdle();
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting) << "later changes leave it";
}

// With listed scenes the offer has to stay registered, since it acts on later changes too:
// entering Painter turns sleep off, and leaving it sets 60.
TEST_F(OfferTest, AKeepAwakeOfferWithListedScenesKeepsTheScreenOnThere) {
    struct Listed : SleeplessSceneOffer {
        Listed() { slepless_scenes = {"Painter"}; }
    };
    auto offer = std::make_shared<Listed>();
    SceneLoaderBase::AddOffer(offer);
    SceneLoaderBase::SwitchToScene("Painter");
    StepUntilIdle();
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(engine::Screen::sleepTimeout(), 60);
    EXPECT_EQ(offer->TryShow("menu", "menu"), OfferReply::Skipped);
    EXPECT_EQ(engine::Screen::sleepTimeout(), 60) << "same scene: untouched";

    // An offer that keeps the screen on everywhere needs no walk. AddOffer alone moves the timeout
    // from 60 to NeverSleep, and the offer then counts as empty.
    struct Never : SleeplessSceneOffer {
        bool IsNeverSleepScreen() override { return true; }
    };
    auto never = std::make_shared<Never>();
    SceneLoaderBase::AddOffer(never);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(SceneLoaderBase::FindOffer<Never>(), nullptr) << "empty: not registered";
}

// ---- offers with a scene of their own ------------------------------------------------------------

class OwnSceneOfferTest : public LoaderTest {
protected:
    // The base SetUp comes first, since the registry and the scene load work on the world it
    // prepares.
    void SetUp() override {
        LoaderTest::SetUp();
        rate = std::make_shared<FakeRateMeOffer>();
        SceneLoaderBase::AddOffer(rate);
        engine::SceneManager::LoadScene("Painter");
    }
    // Brings Painter back through the engine if an earlier step ended elsewhere, so no offer is
    // asked on the way, and then makes the one switch under test. The loader must be idle when
    // this is called.
    void LeavePainterFor(const std::string& target) {
        if (Active() != "Painter") {
            engine::SceneManager::LoadScene("Painter");
        }
        SceneLoaderBase::SwitchToScene(target);
        StepUntilIdle();
    }
    std::shared_ptr<FakeRateMeOffer> rate;
};

TEST_F(OwnSceneOfferTest, ItShowsWhenAListedSceneIsLeftAndThenWaitsItsIntervalFromLeavingItsScene) {
    LeavePainterFor("gallery");
    EXPECT_EQ(Active(), "RateMeScene");
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "gallery");

    // Longer frames keep the wait below short: 240 s at 0.25 s a frame is 960 frames, within the
    // 2000 given to StepUntil.
    tw().SetDeltaTime(0.25);
    StepSeconds(10.0);
    // Ten seconds pass inside the offer's scene, which tells an interval counted from leaving it
    // apart from one counted from entering it.
    const float beforeLeaving = engine::Time::time();
    SceneLoaderBase::SwitchToScene(SceneLoaderBase::GetSuspendedSceneName());
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
    const float left = rate->last_show_time;
    EXPECT_GT(left, beforeLeaving) << "the interval counts from leaving the offer's scene";

    LeavePainterFor("menu");
    EXPECT_EQ(Active(), "menu") << "not again within 240 s";
    StepUntil([&] { return engine::Time::time() > left + 240.0f; }, 2000);
    LeavePainterFor("menu");
    EXPECT_EQ(Active(), "RateMeScene");
}

TEST_F(OwnSceneOfferTest, ItPassesWithoutNetworkOnTheSameSceneAndOutsideItsList) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    LeavePainterFor("menu");
    EXPECT_EQ(Active(), "menu");

    // Each condition is restored before the next is tried, so one cause at a time makes the offer
    // pass.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    LeavePainterFor("Painter");
    EXPECT_EQ(Active(), "Painter") << "a transition to the same scene shows nothing";
    rate->allowOnSameScene = true;
    LeavePainterFor("Painter");
    EXPECT_EQ(Active(), "RateMeScene");

    engine::SceneManager::LoadScene("menu");
    // The offer has just been shown; moving its last show far into the past rules out the interval
    // as the reason for passing.
    rate->last_show_time = std::numeric_limits<float>::lowest();
    SceneLoaderBase::SwitchToScene("gallery");
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery") << "menu is not in its list";
}

// A direct request for the offer's scene still loads it, but logs an error and suspends nothing,
// so there is no scene to go on to afterwards.
TEST_F(OwnSceneOfferTest, ATransitionToItsOwnSceneIsAnErrorAndTheOfferPasses) {
    LeavePainterFor("RateMeScene");
    EXPECT_EQ(Active(), "RateMeScene");
    EXPECT_EQ(Errors("SceneLoader ► You can't call transition to RateMeScene! You must configure offer handler in "
                     "CustomSettings scripts."),
              1);
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "");
}

TEST_F(OwnSceneOfferTest, AnOfferWhoseSceneIsNotInTheBuildIsEmpty) {
    struct Elsewhere : FakeRateMeOffer {
        std::optional<std::string> OfferScene() override { return std::string("Nowhere"); }
    };
    struct NoList : FakeRateMeOffer {
        const SM::SceneNames* ScenesList() override { return nullptr; }
    };
    Elsewhere elsewhere;
    // The offer is empty in both kinds of build; the error naming the missing scene is written
    // just in a debug build, hence 0 and then 1.
    engine::Application::SetIsDebugBuild(false);
    EXPECT_TRUE(elsewhere.IsEmpty());
    EXPECT_EQ(Errors("in build not found"), 0);
    engine::Application::SetIsDebugBuild(true);
    EXPECT_TRUE(elsewhere.IsEmpty());
    EXPECT_EQ(Errors("Elsewhere: scene Nowhere in build not found and offer logic is disabled."), 1);
    NoList noList;
    EXPECT_TRUE(noList.IsEmpty());
    // The plain offer, with a list and a scene in the build, is the control for the two variants
    // above.
    EXPECT_FALSE(rate->IsEmpty());
    EXPECT_TRUE(rate->IsValid());
}

}  // namespace
}  // namespace zp_tests
