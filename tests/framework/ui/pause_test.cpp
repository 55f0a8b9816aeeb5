/*
 * Checks how pauses from three sources, the player, a showing ad and the application going to the
 * background, combine into one paused state. The fixture puts in a fake ad manager, wires the
 * pause manager and records its events; the tests then drive the sources and compare the recorded
 * list, the time scale and the player's flag. IsPaused answers for the game as a whole, while
 * game_paused stands for the player's own pause, which neither an ad's close nor a return from the
 * background lifts. StaticAwake has to run before ads and the background have any effect, as the
 * last test shows by making it fail.
 */
#include <memory>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/time/time.h"

#include "../ads_facade/fake_ads.h"
#include "../core/framework_world_test.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/AwakeStatic.h"
#include "framework/ui/PauseManager.h"

namespace zp_tests {
namespace {

using Nuvik::PauseManager;
using Nuvik::ADS::Core::AdsInterop;
using ::testing::ElementsAre;

class PauseTest : public FrameworkWorldTest {
protected:
    // The recorder is added last, so the list holds only what is raised after the wiring and a
    // test can compare it whole.
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        ads = std::make_shared<FakeAdsManager>();
        AdsInterop::manager = ads;
        PauseManager::StaticAwake();
        PauseManager::OnPause += engine::Delegate<void(bool)>(this, [this](bool p) { events.push_back(p); });
    }
    // A failed ASSERT in a helper leaves only the helper: the calling test still runs on and fails
    // at its own checks too.
    void ShowInterstitial() { ASSERT_TRUE(AdsInterop::ShowInterstitialAd()); }
    void ShowRewarded() { ASSERT_TRUE(AdsInterop::ShowRewarded()); }

    std::shared_ptr<FakeAdsManager> ads;
    std::vector<bool> events;
};

TEST_F(PauseTest, AnInterstitialPausesTheGameWhileItShowsAndResumesItWhenItCloses) {
    ShowInterstitial();
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_FALSE(PauseManager::game_paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    AdsInterop::InterstitialClosed();
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_THAT(events, ElementsAre(true, false));
}

TEST_F(PauseTest, APlayersPauseOutlastsAnAdThatShowsAndClosesWithOneEvent) {
    PauseManager::SetPause(true);
    // The game is already paused, so both ads show and close without an event; the single true
    // comes from SetPause.
    ShowRewarded();
    AdsInterop::RewardedClosed();
    ShowInterstitial();
    AdsInterop::InterstitialClosed();
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_TRUE(PauseManager::game_paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_THAT(events, ElementsAre(true));
}

TEST_F(PauseTest, APlayersPauseAskedForDuringAnAdIsNotRecordedSoTheGameResumesWhenTheAdCloses) {
    ShowInterstitial();
    // The ad has already paused the game, so this call changes nothing, not even the flag, and the
    // close below finds no player's pause to respect.
    PauseManager::SetPause(true);
    EXPECT_FALSE(PauseManager::game_paused);
    AdsInterop::InterstitialClosed();
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_THAT(events, ElementsAre(true, false));
}

TEST_F(PauseTest, ThePlayersResumeResumesWhateverPausedTheGame) {
    ShowInterstitial();
    PauseManager::SetPause(false);
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // A toggle acts as the player: from running it pauses and sets the flag, and the next one
    // clears both. Together with the ad's pause and the resume that gives true, false, true,
    // false.
    PauseManager::TogglePause();
    EXPECT_TRUE(PauseManager::game_paused);
    PauseManager::TogglePause();
    EXPECT_FALSE(PauseManager::game_paused);
    EXPECT_THAT(events, ElementsAre(true, false, true, false));
}

TEST_F(PauseTest, TheBackgroundPausesAndTheReturnResumesUnlessThePlayerPaused) {
    engine::Application::NotifyPause(true);
    EXPECT_TRUE(PauseManager::IsPaused());
    engine::Application::NotifyPause(false);
    EXPECT_FALSE(PauseManager::IsPaused());

    PauseManager::SetPause(true);
    engine::Application::NotifyPause(true);
    // The player's flag keeps this return from resuming. The background pair adds no event, so the
    // third entry is SetPause's own.
    engine::Application::NotifyPause(false);
    EXPECT_TRUE(PauseManager::IsPaused()) << "coming back does not lift the player's pause";
    EXPECT_THAT(events, ElementsAre(true, false, true));
}

TEST_F(PauseTest, TheBackgroundDuringARewardedAdChangesNothingAndTheAdsCloseResumes) {
    ShowRewarded();
    engine::Application::NotifyPause(true);
    engine::Application::NotifyPause(false);
    // The return to the foreground must not resume a game whose ad is still open; only
    // RewardedClosed raises the false.
    EXPECT_TRUE(PauseManager::IsPaused());
    AdsInterop::RewardedClosed();
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_THAT(events, ElementsAre(true, false));
}

TEST_F(PauseTest, PausingTwiceRaisesOneEventAndKeepsThePlayersFlag) {
    PauseManager::SetPause(true);
    PauseManager::SetPause(true);
    // With false as the second argument the call leaves the flag as the earlier calls set it.
    PauseManager::SetPause(true, false);
    EXPECT_TRUE(PauseManager::game_paused);
    EXPECT_THAT(events, ElementsAre(true));
}

TEST_F(PauseTest, WhilePausedATimeScaleRaisedByOtherCodeIsBackAtZeroAfterTheNextFixedStep) {
    PauseManager::SetPause(true);
    tw().StepFrames(2);
    engine::Time::SetTimeScale(1.0f);
    tw().StepFrames(3);  // at least one fixed step of 0.02 s
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    PauseManager::SetPause(false);
    // A holding routine still alive would put the scale back to zero within these frames.
    tw().StepFrames(5);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the holding routine ends once the pause is lifted";
    EXPECT_GT(engine::Time::time(), 0.0f);
}

TEST_F(PauseTest, AThrowingPauseListenerIsLoggedAndDropped) {
    int calls = 0;
    // Called for the pause, this listener throws and is removed, so the resume does not reach it.
    // The recorder from SetUp still hears both events.
    PauseManager::OnPause += engine::Delegate<void(bool)>(this, [&calls](bool) {
        ++calls;
        throw std::runtime_error("listener failed");
    });
    PauseManager::SetPause(true);
    PauseManager::SetPause(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ExceptionLogs("listener failed"), 1);
    EXPECT_THAT(events, ElementsAre(true, false));
}

using PauseHookTest = FrameworkWorldTest;

// Uses the plain world fixture, since PauseTest would already have wired the manager. The hook
// throws before it subscribes, so neither the ad nor the background pauses anything.
TEST_F(PauseHookTest, TheStartUpHookWiresNothingWhileTheStartUpSwitchIsOff) {
    AdsInterop::manager = std::make_shared<FakeAdsManager>();
    Nuvik::AwakeStatic::enabled = false;
    EXPECT_THROW(PauseManager::StaticAwake(), Nuvik::AwakeStatic::SkipAwakeStatic);
    ASSERT_TRUE(AdsInterop::ShowInterstitialAd());
    EXPECT_FALSE(PauseManager::IsPaused());
    engine::Application::NotifyPause(true);
    EXPECT_FALSE(PauseManager::IsPaused());
}

}  // namespace
}  // namespace zp_tests
