#pragma once

#include "engine/events/delegate.h"
#include "engine/routines/routine.h"

#include "framework/scenes/TransitionHandler.h"

namespace Nuvik::SceneManagement {

/// A transition without a scene change: the screen fades out (opaque black by default) and in again.
/// Once covered it raises `OnScreenObscured`; with `show_ads` set it calls that and waits for an
/// ad-closed event, otherwise it goes on at once; it finishes waiting loadables (showing the loading
/// elements when `visible_loading_ui`), uncovers the screen, then calls `screen_changed` (an
/// exception there is logged with the prefix "SceneLoader ► On Screen Changed").
///
/// An exception from `show_ads` is logged with the prefix "SceneLoader ► Show Ads" and the
/// transition goes on at once, since no ad will close.
class SimulationTransitionHandler : public TransitionHandler {
public:
    /// Target "Simulation-Scene", `visible_loading_ui` false, `handle_loadables` true, fade colour
    /// opaque black (0, 0, 0, 1).
    SimulationTransitionHandler(engine::Action screen_changed_, engine::Action show_ads_, float duration);

    /// Runs once the screen is covered; the transition then waits for an ad-closed event. Or null.
    engine::Action show_ads;
    /// Runs after the screen has begun to uncover. Or null.
    engine::Action screen_changed;

    /// Debug line "Prepare simulation transition without change scene"; fades to 1 over
    /// `fade_in_duration` in `fade_color`, then the covered step.
    void PrepareTransition() override;
    engine::Routine LoadAction() override;

private:
    void OnScreenCovered();
    static engine::Routine Load(std::shared_ptr<SimulationTransitionHandler> self);
};

}  // namespace Nuvik::SceneManagement
