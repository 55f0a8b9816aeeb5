// When each wait instruction resumes: game and real time, time scale, fixed steps, phases, conditions,
// async operations, and hand-written step objects that repeat their instruction.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/routines/routine.h"

#include "frame_driver.h"

using engine::Enumerator;
using engine::Routine;
using engine::RoutineHandle;
using engine::Time;
using engine::YieldValue;
using zp_tests::FrameDriver;
using Log = std::vector<std::string>;

namespace {

constexpr int kNever = -1;

enum class WaitKind { Nothing, NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds };

struct WaitCase {
    float timeScale;
    WaitKind kind;
    double seconds;
    float fixedDelta;
    int resumesOnFrame;  // frame count when the routine goes on, kNever within 300 frames
};

std::ostream& operator<<(std::ostream& os, const WaitCase& c) {
    return os << "{scale " << c.timeScale << ", kind " << static_cast<int>(c.kind) << ", " << c.seconds << " s, fixed "
              << c.fixedDelta << "} -> " << c.resumesOnFrame;
}

YieldValue Instruction(const WaitCase& c) {
    switch (c.kind) {
        case WaitKind::Nothing:
            return {};
        case WaitKind::NextFrame:
            return engine::WaitNextFrame();
        case WaitKind::EndOfFrame:
            return engine::WaitEndOfFrame();
        case WaitKind::FixedStep:
            return engine::WaitFixedStep();
        case WaitKind::GameSeconds:
            return engine::WaitSeconds(c.seconds);
        case WaitKind::RealSeconds:
            return engine::WaitRealSeconds(c.seconds);
    }
    return {};
}

Routine WaitOnce(YieldValue instruction, int* resumedOn) {
    co_await instruction;
    *resumedOn = Time::frameCount();
}

class WaitTable : public ::testing::TestWithParam<WaitCase> {};

// Frames are 1/60 s of real time; the routine starts before frame 1.
TEST_P(WaitTable, ResumesOnTheExpectedFrame) {
    const WaitCase c = GetParam();
    FrameDriver frames;
    Time::SetTimeScale(c.timeScale);
    Time::SetFixedDeltaTime(c.fixedDelta);
    int resumedOn = kNever;
    (void)frames.runner.Start(WaitOnce(Instruction(c), &resumedOn));
    for (int i = 0; i < 300 && resumedOn == kNever; ++i) frames.Step();
    EXPECT_EQ(resumedOn, c.resumesOnFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTable,
    ::testing::Values(
        WaitCase{1.0f, WaitKind::Nothing, 0, 0.02f, 1}, WaitCase{0.0f, WaitKind::Nothing, 0, 0.02f, 1},
        WaitCase{0.0f, WaitKind::NextFrame, 0, 0.02f, 1}, WaitCase{0.0f, WaitKind::EndOfFrame, 0, 0.02f, 1},
        // Game time: 30 frames of 1/60 s make 0.5 s at scale 1; scale 0.5 doubles, scale 2 halves it.
        WaitCase{1.0f, WaitKind::GameSeconds, 0.0, 0.02f, 1}, WaitCase{1.0f, WaitKind::GameSeconds, 0.5, 0.02f, 30},
        WaitCase{1.0f, WaitKind::GameSeconds, 1.0, 0.02f, 60}, WaitCase{0.5f, WaitKind::GameSeconds, 0.5, 0.02f, 60},
        WaitCase{2.0f, WaitKind::GameSeconds, 0.5, 0.02f, 15}, WaitCase{1.0f, WaitKind::GameSeconds, 0.51, 0.02f, 31},
        WaitCase{0.0f, WaitKind::GameSeconds, 0.1, 0.02f, kNever},
        WaitCase{1.0f, WaitKind::GameSeconds, -3.0, 0.02f, 1},
        // Real time ignores the time scale, 0 included.
        WaitCase{0.0f, WaitKind::RealSeconds, 0.1, 0.02f, 6}, WaitCase{0.5f, WaitKind::RealSeconds, 0.5, 0.02f, 30},
        WaitCase{2.0f, WaitKind::RealSeconds, 0.5, 0.02f, 30},
        // Fixed steps: the first step falls due once game time reaches one fixed delta; 0.025 and 0.05
        // do not divide the frame time evenly; at scale 0.5 a 0.1 s step takes 12 frames.
        WaitCase{1.0f, WaitKind::FixedStep, 0, 0.02f, 2}, WaitCase{1.0f, WaitKind::FixedStep, 0, 0.025f, 2},
        WaitCase{1.0f, WaitKind::FixedStep, 0, 0.05f, 3}, WaitCase{0.5f, WaitKind::FixedStep, 0, 0.1f, 12},
        WaitCase{0.0f, WaitKind::FixedStep, 0, 0.02f, kNever}));

std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

Routine WaitsTwice(engine::WaitForSeconds wait, Log* log) {
    co_await wait;
    log->push_back(At("first"));
    co_await wait;
    log->push_back(At("second"));
}

TEST(Waits, AReyieldedGameTimeWaitWaitsItsFullDelayAgain) {
    Log log;
    FrameDriver frames;
    (void)frames.runner.Start(WaitsTwice(engine::WaitForSeconds{0.5}, &log));
    frames.Steps(70);
    EXPECT_EQ(log, (Log{"first@30", "second@60"}));
}

TEST(Waits, GameTimeWaitsStandStillWhileTheTimeScaleIsZeroAndRealTimeWaitsDoNot) {
    FrameDriver frames;
    int gameResumed = kNever;
    int realResumed = kNever;
    (void)frames.runner.Start(WaitOnce(engine::WaitSeconds(1.0), &gameResumed));
    (void)frames.runner.Start(WaitOnce(engine::WaitRealSeconds(1.0), &realResumed));
    frames.Steps(30);
    Time::SetTimeScale(0);
    frames.Steps(100);
    EXPECT_EQ(gameResumed, kNever);
    EXPECT_EQ(realResumed, 60);
    Time::SetTimeScale(1);
    frames.Steps(40);
    EXPECT_EQ(gameResumed, 160);
}

Routine WalksThePhases(Log* log) {
    co_await engine::WaitFixedStep();
    log->push_back(At("fixed"));
    co_await engine::WaitFixedStep();
    log->push_back(At("fixed"));
    co_await engine::WaitFixedStep();
    log->push_back(At("fixed"));
    co_await engine::WaitNextFrame();
    log->push_back(At("update"));
    co_await engine::WaitEndOfFrame();
    log->push_back(At("end"));
    co_await engine::WaitEndOfFrame();
    log->push_back(At("end"));
    co_await engine::WaitSeconds(0);
    log->push_back(At("update"));
}

// With a 0.01 s fixed step, frame 1 has one fixed step and frames 2 and 3 have two each. A wait
// yielded in a phase is never resumed by the same walk, but the next phase of its kind takes it,
// in the same frame when that phase comes later in the frame.
TEST(Waits, EachPhaseResumesItsOwnWaitsInFrameOrder) {
    FrameDriver frames;
    Time::SetFixedDeltaTime(0.01f);
    Log log;
    (void)frames.runner.Start(WalksThePhases(&log));
    frames.Steps(6);
    EXPECT_EQ(log, (Log{"fixed@1", "fixed@2", "fixed@2", "update@3", "end@3", "end@4", "update@5"}));
}

Routine WaitsOn(engine::Until until, int* resumedOn) {
    co_await until;
    *resumedOn = Time::frameCount();
}

bool FromFrameThree() { return Time::frameCount() >= 3; }
bool BeforeFrameFive() { return Time::frameCount() < 5; }
bool Always() { return true; }
bool Throwing() { throw engine::InvalidOperationException("condition failed"); }

TEST(Waits, ConditionsAreCheckedOncePerUpdatePhaseFromTheNextFrameOn) {
    FrameDriver frames;
    int until = kNever;
    int whileTrue = kNever;
    int already = kNever;
    (void)frames.runner.Start(WaitsOn(engine::WaitUntil(&FromFrameThree), &until));
    (void)frames.runner.Start(WaitsOn(engine::WaitWhile(&BeforeFrameFive), &whileTrue));
    (void)frames.runner.Start(WaitsOn(engine::WaitUntil(&Always), &already));
    frames.Steps(6);
    EXPECT_EQ(until, 3);
    EXPECT_EQ(whileTrue, 5);
    EXPECT_EQ(already, 1);
}

TEST(Waits, AConditionThatThrowsEndsItsRoutineWithALogEntry) {
    FrameDriver frames;
    engine::LogCapture logs;
    int resumed = kNever;
    const RoutineHandle h = frames.runner.Start(WaitsOn(engine::WaitUntil(&Throwing), &resumed), 0, "Waiter");
    frames.Steps(2);
    EXPECT_FALSE(frames.runner.IsRunning(h));
    EXPECT_EQ(resumed, kNever);
    EXPECT_EQ(logs.Count(engine::LogType::Exception, "condition failed"), 1);
}

struct FakeOperation : engine::AsyncOperationBase {
    bool done = false;
    bool isDone() const override { return done; }
};

Routine AwaitsOperation(std::shared_ptr<FakeOperation> operation, int* resumedOn) {
    co_await operation;
    *resumedOn = Time::frameCount();
}

TEST(Waits, AnAsyncOperationResumesItsRoutineInTheFirstUpdatePhaseAfterItIsDone) {
    FrameDriver frames;
    auto operation = std::make_shared<FakeOperation>();
    int resumedOn = kNever;
    const RoutineHandle h = frames.runner.Start(AwaitsOperation(operation, &resumedOn));
    EXPECT_EQ(frames.runner.WaitingFor(h), YieldValue::Kind::Async);
    frames.Steps(2);
    operation->done = true;
    frames.Steps(2);
    EXPECT_EQ(resumedOn, 3);
}

// ---- Hand-written step objects, in the shape of the framework's timed callbacks. ----

/// Waits until unscaled time reaches a moment; Reset sets the moment again from now.
class RealTimer : public Enumerator {
public:
    explicit RealTimer(double delay) : delay_(delay), waitTime_(Time::unscaledTimeAsDouble() + delay) {}
    bool MoveNext() override { return Time::unscaledTimeAsDouble() < waitTime_; }
    void Reset() override { waitTime_ = Time::unscaledTimeAsDouble() + delay_; }

private:
    double delay_;
    double waitTime_;
};

/// Yields its instruction, then calls back; when repeating, restarts the instruction and goes again.
class RepeatingCall : public Enumerator {
public:
    RepeatingCall(YieldValue instruction, std::function<void()> callback)
        : instruction_(std::move(instruction)), callback_(std::move(callback)) {}
    bool MoveNext() override {
        if (!called_) {
            called_ = true;
            return true;
        }
        callback_();
        if (std::shared_ptr<Enumerator> step = instruction_.Nested()) {
            try {
                step->Reset();
            } catch (...) {
                // An instruction that cannot restart simply goes on.
            }
        }
        return true;
    }
    YieldValue Current() const override { return instruction_; }

private:
    YieldValue instruction_;
    std::function<void()> callback_;
    bool called_ = false;
};

TEST(StepObjects, ARepeatingCallOverARealTimeStepObjectKeepsFiringAtTimeScaleZero) {
    FrameDriver frames;
    Time::SetTimeScale(0);
    std::vector<int> calls;
    auto call = std::make_shared<RepeatingCall>(std::make_shared<RealTimer>(0.105),
                                                [&calls] { calls.push_back(Time::frameCount()); });
    (void)frames.runner.Start(call);
    frames.Steps(22);
    EXPECT_EQ(calls, (std::vector<int>{7, 14, 21}));
    frames.runner.Stop(call.get());
    EXPECT_EQ(frames.runner.Count(), 0u);
    frames.Steps(10);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(StepObjects, ARepeatingCallOverAGameTimeWaitWaitsTheFullDelayEachTimeAndStopsAtScaleZero) {
    FrameDriver frames;
    std::vector<int> calls;
    auto call =
        std::make_shared<RepeatingCall>(engine::WaitForSeconds{0.1}, [&calls] { calls.push_back(Time::frameCount()); });
    const RoutineHandle h = frames.runner.Start(call);
    EXPECT_EQ(frames.runner.Name(h), "RepeatingCall");
    frames.Steps(18);
    EXPECT_EQ(calls, (std::vector<int>{6, 12, 18}));
    Time::SetTimeScale(0);
    frames.Steps(30);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(frames.runner.IsRunning(h));
}

}  // namespace
