#pragma once

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"

/// A debug component: logs where a screen point falls on a UI rectangle's plane and the screen
/// rectangle that the UI rectangle's world corners span.
class RectCheck : public engine::Behaviour {
public:
    engine::Vector3 result{};
    engine::Ref<engine::Camera> MainCam;
    engine::Ref<engine::RectTransform> myRectT;
    /// The rectangle last computed.
    engine::Rect recttttt{};

    /// The rectangle spanned by the world corners: x, y of the first corner, width and height to the
    /// third corner.
    static engine::Rect GetScreenCoordinates(const engine::RectTransform& uiElement);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
};
