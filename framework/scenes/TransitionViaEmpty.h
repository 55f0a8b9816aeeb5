#pragma once

#include <string>

#include "engine/routines/routine.h"

#include "framework/scenes/TransitionHandler.h"

namespace Nuvik::SceneManagement {

/// A transition through an empty scene: once the screen is covered, the current scene is unloaded
/// into a new empty scene named "None", then the offers are asked (an ad they hold then shows over
/// the empty scene, the overlay cleared at once), then the target is loaded in single mode.
///
/// Progress: 0.01 once covered, unload progress x 0.5 while the current scene unloads, the loadables
/// pass's reports, min(load progress x 0.5 + 0.6, 1) while the target loads, then 1.
///
/// When neither the target nor the settings' first scene can be loaded, the transition reports 1,
/// logs an error and completes at once (the empty scene stays active).
class TransitionViaEmpty : public TransitionHandler {
public:
    /// Always built with the settings' duration.
    explicit TransitionViaEmpty(std::string scene);

    /// The scene being left.
    std::string current_scene;

    /// Debug line "Prepare transition via empty"; fades to 1 over `fade_in_duration` in `fade_color`,
    /// then the covered step.
    void PrepareTransition() override;
    engine::Routine LoadAction() override;

protected:
    void StopRoutines() override;

private:
    void OnScreenCovered();
    static engine::Routine UnloadToEmpty(std::shared_ptr<TransitionViaEmpty> self);
    static engine::Routine Load(std::shared_ptr<TransitionViaEmpty> self);

    engine::RoutineHandle emptyAction_;
};

}  // namespace Nuvik::SceneManagement
