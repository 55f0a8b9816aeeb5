// The runner's rules: start, order, stop, nesting, errors, owners, handles.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/routines/routine.h"

#include "frame_driver.h"

using engine::Enumerator;
using engine::Routine;
using engine::RoutineHandle;
using engine::RoutineRunner;
using engine::Time;
using Kind = engine::YieldValue::Kind;
using zp_tests::FrameDriver;
using zp_tests::Guard;
using Log = std::vector<std::string>;

namespace {

// Tags an entry with the current frame. FrameDriver resets the clock, so work done inside Start
// before the first Step reads "@0".
std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

// The first tick runs inside Start. With 2 ticks started on frame 0 the log gets entries for
// frames 0 and 1, and the end on frame 2.
Routine Ticker(Log* log, std::string name, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        log->push_back(At(name));
        co_await engine::WaitNextFrame();
    }
    log->push_back(At(name + " end"));
}

Routine EndsAtOnce(Log* log) {
    log->push_back("ran");
    co_return;
}

TEST(RoutineRunner, StartRunsTheFirstStepAtOnceAndReturnsItsHandle) {
    Log log;
    FrameDriver frames;
    const RoutineHandle h = frames.runner.Start(Ticker(&log, "a", 2), 0, "ticker");
    EXPECT_EQ(log, Log{"a@0"});
    EXPECT_TRUE(h);
    EXPECT_TRUE(frames.runner.IsRunning(h));
    EXPECT_EQ(frames.runner.Name(h), "ticker");
    EXPECT_EQ(frames.runner.WaitingFor(h), Kind::NextFrame);
    frames.Steps(2);
    EXPECT_EQ(log, (Log{"a@0", "a@1", "a end@2"}));
    EXPECT_FALSE(frames.runner.IsRunning(h));
    EXPECT_EQ(frames.runner.Count(), 0u);
}

TEST(RoutineRunner, ARoutineThatEndsInItsFirstStepReturnsAHandleThatReadsNotRunning) {
    Log log;
    FrameDriver frames;
    const RoutineHandle h = frames.runner.Start(EndsAtOnce(&log));
    EXPECT_EQ(log, Log{"ran"});
    // The handle is valid but stale, which lets a caller tell a routine that finished at once from
    // one that could not be started.
    EXPECT_TRUE(h) << "not the null handle";
    EXPECT_FALSE(frames.runner.IsRunning(h));
    EXPECT_EQ(frames.runner.WaitingFor(h), Kind::Nothing);
    EXPECT_EQ(frames.runner.Count(), 0u);
}

TEST(RoutineRunner, RoutinesResumeInStartOrder) {
    Log log;
    FrameDriver frames;
    (void)frames.runner.Start(Ticker(&log, "a", 3));
    (void)frames.runner.Start(Ticker(&log, "b", 1));
    (void)frames.runner.Start(Ticker(&log, "c", 3));
    frames.Step();
    // b ended and freed its slot; d reuses it but still resumes after everything started before it.
    (void)frames.runner.Start(Ticker(&log, "d", 3));
    frames.Step();
    // d logs "d@1" from within Start, after that frame's pass is over, and from frame 2 on it
    // resumes last.
    EXPECT_EQ(log, (Log{"a@0", "b@0", "c@0", "a@1", "b end@1", "c@1", "d@1", "a@2", "c@2", "d@2"}));
}

TEST(RoutineRunner, StoppingThroughAHandleAfterCompletionDoesNothing) {
    Log log;
    FrameDriver frames;
    const RoutineHandle old = frames.runner.Start(Ticker(&log, "old", 1));
    frames.Step();
    ASSERT_FALSE(frames.runner.IsRunning(old));
    const RoutineHandle reused = frames.runner.Start(Ticker(&log, "new", 5));
    EXPECT_EQ(reused.Index(), old.Index()) << "the slot is reused";
    // The index alone repeats, so a handle must carry more than that. This is what keeps the old
    // handle from stopping the new routine in its slot.
    EXPECT_NE(reused, old);
    frames.runner.Stop(old);
    // Stopping the null handle is allowed and has no effect.
    frames.runner.Stop(RoutineHandle{});
    EXPECT_TRUE(frames.runner.IsRunning(reused));

    RoutineRunner other;
    other.Stop(reused);
    EXPECT_FALSE(other.IsRunning(reused)) << "a handle belongs to its own runner";
    EXPECT_TRUE(frames.runner.IsRunning(reused));
}

// Never ends by itself, so "~name" in the log marks the moment when the runner destroyed its
// frame.
Routine Guarded(Log* log, std::string name) {
    Guard guard{log, "~" + name};
    for (;;) co_await engine::WaitNextFrame();
}

TEST(RoutineRunner, StoppingARoutineRunsTheDestructorsOfItsLocals) {
    Log log;
    FrameDriver frames;
    const RoutineHandle h = frames.runner.Start(Guarded(&log, "a"));
    frames.Steps(2);
    EXPECT_TRUE(log.empty());
    frames.runner.Stop(h);
    EXPECT_EQ(log, Log{"~a"}) << "outside a walk the frame is destroyed at once";
    EXPECT_FALSE(frames.runner.IsRunning(h));
}

Routine StopsItself(Log* log, RoutineHandle* self) {
    Guard guard{log, "~self"};
    // The handle is assigned only after Start returns, so the body must wait a frame before it
    // reads it.
    co_await engine::WaitNextFrame();
    RoutineRunner::Current()->Stop(*self);
    // The handle reads as stopped right after the call, although the body keeps running up to its
    // next co_await.
    log->push_back(RoutineRunner::Current()->IsRunning(*self) ? "still running" : "reads stopped");
    log->push_back("rest of the step");
    co_await engine::WaitNextFrame();
    log->push_back("never");
}

TEST(RoutineRunner, AStopOfTheRunningRoutineWaitsUntilItYields) {
    Log log;
    FrameDriver frames;
    RoutineHandle self;
    // The routine receives the address of self, not its value, and the handle is filled in by this
    // very assignment.
    self = frames.runner.Start(StopsItself(&log, &self));
    frames.Steps(3);
    EXPECT_EQ(log, (Log{"reads stopped", "rest of the step", "~self"}));
}

// Reads the victim's handle only after the wait, because the victim is started after this routine.
Routine StopsAnother(Log* log, RoutineHandle* victim) {
    co_await engine::WaitNextFrame();
    log->push_back("stopper");
    RoutineRunner::Current()->Stop(*victim);
}

TEST(RoutineRunner, StopsDuringTheWalkAreSweptAfterIt) {
    Log log;
    FrameDriver frames;
    RoutineHandle victim;
    (void)frames.runner.Start(StopsAnother(&log, &victim));
    victim = frames.runner.Start(Guarded(&log, "victim"));
    (void)frames.runner.Start(Ticker(&log, "last", 1));
    // Drops the "last@0" entry logged by Start, so that only the frame of the stop is compared.
    log.clear();
    frames.Step();
    // The victim comes after the stopper in the same pass, yet it is not resumed. Its frame is
    // destroyed only when the pass is over, after "last" has had its turn.
    EXPECT_EQ(log, (Log{"stopper", "last end@1", "~victim"}));
    EXPECT_EQ(frames.runner.Count(), 0u);
}

TEST(RoutineRunner, StopAllOfAnOwnerEndsItsRoutinesAndNoOthers) {
    Log log;
    FrameDriver frames;
    (void)frames.runner.Start(Guarded(&log, "a"), 7);
    (void)frames.runner.Start(Guarded(&log, "b"), 8);
    (void)frames.runner.Start(Guarded(&log, "c"), 7);
    // The second argument of Start is the owner; a and c belong to 7, b to 8.
    EXPECT_EQ(frames.runner.Count(7), 2u);
    frames.runner.StopAll(7);
    EXPECT_EQ(log, (Log{"~c", "~a"})) << "frames go in reverse start order";
    EXPECT_EQ(frames.runner.Count(7), 0u);
    EXPECT_EQ(frames.runner.Count(), 1u);
    frames.runner.StopAll();
    EXPECT_EQ(frames.runner.Count(), 0u);
}

TEST(RoutineRunner, DestroyingTheRunnerDestroysTheFramesItHolds) {
    Log log;
    {
        RoutineRunner runner;
        (void)runner.Start(Guarded(&log, "kept"));
    }
    // The log is declared outside the block because the guard writes to it while the runner is
    // being destroyed.
    EXPECT_EQ(log, Log{"~kept"});
}

// ---- Nesting ----

Routine NestedChild(Log* log, int frames) {
    Guard guard{log, "~child"};
    log->push_back(At("child begins"));
    // With a count of 0 the loop never waits, and the child ends in the step that started it.
    for (int i = 0; i < frames; ++i) co_await engine::WaitNextFrame();
    log->push_back(At("child ends"));
}

Routine NestedParent(Log* log, int childFrames) {
    Guard guard{log, "~parent"};
    log->push_back(At("parent begins"));
    co_await NestedChild(log, childFrames);
    log->push_back(At("parent goes on"));
    co_await engine::WaitNextFrame();
    log->push_back(At("parent ends"));
}

TEST(RoutineRunner, ANestedRoutineResumesItsParentInTheSamePass) {
    Log log;
    FrameDriver frames;
    const RoutineHandle h = frames.runner.Start(NestedParent(&log, 2), 3);
    EXPECT_EQ(frames.runner.WaitingFor(h), Kind::Nested);
    // The child is an entry of its own in the runner, so the pair counts as two.
    EXPECT_EQ(frames.runner.Count(3), 2u) << "the child runs for the parent's owner";
    frames.Steps(3);
    // On frame 2 the child ends, its locals are destroyed, and the parent goes on, all in one
    // pass. The parent's own wait then takes it to frame 3.
    EXPECT_EQ(log, (Log{"parent begins@0", "child begins@0", "child ends@2", "~child", "parent goes on@2",
                        "parent ends@3", "~parent"}));
}

TEST(RoutineRunner, ANestedRoutineThatEndsAtOnceLetsTheParentGoOnWithinStart) {
    Log log;
    FrameDriver frames;
    (void)frames.runner.Start(NestedParent(&log, 0));
    // No frame is stepped here. The parent stops at its own wait, so "parent ends" is missing, and
    // "~parent" is logged only after this check, when the driver goes.
    EXPECT_EQ(log, (Log{"parent begins@0", "child begins@0", "child ends@0", "~child", "parent goes on@0"}));
}

TEST(RoutineRunner, StoppingAParentDestroysTheChildFirst) {
    Log log;
    FrameDriver frames;
    const RoutineHandle h = frames.runner.Start(NestedParent(&log, 5));
    frames.Step();
    frames.runner.Stop(h);
    // The child goes first because it may refer to things that live in the parent's frame.
    EXPECT_EQ(log, (Log{"parent begins@0", "child begins@0", "~child", "~parent"}));
    EXPECT_EQ(frames.runner.Count(), 0u);
}

/// A step object that never ends.
class Forever : public Enumerator {
public:
    bool MoveNext() override { return true; }
};

// Takes the step object by shared pointer, so the test can keep its address and stop it later
// without a handle.
Routine AwaitsStepObject(Log* log, std::shared_ptr<Enumerator> step) {
    co_await step;
    log->push_back(At("parent goes on"));
}

TEST(RoutineRunner, StoppingAChildAloneLetsItsParentGoOnNextFrame) {
    Log log;
    FrameDriver frames;
    auto step = std::make_shared<Forever>();
    (void)frames.runner.Start(AwaitsStepObject(&log, step));
    frames.Steps(2);
    // A plain step object takes up an entry just like a nested routine, next to the parent that
    // waits for it.
    EXPECT_EQ(frames.runner.Count(), 2u);
    frames.runner.Stop(step.get());
    EXPECT_EQ(frames.runner.Count(), 1u);
    frames.Step();
    // The stop happens between frames 2 and 3. It does not resume the parent on the spot; the next
    // pass does.
    EXPECT_EQ(log, Log{"parent goes on@3"});
}

// Starts depth + 1 routines, each waiting on the next, and counts them on the way out. Only the
// innermost may wait for a frame.
Routine Deep(int depth, int* ended, bool innermostWaits) {
    if (depth > 0) {
        co_await Deep(depth - 1, ended, innermostWaits);
    } else if (innermostWaits) {
        co_await engine::WaitNextFrame();
    }
    ++*ended;
}

TEST(RoutineRunner, HundredThousandNestedRoutinesThatEndAtOnceDoNotOverflowTheStack) {
    // Deep enough that starting, ending or resuming each level through a nested call would run out
    // of stack, so the runner has to work through the chain in a loop.
    constexpr int kDepth = 100'000;
    FrameDriver frames;
    int ended = 0;
    const RoutineHandle atOnce = frames.runner.Start(Deep(kDepth, &ended, false));
    EXPECT_EQ(ended, kDepth + 1);
    EXPECT_FALSE(frames.runner.IsRunning(atOnce));

    ended = 0;
    const RoutineHandle later = frames.runner.Start(Deep(kDepth, &ended, true));
    // All levels are alive at once, since the innermost is still waiting and every other one waits
    // on its child.
    EXPECT_EQ(frames.runner.Count(), static_cast<std::size_t>(kDepth + 1));
    frames.Step();  // the innermost ends, and every parent after it, in one pass
    EXPECT_EQ(ended, kDepth + 1);
    EXPECT_FALSE(frames.runner.IsRunning(later));
    EXPECT_EQ(frames.runner.Count(), 0u);
}

// Only the innermost level reaches the loop; the others stay in their nested wait, so the whole
// chain exists until it is stopped.
Routine DeepForever(int depth) {
    if (depth > 0) co_await DeepForever(depth - 1);
    for (;;) co_await engine::WaitNextFrame();
}

TEST(RoutineRunner, StoppingAHundredThousandDeepChainDoesNotOverflowTheStack) {
    FrameDriver frames;
    const RoutineHandle h = frames.runner.Start(DeepForever(100'000));
    frames.Step();
    // If each frame destroyed its child from its own destructor, this call would recurse once per
    // level.
    frames.runner.Stop(h);
    EXPECT_EQ(frames.runner.Count(), 0u);
}

// ---- Errors ----

Routine ThrowsOnFrame(Log* log, int frame) {
    Guard guard{log, "~thrower"};
    while (Time::frameCount() < frame) co_await engine::WaitNextFrame();
    // Thrown in the first pass whose frame number has reached the argument. On the way out the
    // guard logs "~thrower".
    throw engine::InvalidOperationException("broken on purpose");
}

TEST(RoutineRunner, ARoutineThatThrowsIsLoggedAndTheNextRoutineStillRuns) {
    Log log;
    FrameDriver frames;
    engine::LogCapture logs;
    const RoutineHandle bad = frames.runner.Start(ThrowsOnFrame(&log, 1), 0, "Thrower");
    (void)frames.runner.Start(Ticker(&log, "next", 2));
    frames.Steps(2);
    EXPECT_FALSE(frames.runner.IsRunning(bad));
    // On frame 1 the thrower is unwound before the next routine has its turn, and that one then
    // runs as usual.
    EXPECT_EQ(log, (Log{"next@0", "~thrower", "next@1", "next end@2"}));

    const auto entries = logs.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, engine::LogType::Exception);
    EXPECT_EQ(entries[0].message, "InvalidOperationException: broken on purpose");
    // The name given to Start identifies the routine in the logged trace.
    EXPECT_NE(entries[0].stackTrace.find("routine \"Thrower\""), std::string::npos) << entries[0].stackTrace;
}

class ThrowingStep : public Enumerator {
public:
    bool MoveNext() override {
        // Start makes the first call and frame 1 the second, which fails.
        if (++steps == 2) throw std::runtime_error("step object failed");
        return true;
    }
    int steps = 0;
};

TEST(RoutineRunner, AStepObjectThatThrowsIsLoggedUnderItsTypeNameAndEnded) {
    FrameDriver frames;
    engine::LogCapture logs;
    auto step = std::make_shared<ThrowingStep>();
    // No name is given, so the log falls back to the type's name; 42 is the owner.
    const RoutineHandle h = frames.runner.Start(step, 42);
    // Set after the routine has started and still in effect, because the description is needed
    // only when the error is logged.
    frames.runner.SetOwnerDescriber([](engine::RoutineOwner id) { return "Canvas/Panel #" + std::to_string(id); });
    frames.Steps(3);
    EXPECT_FALSE(frames.runner.IsRunning(h));
    // Three frames were stepped, but the object is not called again after its failure.
    EXPECT_EQ(step->steps, 2);
    ASSERT_EQ(logs.Count(engine::LogType::Exception, "runtime_error: step object failed"), 1);
    const std::string trace = logs.Entries()[0].stackTrace;
    EXPECT_NE(trace.find("routine \"ThrowingStep\" of Canvas/Panel #42"), std::string::npos) << trace;
}

// The exception is not passed on into this body: "parent resumed" must never be logged, and
// "~parent" shows that its locals are still destroyed.
Routine AwaitsThrowingChild(Log* log) {
    Guard guard{log, "~parent"};
    co_await ThrowsOnFrame(log, 2);
    log->push_back("parent resumed");
}

TEST(RoutineRunner, AParentWaitingOnAFailedChildEndsToo) {
    Log log;
    FrameDriver frames;
    engine::LogCapture logs;
    const RoutineHandle h = frames.runner.Start(AwaitsThrowingChild(&log), 0, "Parent");
    frames.Steps(3);
    EXPECT_FALSE(frames.runner.IsRunning(h));
    EXPECT_EQ(log, (Log{"~thrower", "~parent"}));
    ASSERT_EQ(logs.Entries().size(), 1u) << "one entry, for the child";
    // The child's entry also names the routine that awaited it, which is how the parent's end can
    // be traced.
    EXPECT_NE(logs.Entries()[0].stackTrace.find("awaited by \"Parent\""), std::string::npos);
}

// Asks the runner for a pass while it is already in the middle of running this routine.
Routine RunsAPhase() {
    RoutineRunner::Current()->RunUpdatePhase();
    co_return;
}

TEST(RoutineRunner, APhaseRunFromInsideARoutineIsLoggedAndIgnored) {
    FrameDriver frames;
    engine::LogCapture logs;
    (void)frames.runner.Start(RunsAPhase());
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "phase cannot run from inside a routine"));
}

TEST(RoutineRunner, StartingANullStepObjectIsAnError) {
    FrameDriver frames;
    engine::LogCapture logs;
    // Returns the null handle and logs the error, rather than throwing.
    EXPECT_FALSE(frames.runner.Start(std::shared_ptr<Enumerator>{}));
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "null routine"));
}

}  // namespace
