/*
 * Settles who owns a touch by asking two sources in turn: the UI event system at the screen point,
 * then 2D physics at the world point. A UI control or a world button ends the search at once. A
 * plain UI object with a collider is only remembered, and answers if no button turns up. Nothing
 * checks that the two points belong together, so the caller must derive both from the same touch.
 */
#include "uikit/PointerInput.h"

#include "engine/ui/color_picker.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

#include "uikit/ButtonAnimation.h"
#include "uikit/ScrollBase.h"

namespace pointer_input {

namespace {

// A hit on a button's label resolves to the button above it. A disabled Selectable gives null, so
// the touch can pass on to a later hit.
engine::Selectable* SelectableAt(const engine::GameObject& go) {
    auto* selectable = go.GetComponentInParent<engine::Selectable>();
    return selectable != nullptr && selectable->isActiveAndEnabled() ? selectable : nullptr;
}

bool IsWorldButton(const engine::GameObject& go) {
    return go.GetComponent<ButtonAnimation>() != nullptr || go.GetComponent<ScrollItem>() != nullptr ||
           go.GetComponent<engine::Selectable>() != nullptr || go.GetComponent<engine::ColorPicker>() != nullptr;
}

}  // namespace

TouchTarget ControlUnderPointer(engine::Vector2 screen, engine::Vector2 world) {
    TouchTarget target;
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        engine::PointerEventData data(events);
        data.position = screen;
        std::vector<engine::RaycastResult> hits;
        events->RaycastAll(data, hits);
        for (const engine::RaycastResult& hit : hits) {
            const engine::GameObject* go = hit.gameObject.get();
            if (go == nullptr) continue;
            // Set before the control test, so it stays true even when a collider or the picture
            // ends up as the owner.
            target.overUi = true;
            if (engine::Selectable* selectable = SelectableAt(*go)) {
                target.owner = TouchOwner::UiControl;
                target.control = engine::Ref<engine::GameObject>(&selectable->gameObject());
                return target;
            }
        }
    }
    engine::GameObject* blocker = nullptr;
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(world)) {
        if (c == nullptr) continue;
        engine::GameObject& go = c->gameObject();
        if (IsWorldButton(go)) {
            target.owner = TouchOwner::WorldButton;
            target.control = engine::Ref<engine::GameObject>(&go);
            return target;
        }
        // Remembered, not returned: a button later in the list still outranks it.
        if (blocker == nullptr && go.rectTransform() != nullptr) blocker = &go;
    }
    if (blocker != nullptr) {
        target.owner = TouchOwner::Blocker;
        target.control = engine::Ref<engine::GameObject>(blocker);
    }
    return target;
}

}  // namespace pointer_input
