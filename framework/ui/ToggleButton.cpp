#include "framework/ui/ToggleButton.h"

#include "engine/core/transform.h"

#include "framework/ui/PointerClick.h"

namespace Nuvik {

void ToggleButton::Awake() {
    rectTransform = gameObject().rectTransform();
    toggle = GetComponent<engine::Toggle>();
    if (toggle != nullptr) {
        toggle->onValueChanged.AddListener(engine::Delegate<void(bool)>(this, [this](bool v) { OnValueChanged(v); }));
    }
    if (center_pivot && rectTransform != nullptr) RectTransformUtils::CenterPivot(*rectTransform);
}

void ToggleButton::SetToggle(bool param) {
    if (toggle != nullptr) toggle->SetIsOn(param);
}

}  // namespace Nuvik
