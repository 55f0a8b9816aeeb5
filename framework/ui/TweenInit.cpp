/*
 * Initialises the tweening library and makes tweens follow the game pause. `InitDefault` runs from
 * the start-up hook and subscribes `OnPause`, which fills `paused_tweens` on a pause and empties
 * it on the resume, so the list links the two calls.
 */
#include "framework/ui/TweenInit.h"

#include "engine/core/startup.h"
#include "engine/core/world.h"

#include "framework/core/AwakeStatic.h"
#include "framework/ui/PauseManager.h"

namespace Nuvik {

namespace {
// Each world is one run of the app: no tweens are held paused.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.TweenInit", [] { TweenInit::ResetForNewWorld(); });
}  // namespace

void TweenInit::InitDefault() {
    AwakeStatic::Done<TweenInit>();
    engine::TweenSettings settings;
    settings.recycleAllByDefault = false;
    settings.useSafeMode = true;
    settings.logBehaviour = engine::TweenLogBehaviour::Verbose;
    settings.tweenersCapacity = 200;
    settings.sequencesCapacity = 10;
    engine::Tweens::Init(settings);
    // Subscribed after `Init`, so a pause cannot reach the library through this handler before it
    // is set up.
    PauseManager::OnPause += SafeEvent<void(bool)>::Handler(&TweenInit::OnPause);
}

void TweenInit::OnPause(bool paused) {
    if (paused) {
        engine::Tweens::PauseAll();
        paused_tweens = engine::Tweens::PausedTweens();
        return;
    }
    if (!paused_tweens) return;
    const std::vector<engine::TweenHandle> list = std::move(*paused_tweens);
    // Emptied before any tween plays, so a list stored by a new pause during the loop would not be
    // wiped here.
    paused_tweens.reset();
    for (const auto& tween : list) tween->Play();
}

void TweenInit::Register(engine::TypeRegistry&) {
    engine::StartupHooks::Register("Nuvik.TweenInit.InitDefault", engine::StartupPhase::AfterFirstScene,
                                   &TweenInit::InitDefault);
}

}  // namespace Nuvik
