#include "framework/FrameworkTypes.h"

#include "framework/analytics/AnalyticsSinks.h"
#include "framework/core/UtilityComponents.h"
#include "framework/localization/InitLocalization.h"
#include "framework/scenes/SceneRegistration.h"
#include "framework/screen/ScreenTypes.h"
#include "framework/ui/DialogTypes.h"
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
}

}  // namespace Nuvik
