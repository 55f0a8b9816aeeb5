#include "framework/FrameworkTypes.h"

#include "engine/core/type_registry.h"

#include "framework/analytics/AnalyticsSinks.h"
#include "framework/core/UtilityComponents.h"
#include "framework/localization/InitLocalization.h"
#include "framework/net/CheckVersionModule.h"
#include "framework/scenes/SceneRegistration.h"
#include "framework/screen/ScreenHelpers.h"
#include "framework/screen/ScreenResizeLayout.h"
#include "framework/screen/ScreenTypes.h"
#include "framework/ui/DialogTypes.h"
#include "framework/ui/LanguagePicker.h"
#include "framework/ui/PauseRegistration.h"

namespace Nuvik {

void RegisterFrameworkTypes() {
    Utility::RegisterUtilityTypes();
    RegisterScreenTypes();
    SceneManagement::RegisterSceneLoader();
    AnalyticsLog::RegisterAnalyticsSinks();
    RegisterPauseTypes();
    RegisterDialogTypes();
    Localization::RegisterLocalization();
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterOnce(&Localization::RegisterLanguagePicker);
    registry.RegisterOnce(&RegisterScreenHelpers);
    registry.RegisterOnce(&RegisterScreenResizeLayout);
    registry.RegisterOnce(&CheckVersionModule::Register);
}

}  // namespace Nuvik
