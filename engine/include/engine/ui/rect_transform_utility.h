#pragma once

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/ui/fwd.h"

namespace engine {

/// Conversions between screen pixels (origin bottom-left, y up) and UI rectangles.
///
/// For rectangles under screen-space canvases, world space is screen pixels, so `cam` is not needed
/// (pass null). For world-space canvases the canvas's camera maps world to screen.
class RectTransformUtility {
public:
    /// The point of `rect`'s plane under `screenPoint`, in `rect`'s local space. False when the
    /// plane cannot be hit (a degenerate transform).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    /// The point in world space under `screenPoint` on `rect`'s plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    /// True when `screenPoint` lies inside `rect` (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* cam = nullptr);
    /// The screen point of a world point (identity on x and y without a camera).
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
    /// The screen-space bounding rectangle of `rect`'s four corners.
    static Rect ScreenRect(const RectTransform& rect, const Camera* cam = nullptr);
};

}  // namespace engine
