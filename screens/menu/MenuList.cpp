/*
 * Turns one album page and guards its input. A turn fires the animator trigger and switches the
 * tap areas of the slots collected in Awake, while the turn's animation events switch the menu's
 * buttons through the shared MenuController. One trigger serves both directions and nothing here
 * records which way the page lies, so callers must alternate ButtonNextAction and
 * ButtonStartShowMe.
 */
#include "screens/menu/MenuList.h"

#include "engine/log/log.h"

#include "screens/menu/MenuController.h"
#include "screens/menu/MenuImageParams.h"

void MenuList::Awake() {
    anim = GetComponent<engine::Animator>();
    list_ImageParams.clear();
    // The list is a snapshot: a slot activated after this point is not in it, and its tap area is
    // not switched with the page.
    for (MenuImageParams* slot : GetComponentsInChildren<MenuImageParams>(false)) list_ImageParams.emplace_back(slot);
}

void MenuList::FireTrigger() {
    if (engine::Animator* a = anim.get()) {
        a->SetTrigger("Trigger");
    } else {
        engine::Debug::LogWarning("MenuList: page \"" + gameObject().name() + "\" has no animator to turn");
    }
}

void MenuList::ButtonNextAction() {
    FireTrigger();
    SetCollidersInteractable(false);
}

void MenuList::ButtonStartShowMe() {
    FireTrigger();
    SetCollidersInteractable(true);
}

void MenuList::SetCollidersInteractable(bool interactable) {
    for (const engine::Ref<MenuImageParams>& slot : list_ImageParams) {
        if (MenuImageParams* s = slot.get()) s->SetCollidersInteractable(interactable);
    }
}

void MenuList::OnAnimatorStartTurnPage() {
    if (MenuController* menu = MenuController::instance) menu->SetIteractableButtons(false);
}

void MenuList::OnAnimatorEndTurnPage() {
    if (MenuController* menu = MenuController::instance) menu->SetIteractableButtons(true);
}

void MenuList::Register(engine::TypeRegistry& registry) {
    registry.Register<MenuList>("MenuList")
        .Method("ButtonNextAction", &MenuList::ButtonNextAction)
        .Method("ButtonStartShowMe", &MenuList::ButtonStartShowMe)
        .Method("OnAnimatorStartTurnPage", &MenuList::OnAnimatorStartTurnPage)
        .Method("OnAnimatorEndTurnPage", &MenuList::OnAnimatorEndTurnPage)
        .Method("SetCollidersInteractable", &MenuList::SetCollidersInteractable);
}
