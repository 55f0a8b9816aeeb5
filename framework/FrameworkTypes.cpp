/*
 * Hands the Register functions of the framework's classes to the engine's type registry. A fixed
 * table of function pointers decides which classes take part and in what order, while each class
 * keeps the details of its registration to itself.
 */
#include "framework/FrameworkTypes.h"

#include "engine/core/type_registry.h"

#include "framework/analytics/AnalyticsSinks.h"
#include "framework/core/UtilityComponents.h"
#include "framework/localization/InitLocalization.h"
#include "framework/localization/LanguageTextKey.h"
#include "framework/net/CheckVersionModule.h"
#include "framework/net/UpdateAppButton.h"
#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SwitchBackToScene.h"
#include "framework/screen/ExternalLinkComponent.h"
#include "framework/screen/OrderedGameObject.h"
#include "framework/screen/ScreenHelpers.h"
#include "framework/screen/ScreenResizeLayout.h"
#include "framework/screen/ServiceFade.h"
#include "framework/screen/ServiceMessage.h"
#include "framework/ui/BackKeyButton.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/LanguagePicker.h"
#include "framework/ui/PauseManager.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/TweenInit.h"
#include "framework/ui/WarningPanel.h"

namespace Nuvik {

// Goes through the table from top to bottom. The group labels have no effect on the registration,
// and a new class needs both its header above and an entry in the table.
void RegisterFrameworkTypes() {
    // Each on its own guard: the fade and the message register their own type before they load their
    // templates, and share the guard with this list.
    using RegisterTypes = void (*)(engine::TypeRegistry&);
    // Each entry must be a static function that takes a TypeRegistry reference and returns
    // nothing; another signature fails to compile. Being constexpr, the table needs no
    // initialisation at run time and does not depend on the order in which other globals are set
    // up.
    static constexpr RegisterTypes kEach[] = {
        // core
        &Utility::DestroyWithDelay::Register,
        &Utility::ObsoletedPrefabComponent::Register,
        // screen
        &ServiceFade::Register,
        &ServiceMessage::Register,
        &OrderedGameObject::Register,
        &ExternalLinkComponent::Register,
        &Alignment::Register,
        &SmartAspectRatio::Register,
        &QualitySettingsMenu::Register,
        &ScreenResizeLayout::Register,
        // scenes
        &SceneManagement::SceneLoaderBase::Register,
        &LoadingIndicator::Register,
        &LoadingPercent::Register,
        &LoadingProgressRect::Register,
        &SwitchBackToScene::Register,
        // analytics
        &AnalyticsLog::AnalyticsKelvoLog::Register,
        &AnalyticsLog::AnalyticsSdkLog::Register,
        // ui
        &PauseManager::Register,
        &TweenInit::Register,
        &BackKeyButton::Register,
        &DialoguePanel::Register,
        &PointerClickHandler::Register,
        &OpenURL::Register,
        &SceneManagement::GoToSceneButton::Register,
        &CanvasBlocker::Register,
        &PauseButton::Register,
        &PauseToggleButton::Register,
        &WarningPanel::Register,
        &Localization::LangToggle::Register,
        &Localization::LangButton::Register,
        &Localization::SlidingPanel::Register,
        // localization
        &Localization::InitLocalization::Register,
        &Localization::LanguageTextKey::Register,
        &Localization::LanguageText::Register,
        // net
        &CheckVersionModule::Register,
        &UpdateAppButton::Register,
        &Utility::NoInternetPlug::Register,
    };
    auto& registry = engine::TypeRegistry::Instance();
    // Calling registerTypes directly would bypass the guard, and a class that had already
    // registered itself would do so a second time. With RegisterOnce, an earlier registration of
    // ServiceFade just makes its entry a no-op, and the loop goes on with ServiceMessage.
    for (RegisterTypes registerTypes : kEach) registry.RegisterOnce(registerTypes);
}

}  // namespace Nuvik
