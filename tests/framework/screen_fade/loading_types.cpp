// Kept apart from the fixture: the loading components' headers bring in the UI's image type,
// which the screenshot test (with the pixel image of the render helpers) must not see.
#include "engine/core/type_registry.h"

#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "tests/framework/screen_fade/screen_fixture.h"

namespace zp_tests {

void RegisterLoadingElementTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<LoadingIndicator>("LoadingIndicator");
    registry.Register<LoadingPercent>("LoadingPercent");
    registry.Register<LoadingProgressRect>("LoadingProgressRect");
}

}  // namespace zp_tests
