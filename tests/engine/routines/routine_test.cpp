// The routine type on its own: laziness, ownership, hand-stepping, step objects.
#include "engine/routines/routine.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"

#include "frame_driver.h"

using engine::Enumerator;
using engine::Routine;
using engine::YieldValue;
using Kind = engine::YieldValue::Kind;
using zp_tests::FrameDriver;

namespace {

// A routine owns its coroutine frame, so it can be moved but not copied; two owners would destroy
// the same frame twice.
static_assert(!std::is_copy_constructible_v<Routine>);
static_assert(!std::is_copy_assignable_v<Routine>);
static_assert(std::is_nothrow_move_constructible_v<Routine>);
static_assert(std::is_nothrow_move_assignable_v<Routine>);
static_assert(std::is_copy_constructible_v<YieldValue>);

// A co_await inside a routine goes through the promise's await_transform, so asking whether that
// call compiles is the same as asking whether the co_await does.
template <class T>
concept AwaitableInRoutine = requires(Routine::promise_type& p) {
    p.await_transform(std::declval<T>());
};
static_assert(AwaitableInRoutine<engine::GameSeconds>);
static_assert(AwaitableInRoutine<Routine>);
static_assert(AwaitableInRoutine<std::shared_ptr<Enumerator>>);
static_assert(!AwaitableInRoutine<int>, "a stray co_await must not compile");
static_assert(!AwaitableInRoutine<double>);
static_assert(!AwaitableInRoutine<Routine&>, "nesting takes the routine by value (std::move)");

/// Counts live instances, to see what a routine frame destroys.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    // Moves count as well, because a moved-from object still runs its destructor. That keeps live
    // exact however often the argument is handed on.
    Counted(Counted&&) noexcept { ++live; }
    ~Counted() { --live; }
};

// The flag is set ahead of the first co_await, so it tells whether the body has been entered at
// all.
Routine SetsFlag(bool* flag) {
    *flag = true;
    co_await engine::WaitNextFrame();
}

Routine HoldsArgument(Counted c) {
    (void)c;
    co_await engine::WaitNextFrame();
}

TEST(Routine, DoesNotRunUntilStartedOrStepped) {
    bool ran = false;
    Routine r = SetsFlag(&ran);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(r.IsDone());
    EXPECT_TRUE(r.Current().IsNothing());
    {
        // Declared after the flag and in its own scope, so the driver destroys the still waiting
        // routine while the flag exists.
        FrameDriver frames;
        (void)frames.runner.Start(std::move(r));
        EXPECT_TRUE(ran);
    }
}

TEST(Routine, DestroyingAnUnstartedRoutineDestroysItsByValueArguments) {
    Counted::live = 0;
    {
        Routine r = HoldsArgument(Counted{});
        // The temporary is already gone at the end of the statement above.
        EXPECT_EQ(Counted::live, 1);  // the frame's copy
    }
    EXPECT_EQ(Counted::live, 0);
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child 1");
    co_await engine::WaitRealSeconds(0.25);
    log->push_back("child 2");
}

Routine Body(std::vector<std::string>* log) {
    log->push_back("step 1");
    co_await engine::WaitSeconds(1.5);
    log->push_back("step 2");
    co_await Child(log);
    log->push_back("step 3");
    co_await engine::WaitEndOfFrame();
    log->push_back("step 4");
}

TEST(Routine, MoveNextStepsANeverStartedRoutineWithoutTheRunner) {
    std::vector<std::string> log;
    Routine r = Body(&log);
    EXPECT_EQ(r.Name(), "Body") << "the default name is the coroutine function's name";

    // Each MoveNext runs the body to its next co_await and leaves the awaited value in Current.
    // Nothing waits for real: the 1.5 seconds are only reported.
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Current().kind(), Kind::GameSeconds);
    EXPECT_DOUBLE_EQ(r.Current().Seconds(), 1.5);

    ASSERT_TRUE(r.MoveNext());
    ASSERT_EQ(r.Current().kind(), Kind::Nested);
    // The hand-stepper runs the nested routine itself, as a loader's stack of routines does.
    std::shared_ptr<Enumerator> child = r.Current().Nested();
    ASSERT_TRUE(child->MoveNext());
    EXPECT_EQ(child->Current().kind(), Kind::RealSeconds);
    EXPECT_FALSE(child->MoveNext());

    // The caller decides when the nested routine is finished; stepping the parent again simply
    // carries on after its co_await.
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Current().kind(), Kind::EndOfFrame);
    EXPECT_FALSE(r.MoveNext());
    EXPECT_TRUE(r.IsDone());
    EXPECT_FALSE(r.MoveNext());
    EXPECT_EQ(log, (std::vector<std::string>{"step 1", "step 2", "child 1", "child 2", "step 3", "step 4"}));
}

// The child never logs anything here: its body starts only when someone steps it, and this loop
// steps just the parent.
TEST(Routine, AHandStepperThatIgnoresANestedRoutineSkipsIt) {
    std::vector<std::string> log;
    Routine r = Body(&log);
    while (r.MoveNext()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"step 1", "step 2", "step 3", "step 4"}));
}

Routine Throws() {
    co_await engine::WaitNextFrame();
    throw engine::InvalidOperationException("broken step");
}

TEST(Routine, MoveNextRethrowsWhatTheBodyThrewAndEnds) {
    Routine r = Throws();
    ASSERT_TRUE(r.MoveNext());
    // The first step stops at the wait, so the exception comes out of the second one, straight to
    // the caller. The routine then counts as finished and does not throw again.
    EXPECT_THROW(r.MoveNext(), engine::InvalidOperationException);
    EXPECT_TRUE(r.IsDone());
    EXPECT_FALSE(r.MoveNext());
}

TEST(Routine, AStartedRoutineIsResumedByItsRunnerOnly) {
    FrameDriver frames;
    bool ran = false;
    // The shared pointer lets the test keep a reference to a routine that the runner also holds.
    std::shared_ptr<Enumerator> shared = engine::ToEnumerator(SetsFlag(&ran));
    const engine::RoutineHandle h = frames.runner.Start(shared);
    EXPECT_TRUE(frames.runner.IsRunning(h));
    // Two parties resuming one frame would break the runner's bookkeeping, so stepping by hand is
    // refused once it has started.
    EXPECT_THROW(shared->MoveNext(), engine::InvalidOperationException);

    engine::LogCapture logs;
    EXPECT_FALSE(frames.runner.Start(shared)) << "a routine cannot be started twice";
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "already started"));
}

// Takes a pointer to a pointer because the routine's address is known only after this call
// returns. That works because the body does not start until the first step.
Routine StepsItself(Routine** self, bool* refused) {
    try {
        (void)(*self)->MoveNext();
    } catch (const engine::InvalidOperationException&) {
        *refused = true;
    }
    co_return;
}

TEST(Routine, ABodyCannotResumeItsOwnRoutine) {
    Routine* self = nullptr;
    bool refused = false;
    Routine r = StepsItself(&self, &refused);
    self = &r;
    // False because the body catches the refusal and finishes within this step.
    EXPECT_FALSE(r.MoveNext());
    EXPECT_TRUE(refused);
}

TEST(Routine, EmptyRoutinesEndAtOnce) {
    Routine empty;
    EXPECT_TRUE(empty.IsDone());
    EXPECT_FALSE(empty.MoveNext());
    // An empty routine or a null step object turns into a value with nothing to wait for.
    EXPECT_EQ(YieldValue(Routine{}).kind(), Kind::Nothing);
    EXPECT_EQ(YieldValue(std::shared_ptr<Enumerator>{}).kind(), Kind::Nothing);
    FrameDriver frames;
    EXPECT_FALSE(frames.runner.Start(Routine{}));
}

// Overrides only MoveNext, so Reset and Current show the defaults of the base class.
class NoReset : public Enumerator {
public:
    bool MoveNext() override { return false; }
};

TEST(Enumerator, ResetIsNotSupportedByDefault) {
    NoReset e;
    try {
        e.Reset();
        FAIL() << "Reset should throw";
    } catch (const engine::InvalidOperationException& ex) {
        EXPECT_EQ(ex.Message(), "Reset not supported");
    }
    Routine r;
    EXPECT_THROW(r.Reset(), engine::InvalidOperationException);
    EXPECT_TRUE(e.Current().IsNothing());
}

}  // namespace
