/*
 * Tests the queue that collects actions and runs them on the main thread at the next frame. Any
 * thread may add to it, but the service that empties it is made on the main thread at the first
 * use there, and until then queued actions wait. The tests add actions, step frames and compare
 * what has run with what QueuedCount still reports. Some first add an empty action and step once,
 * so that the service exists before the part being measured.
 */
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/io/player_prefs.h"

#include "framework/core/KelvoMainThreadDispatcher.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/ServiceContainer.h"
#include "framework_world_test.h"

namespace {

using Nuvik::NextFrameCall;

class NextFrameCallTest : public zp_tests::FrameworkWorldTest {};

// A plain function has no object to count in, so its count lives here and the test using it sets
// it to zero first.
int gFreeCalls = 0;
void FreeAction() { ++gFreeCalls; }

// Gives bound actions an object to belong to; two are equal when both object and method match.
struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

TEST_F(NextFrameCallTest, QueuedActionsRunInOrderAtTheNextFrameAndAnActionQueuedByOneRunsAFrameLater) {
    std::vector<std::string> order;
    NextFrameCall::Add([&] { order.push_back("a"); });
    NextFrameCall::Add([&] {
        order.push_back("b");
        // Added while the queue is being run, so it waits for the following frame. If it joined
        // the current run, an action that queues itself again would keep the frame from ending.
        NextFrameCall::Add([&] { order.push_back("queued by b"); });
    });
    // The dispatcher feeds the same queue, which is why "c" takes its turn after the actions added
    // before it.
    Nuvik::KelvoMainThreadDispatcher::Enqueue([&] { order.push_back("c"); });
    EXPECT_TRUE(order.empty());
    ASSERT_NE(NextFrameCall::agent, nullptr);
    EXPECT_EQ(&NextFrameCall::agent->gameObject(), Nuvik::ServiceContainer::gameObject());

    StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    // The action queued by "b" is the one still waiting.
    EXPECT_EQ(NextFrameCall::QueuedCount(), 1);

    StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "queued by b"}));
    StepFrames(3);
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(NextFrameCallTest, AThrowingActionIsLoggedOnceAndTheOthersStillRun) {
    std::vector<int> ran;
    NextFrameCall::Add([&] { ran.push_back(1); });
    // Placed in the middle, so the list shows that the action after the failing one still runs.
    NextFrameCall::Add([&] {
        ran.push_back(2);
        throw std::runtime_error("second fails");
    });
    NextFrameCall::Add([&] { ran.push_back(3); });
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // The count for the bare prefix shows that no further entry came from the queue; the next one
    // checks the full text.
    EXPECT_EQ(ExceptionLogs("NextFramecall "), 1);
    EXPECT_EQ(ExceptionLogs("NextFramecall runtime_error - second fails"), 1);
}

TEST_F(NextFrameCallTest, ANullActionIsRefusedWithAnError) {
    // A null action is refused when it is added, by both ways of adding, so the failure is
    // reported next to its cause and not a frame later.
    NextFrameCall::Add(nullptr);
    NextFrameCall::AddOneTimeCall(engine::Action{});
    EXPECT_EQ(ErrorLogs("NextFrameCall Add empty Action"), 2);
    EXPECT_EQ(NextFrameCall::QueuedCount(), 0);
}

TEST_F(NextFrameCallTest, SavePrefsWritesOnceANextFrameHoweverOftenItIsAsked) {
    NextFrameCall::Add([] {});
    StepFrames(1);
    // Taken before the change, so the later checks count the writes caused by SavePrefs.
    const auto before = engine::PlayerPrefs::SaveCount();
    engine::PlayerPrefs::SetInt("written", 7);
    for (int i = 0; i < 5; ++i) NextFrameCall::SavePrefs();
    // Five requests share one queued action, and nothing is written until the frame runs it.
    EXPECT_EQ(NextFrameCall::QueuedCount(), 1);
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), before);

    StepFrames(1);
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), before + 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
    StepFrames(2);
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), before + 1);

    // Nothing has changed since the last write, yet the count goes up: SavePrefs writes whenever
    // it is asked. It also shows that a new request is accepted after the earlier one has run.
    NextFrameCall::SavePrefs();
    StepFrames(1);
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), before + 2);
}

TEST_F(NextFrameCallTest, AddOneTimeCallSkipsAnEqualQueuedActionWhileAddQueuesDuplicates) {
    Counter counter;
    auto hit = engine::Action::Bind<&Counter::Hit>(&counter);
    gFreeCalls = 0;

    NextFrameCall::Add(hit);
    NextFrameCall::AddOneTimeCall(engine::Action::Bind<&Counter::Hit>(&counter));  // equal: same method, same object
    NextFrameCall::Add(&FreeAction);
    NextFrameCall::Add(&FreeAction);  // Add keeps duplicates
    NextFrameCall::AddOneTimeCall(&FreeAction);
    EXPECT_TRUE(NextFrameCall::Contains(hit));
    // Five adds leave three entries: the bound action once and the free function twice. Both
    // one-time calls found an equal action waiting and added nothing.
    EXPECT_EQ(NextFrameCall::QueuedCount(), 3);

    StepFrames(1);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(gFreeCalls, 2);
    EXPECT_FALSE(NextFrameCall::Contains(hit));

    // Once the queue was run, the same action can be queued again.
    NextFrameCall::AddOneTimeCall(hit);
    StepFrames(1);
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(NextFrameCallTest, ManyThreadsAddingAtOnceLoseNothingAndKeepEachThreadsOrderOnTheMainThread) {
    NextFrameCall::Add([] {});  // the service is made on the main thread
    StepFrames(1);

    // Eight threads with 3,000 actions make 24,000 in all.
    constexpr int kThreads = 8;
    constexpr int kPerThread = 3000;
    const std::thread::id mainThread = std::this_thread::get_id();
    // These two need no lock, because they are changed inside the queued actions alone and those
    // are meant to run on the main thread.
    std::vector<std::vector<int>> seen(kThreads);
    int offMainThread = 0;
    std::atomic<int> ready{0};
    // Holds the producers back until all of them are ready, so that they really add at the same
    // time.
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // `t` and `i` are copied, since the action runs after this pass of the loop has
                // ended.
                NextFrameCall::Add([&seen, &offMainThread, mainThread, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMainThread;
                    seen[static_cast<std::size_t>(t)].push_back(i);
                });
                // Six times in each thread, at 0, 500 and so on up to 2,500, a save request is
                // mixed in, so the one-time check also runs while others add.
                if (i % 500 == 0) NextFrameCall::SavePrefs();
            }
            ++finished;
        });
    }
    while (ready.load() < kThreads) std::this_thread::yield();
    go.store(true);
    // The main thread keeps stepping frames while the producers add.
    int frames = 0;
    // Frames run while actions are still being added, so emptying the queue and filling it
    // overlap.
    while (finished.load() < kThreads) {
        StepFrames(1);
        ++frames;
    }
    // After the join nothing more can be added, so one last frame is enough to empty the queue.
    for (auto& th : threads) th.join();
    StepFrames(1);

    EXPECT_EQ(offMainThread, 0);
    for (int t = 0; t < kThreads; ++t) {
        const auto& s = seen[static_cast<std::size_t>(t)];
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
        // Within a thread the numbers must come in the order they were added. The order between
        // threads is left open.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(s[static_cast<std::size_t>(i)], i) << "thread " << t;
    }
    EXPECT_EQ(NextFrameCall::QueuedCount(), 0);
    EXPECT_EQ(ExceptionLogs("NextFrameCall"), 0);
    (void)frames;
}

TEST_F(NextFrameCallTest, AnotherThreadCannotMakeTheServiceSoTheFailureIsLoggedAndTheActionWaits) {
    // The test depends on no service existing yet; with one in place the other thread could add
    // without trouble.
    ASSERT_EQ(NextFrameCall::agent, nullptr);
    int ran = 0;
    // The failure is logged and does not leave Add. An exception escaping the thread function
    // would end the process.
    std::thread producer([&] { NextFrameCall::Add([&] { ++ran; }); });
    producer.join();
    EXPECT_EQ(NextFrameCall::agent, nullptr);
    EXPECT_EQ(ExceptionLogs("NextFrameCall InvalidOperationException"), 1);
    // No service means nothing empties the queue, so frames pass and the action stays.
    StepFrames(2);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(NextFrameCall::QueuedCount(), 1);

    // The next queuing on the main thread makes the service; both actions run.
    NextFrameCall::Add([&] { ++ran; });
    StepFrames(1);
    EXPECT_EQ(ran, 2);
}

TEST_F(NextFrameCallTest, ASecondServiceInstanceRemovesItselfAndTheQueueRunsOnce) {
    int ran = 0;
    NextFrameCall::Add([&] { ++ran; });
    // The first instance is remembered, so the check below can tell that it was kept and not
    // replaced.
    NextFrameCall* first = NextFrameCall::agent;
    engine::GameObject* other = engine::GameObject::Create("Another");
    // The new component finds `agent` already taken and removes itself, while its game object
    // remains and can be asked for it after the frame.
    other->AddComponent<NextFrameCall>();
    StepFrames(1);
    EXPECT_EQ(NextFrameCall::agent, first);
    EXPECT_EQ(other->GetComponent<NextFrameCall>(), nullptr);
    EXPECT_EQ(ran, 1);
}

}  // namespace
