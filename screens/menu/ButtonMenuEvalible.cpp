/*
 * Start gathers each listed object's box collider into a second list that runs in step with
 * `buttons`, and EnableButtons later works from both, so a collider or object added after Start
 * has no entry in the collider list.
 */
#include "screens/menu/ButtonMenuEvalible.h"

void ButtonMenuEvalible::Start() {
    buttonsCollider.clear();
    for (const engine::Ref<engine::GameObject>& button : buttons) {
        engine::GameObject* go = button.get();
        // An object that is gone or has no box collider still adds an empty entry, which keeps
        // index i of both lists on the same object.
        buttonsCollider.emplace_back(go != nullptr ? go->GetComponent<engine::BoxCollider2D>() : nullptr);
    }
}

void ButtonMenuEvalible::EnableButtons(bool active) {
    for (const engine::Ref<engine::GameObject>& button : buttons) {
        if (engine::GameObject* go = button.get()) go->SetActive(active);
    }
    for (const engine::Ref<engine::BoxCollider2D>& collider : buttonsCollider) {
        if (engine::BoxCollider2D* c = collider.get()) c->SetEnabled(false);
    }
}

void ButtonMenuEvalible::SetScale() {
    for (const engine::Ref<engine::GameObject>& button : buttons) {
        if (engine::GameObject* go = button.get()) go->transform().SetLocalScale(scale);
    }
}

void ButtonMenuEvalible::Register(engine::TypeRegistry& registry) {
    registry.Register<ButtonMenuEvalible>("ButtonMenuEvalible")
        .Field("buttons", &ButtonMenuEvalible::buttons)
        .Field("scale", &ButtonMenuEvalible::scale)
        .Method("EnableButtons", &ButtonMenuEvalible::EnableButtons)
        .Method("SetScale", &ButtonMenuEvalible::SetScale);
}
