/*
 * Wires a toggle component once in `Awake`, so that value changes of the UI toggle on the same
 * object reach the derived type's `OnValueChanged`; without such a toggle, the wiring and
 * `SetToggle` do nothing.
 */
#include "framework/ui/ToggleButton.h"

#include "engine/animation/animator.h"
#include "engine/core/transform.h"

#include "framework/ui/PointerClick.h"

namespace Nuvik {

void ToggleButton::Awake() {
    rectTransform = gameObject().rectTransform();
    toggle = GetComponent<engine::Toggle>();
    if (toggle != nullptr) {
        toggle->onValueChanged.AddListener(engine::Delegate<void(bool)>(this, [this](bool v) { OnValueChanged(v); }));
    }
    // Animates while the game is paused.
    if (auto* animator = GetComponent<engine::Animator>())
        animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    if (center_pivot && rectTransform != nullptr) RectTransformUtils::CenterPivot(*rectTransform);
}

void ToggleButton::SetToggle(bool param) {
    // May lead back into `OnValueChanged` through the listener added in `Awake`.
    if (toggle != nullptr) toggle->SetIsOn(param);
}

}  // namespace Nuvik
