#pragma once

#include <functional>
#include <vector>

#include "engine/math/math.h"
#include "engine/routines/routine.h"

namespace Nuvik {

/// A step object that moves a float (x only) or a 3D vector to a target at a constant rate, so that it
/// arrives within the given duration, reporting each step. Every step asks to be resumed at the next
/// frame; the first step runs when the routine starts.
///
/// A zero `multiplier` (duration 0, or nothing to animate) finishes at the first step after one change
/// call with the target value. With game time and a time scale of 0 a step makes no progress.
class DoSmoothInstruction : public engine::Enumerator {
public:
    using FloatCallback = std::function<void(float)>;
    using VectorCallback = std::function<void(engine::Vector3)>;

    /// Float mode: from `current` to `target` over `duration` seconds.
    DoSmoothInstruction(float current, float target, float duration, FloatCallback onChange);
    /// Vector mode: from `current` to `target` over `duration` seconds.
    DoSmoothInstruction(engine::Vector3 current, engine::Vector3 target, float duration, VectorCallback onChange);

    /// Adds a completion callback; returns this object.
    DoSmoothInstruction& OnComplete(std::function<void()> complete);
    /// Advances with real time (true) or game time; returns this object.
    DoSmoothInstruction& SetUnscaleTime(bool unscale);
    /// Swaps `current` and `target`; returns this object.
    DoSmoothInstruction& From();

    bool MoveNext() override;
    engine::YieldValue Current() const override { return {}; }
    void Reset() override {}

    engine::Vector3 current;
    engine::Vector3 target;
    /// Units per second; 0 when there is nothing to animate.
    float multiplier = 0.0f;
    /// Move all three components (true) or x only.
    bool likeVector = false;
    bool unscaledTime = false;
    std::vector<std::function<void()>> complete;
    FloatCallback changeFloat;
    VectorCallback changeVector;
};

}  // namespace Nuvik
