/*
 * Plays a full cover and uncover of the screen while the current scene stays loaded. The fade
 * started by PrepareTransition calls OnScreenCovered when it ends; from there either an ad is
 * shown or ContinueLoad starts the load routine, which only finishes waiting resources. The
 * callback and the routine each hold a shared pointer, so the transition lives until they are
 * done.
 */
#include "framework/scenes/SimulationTransitionHandler.h"

#include <exception>
#include <memory>
#include <utility>

#include "framework/core/Utils.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceFade.h"

namespace Nuvik::SceneManagement {

SimulationTransitionHandler::SimulationTransitionHandler(engine::Action screen_changed_, engine::Action show_ads_,
                                                         float duration)
    : TransitionHandler(SceneLoaderBase::transition_simulation, duration),
      show_ads(std::move(show_ads_)),
      screen_changed(std::move(screen_changed_)) {
    visible_loading_ui = false;
    handle_loadables = true;
    fade_color = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

void SimulationTransitionHandler::PrepareTransition() {
    SceneLoaderBase::LogDebug("Prepare simulation transition without change scene");
    auto self = Self<SimulationTransitionHandler>();
    ServiceFade::FadeScreen(1.0f, fade_in_duration, engine::Action(self.get(), [self] { self->OnScreenCovered(); }),
                            fade_color);
}

void SimulationTransitionHandler::OnScreenCovered() {
    // The fade can end after the transition was stopped; going on would raise the event and show
    // an ad for a transition that is already over.
    if (!IsCurrent()) return;
    ScreenObscured();
    if (show_ads) {
        try {
            show_ads();
            return;  // an ad-closed event continues
        } catch (...) {
            Utils::LogException(std::current_exception(), std::string(SceneLoaderBase::log_tag) + "Show Ads");
        }
    }
    ContinueLoad();
}

engine::Routine SimulationTransitionHandler::LoadAction() { return Load(Self<SimulationTransitionHandler>()); }

engine::Routine SimulationTransitionHandler::Load(std::shared_ptr<SimulationTransitionHandler> self) {
    // With nothing waiting there is no suspension, so the routine runs to its end inside the
    // ContinueLoad call that started it.
    if (self->handle_loadables && SceneLoaderBase::IsResourcesAreWaiting()) {
        if (self->visible_loading_ui) ServiceFade::ShowLoadingUI();
        co_await engine::YieldValue(SceneLoaderBase::LoadResourcesAction());
    }
    // Completion comes before the callback, so screen_changed runs when this transition is already
    // unregistered and an exception from it cannot leave the screen covered.
    self->Complete();
    if (self->screen_changed) {
        try {
            self->screen_changed();
        } catch (...) {
            Utils::LogException(std::current_exception(), std::string(SceneLoaderBase::log_tag) + "On Screen Changed");
        }
    }
}

}  // namespace Nuvik::SceneManagement
