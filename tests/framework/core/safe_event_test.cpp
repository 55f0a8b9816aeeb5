/*
 * Checks how an event list behaves when handlers subscribe, leave, throw or lose their target,
 * also while the list is being walked. The cases build a local event, let handlers write to a
 * vector or counter, then compare the calls and the remaining count. Handlers that change the list
 * capture the event by reference, so both live in the same test body. A LogCapture has to exist
 * before the Invoke whose exceptions it counts. The free handler's sum outlives a test, so it is
 * zeroed before use.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/events/delegate.h"
#include "engine/log/log.h"

#include "framework/core/SafeEvent.h"

namespace {

using Nuvik::SafeEvent;
using Event = SafeEvent<void(int)>;
using Handler = Event::Handler;

// A listener whose end of life can be seen through its LifeTracked base. End() finishes that life
// while the object stays in memory, so a test can still read what it received.
struct Listener : engine::LifeTracked {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
    void Throw(int) { throw std::runtime_error("listener fails"); }
    void End() { EndLife(); }
};

int gFreeSum = 0;
void FreeHandler(int v) { gFreeSum += v; }

TEST(SafeEvent, AHandlerIsSubscribedOnceAndOneRemovalTakesItOut) {
    Event ev;
    Listener a;
    ev += Handler::Bind<&Listener::On>(&a);
    ev += Handler::Bind<&Listener::On>(&a);
    gFreeSum = 0;
    ev += &FreeHandler;
    ev += &FreeHandler;
    // Null adds nothing and the two repeats above were ignored, so five additions leave two
    // handlers: one bound method and one free function.
    ev += nullptr;
    EXPECT_EQ(ev.Count(), 2);
    ev.Invoke(3);
    EXPECT_EQ(a.got, std::vector<int>{3});
    EXPECT_EQ(gFreeSum, 3);

    // A newly bound handler with the same method and target equals the stored one, so the original
    // need not be kept for the removal.
    ev -= Handler::Bind<&Listener::On>(&a);
    ev.Invoke(4);
    EXPECT_EQ(a.got, std::vector<int>{3});
    EXPECT_EQ(ev.Count(), 1);
    EXPECT_TRUE(static_cast<bool>(ev));
    ev -= &FreeHandler;
    EXPECT_FALSE(static_cast<bool>(ev));
}

TEST(SafeEvent, AThrowingHandlerIsLoggedAndUnsubscribedWhileTheOthersRun) {
    engine::LogCapture logs;
    Event ev;
    Listener a;
    Listener b;
    ev += Handler::Bind<&Listener::On>(&a);
    // Same target as the line above but another method, so this is a separate subscription;
    // dropping it after the throw leaves On of the same listener in place.
    ev += Handler::Bind<&Listener::Throw>(&a);
    ev += Handler::Bind<&Listener::On>(&b);
    ev.Invoke(1);
    EXPECT_EQ(a.got, std::vector<int>{1});
    EXPECT_EQ(b.got, std::vector<int>{1});
    EXPECT_EQ(logs.Count(engine::LogType::Exception, "SafeEvent runtime_error - listener fails"), 1);
    EXPECT_EQ(ev.Count(), 2);

    // The thrower left the list during the first Invoke, so the log count stays at one while the
    // other two handlers run again.
    ev.Invoke(2);
    EXPECT_EQ(logs.Count(engine::LogType::Exception, "SafeEvent "), 1);
    EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
}

TEST(SafeEvent, AHandlerOfAnEndedTargetIsDroppedWithoutACall) {
    Event ev;
    Listener a;
    Listener b;
    ev += Handler::Bind<&Listener::On>(&a);
    ev += Handler::Bind<&Listener::On>(&b);
    a.End();
    ev.Invoke(5);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got, std::vector<int>{5});
    // The walk itself took the dead handler out, leaving one of two.
    EXPECT_EQ(ev.Count(), 1);
}

TEST(SafeEvent, AHandlerRemovedDuringTheWalkIsNotCalledAndTheWalkGoesOn) {
    Event ev;
    std::vector<std::string> calls;
    // Held in a variable so that the same handler can be added below and removed from inside the
    // first one.
    Handler second = Handler(&calls, [&calls](int) { calls.push_back("second"); });
    ev += [&](int) {
        calls.push_back("first");
        ev -= second;  // the successor the walk remembered
    };
    ev += second;
    ev += Handler(&ev, [&calls](int) { calls.push_back("third"); });
    ev.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(ev.Count(), 2);
}

TEST(SafeEvent, AHandlerAddedWhileTheLastRunsWaitsButOneAddedEarlierIsReached) {
    Event ev;
    std::vector<std::string> calls;
    Handler late = Handler(&calls, [&calls](int) { calls.push_back("late"); });
    Handler early = Handler(&ev, [&calls](int) { calls.push_back("early"); });
    ev += Handler(&late, [&](int) {
        calls.push_back("one");
        ev += early;
    });
    // When this one runs, "early" already stands behind it, so it is not the last node either and
    // "late" is reached too.
    ev += Handler(&early, [&](int) {
        calls.push_back("two");
        ev += late;
    });
    ev.Invoke(0);
    // Both were appended while a node that was not the last one ran: the walk reaches them.
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "two", "early", "late"}));

    Event ev2;
    calls.clear();
    // Here the only handler is also the last node, so what it appends waits for the next Invoke.
    // In that second run it adds "late" again, which is ignored as a duplicate, and "late" is
    // called once.
    ev2 += Handler(&ev2, [&](int) {
        calls.push_back("only");
        ev2 += late;
    });
    ev2.Invoke(0);
    EXPECT_EQ(calls, std::vector<std::string>{"only"});
    ev2.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"only", "only", "late"}));
}

TEST(SafeEvent, InvokeAndClearCallsEachOnceAndKeepsOnlyTheResubscriptions) {
    engine::LogCapture logs;
    Event ev;
    std::vector<std::string> calls;
    Handler again = Handler(&calls, [&](int) { calls.push_back("again"); });
    ev += Handler(&logs, [&](int) {
        calls.push_back("resubscriber");
        ev += again;
    });
    ev += Handler(&ev, [&](int) {
        calls.push_back("thrower");
        throw std::runtime_error("x");
    });
    ev += Handler(&again, [&](int) { calls.push_back("last"); });
    ev.InvokeAndClear(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"resubscriber", "thrower", "last"}));
    EXPECT_EQ(logs.Count(engine::LogType::Exception, "SafeEvent runtime_error - x"), 1);
    // Three handlers went in and all were cleared; the one left is "again", added during the walk
    // and not called by it.
    EXPECT_EQ(ev.Count(), 1);

    calls.clear();
    ev.Invoke(0);
    EXPECT_EQ(calls, std::vector<std::string>{"again"});

    Event empty;
    empty.InvokeAndClear(1);  // nothing to do
    EXPECT_EQ(empty.Count(), 0);
}

TEST(SafeEvent, AHandlerRemovedDuringInvokeAndClearIsNotCalled) {
    Event ev;
    std::vector<std::string> calls;
    Handler victim = Handler(&calls, [&](int) { calls.push_back("victim"); });
    ev += Handler(&ev, [&](int) {
        calls.push_back("remover");
        // The victim has not been reached yet, so removing it must still work although the whole
        // list is being emptied.
        ev -= victim;
    });
    ev += victim;
    ev.InvokeAndClear(0);
    EXPECT_EQ(calls, std::vector<std::string>{"remover"});
    EXPECT_EQ(ev.Count(), 0);
}

TEST(SafeEvent, AnEventVariableIsMadeOnTheFirstSubscriptionAndStaysAfterItEmpties) {
    std::unique_ptr<SafeEvent<void()>> ev;
    EXPECT_FALSE(Nuvik::IsSet(ev));
    // Removing from a null variable, or adding null to it, must not allocate an event.
    ev -= [] {};
    EXPECT_TRUE(ev == nullptr);
    ev += nullptr;
    EXPECT_TRUE(ev == nullptr);

    int calls = 0;
    auto h = SafeEvent<void()>::Handler(&calls, [&calls] { ++calls; });
    ev += h;
    ASSERT_TRUE(ev != nullptr);
    EXPECT_TRUE(Nuvik::IsSet(ev));
    ev->Invoke();
    EXPECT_EQ(calls, 1);
    ev -= h;
    ASSERT_TRUE(ev != nullptr);
    EXPECT_FALSE(Nuvik::IsSet(ev));
    // The event object is kept after its last handler leaves, so a pointer that was once set can
    // still be invoked; it just calls nothing.
    ev->Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(SafeEvent, InvokeAndClearFromInsideAnInvokeEndsTheOuterWalk) {
    Event ev;
    std::vector<std::string> calls;
    ev += Handler(&ev, [&](int v) {
        calls.push_back("first");
        // The argument stops the recursion: the outer call passes 0 and the inner one passes 1.
        if (v == 0) ev.InvokeAndClear(1);
    });
    ev += Handler(&calls, [&](int) { calls.push_back("second"); });
    ev.Invoke(0);
    // The inner InvokeAndClear calls both (first with 1, then second) and clears; the outer walk then
    // finds the second handler gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_EQ(ev.Count(), 0);
}

}  // namespace
