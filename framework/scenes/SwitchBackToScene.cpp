/*
 * Ties the Escape key to a scene switch for as long as the component is enabled.
 */
#include "framework/scenes/SwitchBackToScene.h"

#include "engine/scenes/scene_manager.h"

#include "framework/scenes/SceneLoader.h"
#include "framework/ui/KeyListener.h"

namespace {
using KeyHandler = Nuvik::KeyListener::Handler;
}  // namespace

void SwitchBackToScene::Register(engine::TypeRegistry& registry) {
    registry.Register<SwitchBackToScene>("SwitchBackToScene")
        .Field("sceneName", &SwitchBackToScene::sceneName)
        .EnumField("target_scene", &SwitchBackToScene::target_scene);
}

void SwitchBackToScene::OnEnable() {
    Nuvik::KeyListener::AddKey(engine::KeyCode::Escape, KeyHandler::Bind<&SwitchBackToScene::OnKeyPressed>(this));
}

void SwitchBackToScene::OnDisable() {
    // The handler is rebuilt from the same method and object as in OnEnable; the two must match,
    // or the subscription would outlast the component's enabled time.
    Nuvik::KeyListener::OnKeyPressed -= KeyHandler::Bind<&SwitchBackToScene::OnKeyPressed>(this);
}

void SwitchBackToScene::OnKeyPressed(engine::KeyCode key) {
    if (key != engine::KeyCode::Escape) return;
    // A set name wins over the enum value and goes to the loader base as text, so it can name a
    // scene that Scenes does not list.
    if (sceneName.empty()) {
        (void)SceneLoader::SwitchToScene(target_scene, -1.0f, engine::LoadSceneMode::Single);
    } else {
        (void)Nuvik::SceneManagement::SceneLoaderBase::SwitchToScene(sceneName, -1.0f, engine::LoadSceneMode::Single);
    }
}
