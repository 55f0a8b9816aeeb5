#include "framework/scenes/SwitchBackToScene.h"

#include <utility>
#include <vector>

#include "framework/scenes/SceneLoader.h"
#include "framework/ui/KeyListener.h"

namespace {
using KeyHandler = Nuvik::KeyListener::Handler;
}  // namespace

void SwitchBackToScene::Register(engine::TypeRegistry& registry) {
    std::vector<std::pair<std::string, Scenes>> names;
    for (Scenes s : engine::EnumNames<Scenes>::Values()) names.emplace_back(engine::EnumNames<Scenes>::ToString(s), s);
    registry.Register<SwitchBackToScene>("SwitchBackToScene")
        .Field("sceneName", &SwitchBackToScene::sceneName)
        .EnumField("target_scene", &SwitchBackToScene::target_scene, std::move(names));
}

void SwitchBackToScene::OnEnable() {
    Nuvik::KeyListener::AddKey(engine::KeyCode::Escape, KeyHandler::Bind<&SwitchBackToScene::OnKeyPressed>(this));
}

void SwitchBackToScene::OnDisable() {
    Nuvik::KeyListener::OnKeyPressed -= KeyHandler::Bind<&SwitchBackToScene::OnKeyPressed>(this);
}

void SwitchBackToScene::OnKeyPressed(engine::KeyCode key) {
    if (key != engine::KeyCode::Escape) return;
    if (sceneName.empty()) {
        (void)SceneLoader::SwitchToScene(target_scene, -1.0f, engine::LoadSceneMode::Single);
    } else {
        (void)Nuvik::SceneManagement::SceneLoaderBase::SwitchToScene(sceneName, -1.0f, engine::LoadSceneMode::Single);
    }
}
