/*
 * Runs the rating offer inside the scene loader: a switch asked for by a test may end in
 * RateMeScene, with the wanted scene suspended until the prompt closes. The helpers switch scenes,
 * let game time pass in the painting scene and close the prompt, and those that change scenes wait
 * for the loader to go idle before they return the active one. The tests turn on a 240-second
 * wait, a cap of two prompts a run and the stored counters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/player_prefs.h"
#include "engine/time/time.h"

#include "promo/RateMeModule.h"
#include "promo/RateMeOffer.h"
#include "tests/framework/scenes/loader_fixture.h"

namespace zp_tests {
namespace {

using RateMePlugin::RateMeModule;
using RateMePlugin::RateMeOffer;

/// The scene loader on its test content with the rating prompt's offer marked, running as Android
/// with a network.
class RateMeOfferTest : public LoaderTest {
protected:
    void BeforeFirstScene() override {
        SM::InitializeSceneOffer::Mark<RateMeOffer>();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }

    /// Switches scenes and waits until the loader is idle; returns the active scene.
    std::string Switch(const std::string& scene) {
        SceneLoaderBase::SwitchToScene(scene);
        StepUntilIdle();
        return Active();
    }
    /// Goes to the painting scene and lets the game time reach `seconds` there.
    void PaintUntil(float seconds) {
        // The argument is a point on the game clock, not a duration: 245 after 200 adds about 45
        // s. When the painting scene is already active no switch is made.
        if (Active() != "Painter") {
            ASSERT_EQ(Switch("Painter"), "Painter");
        }
        while (engine::Time::time() < seconds) StepSeconds(1.0);
    }
    /// Closes the prompt as the close button does, and waits for the scene it goes on to.
    std::string ClosePrompt() {
        RateMeModule::OnClosed();
        StepUntilIdle();
        return Active();
    }
};

TEST_F(RateMeOfferTest, TheFirstPromptComesWhenAPaintingSceneIsLeftAfter240SecondsAndGoesOnAfterwards) {
    PaintUntil(200.0f);
    EXPECT_EQ(Switch("menu"), "menu") << "too early";
    PaintUntil(245.0f);
    EXPECT_EQ(Switch("menu"), "RateMeScene");
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "menu");
    EXPECT_EQ(RateMeModule::is_shown, RateMeModule::DialogState::ShowOnScene);
    EXPECT_EQ(SceneLoaderBase::FindOffer<RateMeOffer>()->rate_us_counter, 1);
    EXPECT_EQ(ClosePrompt(), "menu");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RateMeModule:closed"), 1);
    EXPECT_TRUE(UnexpectedErrors().empty());
}

TEST_F(RateMeOfferTest, LeavingOtherScenesOrLeavingWithoutANetworkShowsNothing) {
    PaintUntil(245.0f);
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Switch("menu"), "menu");
    // The clock is past 240 s here and the network is back, so only the scene being left holds the
    // prompt off; it appears as soon as another scene replaces Painter.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Switch("gallery"), "gallery");
    EXPECT_EQ(Switch("menu"), "menu");
    EXPECT_EQ(Switch("Painter"), "Painter");
    EXPECT_EQ(Switch("Painter"), "Painter") << "a change to the same scene";
    EXPECT_EQ(Switch("gallery"), "RateMeScene");
}

TEST_F(RateMeOfferTest, TheIntervalCountsFromTheEndOfAPromptAndARunHasAtMostTwo) {
    PaintUntil(245.0f);
    ASSERT_EQ(Switch("menu"), "RateMeScene");
    StepSeconds(30.0);
    const float closedAt = engine::Time::time();
    ASSERT_EQ(ClosePrompt(), "menu");
    // Counted from the close, 200 s fall short of the 240 and 245 s pass it. The later wait of 500
    // s is ample, so the cap of two is what stops a third prompt: two closes are still below the
    // limit of three.
    PaintUntil(closedAt + 200.0f);
    EXPECT_EQ(Switch("menu"), "menu");
    PaintUntil(closedAt + 245.0f);
    ASSERT_EQ(Switch("menu"), "RateMeScene");
    ASSERT_EQ(ClosePrompt(), "menu");
    PaintUntil(engine::Time::time() + 500.0f);
    EXPECT_EQ(Switch("menu"), "menu") << "no third prompt in a run, though the counters allow one";
    EXPECT_EQ(RateMeModule::closed_val, 2);
    EXPECT_TRUE(RateMeModule::IsValidEvaluation());
}

TEST_F(RateMeOfferTest, TheThirdPlainCloseEndsThePromptForGood) {
    engine::PlayerPrefs::SetInt("RateMeModule:closed", 2);  // two closes in earlier runs
    PaintUntil(245.0f);
    ASSERT_EQ(Switch("menu"), "RateMeScene");
    ASSERT_EQ(ClosePrompt(), "menu");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RateMeModule:closed"), 3);
    // Only one prompt has been shown in this run, so the cap of two would allow another; the
    // stored third close is what refuses it.
    PaintUntil(engine::Time::time() + 300.0f);
    EXPECT_EQ(Switch("menu"), "menu");
}

TEST_F(RateMeOfferTest, APositiveStarRatesASecondLaterOpensTheStoreAndGoesOn) {
    PaintUntil(245.0f);
    ASSERT_EQ(Switch("gallery"), "RateMeScene");
    RateMeModule::OnStarClicked(true, 0.0f);
    // First the one-second rating delay has to pass, then the scene change that the rating sets
    // off.
    StepSeconds(1.1);
    StepUntilIdle();
    EXPECT_EQ(Active(), "gallery");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RateMeModule:positive"), 1);
    ASSERT_EQ(engine::Application::OpenedURLs().size(), 1u);
    // A backward search from position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(
        engine::Application::OpenedURLs()[0].rfind("market://details?id=com.zeruduruzeve.zundapaint&referrer=", 0), 0u);
    PaintUntil(engine::Time::time() + 300.0f);
    EXPECT_EQ(Switch("menu"), "menu") << "one positive rating ends the prompt";
}

TEST_F(RateMeOfferTest, OffAndroidTheOfferIsDroppedAndThePromptRefuses) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // The offer was marked while the platform was Android, yet FindOffer answers null once the
    // platform has changed; even a forced showing is refused.
    EXPECT_EQ(SceneLoaderBase::FindOffer<RateMeOffer>(), nullptr);
    PaintUntil(245.0f);
    EXPECT_EQ(Switch("menu"), "menu");
    EXPECT_FALSE(RateMeModule::ShowDialogue(true, true, true));
}

}  // namespace
}  // namespace zp_tests
