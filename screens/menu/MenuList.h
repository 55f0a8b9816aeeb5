#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"

class MenuImageParams;

/// One album page: its picture slots and its page-turn animator. The trigger "Trigger" turns the page
/// to the left, and fired again turns it back; the turn's animation events call
/// `OnAnimatorStartTurnPage` and `OnAnimatorEndTurnPage`, which keep Prev and Next from being pressed
/// while the page moves.
/// @warning Main thread only.
class MenuList : public engine::Behaviour {
public:
    /// The page's slots: every active descendant with a `MenuImageParams`, in hierarchy order.
    std::vector<engine::Ref<MenuImageParams>> list_ImageParams;
    /// The page's animator (null when the page has none).
    engine::Ref<engine::Animator> anim;

    /// Turns the page to the left; its pictures stop being tappable.
    void ButtonNextAction();
    /// Turns the page back to the right; its pictures become tappable.
    void ButtonStartShowMe();
    /// Switches the tap areas of all the page's slots.
    void SetCollidersInteractable(bool interactable);
    /// Animation events of the page turn: Prev and Next off while it runs, on again at its end.
    void OnAnimatorStartTurnPage();
    void OnAnimatorEndTurnPage();

    /// Registers "MenuList" with the methods above.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;

private:
    void FireTrigger();
};
