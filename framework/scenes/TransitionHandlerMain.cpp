/*
 * Carries out an ordinary scene change: cover the screen, ask the offers, load the target and wait
 * until it is active. OnScreenCovered ends with the offers and does not call ContinueLoad itself;
 * the load routine begins with that call. Offers may replace target_scene, so the routine reads it
 * only when it is about to load.
 */
#include "framework/scenes/TransitionHandlerMain.h"

#include <memory>
#include <utility>

#include "engine/scenes/scene_manager.h"

#include "framework/scenes/LoadResources.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceFade.h"

namespace Nuvik::SceneManagement {

TransitionHandlerMain::TransitionHandlerMain(std::string scene, float duration, engine::LoadSceneMode mode)
    : TransitionHandler(std::move(scene), duration), scene_load_mode(mode) {}

void TransitionHandlerMain::PrepareTransition() {
    SceneLoaderBase::LogDebug("Prepare default transition");
    auto self = Self<TransitionHandlerMain>();
    ServiceFade::FadeScreen(1.0f, fade_in_duration, engine::Action(self.get(), [self] { self->OnScreenCovered(); }),
                            fade_color);
}

void TransitionHandlerMain::OnScreenCovered() {
    if (!IsCurrent()) return;
    ScreenObscured();
    AskOffers(SceneLoaderBase::GetCurrentSceneName());
}

engine::Routine TransitionHandlerMain::LoadAction() { return Load(Self<TransitionHandlerMain>()); }

engine::Routine TransitionHandlerMain::Load(std::shared_ptr<TransitionHandlerMain> self) {
    if (self->visible_loading_ui) ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ReportProgress(0.01f);
    if (self->handle_loadables) {
        // Nothing waiting costs one frame.
        co_await engine::YieldValue(SceneLoaderBase::LoadResourcesAction());
    }
    SceneLoaderBase::LogDebug("Load target scene: " + self->target_scene);
    // Copied first, because LoadTarget may overwrite target_scene with the first scene and the
    // error has to name the one asked for.
    const std::string requested = self->target_scene;
    auto loaded = std::make_shared<bool>(false);
    // With scale 1 and offset 0.1, an engine progress of 0.5 is reported as 0.6, and from 0.9 on
    // the report stays at 1.
    co_await LoadTarget(self, self->scene_load_mode, 1.0f, 0.1f, loaded);
    if (!*loaded) {
        self->EndWithoutScene(requested);
        co_return;
    }
    SceneLoaderBase::ReportProgress(1.0f);
    co_await WaitActiveAndComplete(self);
}

}  // namespace Nuvik::SceneManagement
