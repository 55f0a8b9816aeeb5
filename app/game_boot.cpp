#include "app/game_boot.h"

#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"

#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceFade.h"

void GameBoot::AfterFrame() {
    if (reached_) return;
    if (engine::SceneManager::GetActiveScene().name() == requested_) {
        reached_ = true;
        return;
    }
    if (done_) return;
    // The boot scene hands over to the first scene through the loader; wait for that to finish.
    if (Nuvik::SceneManagement::SceneLoaderBase::IsLoadingLevel()) return;
    // ... and for the screen to uncover, so the next change does not cut the fade short.
    if (Nuvik::ServiceFade::fadeJob) return;
    if (engine::SceneManager::GetActiveScene().name() == kBootScene) return;
    done_ = true;
    if (!engine::SceneManager::CanLoad(requested_)) {
        engine::Debug::LogError("No scene named \"" + requested_ + "\" in the build");
        return;
    }
    Nuvik::SceneManagement::SceneLoaderBase::SwitchToScene(requested_);
}
