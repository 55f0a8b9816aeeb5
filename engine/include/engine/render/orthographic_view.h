#pragma once

#include "engine/math/math.h"

namespace engine {

/// The maths of an orthographic 2D camera looking along +z, as a plain value.
///
/// Screen coordinates are pixels with the origin at the bottom-left of the screen and y upwards;
/// (0, 0) is the bottom-left corner of the bottom-left pixel and (width, height) the top-right
/// corner of the screen. Viewport coordinates are 0..1 across the camera's own viewport rectangle.
/// The camera shows `orthographicSize` world units above and below its position and
/// `orthographicSize * aspect` units left and right of it. A screen point's z is the distance in
/// front of the camera: ScreenToWorldPoint gives world z = camera z + point z, WorldToScreenPoint
/// gives point z = world z - camera z.
struct OrthographicView {
    /// Camera position in the world (its x, y is the centre of the view).
    Vector3 position{0.0f, 0.0f, -10.0f};
    /// Half the view's height in world units.
    float orthographicSize = 5.0f;
    /// Width / height of the view; 0 or less uses the pixel rectangle's own shape.
    float aspect = 0.0f;
    /// Part of the screen the camera draws into, normalized (0..1, bottom-left origin).
    Rect viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Screen size in pixels.
    Vector2Int screenSize{1280, 720};

    /// The viewport in screen pixels.
    Rect pixelRect() const;
    /// The aspect in use (explicit, or the pixel rectangle's width / height).
    float effectiveAspect() const;
    /// World units per screen pixel, vertically.
    float unitsPerPixel() const;
    /// The world rectangle the camera sees (z ignored).
    Rect worldRect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
};

}  // namespace engine
