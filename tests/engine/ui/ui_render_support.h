#pragma once

// Rendering for the UI tests behind plain functions, so the UI tests need none of the render test
// kit's headers.

#include "engine/math/math.h"
#include "engine/testing/test_world.h"

namespace zp_tests {

using namespace engine;

/// Software-surface rendering of every stepped frame with the UI drawn through the render system.
void EnableUiRendering(TestWorld& tw, int width, int height);
/// One pixel of the last drawn frame (origin bottom-left).
Color32 PixelAt(TestWorld& tw, int x, int y);
/// How many pixels of the area differ from `background`.
int CountPixelsNot(TestWorld& tw, RectInt area, Color32 background);

}  // namespace zp_tests
