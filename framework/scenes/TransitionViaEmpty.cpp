/*
 * Changes scene in two routines that run behind a covered screen, so the old scene is gone before
 * the target starts loading. PrepareTransition starts the fade, and the end of the fade starts
 * UnloadToEmpty, which swaps the current scene for the empty one and then asks the offers.
 * LoadAction hands out the second routine, which covers the screen again, loads the target and
 * waits for it to become active. The routines are static and take a shared pointer, which keeps
 * the handler alive while they are suspended.
 */
#include "framework/scenes/TransitionViaEmpty.h"

#include <memory>
#include <utility>

#include "engine/scenes/scene_manager.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceFade.h"

namespace Nuvik::SceneManagement {

TransitionViaEmpty::TransitionViaEmpty(std::string scene) : TransitionHandler(std::move(scene), -1.0f) {}

void TransitionViaEmpty::PrepareTransition() {
    SceneLoaderBase::LogDebug("Prepare transition via empty");
    auto self = Self<TransitionViaEmpty>();
    ServiceFade::FadeScreen(1.0f, fade_in_duration, engine::Action(self.get(), [self] { self->OnScreenCovered(); }),
                            fade_color);
}

void TransitionViaEmpty::OnScreenCovered() {
    // A handler that is no longer current when the fade ends stops here, so it starts no unload.
    if (!IsCurrent()) return;
    ScreenObscured();
    if (visible_loading_ui) ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ReportProgress(0.01f);
    // Taken before the empty scene becomes active, because UnloadToEmpty finds the scene to unload
    // by this name and also passes it to the offers.
    current_scene = SceneLoaderBase::GetCurrentSceneName();
    emptyAction_ = CoroutineHandler::Start(UnloadToEmpty(Self<TransitionViaEmpty>()));
}

engine::Routine TransitionViaEmpty::UnloadToEmpty(std::shared_ptr<TransitionViaEmpty> self) {
    SceneLoaderBase::LogDebug("Load empty scene");
    engine::Scene empty = engine::SceneManager::GetSceneByName(SceneLoaderBase::none_scene);
    if (!empty.IsValid()) empty = engine::SceneManager::CreateScene(SceneLoaderBase::none_scene);
    if (empty.IsValid()) engine::SceneManager::SetActiveScene(empty);
    const engine::Scene leaving = engine::SceneManager::GetSceneByName(self->current_scene);
    std::shared_ptr<engine::AsyncOperation> unload;
    // When the scene being left is the empty scene itself, nothing is unloaded and the routine
    // goes straight to the offers.
    if (leaving.IsValid() && !(leaving == empty)) unload = engine::SceneManager::UnloadSceneAsync(leaving);
    if (unload) {
        while (!unload->isDone()) {
            SceneLoaderBase::ReportProgress(unload->progress() * 0.5f);
            co_await engine::WaitNextFrame();
        }
    }
    // Checked again because frames may have passed during the unload and another transition may
    // have taken over.
    if (!self->IsCurrent()) co_return;
    if (self->AskOffers(self->current_scene)) {
        // The ad shows over the empty scene.
        ServiceFade::SetAlpha(0.0f);
    }
}

engine::Routine TransitionViaEmpty::LoadAction() { return Load(Self<TransitionViaEmpty>()); }

engine::Routine TransitionViaEmpty::Load(std::shared_ptr<TransitionViaEmpty> self) {
    ServiceFade::SetAlpha(1.0f);
    if (self->handle_loadables) co_await engine::YieldValue(SceneLoaderBase::LoadResourcesAction());
    SceneLoaderBase::LogDebug("Load target scene: " + self->target_scene);
    const std::string requested = self->target_scene;
    auto loaded = std::make_shared<bool>(false);
    // A load progress of 0.4 reports 0.4 x 0.5 + 0.6 = 0.8, and from 0.8 on the report stays at 1.
    // The outcome comes back through the shared flag.
    co_await LoadTarget(self, engine::LoadSceneMode::Single, 0.5f, 0.6f, loaded);
    if (!*loaded) {
        self->EndWithoutScene(requested);
        co_return;
    }
    SceneLoaderBase::ReportProgress(1.0f);
    co_await WaitActiveAndComplete(self);
}

void TransitionViaEmpty::StopRoutines() {
    if (emptyAction_) CoroutineHandler::Stop(emptyAction_);
    TransitionHandler::StopRoutines();
}

}  // namespace Nuvik::SceneManagement
