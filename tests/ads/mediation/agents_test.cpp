// Ad agents: network holds, time-outs, failures, response times, ignore mode and banner orientation.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/time/time.h"

#include "framework/core/OrientationMonitor.h"
#include "tests/ads/mediation/waterfall_fixture.h"

namespace zp_tests {
namespace {

using AgentsTest = WaterfallTest;

TEST_F(AgentsTest, AHeldNetworkRefusesItsOtherRowsUntilTheHoldEnds) {
    // SingleRequest holds the network while a request is running, so the second row may ask once
    // the first has loaded. SingleCache goes on holding it while the loaded ad is cached, so the
    // second row is still refused.
    struct Case {
        LoadingNetMode mode;
        bool secondMayRequestAfterLoad;
    };
    for (const Case c : {Case{LoadingNetMode::SingleRequest, true}, Case{LoadingNetMode::SingleCache, false}}) {
        SCOPED_TRACE(engine::EnumNames<LoadingNetMode>::ToString(c.mode));
        const std::string tag = engine::EnumNames<LoadingNetMode>::ToString(c.mode);  // fresh rows per case
        Load({Row("Rec", tag + "a", 0, c.mode), Row("Rec", tag + "b", 0, c.mode)});
        StepFrames(3);
        auto first = Agent(AdType::Interstitial, 0);
        auto second = Agent(AdType::Interstitial, 1);
        EXPECT_EQ(first->currStatus, AdStatus::Loading);
        EXPECT_EQ(second->GetError(), "Another is already processed");
        EXPECT_NE(second->currStatus, AdStatus::Loading);
        first->OnAdLoaded();
        StepFrames(1);
        EXPECT_EQ(first->currStatus, AdStatus::Idle);
        EXPECT_EQ(second->TryRequestAd(), c.secondMayRequestAfterLoad);
    }
}

TEST_F(AgentsTest, ATimeOutKeepsTheHoldForOneIntervalThenTheRowIsAskedAgain) {
    Load({Row("Rec", "a", 0, LoadingNetMode::SingleRequest)});
    StepFrames(3);
    // The cast gives access to the count of requests, which the general agent type is not used for
    // here.
    auto agent = std::static_pointer_cast<RecAgent>(Agent(AdType::Interstitial, 0));
    auto manager = Manager(AdType::Interstitial);
    ASSERT_EQ(agent->currStatus, AdStatus::Loading);
    // The time-out is 25 * 0.25 = 6.25 s. The extra 2.1 s are there because the status changes at
    // a periodic check and not at the exact moment.
    StepSeconds(25 * 0.25 + 2.1);  // a quarter of the interval, and one interval check
    EXPECT_EQ(agent->currStatus, AdStatus::Timeout);
    EXPECT_EQ(agent->GetError(), "Request timeout");
    // The network is still held after the time-out, so its rows are not asked again until another
    // interval of 25 s has passed.
    EXPECT_EQ(manager->requesting.count("Rec"), 1u);
    const int requests = agent->requests;
    StepSeconds(25 + 2.1);
    EXPECT_EQ(agent->currStatus, AdStatus::Loading);
    EXPECT_EQ(agent->requests, requests + 1);
}

TEST_F(AgentsTest, AFailureWaitsItsDelayOrTheIntervalAndADelayOfZeroIsIdleAtOnce) {
    // A delay of -1 means none was given and the row's interval of 25 s applies. With 5 the row
    // waits 5 s, and with 0 it is idle at once and carries no time stamp.
    struct Case {
        float delay;
        AdStatus status;
        float wait;  // seconds from now of the time stamp; -1: none
    };
    for (const Case c : {Case{-1, AdStatus::Error, 25}, Case{0, AdStatus::Idle, -1}, Case{5, AdStatus::Error, 5}}) {
        SCOPED_TRACE(c.delay);
        Load({Row("Rec")});
        StepFrames(3);
        auto agent = Agent(AdType::Interstitial, 0);
        agent->OnAdFailedToLoad("No Fill", c.delay);
        StepFrames(1);
        EXPECT_EQ(agent->currStatus, c.status);
        // The error text stays readable even when the row has already gone back to Idle.
        EXPECT_EQ(agent->GetError(), "No Fill");
        if (c.wait < 0)
            EXPECT_EQ(agent->status_time_stamp, -1);
        else
            EXPECT_NEAR(agent->status_time_stamp, engine::Time::time() + c.wait, 0.05);
    }
}

TEST_F(AgentsTest, ASlowResponseRaisesTheRowsIntervalAndShortensNothingElse) {
    Load({Row("Rec")});
    StepFrames(3);
    auto agent = Agent(AdType::Interstitial, 0);
    Manager(AdType::Interstitial)->OnDisable("test");  // no checks while we wait
    // Sets the start of the request by hand, so the response time is measured from here: 40 s,
    // more than the interval of 25, which is raised to 40.
    agent->last_request_time_stamp = engine::Time::time();
    StepSeconds(40);
    agent->OnAdLoaded();
    StepFrames(1);
    EXPECT_NEAR(agent->request_interval, 40, 0.1);
    EXPECT_EQ(agent->GetLastResponseTime(), 40);
    Manager(AdType::Interstitial)->OnEnable();
    // The loaded ad has to be dropped first, so that the row can be asked again.
    agent->Dispose();
    ASSERT_TRUE(agent->TryRequestAd());
    // The time-out follows the raised interval: a quarter of 40 is 10 s, where 25 would have given
    // 6.25.
    EXPECT_NEAR(agent->status_time_stamp - engine::Time::time(), 10, 0.1);
}

TEST_F(AgentsTest, TogglingIgnoreModeSkipsAndRestoresARowAndStopsTheIntervalCheck) {
    Load({Row("Rec")});
    StepFrames(3);
    auto agent = Agent(AdType::Interstitial, 0);
    auto manager = Manager(AdType::Interstitial);
    ASSERT_EQ(agent->currStatus, AdStatus::Loading);
    EXPECT_TRUE(manager->IsIntervalCheckRunning());
    agent->ToggleIgnoreMode();
    EXPECT_EQ(agent->currStatus, AdStatus::Skiped);
    EXPECT_EQ(agent->GetError(), "Ignored");
    // The check isn't stopped by the toggle itself, so the test waits for its next round, in which
    // it finds no row left to watch.
    StepSeconds(2.1);
    EXPECT_FALSE(manager->IsIntervalCheckRunning()) << "a skipped row must not keep the check running";
    agent->ToggleIgnoreMode();
    EXPECT_EQ(agent->currStatus, AdStatus::Loading) << "Idle again, and asked again at once";

    // A row with no network wrapper cannot be toggled.
    auto placeholder = Nuvik::ADS::Mediation::AdAgentInvalid::Make(manager, 0, AdStatus::Idle, "");
    // Renaming the network of row 0 leaves the placeholder, which is built on that row, without a
    // wrapper to find.
    manager->mediationInfos[0]->net = "Gone";
    placeholder->ToggleIgnoreMode();
    EXPECT_EQ(placeholder->currStatus, AdStatus::Idle);
    EXPECT_EQ(Logged(engine::LogType::Log, "Network wapper not found for Gone"), 1);
}

TEST_F(AgentsTest, ABannerCachedInPortraitIsNotCachedInLandscapeAndItsSubscriptionEndsWithIt) {
    // Both orientations are allowed before the banner loads, so the later turn to landscape is a
    // real change for it.
    engine::Screen::SetAutorotateToPortrait(true);
    engine::Screen::SetAutorotateToLandscapeLeft(true);
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    Load({Row("Dummy")});
    StepFrames(5);
    auto banner = Agent(AdType::Small, 0);
    ASSERT_TRUE(banner->IsAdCached());
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    // No frame is stepped in between: the cached state has to be right as soon as the orientation
    // changes.
    EXPECT_FALSE(banner->IsAdCached());
    ASSERT_TRUE(Nuvik::OrientationMonitor::changed);
    EXPECT_EQ(Nuvik::OrientationMonitor::changed->Count(), 1);
    Load({Row("Dummy1")});  // the banner row is dropped with its agent
    // The local pointer keeps the agent alive after its row is gone. Letting go of it ends the
    // agent, and the count of subscribers falls from 1 to 0.
    banner.reset();
    EXPECT_EQ(Nuvik::OrientationMonitor::changed->Count(), 0);
}

}  // namespace
}  // namespace zp_tests
