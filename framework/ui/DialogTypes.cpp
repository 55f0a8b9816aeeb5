#include "framework/ui/DialogTypes.h"

#include "engine/core/type_registry.h"

#include "framework/ui/DialoguePanel.h"
#include "framework/ui/Linker.h"
#include "framework/ui/PointerClick.h"

namespace Nuvik {

namespace {

template <class T>
engine::TypeBuilder<T> RegisterDialogue(const char* name) {
    return engine::TypeRegistry::Instance()
        .Register<T>(name)
        .Field("pannel", &T::pannel)
        .Field("blocker", &T::blocker)
        .Field("anim_duration", &T::anim_duration)
        .Field("contains_external_links", &T::contains_external_links)
        .Field("disable_on_overlap_view", &T::disable_on_overlap_view)
        .Field("order_of_view", &T::order_of_view)
        .Method("TogglePannel", &T::TogglePannel)
        .Method("OpenSettingsPannel", &T::OpenSettingsPannel)
        .Method("OnBlockerClick", &T::OnBlockerClick)
        .Method("CreateLink", &T::CreateLink)
        .Method("DestroyLink", &T::DestroyLink)
        .Method("ActivatePanelObjects", &T::ActivatePanelObjects);
}

template <class T>
void RegisterPausePanel(const char* name) {
    RegisterDialogue<T>(name)
        .Field("show_on_esc", &T::show_on_esc)
        .Field("ignore_application_pause", &T::ignore_application_pause)
        .Method("IgnoreApplicationPause", &T::IgnoreApplicationPause);
}

}  // namespace

void RegisterDialogTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    RegisterDialogue<DialoguePanel>("Nuvik.DialoguePanel");
    RegisterDialogue<SettingsPanel>("Nuvik.SettingsPanel");
    RegisterPausePanel<PausePanel>("Nuvik.PausePanel");
    registry.Register<PointerClickHandler>("Nuvik.PointerClickHandler");
    registry.Register<OpenURL>("Nuvik.OpenURL").Field("URL", &OpenURL::URL);
    registry.Register<SceneManagement::GoToSceneButton>("Nuvik.SceneManagement.GoToSceneButton")
        .Field("safeTarget", &SceneManagement::GoToSceneButton::safeTarget)
        .Field("resetGameMode", &SceneManagement::GoToSceneButton::resetGameMode)
        .Field("target", &SceneManagement::GoToSceneButton::target);
    registry.Register<CanvasBlocker>("Nuvik.CanvasBlocker");
    registry.Register<PauseButton>("Nuvik.PauseButton")
        .Field("center_pivot", &PauseButton::center_pivot)
        .Field("pause", &PauseButton::pause);
    registry.Register<PauseToggleButton>("Nuvik.PauseToggleButton")
        .Field("center_pivot", &PauseToggleButton::center_pivot);

    // The older names stay loadable from scene data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    registry.Register<Linker::CanvasBlocker>("Nuvik.Linker.CanvasBlocker");
    RegisterDialogue<Linker::DialoguePanel>("Nuvik.Linker.DialoguePanel");
    RegisterDialogue<Linker::SettingsPanel>("Nuvik.Linker.SettingsPanel");
    RegisterPausePanel<Linker::PausePanel>("Nuvik.Linker.PausePanel");
    registry.Register<Linker::PointerClickHandler>("Nuvik.Linker.PointerClickHandler");
#pragma GCC diagnostic pop
}

}  // namespace Nuvik
