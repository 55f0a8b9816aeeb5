/*
 * Turns the Escape key into a press of one of two scene buttons, chosen at the moment of the press
 * from the animator's current state. OnEnable and OnDisable bracket the KeyListener subscription;
 * in between, OnKey passes Escape to OnBackKey, which asks isOpen for the target.
 */
#include "framework/ui/BackKeyButton.h"

#include "engine/core/type_registry.h"

#include "framework/ui/KeyListener.h"

namespace Nuvik {

bool BackKeyButton::isOpen() const {
    const engine::Animator* animator = dialog.get();
    return animator != nullptr && !openState.empty() && animator->GetCurrentAnimatorStateInfo(0).IsName(openState);
}

void BackKeyButton::OnBackKey() {
    engine::Button* target = isOpen() ? closeButton.get() : button.get();
    if (target != nullptr) target->Press();
}

void BackKeyButton::OnEnable() {
    KeyListener::AddKey(engine::KeyCode::Escape, KeyListener::Handler::Bind<&BackKeyButton::OnKey>(this));
}

void BackKeyButton::OnDisable() {
    // Binds the same method and object as OnEnable, which is how the listener finds the entry to
    // remove.
    KeyListener::RemoveOnKeyPressed(KeyListener::Handler::Bind<&BackKeyButton::OnKey>(this));
}

void BackKeyButton::OnKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) OnBackKey();
}

void BackKeyButton::Register(engine::TypeRegistry& registry) {
    registry.Register<BackKeyButton>("Nuvik.BackKeyButton")
        .Field("button", &BackKeyButton::button)
        .Field("closeButton", &BackKeyButton::closeButton)
        .Field("dialog", &BackKeyButton::dialog)
        .Field("openState", &BackKeyButton::openState)
        .Method("OnBackKey", &BackKeyButton::OnBackKey);
}

}  // namespace Nuvik
