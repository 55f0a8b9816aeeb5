#pragma once

#include <cstdint>

#include "engine/math/math.h"

namespace engine {

/// Immediate clears of the screen's buffers, outside any camera.
///
/// `Clear` draws at once through the render device of the current world's render system (when one
/// is attached) and counts every call, so headless runs and tests can see that the screen was
/// cleared. The engine keeps no depth buffer: `clearDepth` is accepted and has no effect.
/// @warning Main thread only.
class GL {
public:
    GL() = delete;

    /// Clears the colour buffer to `backgroundColor` (made opaque) when `clearColor` is true. The
    /// next frame's cameras draw over it as usual.
    static void Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);

    /// Colour clears made since the current world was created.
    static int ColorClearCount();
    /// The colour of the last colour clear (black before any).
    static Color LastClearColor();
};

}  // namespace engine
