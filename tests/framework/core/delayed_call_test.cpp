/*
 * Tests delayed and repeating callbacks by stepping a world through frames and counting the calls.
 * DelayedCallHandler puts a delay shorter than a frame into the NextFrameCall queue and runs
 * longer ones as routines of CoroutineHandler. Those routines live on one of two hosts: one in the
 * active scene, which ends with that scene, or a persistent one. Durations are chosen between two
 * due times where possible, so that rounding to whole frames does not change the expected count.
 */
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/routines/routine.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework_world_test.h"

namespace {

using Nuvik::CoroutineHandler;
using Nuvik::DelayedCallHandler;

class DelayedCallTest : public zp_tests::FrameworkWorldTest {};

TEST_F(DelayedCallTest, InvokeShorterThanAFrameGoesThroughTheQueueAndGivesNoHandle) {
    StepFrames(1);  // a frame with a game-time delta
    int calls = 0;
    const engine::RoutineHandle handle = DelayedCallHandler::Invoke(
        this, [&] { ++calls; }, 0.0f);
    // The queue gives no handle, so the caller cannot stop such a call later.
    EXPECT_FALSE(handle);
    EXPECT_EQ(Nuvik::NextFrameCall::QueuedCount(), 1);
    EXPECT_EQ(calls, 0);
    StepFrames(1);
    EXPECT_EQ(calls, 1);
    // The action leaves the queue once it has run; more frames do not repeat it.
    StepFrames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCallTest, InvokeCallsBackOnceAfterItsDelay) {
    StepFrames(1);
    int calls = 0;
    // The owner may be null: the call is still made and can be stopped through its handle.
    const engine::RoutineHandle handle = DelayedCallHandler::Invoke(
        nullptr, [&] { ++calls; }, 0.5f);
    EXPECT_TRUE(handle);
    // At 60 frames a second the delay lasts 30 frames. After 0.45 s, 27 have passed and the
    // callback must still wait; after another 0.1 s it is past due.
    StepSeconds(0.45);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.1);
    EXPECT_EQ(calls, 1);
    StepSeconds(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCallTest, InvalidArgumentsAreThrownToTheCaller) {
    // Bad arguments are thrown from the call itself and not logged later by the routine, so the
    // caller learns of them at once.
    try {
        (void)DelayedCallHandler::Invoke(this, nullptr, 1.0f);
        FAIL() << "no exception";
    } catch (const engine::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "callback");
    }
    EXPECT_THROW((void)DelayedCallHandler::InvokeRepeating(this, nullptr, 1.0f), engine::ArgumentNullException);
    // Zero and negative rates are refused alike, although the message speaks of zero.
    for (float rate : {0.0f, -1.0f}) {
        try {
            (void)DelayedCallHandler::InvokeRepeating(
                this, [] {}, rate);
            FAIL() << "no exception for " << rate;
        } catch (const engine::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "repeat_rate");
            // Finding the text at position 0 means that the message starts with it; what follows
            // is left open.
            EXPECT_EQ(e.Message().rfind("cannot be zero", 0), 0u) << e.Message();
        }
    }
}

struct RepeatCase {
    bool realtime;
    float timeScale;
    int expectedCalls;  // over 2.2 s of frames with a repeat rate of 0.5 s
};

// GoogleTest prints parameters through this operator, so a failing case is named in words and not
// shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const RepeatCase& c) {
    return os << "{" << (c.realtime ? "real time" : "game time") << ", scale " << c.timeScale << "} -> "
              << c.expectedCalls;
}

class RepeatingUnderTimeScale : public DelayedCallTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatingUnderTimeScale, RealTimeKeepsFiringWhileGameTimeFollowsTheScale) {
    const RepeatCase c = GetParam();
    StepFrames(1);
    // Set before the repeating call starts, so that the whole measured time runs at one scale.
    engine::Time::SetTimeScale(c.timeScale);
    StepFrames(1);  // the scale takes effect from the next frame
    int calls = 0;
    (void)DelayedCallHandler::InvokeRepeating(
        this, [&] { ++calls; }, 0.5f, c.realtime, true);
    StepSeconds(2.2);
    EXPECT_EQ(calls, c.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatingUnderTimeScale,
                         ::testing::Values(RepeatCase{true, 0.0f, 4}, RepeatCase{false, 0.0f, 0},
                                           RepeatCase{true, 1.0f, 4}, RepeatCase{false, 1.0f, 4},
                                           RepeatCase{false, 0.5f, 2}, RepeatCase{true, 0.5f, 4}));

TEST_F(DelayedCallTest, ARepeatingWaitWhoseCallbackThrowsKeepsRepeatingAndLogsEachTime) {
    int calls = 0;
    (void)CoroutineHandler::Start(
        engine::GameSeconds{0.25},
        [&] {
            // Counted before the throw, so the number shows attempts. In 1.1 s a wait of 0.25 s
            // ends four times, and the log must hold as many entries.
            ++calls;
            throw std::runtime_error("again");
        },
        false, true);
    StepSeconds(1.1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(ExceptionLogs("CoroutineHandler runtime_error - again"), 4);
}

TEST_F(DelayedCallTest, ASceneBoundCallNeverFiresAfterItsSceneIsUnloadedWhileAnUndestroyableOneDoes) {
    const engine::Scene first = engine::SceneManager::GetActiveScene();
    const engine::Scene level = engine::SceneManager::CreateScene("Level");
    // The scene host is created in the scene that is active at the first call, so the level has to
    // be active before Invoke.
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(level));
    StepFrames(1);
    int sceneCalls = 0;
    int keptCalls = 0;
    (void)DelayedCallHandler::Invoke(
        this, [&] { ++sceneCalls; }, 1.0f);
    (void)DelayedCallHandler::Invoke(
        this, [&] { ++keptCalls; }, 1.0f, false, true);
    ASSERT_NE(CoroutineHandler::coroutinesOnScene, nullptr);
    EXPECT_EQ(CoroutineHandler::coroutinesOnScene->gameObject().name(), "CoroutineOnScene");
    EXPECT_TRUE(CoroutineHandler::coroutinesOnScene->gameObject().scene() == level);

    // Another scene becomes active before the level is unloaded; it is also the one in which the
    // next host is made.
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(first));
    ASSERT_NE(engine::SceneManager::UnloadSceneAsync(level), nullptr);
    // Two seconds are well past both delays of one second, so the scene call is gone and not just
    // late.
    StepSeconds(2);
    EXPECT_EQ(sceneCalls, 0);
    EXPECT_EQ(keptCalls, 1);
    // The pointer to the host is cleared with its scene; a stale one would send the next call to a
    // destroyed object.
    EXPECT_EQ(CoroutineHandler::coroutinesOnScene, nullptr);

    // The next per-scene call gets a new host in the active scene.
    (void)DelayedCallHandler::Invoke(
        this, [&] { ++sceneCalls; }, 0.2f);
    ASSERT_NE(CoroutineHandler::coroutinesOnScene, nullptr);
    EXPECT_TRUE(CoroutineHandler::coroutinesOnScene->gameObject().scene() == first);
    StepSeconds(0.3);
    EXPECT_EQ(sceneCalls, 1);
}

TEST_F(DelayedCallTest, StopEndsACallOnEitherHostAndStopAllOnSceneEndsTheSceneOnes) {
    StepFrames(1);
    int persistent = 0;
    int onScene = 0;
    int onScene2 = 0;
    // The last argument chooses the persistent host. Of the two scene calls below, the second
    // keeps no handle and serves as a control for the stops.
    const engine::RoutineHandle p = DelayedCallHandler::InvokeRepeating(
        this, [&] { ++persistent; }, 0.1f, false, true);
    const engine::RoutineHandle s = DelayedCallHandler::InvokeRepeating(
        this, [&] { ++onScene; }, 0.1f);
    (void)DelayedCallHandler::InvokeRepeating(
        this, [&] { ++onScene2; }, 0.1f);
    StepSeconds(0.25);
    // 0.25 s hold two full periods of 0.1 s.
    EXPECT_EQ(persistent, 2);
    EXPECT_EQ(onScene, 2);
    // Stop needs just the handle and not the host, though these two routines run on different
    // ones.
    CoroutineHandler::Stop(p);
    CoroutineHandler::Stop(s);
    CoroutineHandler::Stop(engine::RoutineHandle{});  // ignored
    StepSeconds(0.5);
    EXPECT_EQ(persistent, 2);
    EXPECT_EQ(onScene, 2);
    // About seven calls are due after 0.75 s. The lower bound leaves room for periods that are
    // rounded up to whole frames.
    EXPECT_GE(onScene2, 5);
    CoroutineHandler::StopAllOnScene();
    const int frozen = onScene2;
    StepSeconds(0.5);
    EXPECT_EQ(onScene2, frozen);
}

TEST_F(DelayedCallTest, ARealtimeWaitRestartsOnResetSoARepeatingWaitKeepsItsPeriod) {
    StepFrames(1);
    // One wait object is shared by all repeats. If it did not start anew on Reset, it would stay
    // finished after the first 0.3 s and the callback would then run at each frame.
    auto realtime = std::make_shared<CoroutineHandler::WaitRealtime>(0.3f);
    std::vector<int> frames;
    (void)CoroutineHandler::Start(
        engine::YieldValue(realtime), [&] { frames.push_back(engine::Time::frameCount()); }, false, true);
    StepSeconds(1.0);
    ASSERT_EQ(frames.size(), 3u);
    // At 60 frames a second, 0.3 s is 18 frames between calls.
    EXPECT_NEAR(frames[1] - frames[0], 18, 1);
    // The second gap matters most, since it is the one that depends on a wait already reset
    // before.
    EXPECT_NEAR(frames[2] - frames[1], 18, 1);
}

TEST_F(DelayedCallTest, ARepeatingWaitOnAnInstructionThatIsOverAtOnceCallsBackOnceAFrame) {
    StepFrames(1);
    int calls = 0;
    (void)CoroutineHandler::Start(
        engine::YieldValue(std::make_shared<CoroutineHandler::WaitRealtime>(0.0f)), [&] { ++calls; }, false, true);
    // A wait of zero is over at once, so a repeat must still give up the frame between calls or it
    // would loop without end. The range allows for a call at the start or the end of the ten
    // frames.
    StepFrames(10);
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 11);
}

TEST_F(DelayedCallTest, AnUnresettableInstructionIsYieldedAgainWithoutAnError) {
    // A step object whose Reset throws: the throw is ignored and it is yielded again as it is.
    struct NoReset : engine::Enumerator {
        int steps = 0;
        // Every third step ends the wait. The counter runs on without a reset, so the same object
        // ends again at steps 6, 9 and so on.
        bool MoveNext() override { return ++steps % 3 != 0; }
    };
    StepFrames(1);
    int calls = 0;
    // Builds the repeating routine without starting it; the Start overload for a ready routine
    // takes it from there.
    auto wait = CoroutineHandler::InstructionCallback(
        engine::YieldValue(std::make_shared<NoReset>()), [&] { ++calls; }, true);
    (void)CoroutineHandler::Start(wait);
    // Twenty frames hold about six rounds of three steps, and five are asked for.
    StepFrames(20);
    EXPECT_GE(calls, 5);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(DelayedCallTest, RoutinesStartedOnThePersistentHostRunTheirFirstStepAtOnce) {
    int steps = 0;
    // The counter is passed as a parameter because a coroutine copies its parameters into its
    // frame, while captures stay in the lambda object.
    auto body = [](int* counter) -> engine::Routine {
        ++*counter;
        co_await engine::WaitNextFrame();
        ++*counter;
    };
    const engine::RoutineHandle h = CoroutineHandler::Start(body(&steps));
    // The first step has run before Start returns, without a frame being stepped.
    EXPECT_EQ(steps, 1);
    ASSERT_NE(CoroutineHandler::agent, nullptr);
    StepFrames(1);
    EXPECT_EQ(steps, 2);
    // The handle of a finished routine can still be asked about and reports that it is not
    // running.
    EXPECT_FALSE(world().routines().IsRunning(h));
}

TEST_F(DelayedCallTest, DelayedCallUsesRealTime) {
    StepFrames(1);
    // Stops game time, so a call that waited for it would not come within the 0.6 s below.
    engine::Time::SetTimeScale(0.0f);
    StepFrames(1);
    int calls = 0;
    (void)DelayedCallHandler::DelayedCall([&] { ++calls; }, 0.5f, true);
    StepSeconds(0.6);
    EXPECT_EQ(calls, 1);
}

}  // namespace
