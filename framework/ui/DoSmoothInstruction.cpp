/*
 * Moves a float or a 3D vector to its target at a constant rate, one step for each resume of the
 * routine. The constructors fix the rate and the chained setters adjust the object before it
 * starts. Each MoveNext then advances the value, reports it and tests for arrival, where the
 * completion callbacks run and the routine ends.
 */
#include "framework/ui/DoSmoothInstruction.h"

#include "engine/time/time.h"

#include "framework/core/Utils.h"

namespace Nuvik {

DoSmoothInstruction::DoSmoothInstruction(float current_, float target_, float duration, FloatCallback onChange)
    : current(current_, 0, 0), target(target_, 0, 0), changeFloat(std::move(onChange)) {
    if (duration > 0.0f) {
        multiplier = Utils::CalcMultiplier(current_, target_, duration);
    } else {
        // With the rate left at 0, the first MoveNext skips the movement, reports this value and
        // finishes.
        current = target;
    }
}

DoSmoothInstruction::DoSmoothInstruction(engine::Vector3 current_, engine::Vector3 target_, float duration,
                                         VectorCallback onChange)
    : target(target_), changeVector(std::move(onChange)) {
    if (duration > 0.0f) {
        current = current_;
        multiplier = Utils::CalcMultiplier(current_, target_, duration);
        likeVector = true;
    } else {
        current = target;
    }
}

DoSmoothInstruction& DoSmoothInstruction::OnComplete(std::function<void()> callback) {
    complete.push_back(std::move(callback));
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::SetUnscaleTime(bool unscale) {
    unscaledTime = unscale;
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::From() {
    // The rate stays valid after the swap, since the distance is the same in both directions.
    std::swap(current, target);
    return *this;
}

bool DoSmoothInstruction::MoveNext() {
    if (multiplier != 0.0f) {
        const float delta = unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        const float maxDelta = multiplier * delta;
        if (likeVector) {
            current = engine::Vector3::MoveTowards(current, target, maxDelta);
        } else {
            current.x = engine::Mathf::MoveTowards(current.x, target.x, maxDelta);
        }
    }
    // Reported before the arrival test, so listeners receive the final value before the completion
    // callbacks run.
    if (changeFloat) changeFloat(current.x);
    if (changeVector) changeVector(current);
    // The float constructor sets y and z to 0 on both sides, so only x counts there. The limit
    // applies to the squared distance: 1e-10 means closer than 0.00001 units.
    const engine::Vector3 d{current.x - target.x, current.y - target.y, current.z - target.z};
    if (d.sqrMagnitude() < 1e-10f) {
        // Copies: a callback may start a new instruction that replaces this one.
        const auto callbacks = complete;
        for (const auto& callback : callbacks) {
            if (callback) callback();
        }
        return false;
    }
    return true;
}

}  // namespace Nuvik
