/*
 * Gathers the start-up registrations of the pause, tweens and back key in one call; the two hooks
 * are only stored here, under the same names as in their classes' own `Register`, and run later.
 */
#include "framework/ui/PauseRegistration.h"

#include "engine/core/startup.h"
#include "engine/core/type_registry.h"

#include "framework/scenes/SwitchBackToScene.h"
#include "framework/ui/PauseManager.h"
#include "framework/ui/TweenInit.h"

namespace Nuvik {

void RegisterPauseTypes() {
    engine::StartupHooks::Register("Nuvik.PauseManager.StaticAwake", engine::StartupPhase::AfterFirstScene,
                                   &PauseManager::StaticAwake);
    engine::StartupHooks::Register("Nuvik.TweenInit.InitDefault", engine::StartupPhase::AfterFirstScene,
                                   &TweenInit::InitDefault);
    SwitchBackToScene::Register(engine::TypeRegistry::Instance());
}

}  // namespace Nuvik
