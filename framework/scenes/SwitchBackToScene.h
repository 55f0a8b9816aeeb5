#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/input/key_code.h"

#include "framework/scenes/Scenes.h"

/// Switches scenes on the back key: while enabled it listens to the key listener's back key (key code
/// 27, `Nuvik::KeyListener`); on a press it switches to `sceneName` when that is set, otherwise to
/// `target_scene`, with the settings' fade duration, as a single-scene load.
class SwitchBackToScene : public engine::Behaviour {
public:
    /// The scene to switch to by name; empty: `target_scene`.  // SceneNameAttribute
    std::string sceneName;
    /// The scene to switch to when `sceneName` is empty.
    Scenes target_scene = Scenes::None;

    /// Registers "SwitchBackToScene" with its fields `sceneName` and `target_scene` (by value name).
    static void Register(engine::TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnKeyPressed(engine::KeyCode key);
};
