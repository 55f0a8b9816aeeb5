#include "engine/ui/rect_transform_utility.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"

namespace engine {

// Under screen-space canvases world space is screen pixels, so world to screen is the identity on
// x and y. Cameras are orthographic and look along +z, so a screen point is a ray along z either way.

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
    if (cam != nullptr) {
        const Vector3 s = cam->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    return {worldPoint.x, worldPoint.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    Vector2 p = screenPoint;  // where the ray crosses the world's xy plane
    if (cam != nullptr) {
        const Vector3 w = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
        p = {w.x, w.y};
    }
    // The rectangle's plane through its origin, with its normal; the screen ray runs along z.
    const Vector3 origin = rect.TransformPoint({0, 0, 0});
    const Vector3 ex = rect.TransformVector({1, 0, 0});
    const Vector3 ey = rect.TransformVector({0, 1, 0});
    const Vector3 n{ex.y * ey.z - ex.z * ey.y, ex.z * ey.x - ex.x * ey.z, ex.x * ey.y - ex.y * ey.x};
    if (std::fabs(n.z) < 1e-12f) return false;
    // Solve n · (q - origin) = 0 for q = (p.x, p.y, z).
    const float z = origin.z - (n.x * (p.x - origin.x) + n.y * (p.y - origin.y)) / n.z;
    worldPoint = {p.x, p.y, z};
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    const Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    const Rect r = rect.rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect, const Camera* cam) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
    Vector2 p = WorldToScreenPoint(cam, c[0]);
    float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
    for (int i = 1; i < 4; ++i) {
        p = WorldToScreenPoint(cam, c[i]);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
