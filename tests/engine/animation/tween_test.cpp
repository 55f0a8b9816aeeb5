/*
 * Checks easing curves and the life of a tween from creation through delay, pause, loops and
 * completion or kill. FloatTween builds tweens that all write to the fixture's one value, so tests
 * that run several at once see whichever wrote last. The tweens are advanced by stepping the
 * world, and their handles stay usable after they end, which lets the tests ask how they ended.
 * Settings passed to Tweens::Init decide how failures are handled and how capacity is logged.
 */
#include "engine/animation/tween.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "engine/testing/world_test.h"
#include "engine/time/time.h"

namespace zp_tests {
namespace {

using engine::Ease;
using engine::Tweens;

class TweenTest : public engine::WorldTest {
protected:
    // The getter and setter capture this, so a tween may only be advanced while the fixture
    // exists.
    engine::TweenHandle FloatTween(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    float value = 0;
};

TEST_F(TweenTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks through the enum's registered values, so an ease added there is tested without a
    // change here.
    for (Ease ease : engine::EnumNames<Ease>::Values()) {
        const std::string name = engine::EnumNames<Ease>::ToString(ease);
        EXPECT_NEAR(engine::EaseValue(ease, 0.0f), 0.0f, 1e-5f) << name;
        EXPECT_NEAR(engine::EaseValue(ease, 1.0f), 1.0f, 1e-5f) << name;
        EXPECT_NEAR(engine::EaseValue(ease, 2.0f), 1.0f, 1e-5f) << name << " clamps past the end";
    }
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::Linear, 0.25f), 0.25f);
    // InQuad squares the time: 0.5 * 0.5 = 0.25. OutQuad is its mirror image: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(engine::EaseValue(Ease::OutBack, 0.7f), 1.0f) << "back overshoots";
}

TEST_F(TweenTest, AFloatTweenMovesFromItsStartToTheTargetAndCompletesOnce) {
    value = 2;
    int completed = 0;
    int killed = 0;
    auto t = FloatTween(4, 1.0f);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    value = 3;  // the start value is read when the tween starts
    StepSeconds(0.5);
    // Halfway from 3 to 4 is 3.5; starting from the 2 that was set at creation would give 3.0.
    EXPECT_NEAR(value, 3.5f, 0.05f);
    EXPECT_TRUE(t->IsPlaying());
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(completed, 1);
    // The kill callback also runs when a tween finishes normally, once, in addition to the
    // completion callback.
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, GameTimeTweensStandStillAtTimeScaleZeroAndUnscaledOnesGoOn) {
    float unscaled = 0;
    FloatTween(1, 1.0f).get()->SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        ->SetUpdate(true)
        .SetEase(Ease::Linear);
    engine::Time::SetTimeScale(0);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 0.05f);
}

TEST_F(TweenTest, VectorsAndColoursAreTweenedComponentWise) {
    engine::Vector3 v{0, 0, 0};
    engine::Color c{0, 0, 0, 0};
    Tweens::To([&] { return v; }, [&](engine::Vector3 x) { v = x; }, engine::Vector3{2, 4, 6}, 0.2f);
    // The delay and the duration add up to 0.3 s, so the colour is still under way at 0.25 s and
    // finished at 0.35 s, while the vector is done after 0.2 s.
    Tweens::To([&] { return c; }, [&](engine::Color x) { c = x; }, engine::Color{1, 1, 1, 1}, 0.2f)->SetDelay(0.1f);
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(v.y, 4.0f);
    EXPECT_GT(c.a, 0.0f);
    EXPECT_LT(c.a, 1.0f) << "the delay postpones the colour";
    StepSeconds(0.1);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
}

TEST_F(TweenTest, InSafeModeATweenWhoseTargetWasDestroyedEndsQuietly) {
    for (bool safe : {true, false}) {
        engine::TweenSettings s;
        s.useSafeMode = safe;
        Tweens::Init(s);
        auto* go = engine::GameObject::Create("Target");
        auto t = FloatTween(1, 1.0f);
        t->SetTarget(go);
        // Lets the tween get going before its target disappears; the three frames after Destroy
        // give it time to notice.
        StepFrames(2);
        engine::Object::Destroy(go);
        StepFrames(3);
        EXPECT_FALSE(t->IsActive());
        EXPECT_FALSE(t->IsComplete());
        // In both modes the tween ends without completing. The difference is the log: an error is
        // expected only when safe mode is off.
        EXPECT_EQ(tw().ExpectLog(engine::LogType::Error, "its target was destroyed"), !safe);
    }
    // A setter that throws must end its own tween, with the exception not escaping from
    // StepFrames.
    auto throwing = Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter failed"); }, 1, 1);
    Tweens::Init({});
    StepFrames(2);
    EXPECT_FALSE(throwing->IsActive());
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatTargetsTweens) {
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    auto ta = FloatTween(1, 1);
    ta->SetTarget(a);
    auto tb = FloatTween(1, 1);
    tb->SetTarget(b);
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_FALSE(ta->IsActive());
    EXPECT_TRUE(tb->IsActive());
    // Passing true finishes the tween before killing it, so the setter receives the end value 1.
    // Kill returns how many tweens it ended.
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_TRUE(tb->IsComplete());
    EXPECT_FLOAT_EQ(value, 1.0f) << "killing with completion jumps to the end";
}

TEST_F(TweenTest, PauseAllListsThePausedTweensAndPlayResumesThem) {
    auto first = FloatTween(1, 1);
    auto second = FloatTween(1, 1);
    second->Pause();
    // The second tween is already paused, so only the first is counted, yet the list holds both in
    // order of creation. PlayAll counts the same way and returns 1 after one tween was resumed by
    // hand.
    EXPECT_EQ(Tweens::PauseAll(), 1);
    const auto paused = Tweens::PausedTweens();
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(paused[0], first);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(value, 0.0f);
    paused[1]->Play();
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 1);
    EXPECT_EQ(Tweens::PlayAll(), 1);
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

// The handle is taken by value, so the coroutine keeps its own copy while it is suspended. The log
// is a plain pointer and must outlive the routine.
engine::Routine AwaitTween(engine::TweenHandle tween, std::vector<std::string>* log) {
    log->push_back("start");
    co_await tween->WaitForCompletion();
    // Waiting is over when the tween ends in either way, so IsComplete is needed to tell a finish
    // from a kill.
    log->push_back(tween->IsComplete() ? "complete" : "ended");
}

TEST_F(TweenTest, ARoutineCanAwaitATween) {
    std::vector<std::string> log;
    auto tween = FloatTween(1, 0.3f);
    (void)tw().world().routines().Start(AwaitTween(tween, &log));
    StepSeconds(0.2);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    StepSeconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTest, LoopsAndCapacitiesFollowTheSettings) {
    engine::TweenSettings s;
    // With room for two tweens, the third one created below forces the capacity up to 3.
    s.tweenersCapacity = 2;
    s.logBehaviour = engine::TweenLogBehaviour::Verbose;
    Tweens::Init(s);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "capacity 2 tweens"));
    auto yoyo = FloatTween(1, 0.2f);
    yoyo->SetLoops(2, engine::LoopType::Yoyo).SetEase(Ease::Linear);
    FloatTween(1, 1);
    FloatTween(1, 1);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "increased from 2 to 3"));
    EXPECT_EQ(Tweens::TweenersCapacity(), 3);
    // The three tweens so far share value with the next one, so they must be gone before its
    // result is checked.
    Tweens::KillAll();
    auto again = FloatTween(1, 0.2f);
    again->SetLoops(2, engine::LoopType::Yoyo).SetEase(Ease::Linear);
    // Two loops of 0.2 s take 0.4 s: up to 1 and back to 0.
    StepSeconds(0.45);
    EXPECT_FLOAT_EQ(value, 0.0f) << "a yoyo's second loop comes back";
    EXPECT_TRUE(again->IsComplete());
}

}  // namespace
}  // namespace zp_tests
