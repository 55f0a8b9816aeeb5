/*
 * Checks that tweens stop and restart with the game's pause. After InitDefault, SetPause(true)
 * gathers the tweens into paused_tweens, and SetPause(false) plays all of them and empties the
 * optional again.
 */
#include <gtest/gtest.h>

#include "engine/animation/tween.h"

#include "../core/framework_world_test.h"
#include "framework/ui/PauseManager.h"
#include "framework/ui/TweenInit.h"

namespace zp_tests {
namespace {

using Nuvik::PauseManager;
using Nuvik::TweenInit;

class TweenInitTest : public FrameworkWorldTest {
protected:
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        TweenInit::InitDefault();
    }
    // The tween reads and writes through the pointer, so the float has to live for as long as the
    // tween is stepped.
    engine::TweenHandle Tween(float* v) {
        auto t = engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f);
        t->SetUpdate(true);  // unscaled, so only the pause can stop it
        return t;
    }
};

TEST_F(TweenInitTest, TheSetUpAppliesTheGamesSettings) {
    const engine::TweenSettings& s = engine::Tweens::settings();
    EXPECT_FALSE(s.recycleAllByDefault);
    EXPECT_TRUE(s.useSafeMode);
    EXPECT_EQ(s.logBehaviour, engine::TweenLogBehaviour::Verbose);
    EXPECT_EQ(s.tweenersCapacity, 200);
    EXPECT_EQ(s.sequencesCapacity, 10);
}

TEST_F(TweenInitTest, TweensStopWithThePauseAndResumeWithTheGameEvenThosePausedByTheirOwners) {
    float running = 0;
    float ownerPaused = 0;
    auto a = Tween(&running);
    auto b = Tween(&ownerPaused);
    b->Pause();
    PauseManager::SetPause(true);
    ASSERT_TRUE(TweenInit::paused_tweens.has_value());
    // The tween its owner had paused is counted as well, which is why the resume below also starts
    // it.
    EXPECT_EQ(TweenInit::paused_tweens->size(), 2u);
    tw().StepSeconds(0.5);
    EXPECT_EQ(running, 0.0f);
    PauseManager::SetPause(false);
    EXPECT_FALSE(TweenInit::paused_tweens.has_value());
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying()) << "the owner's pause does not outlast the game's";
    tw().StepSeconds(0.5);
    EXPECT_GT(running, 0.0f);
    EXPECT_GT(ownerPaused, 0.0f);
}

TEST_F(TweenInitTest, AResumeWithoutAnEarlierPauseDoesNothing) {
    float v = 0;
    auto t = Tween(&v);
    t->Pause();
    // Called directly with no pause before it, so there is no stored list to play and the owner's
    // pause stands.
    TweenInit::OnPause(false);
    EXPECT_FALSE(t->IsPlaying());
}

}  // namespace
}  // namespace zp_tests
