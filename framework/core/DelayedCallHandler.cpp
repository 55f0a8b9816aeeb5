/*
 * Turns a callback and a delay into a routine started through CoroutineHandler, with undestroyable
 * negated to give its bindOnScene argument. Invoke also has a second path, the NextFrameCall
 * queue, for delays shorter than a frame. Invoke and InvokeRepeating check their arguments before
 * anything is started, so a refused call leaves nothing running.
 */
#include "framework/core/DelayedCallHandler.h"

#include <memory>
#include <utility>

#include "engine/log/log.h"
#include "engine/time/time.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/core/NextFrameCall.h"

namespace Nuvik {

engine::RoutineHandle DelayedCallHandler::DelayedCall(engine::Action callback, float t, bool undestroyable) {
    return CoroutineHandler::Start(engine::YieldValue(engine::RealSeconds{t}), std::move(callback), !undestroyable,
                                   false);
}

engine::RoutineHandle DelayedCallHandler::Invoke(const void* any, engine::Action callback, float time, bool realtime,
                                                 bool undestroyable) {
    (void)any;
    if (!callback) throw engine::ArgumentNullException("callback");
    // With a delta of 0.033, a time of 0.02, 0 or below goes to the queue, whatever realtime says.
    // The empty handle returned there gives the caller nothing to stop.
    if (time < engine::Time::deltaTime()) {
        NextFrameCall::Add(std::move(callback));
        return {};
    }
    return CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(time, std::move(callback), false, realtime),
                                   !undestroyable);
}

engine::RoutineHandle DelayedCallHandler::InvokeRepeating(const void* any, engine::Action callback, float repeat_rate,
                                                          bool realtime, bool undestroyable) {
    (void)any;
    if (!callback) throw engine::ArgumentNullException("callback");
    // Also refuses NaN, which would otherwise repeat every frame.
    if (!(repeat_rate > 0)) throw engine::ArgumentException("cannot be zero", "repeat_rate");
    return CoroutineHandler::Start(
        std::make_shared<CoroutineHandler::Wait>(repeat_rate, std::move(callback), true, realtime), !undestroyable);
}

}  // namespace Nuvik
