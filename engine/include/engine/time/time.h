#pragma once

#include <functional>

namespace engine {

/// The main thread's frame clock. The world drives it once per frame with `BeginFrame`; everything
/// else only reads it. All values except the real-time ones are constant within a frame: they change
/// only in `BeginFrame` and `ConsumeFixedStep`, so every reader of one frame sees the same clock.
///
/// Clocks:
/// - unscaled time: the sum of the frame deltas handed to `BeginFrame` (real frame time, never scaled);
/// - game time (`time`): advances by `deltaTime` = min(frame delta, `maximumDeltaTime`) x `timeScale`
///   per frame, so it stands still at time scale 0 and runs at half speed at 0.5. The cap limits how far
///   one slow frame (a hitch, a breakpoint) can move the game; it applies to game time only;
/// - fixed time: advances in whole steps of `fixedDeltaTime` towards game time (see `FixedStepsDue`);
/// - real time since start-up: a monotonic wall clock (or an injected clock, `SetRealtimeClock`),
///   read afresh on every call; the only value that changes within a frame.
///
/// @warning Main thread only, except `realtimeSinceStartup*` with the default clock.
class Time {
public:
    /// Game time at the start of this frame, in seconds.
    static float time();
    static double timeAsDouble();
    /// Game time this frame advanced by (0 while the time scale is 0).
    static float deltaTime();
    /// Unscaled time at the start of this frame, in seconds.
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    /// Real frame delta of this frame (not scaled, not capped).
    static float unscaledDeltaTime();
    /// Seconds since start-up (or since the last `Reset`) on the real clock, read now.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();

    /// Speed of game time: 1 normal, 0 paused, 0.5 half speed. Takes effect from the next frame.
    static float timeScale();
    /// Sets the time scale. A value outside 0..100 (or NaN) is logged as an error and ignored.
    static void SetTimeScale(float s);

    /// Length of one fixed step in game seconds (default 0.02).
    static float fixedDeltaTime();
    /// Sets the fixed step; values below 0.0001 (or NaN) are logged as an error and clamped to 0.0001.
    static void SetFixedDeltaTime(float s);
    /// Game time of the last fixed step taken.
    static float fixedTime();
    static double fixedTimeAsDouble();

    /// Largest frame delta that game time accepts (default 1/3 s); must be positive.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float s);

    /// Frames begun since the last `Reset` (0 before the first frame, 1 during the first).
    static int frameCount();

    // ---- Driving: the world (or a test world) only. ----

    /// Back to the start: all clocks 0, time scale 1, fixed step 0.02, maximum delta 1/3 s, frame 0,
    /// the real clock restarted and any injected real clock removed.
    static void Reset();

    /// Starts a frame that took `unscaledDelta` real seconds (negative or NaN counts as 0):
    /// ++frameCount, unscaled time += delta, game time += min(delta, maximumDeltaTime) x timeScale.
    static void BeginFrame(double unscaledDelta);

    /// How many fixed steps game time has moved past and that were not consumed yet: the number of
    /// whole `fixedDeltaTime` steps between `fixedTime` and `time` (with a tolerance of 1e-6 s against
    /// rounding). The world runs that many fixed steps this frame, calling `ConsumeFixedStep` at the
    /// start of each. At time scale 0 no steps fall due.
    static int FixedStepsDue();

    /// Takes one fixed step: fixedTime += fixedDeltaTime.
    static void ConsumeFixedStep();

    /// Replaces the real clock with `clock` (seconds since start-up); an empty function restores the
    /// wall clock. Tests use it to make real-time readings deterministic.
    static void SetRealtimeClock(std::function<double()> clock);
};

}  // namespace engine
