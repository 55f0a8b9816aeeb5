/*
 * Feeds chosen frame lengths to the static Time clock and compares the scaled, unscaled,
 * fixed-step and real-time readings it then reports. Time's state is shared by the whole process,
 * so both fixtures call Reset before and after each test to keep a scale, step length or injected
 * clock from leaking into the next one. BeginFrame moves the clock on, and FixedStepsDue with
 * ConsumeFixedStep then pay off the game time in whole steps, a loop the parameterised suite runs
 * for several step lengths and scales.
 */
#include "engine/time/time.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"

using engine::Time;

namespace {

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
};

TEST_F(TimeTest, BeginFrameAdvancesUnscaledTimeByTheDeltaAndGameTimeByTheScaledDelta) {
    Time::SetTimeScale(0.5f);
    EXPECT_EQ(Time::frameCount(), 0);
    Time::BeginFrame(0.1);
    Time::BeginFrame(0.1);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 0.2);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    // Two frames of 0.1 s at scale 0.5 add 0.05 s each.
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::time(), 0.1f);
}

TEST_F(TimeTest, ASlowFrameMovesGameTimeByTheMaximumDeltaAtMostButUnscaledTimeFully) {
    Time::BeginFrame(2.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
    Time::SetTimeScale(0.5f);
    Time::SetMaximumDeltaTime(0.1f);
    Time::BeginFrame(2.0);
    // The cap is applied before the scale: min(2.0, 0.1) * 0.5 = 0.05. The other order would give
    // min(1.0, 0.1) = 0.1.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
}

TEST_F(TimeTest, AtTimeScaleZeroGameTimeAndFixedStepsStandStill) {
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) Time::BeginFrame(0.1);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::FixedStepsDue(), 0);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-6f);
}

TEST_F(TimeTest, OutOfRangeTimeScalesAreLoggedAndIgnored) {
    Time::SetTimeScale(0.25f);
    engine::LogCapture logs;
    // NaN has its own case because it fails every ordered comparison, so a check built from two
    // less-than tests would let it in.
    for (float bad : {-1.0f, 101.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.25f) << bad;
    }
    EXPECT_EQ(logs.Count(engine::LogType::Error, "Time scale out of range"), 3);
}

TEST_F(TimeTest, BadFrameDeltasCountAsZero) {
    Time::BeginFrame(-1.0);
    Time::BeginFrame(std::numeric_limits<double>::quiet_NaN());
    Time::BeginFrame(std::numeric_limits<double>::infinity());
    // A rejected length still counts as a frame; just its time is dropped.
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(Time::unscaledTimeAsDouble(), 0.0);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
}

struct FixedCase {
    float fixedDelta;
    float timeScale;
    std::vector<int> stepsPerFrame;  // over the first frames of 1/60 s
};

// Lets gtest print a failing case readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const FixedCase& c) {
    return os << "{fixed " << c.fixedDelta << ", scale " << c.timeScale << "}";
}

class FixedSteps : public ::testing::TestWithParam<FixedCase> {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
};

TEST_P(FixedSteps, FallDueInWholeStepsTowardsGameTime) {
    const FixedCase c = GetParam();
    Time::SetFixedDeltaTime(c.fixedDelta);
    Time::SetTimeScale(c.timeScale);
    std::vector<int> steps;
    double consumed = 0;
    for (std::size_t frame = 0; frame < c.stepsPerFrame.size(); ++frame) {
        Time::BeginFrame(1.0 / 60.0);
        const int due = Time::FixedStepsDue();
        steps.push_back(due);
        for (int i = 0; i < due; ++i) {
            Time::ConsumeFixedStep();
            // Summed from the float widened to double, as Time is given it. 0.02f is about 4.5e-10
            // below 0.02, so adding 0.02 itself would miss the 1e-9 tolerance after three steps.
            consumed += static_cast<double>(c.fixedDelta);
        }
        EXPECT_EQ(Time::FixedStepsDue(), 0) << "frame " << frame + 1;
        EXPECT_NEAR(Time::fixedTimeAsDouble(), consumed, 1e-9);
        // The slack is needed because 0.05f lies slightly above 0.05: the step due at frame 3 ends
        // a hair past game time.
        EXPECT_LE(Time::fixedTimeAsDouble(), Time::timeAsDouble() + 1e-6);
    }
    EXPECT_EQ(steps, c.stepsPerFrame);
}

// With a step of 0.02, game time is 0.0167 after frame 1 (no step) and 0.0333 after frame 2 (one
// step); frame 7 reaches 0.1167 with 0.1 already consumed, so none is due. At scale 0.5 a frame
// adds 1/120 s, and the first step falls due at frame 3.
INSTANTIATE_TEST_SUITE_P(Time, FixedSteps,
                         ::testing::Values(FixedCase{0.02f, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
                                           FixedCase{0.01f, 1.0f, {1, 2, 2, 1, 2, 2}},
                                           FixedCase{0.025f, 1.0f, {0, 1, 1, 0, 1, 1, 0, 1, 1}},
                                           FixedCase{0.05f, 1.0f, {0, 0, 1, 0, 0, 1}},
                                           FixedCase{0.02f, 0.5f, {0, 0, 1, 0, 1, 0, 0, 1}},
                                           FixedCase{0.02f, 0.0f, {0, 0, 0, 0}}));

TEST_F(TimeTest, TooSmallFixedStepsAreLoggedAndClamped) {
    engine::LogCapture logs;
    // Steps of length 0 could never catch up with game time.
    Time::SetFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0001f);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "Fixed time step too small"));
}

TEST_F(TimeTest, ResetRestoresTheDefaults) {
    Time::SetTimeScale(3.0f);
    Time::SetFixedDeltaTime(0.5f);
    Time::SetMaximumDeltaTime(1.0f);
    Time::BeginFrame(1.0);
    Time::ConsumeFixedStep();
    Time::SetRealtimeClock([] { return 99.0; });
    Time::Reset();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    EXPECT_EQ(Time::unscaledTimeAsDouble(), 0.0);
    EXPECT_EQ(Time::fixedTimeAsDouble(), 0.0);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
    EXPECT_LT(Time::realtimeSinceStartupAsDouble(), 99.0);
}

TEST_F(TimeTest, RealTimeFollowsTheWallClockOrAnInjectedClock) {
    const double a = Time::realtimeSinceStartupAsDouble();
    const double b = Time::realtimeSinceStartupAsDouble();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
    double fake = 12.5;
    // The clock reads `fake` through a reference, so it must be replaced before that local goes
    // out of scope.
    Time::SetRealtimeClock([&fake] { return fake; });
    EXPECT_EQ(Time::realtimeSinceStartupAsDouble(), 12.5);
    fake = 13.0;
    EXPECT_EQ(Time::realtimeSinceStartup(), 13.0f);
    Time::SetRealtimeClock({});
    EXPECT_LT(Time::realtimeSinceStartupAsDouble(), 12.0);
}

}  // namespace
