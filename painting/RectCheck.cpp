/*
 * Logs two measurements of a UI rectangle once, at start: a fixed screen point projected onto its
 * plane, and the rectangle spanned by its world corners. Both values also stay in the component's
 * fields.
 */
#include "painting/RectCheck.h"

#include <string>

#include "engine/log/log.h"
#include "engine/ui/rect_transform_utility.h"

namespace {
std::string Text(engine::Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

engine::Rect RectCheck::GetScreenCoordinates(const engine::RectTransform& uiElement) {
    engine::Vector3 corners[4];
    uiElement.GetWorldCorners(corners);
    // Only the diagonal corners 0 and 2 are used, with no camera projection: (10, 20) and (110,
    // 70) give width 100 and height 50.
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void RectCheck::Start() {
    if (!myRectT) {
        engine::Debug::LogWarning("RectCheck: no rectangle to check");
        return;
    }
    // The call writes its point into result, which is logged whether or not the hit test succeeds.
    const bool hit = engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*myRectT, {0.0f, 24.0f},
                                                                                      MainCam.get(), result);
    engine::Debug::Log(hit ? "True" : "False");
    engine::Debug::Log("Result: " + Text(result));
    recttttt = GetScreenCoordinates(*myRectT);
    engine::Debug::Log("Result2: (x:" + std::to_string(recttttt.x) + ", y:" + std::to_string(recttttt.y) + ", width:" +
                       std::to_string(recttttt.width) + ", height:" + std::to_string(recttttt.height) + ")");
}

void RectCheck::Register(engine::TypeRegistry& registry) {
    registry.Register<RectCheck>("RectCheck")
        .Field("MainCam", &RectCheck::MainCam)
        .Field("myRectT", &RectCheck::myRectT);
}
