// The rewarded flow: the pending pair of callbacks and its outcomes, through a recording manager.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/time.h"

#include "framework/core/NextFrameCall.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {
namespace {

// Every callback and event subscription here appends a label to one list, so a test can compare
// the whole order of calls, not just their number. Anything called twice, skipped or out of turn
// shows up as a different list.
class RewardedFlowTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        AdsInterop::OnRewardedCompleted += engine::Action(this, [this] { events.push_back("completed"); });
        AdsInterop::OnRewardedClosed += engine::Action(this, [this] { events.push_back("rewarded closed"); });
        // Subscribed first: it hears each close ahead of the rewarded flow's one-shot handler.
        AdsInterop::OnInterstitialClosed += engine::Action(this, [this] { events.push_back("interstitial closed"); });
    }

    // The label is captured by copy because the callback may run frames after the argument that
    // carried it is gone.
    engine::Action Success(std::string who = "success") {
        return engine::Action(this, [this, who] { events.push_back(who); });
    }
    engine::Action Fail(std::string who = "fail") {
        return engine::Action(this, [this, who] { events.push_back(who); });
    }

    // What the installed manager does when the SDK reports the ad's end.
    static void Complete() {
        // The manager is told before the public event is raised, and the tests expect the same
        // order: the caller's "success" ahead of "completed".
        AdsManager::RewardedComplete();
        AdsInterop::RewardedCompleted();
    }
    static void Close() {
        AdsManager::RewardedClosed();
        AdsInterop::RewardedClosed();
    }

    // Shared by the callbacks and the subscriptions. Tests clear it between phases, so each
    // comparison covers the steps since the last clear.
    std::vector<std::string> events;
};

TEST_F(RewardedFlowTest, EachOutcomeCallsOneSideOnceAndTheCloseRestartsTheInterval) {
    struct Case {
        const char* name;
        bool completes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"watched to the end", true, {"success", "completed", "rewarded closed"}},
        {"closed early", false, {"fail", "rewarded closed"}},
    };
    // Both cases run in one world, so the second also depends on the first leaving no ad on screen
    // and no pair pending.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Moving the clock first gives the later time check a meaning: the stored interstitial
        // time can match only if this round wrote it again.
        StepFor(3);
        ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd(Success(), Fail(), false, false));
        EXPECT_TRUE(AdsManager::IsDisplayedRewardedVideo());
        if (c.completes) Complete();
        // The close comes in both cases. After a completion the pair is already used up and only
        // the event is recorded; without one, the close is what runs the fail side.
        Close();
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(AdsManager::IsDisplayedRewardedVideo());
        EXPECT_FLOAT_EQ(AdsManager::last_interstitial_time, engine::Time::unscaledTime());
        // Later outcomes find nothing pending.
        Complete();
        Close();
        // The public events are still raised by these extra calls, so the list does grow. Closed
        // early, it ends as fail, rewarded closed, completed, rewarded closed, and the sum of both
        // sides stays 0 + 1 = 1.
        EXPECT_EQ(
            std::count(events.begin(), events.end(), "success") + std::count(events.begin(), events.end(), "fail"), 1);
    }
}

TEST_F(RewardedFlowTest, ASecondCallerWhileTheAdIsOnScreenSharesItsOutcome) {
    ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd(Success("first"), Fail(), false, false));
    // A different action (equal actions are held once).
    EXPECT_TRUE(AdsManager::TryShowRewardedVideoAd(engine::Action(this, [this] { events.push_back("second"); }), Fail(),
                                                   false, false));
    // Joining an ad already on screen returns true but is logged as an error, so the test has to
    // claim that line.
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error,
                               "Ovra Rewarded video ad already displayed, subscribed to current shown."));
    // One recorded show for two accepted requests: the second caller was added to the pending pair
    // without asking the manager for another ad.
    EXPECT_EQ(fake->shows.size(), 1u);
    Complete();
    Close();
    // Callbacks run in the order they joined, and all of them before the public event.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second", "completed", "rewarded closed"}));
}

TEST_F(RewardedFlowTest, RefusalsCallNeitherSideAndQueueTheClosedEvent) {
    // The fake manager now turns down rewarded shows, which stands for no ad being ready.
    fake->accept[AdType::Rewarded] = false;
    EXPECT_FALSE(AdsManager::TryShowRewardedVideoAd(Success(), Fail(), false, false));
    EXPECT_FALSE(AdsManager::ShowRewardedVideoAd(false));
    EXPECT_TRUE(events.empty());
    StepFrames(1);
    // One closed event for each of the two refused requests. They wait for the next frame, so a
    // caller never hears the close from inside its own call.
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded closed", "rewarded closed"}));
    // A refused request must not leave its callbacks behind, or the next rewarded ad would pay out
    // to a caller that was already told no.
    EXPECT_FALSE(AdsManager::on_rewarded_successful);
    EXPECT_FALSE(AdsManager::on_rewarded_fail);

    // An interstitial on screen: the rewarded request is skipped and closed.
    events.clear();
    ASSERT_TRUE(AdsManager::ShowInterstitial(true));
    EXPECT_FALSE(AdsManager::TryShowRewardedVideoAd(Success(), Fail(), false, false));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Ovra Interstitial video ad already displayed, and Rewarded"));
    StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded closed"}));

    // The plain request with a rewarded ad on screen queues nothing: that ad's close will come.
    AdsInterop::InterstitialClosed();
    fake->accept[AdType::Rewarded] = true;
    ASSERT_TRUE(AdsManager::ShowRewardedVideoAd(false));
    events.clear();
    EXPECT_FALSE(AdsManager::ShowRewardedVideoAd(false));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Rewarded video ad already displayed"));
    StepFrames(1);
    EXPECT_TRUE(events.empty());
    // Each expected error was claimed above, so anything left here is an error the flow should not
    // have logged.
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(RewardedFlowTest, EveryAdTypeOffGrantsSuccessOnTheNextFrameWithoutAnAd) {
    AdsInterop::EnableAdTypes(AdTypeFlags::None);
    // The third argument, true here, is what turns switched-off ads into a success. The call only
    // accepts; the callbacks wait for the next frame, as the empty list on the next line shows.
    EXPECT_TRUE(AdsManager::TryShowRewardedVideoAd(Success(), Fail(), true, false));
    EXPECT_TRUE(events.empty());
    StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "completed", "rewarded closed"}));
    // The reward came without a single request reaching the manager.
    EXPECT_TRUE(fake->shows.empty());

    // Without successOnDisabled a missing ad is a plain refusal.
    events.clear();
    // The ad types are still all off from the start of the test, so the third argument is what
    // makes the difference between this refusal and the grant above.
    fake->accept[AdType::Rewarded] = false;
    EXPECT_FALSE(AdsManager::TryShowRewardedVideoAd(Success(), Fail(), false, false));
    StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded closed"}));

    events.clear();
    EXPECT_TRUE(AdsManager::ShowRewardedElseInterAd(Success(), Fail(), true));
    StepFrames(1);
    // The combined call grants in the same way but also raises the interstitial's closed event,
    // since a caller may be waiting for either kind of ad to end.
    EXPECT_EQ(events, (std::vector<std::string>{"success", "completed", "rewarded closed", "interstitial closed"}));
}

TEST_F(RewardedFlowTest, WithoutARewardedAdAnInterstitialStandsInRegardlessOfTheInterval) {
    fake->accept[AdType::Rewarded] = false;
    // Guards the premise: the interval is still running, so the show below can only come from
    // ignoring it.
    ASSERT_GT(AdsManager::GetInterDelayLeft(), 1.0f);
    EXPECT_TRUE(AdsManager::ShowRewardedElseInterAd(Success(), Fail(), false));
    // The fake records refused requests too, which is how the list shows that the rewarded ad was
    // tried first.
    EXPECT_EQ(fake->shows, (std::vector<std::string>{"Rewarded", "Interstitial"}));
    // The installed manager closes the interstitial after a real show.
    AdsManager::ResetLastInterstitialTime();
    AdsInterop::InterstitialClosed();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed", "success"}));
    // The one-shot handler is gone: a later close grants nothing.
    events.clear();
    AdsInterop::InterstitialClosed();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed"}));
}

TEST_F(RewardedFlowTest, AnInterstitialThatFailedToShowGrantsNoReward) {
    fake->accept[AdType::Rewarded] = false;
    ASSERT_TRUE(AdsManager::ShowRewardedElseInterAd(Success(), Fail(), false));
    // The SDK reports the show as failed; the manager queues the closed event, flag still set.
    AdsManager::InterstitialShowFailed();
    // Deferred by a frame, so the waiting handler hears an ordinary closed event and has to tell
    // from the failure mark that nothing was shown.
    Nuvik::NextFrameCall::Add(engine::Action(&AdsInterop::InterstitialClosed));
    StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed", "fail"}));

    // A later real show of the same kind counts again.
    events.clear();
    // The mark from the failed show must not outlive it, or this real show would end in "fail" as
    // well.
    ASSERT_TRUE(AdsManager::ShowRewardedElseInterAd(Success(), Fail(), false));
    AdsInterop::InterstitialClosed();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed", "success"}));
}

TEST_F(RewardedFlowTest, JoiningAnAdOnScreenResolvesWithThatAd) {
    // An interstitial on screen: the pair waits for its close.
    ASSERT_TRUE(AdsManager::ShowInterstitial(true));
    EXPECT_TRUE(AdsManager::ShowRewardedElseInterAd(Success(), Fail(), false));
    AdsInterop::InterstitialClosed();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed", "success"}));

    // A rewarded ad on screen: the pair shares its outcome.
    events.clear();
    // This request carries no callbacks, so whatever is recorded later belongs to the pair that
    // joins on the next line.
    ASSERT_TRUE(AdsManager::ShowRewardedVideoAd(false));
    EXPECT_TRUE(AdsManager::ShowRewardedElseInterAd(Success(), Fail(), false));
    // Closed without a completion, so the joined pair gets "fail".
    Close();
    EXPECT_EQ(events, (std::vector<std::string>{"fail", "rewarded closed"}));
}

TEST_F(RewardedFlowTest, WhenNeitherCanBeShownFailRunsAtOnceAndBothClosedEventsFollow) {
    fake->accept[AdType::Rewarded] = false;
    fake->accept[AdType::Interstitial] = false;
    EXPECT_FALSE(AdsManager::ShowRewardedElseInterAd(Success(), Fail(), false));
    // The fail side runs inside the call itself, ahead of any frame step, while both closed events
    // are still queued.
    EXPECT_EQ(events, (std::vector<std::string>{"fail"}));
    StepFrames(1);
    // The closed events keep the order of the attempts: rewarded was refused first, then the
    // interstitial.
    EXPECT_EQ(events, (std::vector<std::string>{"fail", "rewarded closed", "interstitial closed"}));
    EXPECT_FALSE(AdsManager::on_rewarded_successful);
}

TEST_F(RewardedFlowTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd(engine::Action(this, [] { throw std::runtime_error("oops"); }),
                                                   Fail(), false, false));
    // Joins after the throwing callback, so its success is the one at risk if the exception were
    // to end the walk.
    ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd(Success(), Fail("fail 2"), false, false));
    tw().ExpectLog(engine::LogType::Error, "already displayed");
    Complete();
    // Neither the second caller nor the public event is lost to the exception.
    EXPECT_EQ(events, (std::vector<std::string>{"success", "completed"}));
    // The exception is not swallowed silently: its text reaches the log under its own type.
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Exception, "oops"));
}

}  // namespace
}  // namespace zp_tests
