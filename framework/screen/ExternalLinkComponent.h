#pragma once

#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

#include "framework/screen/IExternalLinkView.h"

namespace Nuvik {

/// A scene component that is a link out of the app on the ordered view stack: it joins the stack
/// (through `ExternalLinksManager`) while it is enabled, and raises `OnExternalLinkShow` or
/// `OnExternalLinkHide` as the stack shows or hides it. It never changes its own object's active
/// state: the events decide what showing and hiding mean.
/// @warning Main thread only.
class ExternalLinkComponent : public engine::Behaviour, public IExternalLinkView {
public:
    /// Describes the type to the type registry as "Nuvik.ExternalLinkComponent".
    static void Register(engine::TypeRegistry& registry);

    ExternalLinkComponent() = default;

    /// Set in the editor: a fixed part of its screen (order -1000) rather than a view on top.
    bool is_static = false;
    /// Raised when the stack hides the link.
    engine::UIEvent<> OnExternalLinkHide;
    /// Raised when the stack shows the link.
    engine::UIEvent<> OnExternalLinkShow;

    /// Adds the link to the stack (as enabling does), for UI events.
    void CreateLink();
    /// Removes the link from the stack (as disabling does), for UI events.
    void DestroyLink();

    /// `is_static`.
    bool IsStatic() const override { return is_static; }
    /// Raises `OnExternalLinkShow` when `param` is true, else `OnExternalLinkHide`.
    void Show(bool param) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Nuvik
