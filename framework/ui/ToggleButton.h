#pragma once

#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace Nuvik {

/// The framework's base of toggle components: wires the UI toggle on the same object to
/// `OnValueChanged`. Derived types may replace the set-up (`Awake`) and call this one from theirs.
class ToggleButton : public engine::Behaviour {
public:
    /// The UI toggle on this object.
    engine::Toggle* toggle = nullptr;
    /// This object's rectangle.
    engine::RectTransform* rectTransform = nullptr;
    /// Moves the pivot to the centre (without moving the rectangle) on creation.
    bool center_pivot = true;

    /// Sets the toggle's state; a change raises its change notification like a user change.
    void SetToggle(bool param);

protected:
    /// Takes the rectangle and the toggle, listens to the toggle's changes, switches an animator on the
    /// object to unscaled time and centres the pivot when asked.
    void Awake() override;
    virtual void OnValueChanged(bool val) = 0;
};

}  // namespace Nuvik
