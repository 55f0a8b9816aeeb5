/*
 * Keeps the engine's single set of clocks: scaled and unscaled frame time, fixed-step time and
 * real time. Each frame, BeginFrame must run first to advance the frame clocks; FixedStepsDue then
 * tells how many fixed steps are needed to catch up, and ConsumeFixedStep is called once for each
 * step taken. The setters check their input, because the frame and step arithmetic uses the stored
 * values without further tests.
 */
#include "engine/time/time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "engine/log/log.h"

namespace engine {

namespace {

constexpr float kDefaultFixedDelta = 0.02f;
constexpr float kDefaultMaximumDelta = 1.0f / 3.0f;
constexpr float kMinimumFixedDelta = 0.0001f;
constexpr float kMaximumTimeScale = 100.0f;
// Accumulated frame deltas carry rounding; a fixed step that is due up to this much is taken.
constexpr double kFixedStepTolerance = 1e-6;

using Clock = std::chrono::steady_clock;

// Running totals are doubles because small deltas vanish in a float as it grows: near 100000
// seconds, neighbouring floats are about 0.008 apart.
struct TimeState {
    double time = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = kDefaultFixedDelta;
    float maximumDeltaTime = kDefaultMaximumDelta;
    int frameCount = 0;
    Clock::time_point origin = Clock::now();
    std::function<double()> realtimeClock;
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::deltaTime() { return static_cast<float>(State().deltaTime); }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }
float Time::unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }

double Time::realtimeSinceStartupAsDouble() {
    const TimeState& s = State();
    // An installed clock replaces the steady clock entirely, and its value is returned as it is,
    // without subtracting origin.
    if (s.realtimeClock) return s.realtimeClock();
    return std::chrono::duration<double>(Clock::now() - s.origin).count();
}
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }

float Time::timeScale() { return State().timeScale; }

void Time::SetTimeScale(float s) {
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Zero is allowed and freezes scaled time while unscaled time runs on.
    if (!(s >= 0.0f && s <= kMaximumTimeScale)) {
        Debug::LogError("Time scale out of range (0 to 100): " + std::to_string(s) + "; kept " +
                        std::to_string(State().timeScale));
        return;
    }
    State().timeScale = s;
}

float Time::fixedDeltaTime() { return State().fixedDeltaTime; }

void Time::SetFixedDeltaTime(float s) {
    // Unlike the other setters, this one replaces a bad value with the minimum. The step must stay
    // above zero because FixedStepsDue divides by it.
    if (!(s >= kMinimumFixedDelta)) {
        Debug::LogError("Fixed time step too small: " + std::to_string(s) + "; using 0.0001");
        s = kMinimumFixedDelta;
    }
    State().fixedDeltaTime = s;
}

float Time::fixedTime() { return static_cast<float>(State().fixedTime); }
double Time::fixedTimeAsDouble() { return State().fixedTime; }

float Time::maximumDeltaTime() { return State().maximumDeltaTime; }

void Time::SetMaximumDeltaTime(float s) {
    if (!(s > 0.0f)) {
        Debug::LogError("Maximum frame delta must be positive: " + std::to_string(s) + "; kept " +
                        std::to_string(State().maximumDeltaTime));
        return;
    }
    State().maximumDeltaTime = s;
}

int Time::frameCount() { return State().frameCount; }

void Time::Reset() {
    TimeState& s = State();
    // This also removes any clock set through SetRealtimeClock, so it has to be installed again
    // after a reset.
    s = TimeState{};
    s.origin = Clock::now();
}

void Time::BeginFrame(double unscaledDelta) {
    TimeState& s = State();
    // Negative, NaN and infinite deltas count as zero, since a single one would spoil the running
    // totals. The frame is still counted.
    if (!(unscaledDelta > 0.0) || std::isinf(unscaledDelta)) unscaledDelta = 0.0;
    ++s.frameCount;
    s.unscaledDeltaTime = unscaledDelta;
    s.unscaledTime += unscaledDelta;
    // The cap comes before the scale, and only scaled time is capped. With a cap of 1/3 and scale
    // 2, a 0.5 s frame adds 0.5 to unscaledTime but about 0.667 to time.
    s.deltaTime = std::min(unscaledDelta, static_cast<double>(s.maximumDeltaTime)) * s.timeScale;
    s.time += s.deltaTime;
}

// Only counts steps; fixedTime does not move until ConsumeFixedStep. When time is 0.05 ahead and
// the step is 0.02, the result is 2, and the remaining 0.01 carries over to later frames.
int Time::FixedStepsDue() {
    const TimeState& s = State();
    const double step = s.fixedDeltaTime;
    const double behind = s.time - s.fixedTime + kFixedStepTolerance;
    // Also covers a negative gap, which arises when the tolerance let fixedTime run slightly past
    // time.
    if (behind < step) return 0;
    return static_cast<int>(std::floor(behind / step));
}

void Time::ConsumeFixedStep() {
    TimeState& s = State();
    s.fixedTime += s.fixedDeltaTime;
}

void Time::SetRealtimeClock(std::function<double()> clock) { State().realtimeClock = std::move(clock); }

}  // namespace engine
