#pragma once

#include <string>

#include "engine/scenes/scene_manager.h"

#include "framework/scenes/TransitionHandler.h"

namespace Nuvik::SceneManagement {

/// The normal transition: covers the screen, asks the offers, finishes the waiting loadables, loads
/// the target (single or additive), waits until it is active and uncovers the screen.
///
/// Progress: 0.01 when the load routine begins, the loadables pass's reports, then each frame while
/// the scene loads min(engine progress + 0.1, 1), then 1.
///
/// When neither the target nor the settings' first scene can be loaded, the transition reports 1,
/// logs an error and completes at once.
/// @warning An additive load completes only once something makes the loaded scene the active one.
class TransitionHandlerMain : public TransitionHandler {
public:
    TransitionHandlerMain(std::string scene, float duration,
                          engine::LoadSceneMode mode = engine::LoadSceneMode::Single);

    /// Single or additive scene load.
    engine::LoadSceneMode scene_load_mode = engine::LoadSceneMode::Single;

    /// Debug line "Prepare default transition"; fades to 1 over `fade_in_duration` in `fade_color`,
    /// then the covered step.
    void PrepareTransition() override;
    engine::Routine LoadAction() override;

private:
    /// The screen is covered: `OnScreenObscured`, then the offers for the active scene.
    void OnScreenCovered();
    static engine::Routine Load(std::shared_ptr<TransitionHandlerMain> self);
};

}  // namespace Nuvik::SceneManagement
