#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/physics/physics2d.h"

/// Scene objects that go away as soon as the child taps anything in the album menu (the menu calls
/// `EnableButtons(false)` on every tap on a collider): they are hidden and their colliders switched off.
/// @warning Main thread only.
class ButtonMenuEvalible : public engine::Behaviour {
public:
    /// The objects (scene).
    std::vector<engine::Ref<engine::GameObject>> buttons;
    /// The box collider of each listed object, gathered at start, in list order (empty for an object
    /// without one).
    std::vector<engine::Ref<engine::BoxCollider2D>> buttonsCollider;
    /// The local scale `SetScale` gives every listed object.
    engine::Vector3 scale{1, 1, 1};

    /// Sets every listed object active or inactive, then switches every gathered collider off.
    void EnableButtons(bool active);
    /// Gives every listed object the local scale `scale`.
    void SetScale();

    /// Registers "ButtonMenuEvalible" with its fields `buttons` and `scale` and the methods above.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
};
