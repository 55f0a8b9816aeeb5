// The ads manager's interstitial rule: the interval, the refusals and their closed event, the
// analytics record, the start-up installation and the status queries.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/time/time.h"

#include "ads/AdsPlugins.h"
#include "framework/core/AwakeStatic.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {
namespace {

// Counts closed events from both sources, the close of a shown ad and the one queued after a
// refusal. Tests that mix the two set the count back in between.
class InterstitialRuleTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        AdsInterop::OnInterstitialClosed += engine::Action(this, [this] { ++closedEvents; });
    }
    int closedEvents = 0;
};

TEST_F(InterstitialRuleTest, TooEarlyARequestIsRefusedLoggedAndClosedOneFrameLater) {
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_TRUE(fake->shows.empty());
    EXPECT_EQ(Logged(engine::LogType::Log, "Ovra It not time to show interstitial, wait 30 seconds left"), 1);
    // The event is not raised inside the call, so a caller has the rest of the frame to start
    // waiting for it.
    EXPECT_EQ(closedEvents, 0);
    StepFrames(1);
    EXPECT_EQ(closedEvents, 1);
    // Further frames show that one refusal gives one event and doesn't repeat.
    StepFrames(3);
    EXPECT_EQ(closedEvents, 1);
}

TEST_F(InterstitialRuleTest, TheIntervalCountsFromTheStartAndFromEachRestart) {
    // The times are seconds from the start of the case, not from the restart. For {30, 10, 35} the
    // loop steps 10 s, restarts, then steps 35 - 10 = 25 s, so 30 - 25 = 5 s are left and the
    // request is refused.
    struct Case {
        float interval;
        double restartAt;  // < 0: no restart
        double askAt;
        bool allowed;
    };
    const Case cases[] = {
        {30, -1, 29.95, true},                       // 0.05 s left is below 0.1
        {30, -1, 29.8, false}, {0, -1, 0.05, true},  // no interval
        {-1, -1, 0.05, true},                        // the unset marker nothing filled
        {30, 10, 35, false},                         // restarted at 10: 5 s left
        {30, 10, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " restart " << c.restartAt << " ask " << c.askAt);
        // Each case counts from now, as a run counts from its start.
        AdsInterop::InterstitialClosed();
        fake->shows.clear();
        record->interstitial_delay = c.interval;
        // The start of the interval is written directly, in unscaled time, because the clock runs
        // on from case to case and can't go back to zero.
        AdsManager::last_interstitial_time = engine::Time::unscaledTime();
        double passed = 0;
        if (c.restartAt >= 0) {
            StepFor(c.restartAt);
            AdsManager::ResetLastInterstitialTime();
            passed = c.restartAt;
        }
        StepFor(c.askAt - passed);
        EXPECT_EQ(AdsManager::IsInterDelayPassed(), c.allowed) << AdsManager::GetInterDelayLeft();
        EXPECT_EQ(AdsManager::ShowInterstitial(false), c.allowed);
        // The list was emptied at the top of the case, so its size tells whether this request
        // reached the manager: one entry when allowed, none when refused.
        EXPECT_EQ(fake->shows.size(), c.allowed ? 1u : 0u);
    }
}

TEST_F(InterstitialRuleTest, AClosedInterstitialRestartsTheIntervalAndAFailedOneDoesNot) {
    StepFor(100);
    ASSERT_TRUE(AdsManager::ShowInterstitial(false));
    EXPECT_TRUE(AdsManager::IsDisplayedInterstitial());
    // The installed manager restarts the interval at the close, ahead of the closed event.
    AdsManager::ResetLastInterstitialTime();
    AdsInterop::InterstitialClosed();
    // Of the 30 s counted from the close 25 have gone, which leaves the 5 s checked below. Had the
    // interval kept counting from the start, 125 s would have passed and the request would be
    // allowed.
    StepFor(25);
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_NEAR(AdsManager::GetInterDelayLeft(), 5.0f, 0.01f);
    StepFor(5);
    EXPECT_TRUE(AdsManager::ShowInterstitial(false));

    // A refused show leaves the interval alone: the next scene change may try again at once.
    AdsInterop::InterstitialClosed();
    AdsManager::SetInterDelayDone();
    // The interval is done and no ad is on screen, so the refusal now comes from the manager
    // itself and not from the rule in front of it.
    fake->accept[AdType::Interstitial] = false;
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_TRUE(AdsManager::IsInterDelayPassed());
    EXPECT_FALSE(AdsManager::IsDisplayedInterstitial());
}

TEST_F(InterstitialRuleTest, APauseNeitherStopsTheIntervalNorLetsAnInterstitialRepeat) {
    // Paused from the start: the first-show delay runs on in unscaled time.
    engine::Time::SetTimeScale(0);
    // Here 0.2 s are left, above the 0.1 s that counts as passed. The next 0.2 s bring it to 30
    // while the game time stays at 0, which shows that the scaled clock has no part in it.
    StepFor(29.8);
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    StepFor(0.2);
    EXPECT_EQ(engine::Time::time(), 0.0f);
    ASSERT_TRUE(AdsManager::ShowInterstitial(false));
    // The ad closes 12 s later, the game still paused.
    StepFor(12);
    AdsManager::ResetLastInterstitialTime();
    AdsInterop::InterstitialClosed();
    StepFrames(1);
    // Kept to prove that the game clock stands still through the second wait as well.
    const float gameTime = engine::Time::time();
    // The ad closed one frame ago, so a new one must not follow although the first request was
    // made more than 12 s earlier.
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_EQ(fake->shows.size(), 1u);
    // Still paused: the interval runs on in unscaled time and passes after its 30 s.
    StepFor(29.5);
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    // The frame stepped after the close and the 29.5 s still fall short of the limit, and this
    // half second carries the wait past 30 s.
    StepFor(0.5);
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_TRUE(AdsManager::ShowInterstitial(false));
    EXPECT_EQ(fake->shows.size(), 2u);
    // After the pause the same holds.
    AdsManager::ResetLastInterstitialTime();
    AdsInterop::InterstitialClosed();
    engine::Time::SetTimeScale(1);
    // Time spent after the pause counts at the same rate: 10 s are too few, and 20 more make up
    // the 30.
    StepFor(10);
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_EQ(fake->shows.size(), 2u);
    StepFor(20);
    EXPECT_TRUE(AdsManager::ShowInterstitial(false));
    EXPECT_EQ(fake->shows.size(), 3u);
}

TEST_F(InterstitialRuleTest, AdsOnScreenRefuseOrJoinWithoutANewRequest) {
    // ignore_delay skips the interval, not the checks.
    ASSERT_TRUE(AdsManager::ShowInterstitial(true));
    // True here means that an interstitial is on screen, not that a new one was requested. The
    // list of shows stays at one entry.
    EXPECT_TRUE(AdsManager::ShowInterstitial(true));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Ovra Interstitial ad already displayed"));
    EXPECT_EQ(fake->shows.size(), 1u);
    StepFrames(1);
    EXPECT_EQ(closedEvents, 0);  // nothing is queued: that ad's own close will come
    AdsInterop::InterstitialClosed();
    // The close just raised was counted, so the count starts again for the rewarded half of the
    // test.
    closedEvents = 0;

    // Goes through the facade and not through the rule, just to put an ad of another type on
    // screen.
    ASSERT_TRUE(AdsInterop::ShowAd(AdType::Rewarded));
    // No interstitial is showing whose close could follow, so this refusal has to queue its own
    // closed event. That is the difference from the joined request above.
    EXPECT_FALSE(AdsManager::ShowInterstitial(true));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Ovra Rewarded ad already displayed"));
    StepFrames(1);
    EXPECT_EQ(closedEvents, 1);
    EXPECT_EQ(fake->shows.size(), 2u);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(InterstitialRuleTest, WithoutAManagerEveryRequestIsRefusedAndClosed) {
    AdsInterop::manager.reset();
    // Rules out the interval, so the refusal can come from the absent manager alone.
    AdsManager::SetInterDelayDone();
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_FALSE(AdsManager::IsAdReady(AdType::Interstitial));
    EXPECT_FALSE(AdsManager::IsAdsProcessing(AdType::Interstitial));
    // The queries answer with empty values when there is no manager, so callers can read them
    // without checking for one first.
    EXPECT_TRUE(AdsManager::GetAdStatus(AdType::Interstitial).empty());
    EXPECT_TRUE(AdsManager::GetAdOrder(AdType::Interstitial).empty());
    EXPECT_EQ(AdsManager::GetInfoLastActiveAd(AdType::Interstitial), "");
    StepFrames(1);
    EXPECT_EQ(closedEvents, 1);
}

TEST_F(InterstitialRuleTest, ShowWithANetworkGoesStraightToTheFacade) {
    EXPECT_TRUE(AdsManager::Show(AdType::Interstitial, "Dummy1"));  // no interval
    EXPECT_TRUE(AdsManager::Show(AdType::Interstitial, "Dummy1"));  // no check of the ad on screen
    EXPECT_EQ(fake->shows, (std::vector<std::string>{"Interstitial Dummy1", "Interstitial Dummy1"}));
    // Takes the ad left by the two direct shows off the screen, so the next request is judged as a
    // new one and doesn't join it.
    AdsInterop::InterstitialClosed();
    EXPECT_TRUE(AdsManager::Show(AdType::Interstitial, ""));  // the interval is ignored
    EXPECT_FALSE(AdsManager::Show(AdType::Native, ""));
    EXPECT_TRUE(AdsManager::Show(AdType::Small, ""));  // no banner lifecycle: logged, still true
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "Ovra Small Banner Lifecycle not found"));
    // Without a lifecycle there are still usable defaults for layout, a 320x50 banner at the
    // bottom centre, but the pixel size is zero because no banner takes up room.
    EXPECT_EQ(AdsManager::GetAdSize(), Nuvik::ADS::AdSize::Standard_banner_320x50());
    EXPECT_EQ(AdsManager::GetAdPos(), Nuvik::ADS::AdPosition::Bottom_Centered);
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), (engine::Vector2{0, 0}));
}

// Writes each operation into one list, so a test can check the order across different methods as
// well as the arguments. The queries answer from plain fields that the test sets.
class RecordingBanner : public Nuvik::ADS::ISmallBannerLifecycle {
public:
    std::vector<std::string> calls;
    Nuvik::ADS::AdSize current{320, 50};
    // A size of 0 by 0 stands for no pending size, and the manager then reports `current`.
    Nuvik::ADS::AdSize next{0, 0};
    bool visible = false;
    void OverrideSettings(std::optional<bool>, Nuvik::ADS::AdPosition, Nuvik::ADS::AdSize) override {}
    bool Refresh(Nuvik::ADS::AdPosition pos, Nuvik::ADS::AdSize size) override {
        calls.push_back("Refresh " + engine::EnumNames<Nuvik::ADS::AdPosition>::ToString(pos) + " " + size.ToString());
        // The answer is false on purpose or not, yet ShowSmallBanner still calls Show after it, as
        // the expected list below shows.
        return false;
    }
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void RefreshForCurrentScene() override { calls.push_back("RefreshForCurrentScene"); }
    bool visible_now() const override { return visible; }
    Nuvik::ADS::AdPosition position() const override { return Nuvik::ADS::AdPosition::Top_Left; }
    Nuvik::ADS::AdSize size() const override { return current; }
    Nuvik::ADS::AdSize next_show_size() const override { return next; }
};

TEST_F(InterstitialRuleTest, SmallBannerOperationsGoToTheCurrentLifecycle) {
    auto banner = std::make_shared<RecordingBanner>();
    AdsManager::small_banner_lifecycle = banner;
    // No size is given, so the lifecycle receives (0 : 0). The position is refreshed before the
    // banner is shown, and the list keeps both calls in that order.
    AdsManager::ShowSmallBanner(Nuvik::ADS::AdPosition::Bottom_Left);
    AdsManager::RefreshSmallBanner(Nuvik::ADS::AdPosition::Undefined, Nuvik::ADS::AdSize(468, 60));
    AdsManager::HideSmallBanner();
    // For the small banner the network name isn't passed on: the call turns into a refresh for the
    // current scene.
    EXPECT_TRUE(AdsManager::Show(AdType::Small, "Dummy"));
    EXPECT_EQ(banner->calls,
              (std::vector<std::string>{"Refresh Bottom_Left (0 : 0)", "Show", "Refresh Undefined (468 : 60)", "Hide",
                                        "RefreshForCurrentScene"}));
    EXPECT_EQ(AdsManager::GetAdPos(), Nuvik::ADS::AdPosition::Top_Left);
    EXPECT_EQ(AdsManager::GetAdSize(), Nuvik::ADS::AdSize(320, 50));
    // The pending size goes ahead of the current 320x50, both in GetAdSize and in the pixel size
    // once the banner is visible.
    banner->next = Nuvik::ADS::AdSize(728, 90);  // a one-shot size is pending
    EXPECT_EQ(AdsManager::GetAdSize(), Nuvik::ADS::AdSize(728, 90));
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), (engine::Vector2{0, 0}));  // not visible
    banner->visible = true;
    EXPECT_TRUE(AdsManager::GetBannerVisible());
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), Nuvik::ADS::AdSize::ConvertToPixels(Nuvik::ADS::AdSize(728, 90)));
    // The new mask leaves out Small, so the size drops to zero although the lifecycle still says
    // that the banner is visible.
    AdsInterop::EnableAdTypes(AdTypeFlags::Interstitial);
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), (engine::Vector2{0, 0}));  // banners disabled
    EXPECT_EQ(Logged(engine::LogType::Warning, "Small Banner Lifecycle not found"), 0);
}

TEST_F(InterstitialRuleTest, TheAdShowsRecordCountsGameTimeOnlyWhileTheRemoteKeyIsOn) {
    // These 4 s are part of the first figure although the request that follows leaves no record.
    // The first recorded time is 4 + 2.5 = 6.5, so a request made with the key off doesn't restart
    // the count.
    StepFor(4);
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));  // key off: no record
    CollectAdShows();
    fake->lastNet = "Dummy_A";
    StepFor(2.5);
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    // At 8 s the interval has not passed either, yet the record says noNet, so the missing
    // connection takes precedence over the interval in `valid`.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    StepFor(1.5);
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    // The connection comes back before the forced request, which is then recorded as True in the
    // same moment, with a lastTime of 0.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(AdsManager::ShowInterstitial(true));
    EXPECT_TRUE(AdsManager::ShowRewardedVideoAd(false) == false);  // an interstitial is on screen
    tw().ExpectLog(engine::LogType::Error, "Interstitial video ad already displayed");

    using F = Nuvik::AnalyticsFields;
    ASSERT_EQ(adShows.size(), 4u);
    // 6.5 s since the first record there could have been, counted from 0, rounded half to even.
    EXPECT_EQ(adShows[0], (F{{"lastTime", 6}, {"valid", "False"}, {"ad", "Interstitial"}, {"lastNet", "Dummy_A"}}));
    EXPECT_EQ(adShows[1], (F{{"lastTime", 2}, {"valid", "noNet"}, {"ad", "Interstitial"}, {"lastNet", "Dummy_A"}}));
    // The earlier 1.5 s give 2 in the record before this one, since half to even rounds 1.5 up and
    // 6.5 down.
    EXPECT_EQ(adShows[2], (F{{"lastTime", 0}, {"valid", "True"}, {"ad", "Interstitial"}, {"lastNet", "Dummy_A"}}));
    // The rewarded type keeps a time of its own. It had no record before, so it counts from 0: 4 +
    // 2.5 + 1.5 = 8, while the interstitial stood at 0.
    EXPECT_EQ(adShows[3], (F{{"lastTime", 8}, {"valid", "already"}, {"ad", "Rewarded"}, {"lastNet", "Dummy_A"}}));
}

TEST_F(InterstitialRuleTest, EnabledAdTypesGoThroughTheFacadesMask) {
    AdsManager::SetAdsEnabled(false);
    // Switching ads off leaves rewarded ads on. IsAdsEnabled without an argument doesn't count
    // them, so it answers false even though the mask isn't empty.
    EXPECT_EQ(AdsInterop::GetEnabledAdTypes(), AdTypeFlags::Rewarded);
    EXPECT_FALSE(AdsManager::IsAdsEnabled());
    // Adds to the mask and doesn't replace it: Rewarded is still set when both flags are asked for
    // below.
    AdsManager::EnableAdTypes(AdTypeFlags::Small);
    EXPECT_TRUE(AdsManager::IsAdsEnabled());
    EXPECT_TRUE(AdsManager::IsAdsEnabled(AdTypeFlags::Small | AdTypeFlags::Rewarded));
    EXPECT_FALSE(AdsManager::IsAdsEnabled(AdTypeFlags::Interstitial));
    AdsManager::DisableAdTypes(AdTypeFlags::Small | AdTypeFlags::Rewarded);
    EXPECT_EQ(AdsInterop::GetEnabledAdTypes(), AdTypeFlags::None);
    EXPECT_FALSE(AdsManager::IsAdsEnabled());
    // A change of the mask is also passed to the installed manager, not just stored in the facade.
    EXPECT_FALSE(fake->enabled[AdType::Rewarded]);
    AdsManager::SetAdsEnabled(true);
    EXPECT_TRUE(fake->enabled[AdType::Interstitial]);
    EXPECT_TRUE(AdsManager::IsAdsProcessing(AdType::Interstitial));
}

// ---- start-up -----------------------------------------------------------------------------------

class StartUpTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The base fixture installs its fake. Taking it out makes ForceInitialize choose and
        // install a manager itself.
        AdsInterop::manager.reset();
    }
    // These hooks are static and the tests fill them with lambdas that refer to their own local
    // variables. Those variables are gone once the test body ends, so no hook may stay set for a
    // later test.
    void TearDown() override {
        Nuvik::ADS::AdsPlugins::createMediationManager = nullptr;
        Nuvik::ADS::AdsPlugins::loadProvidersInfo = nullptr;
        Nuvik::ADS::AdsPlugins::createNativeBridge = nullptr;
        Nuvik::ADS::AdsPlugins::setNativeStatusListener = nullptr;
        AdsTest::TearDown();
    }
};

TEST_F(StartUpTest, OffAndroidTheWaterfallIsInstalledAndItsProvidersLoadOneSecondLater) {
    int loads = 0;
    Nuvik::ADS::AdsPlugins::createMediationManager = [this] { return fake; };
    Nuvik::ADS::AdsPlugins::loadProvidersInfo = [&loads] { ++loads; };
    AdsManager::ForceInitialize();
    EXPECT_EQ(AdsInterop::manager, fake);
    // The steps of 0.9 s and 0.2 s lie on either side of the one second delay, at 0.9 and 1.1 s.
    StepFor(0.9);
    EXPECT_EQ(loads, 0);
    StepFor(0.2);
    EXPECT_EQ(loads, 1);
    // Installed once for the run.
    AdsManager::ForceInitialize();
    // Two seconds are longer than the loading delay, so a second installation would have shown up
    // as a second load.
    StepFor(2);
    EXPECT_EQ(loads, 1);
}

TEST_F(StartUpTest, WithoutABackEndTheIdleManagerServesNoAd) {
    AdsManager::ForceInitialize();
    ASSERT_TRUE(AdsInterop::manager);
    // With the interval done, the request gets as far as the idle manager, whose log line is
    // checked next.
    AdsManager::SetInterDelayDone();
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "Ovra No ad network is built in: no Interstitial ad is shown"));
    AdsInterop::EnableAdTypes(AdTypeFlags::Interstitial);
    // The idle manager follows the mask even though it serves nothing: the enabled type counts as
    // processing and the small banner doesn't.
    EXPECT_TRUE(AdsManager::IsAdsProcessing(AdType::Interstitial));
    EXPECT_FALSE(AdsManager::IsAdsProcessing(AdType::Small));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(StartUpTest, OnAndroidTheBridgeGetsTheMaskAndAnEarlyStatusSubscriberTurnsItsListenerOn) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // The mask is set before start-up, so the bridge has to receive it when it is created.
    AdsInterop::EnableAdTypes(AdTypeFlags::Interstitial | AdTypeFlags::Rewarded);
    AdTypeFlags given = AdTypeFlags::None;
    std::vector<bool> listener;
    Nuvik::ADS::AdsPlugins::createNativeBridge = [this, &given](AdTypeFlags mask) {
        given = mask;
        return fake;
    };
    Nuvik::ADS::AdsPlugins::setNativeStatusListener = [&listener](auto&, bool on) { listener.push_back(on); };
    // Kept as a named object because the same handler has to be given to -= later for the
    // subscription to be found.
    const AdsManager::StatusHandler handler(this, [](const std::shared_ptr<Nuvik::ADS::IAdStatus>&) {});
    AdsManager::OnStatusChanged += handler;
    EXPECT_TRUE(listener.empty());  // no manager yet: remembered
    // The subscription made earlier is applied once the manager exists, which turns the listener
    // on a single time. Removing that one handler turns it off again.
    AdsManager::ForceInitialize();
    EXPECT_EQ(given, AdTypeFlags::Interstitial | AdTypeFlags::Rewarded);
    EXPECT_EQ(listener, (std::vector<bool>{true}));
    AdsManager::OnStatusChanged -= handler;
    EXPECT_EQ(listener, (std::vector<bool>{true, false}));
}

TEST_F(StartUpTest, TheStartUpSwitchOffAbortsTheHook) {
    Nuvik::AwakeStatic::enabled = false;
    // The exception leaves before anything is installed, so the manager is still empty afterwards.
    EXPECT_THROW(AdsManager::ForceInitialize(), Nuvik::AwakeStatic::SkipAwakeStatic);
    EXPECT_FALSE(AdsInterop::manager);
}

}  // namespace
}  // namespace zp_tests
