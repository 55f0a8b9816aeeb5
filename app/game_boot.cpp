#include "app/game_boot.h"

#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"

void RegisterGameTypes() {}

void GameBoot::AfterFrame() {
    if (done_ || requested_.empty()) return;
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    if (active.name() == kBootScene) return;
    done_ = true;
    if (!engine::SceneManager::CanLoad(requested_)) {
        engine::Debug::LogError("No scene named \"" + requested_ + "\" in the build");
        return;
    }
    engine::SceneManager::LoadScene(requested_);
}
