// The per-type waterfall: levels, stack sizes, intervals, shows, closes, failures and analytics.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/remote_settings.h"
#include "engine/time/time.h"

#include "framework/analytics/AnalyticsManager.h"
#include "tests/ads/mediation/waterfall_fixture.h"

namespace zp_tests {
namespace {

class ManagerTest : public WaterfallTest {
protected:
    // Gives null when the row has no agent yet or its agent is not a RecAgent. Tests step some
    // frames after Load before they use it.
    std::shared_ptr<RecAgent> Rec(AdType type, int i) { return std::dynamic_pointer_cast<RecAgent>(Agent(type, i)); }

    // Turns each ad event into one line of "key=value " pairs. The blank after the last pair
    // stays, so the expected strings must end with one. Call it before the shows that are to be
    // recorded.
    void CollectAdEvents() {
        engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
        Nuvik::AnalyticsManager::AddOnLogEvent(Nuvik::AnalyticsManager::EventHandler(
            this, [this](const std::string& name, const Nuvik::AnalyticsFields* fields) {
                // Other events pass through the same handler and an event may carry no fields, so
                // both are ruled out before the fields are read.
                if (name != "Nuvik_AdEvent" || fields == nullptr) return;
                std::string line;
                // The pairs are joined in the order in which the fields are stored, and the
                // expected strings depend on that order.
                for (const auto& [key, value] : *fields) line += key + "=" + Nuvik::AnalyticsValueText(value) + " ";
                adEvents.push_back(line);
            }));
    }

    std::vector<std::string> adEvents;
};

// The target goes 3, 2, 1, 0. The failure of the level 3 row takes it to 2, the load of the level
// 2 row takes it to 1, and a later pass that finds the cached ad takes it to the minimum of 0.
TEST_F(ManagerTest, TheTargetLevelStartsAtTheTopAndComesDownAsRowsFailAndLoad) {
    Load({Row("Rec", "l3", 3), Row("Rec", "l2", 2), Row("Rec", "l1", 1)});
    auto m = Manager(AdType::Interstitial);
    EXPECT_EQ(m->target_level, 3);
    EXPECT_EQ(m->minimum_level, 0);
    StepFrames(3);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Loading);
    EXPECT_FALSE(Agent(AdType::Interstitial, 1)) << "above the lowest level only the rows at the target take part";

    Agent(AdType::Interstitial, 0)->OnAdFailedToLoad("No Fill", 60);
    StepFrames(2);
    EXPECT_EQ(m->target_level, 2);
    EXPECT_EQ(Logged(engine::LogType::Log, "After Update: Target level has been reduced to 2"), 1);
    // A little over a second, so that the waterfall's next pass runs and asks the row at the new
    // target to load.
    StepSeconds(1.1);
    EXPECT_EQ(Status(AdType::Interstitial, 1), AdStatus::Loading);

    Agent(AdType::Interstitial, 1)->OnAdLoaded();
    StepFrames(2);
    EXPECT_EQ(Logged(engine::LogType::Log, "After loaded: Target level has been reduced to 1"), 1);
    StepSeconds(3);
    EXPECT_EQ(m->target_level, 0) << "a found cached ad lowers the level a second later, down to the minimum";
    EXPECT_TRUE(AdsManager::IsAdReady(AdType::Interstitial));
}

TEST_F(ManagerTest, AtTheLowestLevelTheStackSizeFollowsTheLoadingMode) {
    // The two fast modes also walk once from below (a stack of 1) while nothing is ready.
    const std::pair<LoadingManagerMode, int> cases[] = {
        {LoadingManagerMode::FastestRequests, 3},
        {LoadingManagerMode::FastRequests, 3},
        {LoadingManagerMode::Optimal, 2},
        {LoadingManagerMode::HighePerformance, 1},
        {LoadingManagerMode::HighestPerformance, 1},
    };
    // The row ids carry the name of the mode, so each round gets new agents. With the same ids,
    // agents already loading from the round before would be kept and counted.
    for (const auto& [mode, loading] : cases) {
        SCOPED_TRACE(engine::EnumNames<LoadingManagerMode>::ToString(mode));
        record->loadingMode = mode;
        const std::string tag = engine::EnumNames<LoadingManagerMode>::ToString(mode);
        Load({Row("Rec", tag + "1"), Row("Rec", tag + "2"), Row("Rec", tag + "3")});
        StepFrames(3);
        // Only the number of loading rows is checked, not which rows they are.
        int count = 0;
        for (int i = 0; i < 3; ++i) count += Status(AdType::Interstitial, i) == AdStatus::Loading ? 1 : 0;
        EXPECT_EQ(count, loading);
        EXPECT_EQ(Manager(AdType::Interstitial)->target_level, 0);
    }
}

TEST_F(ManagerTest, TheRequestIntervalFollowsTheLoadingModeAndRewardedWaitsLonger) {
    // The rewarded interval is 1.5 times the interstitial one, for example 15 * 1.5 = 22.5 and 50
    // * 1.5 = 75. These values are exact as floats, so they can be compared for equality. The mode
    // value 7 gets the same intervals as 2.
    const std::tuple<int, float, float> cases[] = {{0, 15, 22.5f}, {1, 20, 30}, {2, 25, 37.5f},
                                                   {3, 30, 45},    {4, 50, 75}, {7, 25, 37.5f}};
    Load({Row("Rec")});
    for (const auto& [mode, interstitial, rewarded] : cases) {
        SCOPED_TRACE(mode);
        // The mode changes on the record without a new load, so the managers have to work out the
        // interval from the record at each call and not keep it from the load.
        record->loadingMode = static_cast<LoadingManagerMode>(mode);
        EXPECT_EQ(Manager(AdType::Interstitial)->GetRequestInterval(), interstitial);
        EXPECT_EQ(Manager(AdType::Rewarded)->GetRequestInterval(), rewarded);
    }
}

TEST_F(ManagerTest, ATypeWithoutValidRowsRefusesEverything) {
    record->providers = {Row("Rec"), MediationInfo()};
    // The lists hold indices into the two providers above. For the interstitial, 5 is past the
    // end, -1 is negative and 1 points to an empty row, so all three are dropped. Rewarded keeps
    // its single valid row 0.
    record->Banner = {};
    record->Interstitial = {5, -1, 1};
    record->Rewarded = {0};
    // Called directly, because each type needs its own index list here, whereas Load gives its
    // rows to all of them.
    MediationManager::CreateOrUpdateProviders(record);
    auto m = Manager(AdType::Interstitial);
    EXPECT_TRUE(m->mediationInfos.empty());
    EXPECT_EQ(Logged(engine::LogType::Log, "Interstitial\tInit 0 providers"), 1);
    EXPECT_FALSE(m->IsEnabled());
    EXPECT_EQ(Logged(engine::LogType::Log, "Unsuccessful attempt to activate since providers list empty."), 2)
        << "banner and interstitial";
    EXPECT_FALSE(AdsManager::IsAdReady(AdType::Interstitial));
    EXPECT_FALSE(AdsInterop::manager->ShowAd(AdType::Interstitial, ""));
    // The types are judged separately, so two types without rows do not switch off the one that
    // has a row.
    EXPECT_TRUE(Manager(AdType::Rewarded)->IsEnabled());
}

TEST_F(ManagerTest, AShownInterstitialFreezesItsWaterfallAndTheVersionWraps) {
    Load({Row("Rec")});
    StepFrames(3);
    auto m = Manager(AdType::Interstitial);
    // Set to the last value before the wrap, so that one update brings the version back to 0.
    m->update_stack_version = 999;
    m->UpdateStack();
    EXPECT_EQ(m->update_stack_version, 0);
    Rec(AdType::Interstitial, 0)->OnAdLoaded();
    StepFrames(1);
    ASSERT_TRUE(AdsInterop::ShowInterstitialAd());
    // The version doubles as proof that nothing ran. An update that was carried out would have
    // moved it on from 0, but with an ad on screen the call returns before that.
    m->UpdateStack();
    EXPECT_EQ(m->update_stack_version, 0);
    EXPECT_EQ(Logged(engine::LogType::Log, "Update stack are skipped. Already shown right now."), 1);
}

TEST_F(ManagerTest, ShowsReportToAnalyticsAndANamedNetworkWithoutFillIsAFailure) {
    CollectAdEvents();
    engine::RemoteSettings::SetValues({{"analytics_response_info", "true"}});
    Load({Row("Rec")});
    StepFrames(3);
    // No row has an ad yet, so both shows fail, but only one event is recorded. As the test's name
    // says, it is the show that names a network that counts as a failure.
    EXPECT_FALSE(AdsInterop::manager->ShowAd(AdType::Interstitial, "Dummy"));
    EXPECT_FALSE(AdsInterop::manager->ShowAd(AdType::Interstitial, ""));
    EXPECT_EQ(Logged(engine::LogType::Log, "Show Dummy Failed. No Fill"), 1);
    EXPECT_EQ(adEvents, (std::vector<std::string>{"ad=Interstitial action=ShowFailed "}));
    StepSeconds(3);
    Rec(AdType::Interstitial, 0)->OnAdLoaded();
    StepFrames(1);
    // Drops the failure recorded above, so that the last check sees only the events of the
    // successful show.
    adEvents.clear();
    ASSERT_TRUE(AdsInterop::ShowInterstitialAd("Rec"));
    StepFrames(1);
    EXPECT_EQ(adEvents, (std::vector<std::string>{"ad=Interstitial action=TryShow adapter=Rec response=3 "}));
}

TEST_F(ManagerTest, AGoneCacheAndABrokenShowPutTheRowInErrorAndTheNextRowIsShown) {
    Load({Row("Rec", "a"), Row("Rec", "b")});
    StepFrames(3);
    Rec(AdType::Interstitial, 0)->OnAdLoaded();
    Rec(AdType::Interstitial, 1)->OnAdLoaded();
    StepFrames(1);
    // The ad disappears after it was reported as loaded, so the row still looks ready and the loss
    // comes to light only when it is shown.
    Rec(AdType::Interstitial, 0)->gone = true;
    EXPECT_FALSE(AdsInterop::manager->ShowAd(AdType::Interstitial, "Rec2")) << "no such network";
    // Row 0 is tried first and turns out to be empty. The same call then goes on to row 1, so the
    // caller still gets an ad.
    ASSERT_TRUE(AdsInterop::manager->ShowAd(AdType::Interstitial, ""));
    EXPECT_EQ(Manager(AdType::Interstitial)->active_index, 1);
    StepFrames(1);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Error);
    EXPECT_EQ(Agent(AdType::Interstitial, 0)->GetError(), "Invalid cache");
    // The time stamp lies in the future, about 10 s after the failed show. The tolerance covers
    // the frame that has passed since.
    EXPECT_NEAR(Agent(AdType::Interstitial, 0)->status_time_stamp - engine::Time::time(), 10, 0.1);

    // New ids and the other ad type give the second half agents that the first half has not
    // touched.
    Load({Row("Rec", "c"), Row("Rec", "d")});
    StepFrames(3);
    auto c = Rec(AdType::Rewarded, 0);
    c->OnAdLoaded();
    Rec(AdType::Rewarded, 1)->OnAdLoaded();
    StepFrames(1);
    // The exception must not leave ShowAd. It is caught and logged, its text goes into the row's
    // error, and row 1 is shown in the same call. No frame is stepped before the checks, so all of
    // that has to be done on return.
    c->throwOnShow = true;
    ASSERT_TRUE(AdsInterop::manager->ShowAd(AdType::Rewarded, ""));
    EXPECT_EQ(Manager(AdType::Rewarded)->active_index, 1);
    EXPECT_EQ(c->currStatus, AdStatus::Error);
    EXPECT_EQ(c->GetError(), "Show failed:broken show");
    EXPECT_TRUE(ExpectLog(engine::LogType::Exception, "broken show"));
}

TEST_F(ManagerTest, EveryCloseOfAnInterstitialAgentRaisesTheClosedEventOnlyTheActiveOneIsLogged) {
    int closed = 0;
    AdsInterop::OnInterstitialClosed += engine::Action(this, [&closed] { ++closed; });
    Load({Row("Rec", "a"), Row("Rec", "b")});
    StepFrames(3);
    auto m = Manager(AdType::Interstitial);
    // Row 1 was never shown. Its close still raises the public event, but it leaves no log line.
    Agent(AdType::Interstitial, 1)->OnAdClosed();
    StepFrames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Logged(engine::LogType::Log, "Closed"), 0);
    Agent(AdType::Interstitial, 0)->OnAdLoaded();
    StepFrames(1);
    ASSERT_TRUE(AdsInterop::ShowInterstitialAd());
    Agent(AdType::Interstitial, 0)->OnAdClosed();
    StepFrames(2);
    EXPECT_EQ(closed, 2);
    // An index of -1 means that no row is on screen, which also lets the waterfall update again.
    EXPECT_EQ(m->active_index, -1);
    EXPECT_EQ(Logged(engine::LogType::Log, "[Rec_a] Closed"), 1);
    EXPECT_FALSE(AdsInterop::interstitial_shown());
}

TEST_F(ManagerTest, ALoadFailureOfTheShownRewardedRowEndsTheRewardedFlow) {
    int closed = 0;
    AdsInterop::OnRewardedClosed += engine::Action(this, [&closed] { ++closed; });
    Load({Row("Rec")});
    StepFrames(3);
    Agent(AdType::Rewarded, 0)->OnAdLoaded();
    StepFrames(1);
    ASSERT_TRUE(AdsInterop::ShowRewarded());
    // The row fails while its ad is on screen, and no close will follow. The manager therefore
    // treats the failure as the end of the ad and raises the closed event once, so a game that
    // waits for it can go on.
    Agent(AdType::Rewarded, 0)->OnAdFailedToLoad("gone", -1);
    StepFrames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Manager(AdType::Rewarded)->active_index, -1);
}

TEST_F(ManagerTest, OfflineTheWaterfallRetriesEverySecondAndShowsFail) {
    // Set before the load, so that no request can start while the network still counts as
    // reachable.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    Load({Row("Rec")});
    StepSeconds(3);
    // Three seconds cover several retries, and still no agent has been created for the row.
    EXPECT_FALSE(Agent(AdType::Interstitial, 0));
    EXPECT_FALSE(AdsInterop::manager->ShowAd(AdType::Interstitial, ""));
    EXPECT_EQ(Logged(engine::LogType::Log, "Show Failed. Network not reachable"), 1);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Slightly more than the one second between retries. Loading has to start by itself, without
    // another Load.
    StepSeconds(1.1);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Loading);
}

}  // namespace
}  // namespace zp_tests
