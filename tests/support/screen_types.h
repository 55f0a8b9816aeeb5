#pragma once

#include "framework/FrameworkTypes.h"
#include "painting/PaintingTypes.h"
#include "screens/ScreensTypes.h"
#include "uikit/UikitTypes.h"

namespace zp_tests {

/// Registers what the game's screens are made of: the framework's, the UI kit's, the painting and the
/// screens' component types (for the programs that link the screens library).
inline void RegisterScreenTypes() {
    Nuvik::RegisterFrameworkTypes();
    RegisterUikitTypes();
    RegisterPaintingTypes();
    RegisterScreensTypes();
}

}  // namespace zp_tests
