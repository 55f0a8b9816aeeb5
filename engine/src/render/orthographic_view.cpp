/*
 * Converts between world units, viewport fractions and screen pixels for an orthographic camera.
 * Viewport space is the link: 0 to 1 spans the visible area from its bottom-left corner, and the
 * world-to-screen conversions are composed through it. orthographicSize is half the visible height
 * in world units; the width follows from the aspect.
 */
#include "engine/render/orthographic_view.h"

namespace engine {

// The right half of an 800 x 600 screen, {0.5, 0, 0.5, 1}, becomes {400, 0, 400, 600}.
Rect OrthographicView::pixelRect() const {
    const float w = static_cast<float>(screenSize.x);
    const float h = static_cast<float>(screenSize.y);
    return {viewportRect.x * w, viewportRect.y * h, viewportRect.width * w, viewportRect.height * h};
}

float OrthographicView::effectiveAspect() const {
    if (aspect > 0.0f) return aspect;
    Rect pr = pixelRect();
    return pr.height > 0.0f ? pr.width / pr.height : 1.0f;
}

float OrthographicView::unitsPerPixel() const {
    Rect pr = pixelRect();
    // With a size of 5 and 500 pixels of height, one pixel covers 10 / 500 = 0.02 units.
    return pr.height > 0.0f ? 2.0f * orthographicSize / pr.height : 0.0f;
}

Rect OrthographicView::worldRect() const {
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * effectiveAspect();
    return {position.x - halfW, position.y - halfH, 2.0f * halfW, 2.0f * halfH};
}

// Needs a non-zero orthographicSize, as it divides by the visible extent. With size 5, aspect 1
// and the camera at x = 0, a world x of 5 gives (5 + 5) / 10 = 1, the right edge; z becomes the
// distance from the camera.
Vector3 OrthographicView::WorldToViewportPoint(Vector3 world) const {
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * effectiveAspect();
    return {(world.x - position.x + halfW) / (2.0f * halfW), (world.y - position.y + halfH) / (2.0f * halfH),
            world.z - position.z};
}

Vector3 OrthographicView::ViewportToWorldPoint(Vector3 viewport) const {
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * effectiveAspect();
    return {position.x - halfW + viewport.x * 2.0f * halfW, position.y - halfH + viewport.y * 2.0f * halfH,
            position.z + viewport.z};
}

Vector3 OrthographicView::ScreenToViewportPoint(Vector3 screen) const {
    Rect pr = pixelRect();
    // An axis without pixels maps to 0 instead of dividing by zero.
    return {pr.width != 0.0f ? (screen.x - pr.x) / pr.width : 0.0f,
            pr.height != 0.0f ? (screen.y - pr.y) / pr.height : 0.0f, screen.z};
}

Vector3 OrthographicView::ViewportToScreenPoint(Vector3 viewport) const {
    Rect pr = pixelRect();
    return {pr.x + viewport.x * pr.width, pr.y + viewport.y * pr.height, viewport.z};
}

Vector3 OrthographicView::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 OrthographicView::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace engine
