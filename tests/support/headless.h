#pragma once

#include <stdlib.h>

namespace zp_tests {

/// Points SDL at its dummy video driver before anything opens a window or a renderer, so tests need
/// no display. Call it from a global initialiser of the test file
/// (`const bool kHeadless = zp_tests::UseDummyVideoDriver();`) or from a fixture's set-up.
inline bool UseDummyVideoDriver() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return true;
}

}  // namespace zp_tests
