#pragma once

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/routines/routine.h"

/// An attention pulse: after a rest, the object's uniform scale goes to `maxScle`, back to
/// `defaultScale`, out and back again, one step per `offenScaling` seconds; then it rests again.
class ScallingObj : public engine::Behaviour {
public:
    float maxScle = 1.2f;
    float defaultScale = 1.0f;
    /// Seconds of one scaling step.
    float offenScaling = 0.2f;
    /// Seconds of rest between pulses.
    float timerToScale = 3.0f;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;

private:
    static engine::Routine Pulse(ScallingObj* self);
};
