/*
 * Maps two opposite corners of a UI rectangle to screen pixels and flips y to count downwards from
 * the top of the screen.
 */
#include "uikit/RectTransformExtension.h"

#include "engine/app/application.h"
#include "engine/ui/rect_transform_utility.h"

engine::Rect RectTransformExtension::GetScreenRect(const engine::RectTransform& rectTransform,
                                                   const engine::Canvas* canvas) {
    engine::Vector3 corners[4];
    rectTransform.GetWorldCorners(corners);
    const engine::Camera* camera = nullptr;
    if (canvas != nullptr && (canvas->renderMode() == engine::RenderMode::ScreenSpaceCamera ||
                              canvas->renderMode() == engine::RenderMode::WorldSpace)) {
        camera = canvas->worldCamera();
    }
    engine::Vector2 topLeft = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[1]);
    engine::Vector2 bottomRight = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[3]);
    // The flip comes before the subtraction so that the height is positive. On a screen 1080 high,
    // corner heights 980 and 880 become 100 and 200: position 100, height 100.
    const float height = static_cast<float>(engine::Screen::height());
    topLeft.y = height - topLeft.y;
    bottomRight.y = height - bottomRight.y;
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}
