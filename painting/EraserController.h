#pragma once

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/ui/ui.h"

/// The eraser cursor: hidden on its first frame, shown by the canvas while the eraser is in use, and
/// following the pointer while `CanDrag`.
/// @warning The cursor's object must start active in the scene, so that its first frame runs (and
/// hides it) at scene start.
class EraserController : public engine::Behaviour {
public:
    bool CanDrag() const { return canDrag_; }
    void SetCanDrag(bool value) { canDrag_ = value; }

    /// The cursor's world position, zero at creation.
    engine::Vector3 localPos{};
    /// The UI image on the same object.
    engine::Ref<engine::Image> currentImg;

    /// Shows the cursor's image.
    void ActiveEraser();
    /// Hides the cursor's image.
    void DeativEraser();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
    void Update() override;

private:
    bool canDrag_ = false;
};
