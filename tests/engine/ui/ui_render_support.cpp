/*
 * Draws stepped frames without a real display and reads their pixels back for the UI tests.
 */
#include "ui_render_support.h"

#include <cstdlib>

#include "engine/testing/render_testing.h"

#include "tests/support/headless.h"

namespace zp_tests {

using namespace engine;

void EnableUiRendering(TestWorld& tw, int width, int height) {
    // The driver has to be chosen before rendering starts up.
    zp_tests::UseDummyVideoDriver();
    EnableRendering(tw, width, height);
}

Color32 PixelAt(TestWorld& tw, int x, int y) { return ReadPixel(tw, x, y); }

int CountPixelsNot(TestWorld& tw, RectInt area, Color32 background) {
    const auto shot = Screenshot(tw);
    int n = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            // Parts of the area outside the picture are not counted.
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            // Rows are stored one after another: at width 800, (3, 2) is index 1603.
            if (!(shot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                              static_cast<std::size_t>(x)] == background)) {
                ++n;
            }
        }
    }
    return n;
}

}  // namespace zp_tests
