#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/render/camera.h"

#include "framework/screen/ScreenHelpers.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik {

/// Lays its scene out again when the screen changes size (a window made narrower or wider), as the
/// scene's screen helpers laid it out at the start for the first size.
///
/// Sits on the camera beside its `SmartAspectRatio`. On creation, before that helper wakes, it keeps
/// the camera's orthographic size as the scene was made and a copy of the helper's aspect table.
/// Each frame, before ordinary components, when the screen's size differs from the one it last saw,
/// it gives the camera the kept size, adapts it to the new shape with the kept table and snaps every
/// `Alignment` of the loaded scenes again.
/// @warning Main thread only; needs a camera on its object.
class ScreenResizeLayout : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.ScreenResizeLayout".
    static void Register(engine::TypeRegistry& registry);

    /// Before `SmartAspectRatio`, so the camera's size is kept before it is adapted.
    static constexpr int kExecutionOrder = SmartAspectRatio::kExecutionOrder - 10;

    int executionOrder() const override { return kExecutionOrder; }

    /// The layout for the current screen size, at once.
    void Relayout();

protected:
    void Awake() override;
    void Update() override;

private:
    float designSize_ = 5.0f;
    int defaultAspectX_ = 16;
    int defaultAspectY_ = 9;
    std::vector<SmartAspectRatio::Aspect> aspects_;
    bool adapts_ = false;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Nuvik
