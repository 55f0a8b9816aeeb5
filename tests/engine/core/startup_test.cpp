/*
 * Boots a test world with named start-up hooks and checks when they fire, how often, and what a
 * throwing one does to the rest. Hooks live in static storage outside the fixture, so a test
 * registers them before Boot and the fixture removes them by name afterwards. Each hook writes
 * into a local of its test, and the assertions read that record together with the captured log.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/world_test.h"

using namespace engine;

namespace {

// An exception that carries nothing but its message, like the start-up switch's skip signal.
class BareException : public Exception {
public:
    BareException() : Exception("by Test Settings.") {}
    std::string StackTrace() const override { return ""; }
    std::string Source() const override { return ""; }
    std::string TypeName() const override { return "BareException"; }
};

class Startup : public WorldTest {
protected:
    TestWorldOptions Options() const override {
        TestWorldOptions o;
        o.contentDir = ZP_TEST_DATA_DIR "/content";
        return o;
    }
    void TearDown() override {
        // The hooks capture test locals by reference, so they must be gone before another test
        // boots a world. The list covers the names used by both tests; a test may have registered
        // only some of them.
        for (const char* n : {"test.before", "test.bare", "test.engine", "test.after"}) StartupHooks::Unregister(n);
        WorldTest::TearDown();
    }
};

TEST_F(Startup, HooksRunOnceAtTheirPointAndAThrowingHookDoesNotStopTheOthers) {
    std::vector<std::string> ran;
    StartupHooks::Register("test.before", StartupPhase::BeforeFirstScene,
                           [&ran]() { ran.push_back("before:" + SceneManager::GetActiveScene().name()); });
    StartupHooks::Register("test.bare", StartupPhase::AfterFirstScene, [&ran]() {
        ran.push_back("bare");
        throw BareException();
    });
    StartupHooks::Register("test.engine", StartupPhase::AfterFirstScene, [&ran]() {
        ran.push_back("engine");
        throw InvalidOperationException("engine failure");
    });
    StartupHooks::Register("test.after", StartupPhase::AfterFirstScene,
                           [&ran]() { ran.push_back("after:" + SceneManager::GetActiveScene().name()); });
    world().Boot("First");
    world().Boot("First");
    // Two boots have already passed this phase, so running it by hand finds nothing left to run
    // and returns 0.
    EXPECT_EQ(StartupHooks::Run(StartupPhase::AfterFirstScene), 0);
    // The scene names pin the timing: the first hook still sees "Untitled", the last one already
    // sees "First". Four entries after two boots show that nothing ran twice.
    EXPECT_EQ(ran, (std::vector<std::string>{"before:Untitled", "bare", "engine", "after:First"}));

    // The bare exception is logged as its message alone; an ordinary one with type and trace.
    bool bareFound = false;
    for (const LogEntry& e : tw().Logs()) {
        // The whole message is compared, so a type name or trace added to it would fail the check.
        if (e.type == LogType::Exception && e.message == "by Test Settings.") bareFound = true;
    }
    EXPECT_TRUE(bareFound);
    EXPECT_TRUE(ExpectLog(LogType::Exception, "InvalidOperationException: engine failure"));
}

TEST_F(Startup, EachWorldRunsTheHooksAgain) {
    int runs = 0;
    StartupHooks::Register("test.before", StartupPhase::BeforeFirstScene, [&runs]() { ++runs; });
    world().Boot("");
    // Ending the first world by hand also unregisters the hook, which is why it is registered
    // again before SetUp. GoogleTest's own TearDown then closes the second world.
    TearDown();
    StartupHooks::Register("test.before", StartupPhase::BeforeFirstScene, [&runs]() { ++runs; });
    SetUp();
    world().Boot("");
    EXPECT_EQ(runs, 2);
}

}  // namespace
