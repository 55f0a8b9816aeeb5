/*
 * Checks how caught exceptions are wrapped for the log, and how a static switch makes startup
 * hooks stop early. The wrapper joins a prefix, the type name and the message, cleans the trace
 * and ends it with a marker line; LogException sends that result to the log, where a LogCapture
 * made beforehand can read it. The hook tests change a process-wide switch and registry, so they
 * put both back before they end.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/startup.h"
#include "engine/log/log.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/CatchedException.h"
#include "framework/core/Utils.h"

namespace {

/// An engine exception with a trace and source chosen by the test.
class GivenTrace : public engine::Exception {
public:
    // Trace and source are written straight into the base's fields, so the expected text does not
    // depend on where the test runs.
    GivenTrace(std::string message, std::string trace, std::string source) : engine::Exception(std::move(message)) {
        stackTrace_ = std::move(trace);
        source_ = std::move(source);
    }
    // A fixed name, which the expected messages below contain.
    std::string TypeName() const override { return "NullReferenceException"; }
};

TEST(CatchedException, MessageIsPrefixTypeAndMessage) {
    struct Case {
        std::string prefix;
        std::string message;
        std::string expected;
    };
    // The separators stay even when a part is empty: no message leaves a trailing " - ", and no
    // prefix leaves a leading space.
    const Case cases[] = {
        {"SafeEvent", "Object reference not set", "SafeEvent NullReferenceException - Object reference not set"},
        {"NextFramecall", "", "NextFramecall NullReferenceException - "},
        {"", "boom", " NullReferenceException - boom"},
    };
    for (const auto& c : cases) {
        const Nuvik::CatchedException wrapped(c.prefix, GivenTrace(c.message, "", "src"));
        EXPECT_EQ(wrapped.Message(), c.expected);
        EXPECT_EQ(std::string(wrapped.what()), c.expected);
    }
}

TEST(CatchedException, StandardExceptionsUseTheirShortTypeName) {
    // The prefix already ends in a space and the wrapper adds its own, hence two spaces in the
    // result. The type appears without its std:: qualifier.
    const Nuvik::CatchedException wrapped("Audio ► ", std::out_of_range("index 4"));
    EXPECT_EQ(wrapped.Message(), "Audio ►  out_of_range - index 4");
}

TEST(CatchedException, EveryEmptyLocationIsRemovedFromAMultiFrameTrace) {
    // Two frames carry the empty location and one a real file and line. Only the empty ones go,
    // along with the space in front of them, and the line breaks between frames stay.
    const std::string trace =
        "Game.Painter.Update () (at <00000000000000000000000000000000>:0)\n"
        "Nuvik.SafeEvent.Invoke () (at <00000000000000000000000000000000>:0)\n"
        "Nuvik.Keep.This () (at Assets/Keep.cs:12)";
    const Nuvik::CatchedException wrapped("SafeEvent", GivenTrace("x", trace, "Assembly-CSharp"));
    EXPECT_EQ(wrapped.StackTrace(),
              "Game.Painter.Update ()\n"
              "Nuvik.SafeEvent.Invoke ()\n"
              "Nuvik.Keep.This () (at Assets/Keep.cs:12)\n^^^");
    EXPECT_EQ(wrapped.Source(), "Assembly-CSharp");
    EXPECT_EQ(wrapped.TypeName(), "CatchedException");
}

TEST(CatchedException, CleanTraceHandlesEdgeShapes) {
    EXPECT_EQ(Nuvik::CatchedException::CleanTrace(""), "\n^^^");
    // Two markers back to back leave nothing but the closing line, so the cleaning must go on
    // after the first match.
    EXPECT_EQ(Nuvik::CatchedException::CleanTrace(" (at <00000000000000000000000000000000>:0)"
                                                  " (at <00000000000000000000000000000000>:0)"),
              "\n^^^");
    // A partial marker is kept as it is.
    EXPECT_EQ(Nuvik::CatchedException::CleanTrace("f (at <0000>:0)"), "f (at <0000>:0)\n^^^");
}

TEST(CatchedException, AnExceptionWithoutTraceGetsTheTraceOfTheCatchingPlace) {
    // A standard exception carries no trace of its own. The text filled in varies with the place
    // of the catch, so only its fixed ending is checked.
    const Nuvik::CatchedException wrapped("p", std::runtime_error("r"));
    const std::string trace = wrapped.StackTrace();
    // Stops the test before size() - 4 could wrap around on a shorter string.
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace.substr(trace.size() - 4), "\n^^^");
    EXPECT_EQ(wrapped.Source(), "");
}

TEST(UtilsLogException, WritesTheWrappedExceptionToTheExceptionLog) {
    engine::LogCapture capture;
    Nuvik::Utils::LogException(GivenTrace("bad", "A (at <00000000000000000000000000000000>:0)", "s"), "PromoModule ► ");
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, engine::LogType::Exception);
    // The log entry puts the wrapper's type name in front of its message, which is where the
    // leading "CatchedException: " comes from.
    EXPECT_EQ(entries[0].message, "CatchedException: PromoModule ►  NullReferenceException - bad");
    EXPECT_EQ(entries[0].stackTrace, "A\n^^^");
}

TEST(UtilsLogException, CapturedExceptionsOfAnyKindAreLoggedWithoutThrowing) {
    engine::LogCapture capture;
    std::exception_ptr captured;
    try {
        // An int has neither type name nor message to offer through std::exception, so it takes a
        // different path from the logic_error below.
        throw 42;
    } catch (...) {
        captured = std::current_exception();
    }
    EXPECT_NO_THROW(Nuvik::Utils::LogException(captured, "CoroutineHandler"));
    // A null exception_ptr must not be rethrown, as that is undefined behaviour; it still has to
    // yield a log entry.
    EXPECT_NO_THROW(Nuvik::Utils::LogException(std::exception_ptr{}, "CoroutineHandler"));
    try {
        throw std::logic_error("wrong");
    } catch (...) {
        Nuvik::Utils::LogException(std::current_exception(), "CoroutineHandler");
    }
    // One entry each for the int, the null pointer and the logic_error.
    EXPECT_EQ(capture.Count(engine::LogType::Exception, "CatchedException: CoroutineHandler "), 3);
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "CoroutineHandler logic_error - wrong"));
}

TEST(AwakeStatic, SkipExceptionCarriesOnlyItsMessage) {
    const Nuvik::AwakeStatic::SkipAwakeStatic skip;
    EXPECT_EQ(skip.Message(), "by Nuvik Settings.");
    EXPECT_STREQ(skip.what(), "by Nuvik Settings.");
    EXPECT_EQ(skip.StackTrace(), "");
    EXPECT_EQ(skip.Source(), "");
}

TEST(AwakeStatic, DoneThrowsOnlyWhileTheSwitchIsOff) {
    Nuvik::AwakeStatic::enabled = true;
    EXPECT_NO_THROW(Nuvik::AwakeStatic::Done<int>());
    Nuvik::AwakeStatic::enabled = false;
    EXPECT_THROW(Nuvik::AwakeStatic::Done<int>(), Nuvik::AwakeStatic::SkipAwakeStatic);
    // The switch is static, so leaving it off would make hooks in later tests throw.
    Nuvik::AwakeStatic::enabled = true;
}

// Two separate tag types, one for each hook's Done call.
struct HookA {};
struct HookB {};

TEST(AwakeStatic, WithTheSwitchOffEveryHookEndsAtItsFirstStatementAndTheOthersStillRun) {
    engine::LogCapture capture;
    int sideEffects = 0;
    int reached = 0;
    // The callbacks hold references to local counters, so they must be unregistered before this
    // test returns. Counting before Done shows that a hook was entered; counting after it shows
    // whether it got past the switch.
    engine::StartupHooks::Register("fwtest.a", engine::StartupPhase::AfterFirstScene, [&] {
        ++reached;
        Nuvik::AwakeStatic::Done<HookA>();
        ++sideEffects;
    });
    engine::StartupHooks::Register("fwtest.b", engine::StartupPhase::AfterFirstScene, [&] {
        ++reached;
        Nuvik::AwakeStatic::Done<HookB>();
        ++sideEffects;
    });
    Nuvik::AwakeStatic::enabled = false;
    engine::StartupHooks::Run(engine::StartupPhase::AfterFirstScene);
    Nuvik::AwakeStatic::enabled = true;
    engine::StartupHooks::Unregister("fwtest.a");
    engine::StartupHooks::Unregister("fwtest.b");

    // Both hooks were entered, so the exception from the first did not keep the runner from the
    // second.
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(sideEffects, 0);
    // The runner logs the skip as its message alone.
    EXPECT_GE(capture.Count(engine::LogType::Exception, "by Nuvik Settings."), 2);
}

TEST(EditorQueries, AreConstantOutsideTheEditor) { EXPECT_FALSE(Nuvik::Utils::isEditor); }

}  // namespace
