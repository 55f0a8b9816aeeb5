#pragma once

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/ui/canvas.h"

/// The screen rectangle a UI rectangle covers.
class RectTransformExtension {
public:
    RectTransformExtension() = delete;

    /// The rectangle `rectTransform` covers on screen, in pixels with the origin at the top left of
    /// the screen and y downwards: its position is the top-left corner and its size is the
    /// bottom-right corner minus the top-left one (positive for an upright rectangle). The corners
    /// are mapped through the canvas's world camera when the canvas renders in camera or world mode,
    /// and taken as screen pixels for an overlay canvas (or without a canvas or camera).
    static engine::Rect GetScreenRect(const engine::RectTransform& rectTransform, const engine::Canvas* canvas);
};
