#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/input/key_code.h"
#include "engine/ui/selectable.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Nuvik {

/// Gives the back key (key code 27, `KeyListener`) to a question that a scene makes of its own: while
/// enabled, a press clicks `button` (the one that asks the question); while the question is open (the
/// animator `dialog` plays the state `openState`) it clicks `closeButton` instead, so a second press
/// closes what the first opened. A button that is missing, inactive or not interactable is not
/// clicked; without `dialog` the question never counts as open.
/// @warning Main thread only.
class BackKeyButton : public engine::Behaviour {
public:
    /// Clicked on the back key while the question is closed (scene).
    engine::Ref<engine::Button> button;
    /// Clicked on the back key while the question is open (scene).
    engine::Ref<engine::Button> closeButton;
    /// The question's animator (scene).
    engine::Ref<engine::Animator> dialog;
    /// The state `dialog` plays while the question is open (scene).
    std::string openState;

    /// Whether the question is open.
    bool isOpen() const;
    /// What the back key does: clicks `closeButton` while the question is open, else `button`.
    void OnBackKey();

    /// Registers "Nuvik.BackKeyButton" with its four fields.
    static void Register(engine::TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnKey(engine::KeyCode key);
};

}  // namespace Nuvik
