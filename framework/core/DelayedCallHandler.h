#pragma once

#include "engine/events/delegate.h"
#include "engine/routines/routine.h"

namespace Nuvik {

/// Delayed and repeating callbacks on game time or real time, run as `CoroutineHandler::Wait`
/// routines: on the persistent host with `undestroyable` (they survive scene loads), else on the
/// per-scene host (they end with the active scene and never call back after it is unloaded).
///
/// Game time stops while the time scale is 0 and lengthens below 1; real time is unscaled. The
/// returned handle stops the call (`CoroutineHandler::Stop`).
/// @warning Main thread only.
class DelayedCallHandler {
public:
    DelayedCallHandler() = delete;

    /// Calls `callback` once after `t` seconds of real time (the engine's real-time wait).
    static engine::RoutineHandle DelayedCall(engine::Action callback, float t, bool undestroyable = false);

    /// Calls `callback` once after `time` seconds (real time when `realtime`, else game time). `any`
    /// is the object the call is made for; it takes no part. A `time` shorter than the last frame's
    /// game-time delta queues the callback for the next frame (`NextFrameCall::Add`) and gives the null
    /// handle.
    /// @throws engine::ArgumentNullException naming "callback" when `callback` is null.
    static engine::RoutineHandle Invoke(const void* any, engine::Action callback, float time, bool realtime = false,
                                        bool undestroyable = false);

    /// Calls `callback` every `repeat_rate` seconds (real time when `realtime`, else game time), the
    /// first time after one interval, until stopped. `any` takes no part.
    /// @throws engine::ArgumentNullException naming "callback" when `callback` is null.
    /// @throws engine::ArgumentException "cannot be zero" naming "repeat_rate" when `repeat_rate` <= 0.
    static engine::RoutineHandle InvokeRepeating(const void* any, engine::Action callback, float repeat_rate,
                                                 bool realtime = false, bool undestroyable = false);
};

}  // namespace Nuvik
