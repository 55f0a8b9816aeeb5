#pragma once

#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

#include "framework/screen/IOrderedView.h"

namespace Nuvik {

/// A scene object that shows and hides itself as an ordered view.
///
/// When it is switched on by other code it joins the ordered view stack on top; when it is
/// switched off by other code (or destroyed) it leaves the stack. The stack switches it on and off
/// through `OnVisibilityChanged` without it leaving or joining again: an object the stack hides stays
/// in the stack and is shown again when the views above it leave.
/// @warning Main thread only.
class OrderedGameObject : public engine::Behaviour, public IOrderedView {
public:
    /// Describes the type to the type registry as "Nuvik.OrderedGameObject".
    static void Register(engine::TypeRegistry& registry);

    OrderedGameObject() = default;

    /// Raised after the stack showed the object.
    engine::UIEvent<> OnShown;
    /// Raised after the stack hid the object.
    engine::UIEvent<> OnHide;
    /// Set while the stack itself switches the object on or off, so that the enable and disable
    /// handlers this causes do not join or leave the stack.
    bool ignoreNext = false;

    /// Sets the object's active state to `visible`, then raises `OnShown` or `OnHide`.
    void OnVisibilityChanged(bool visible) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Nuvik
