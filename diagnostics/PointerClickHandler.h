#pragma once

#include "engine/core/object.h"
#include "engine/events/delegate.h"
#include "engine/events/guarded_event.h"
#include "engine/ui/event_data.h"

#include "diagnostics/HiddenInformation.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

/// A row of the waterfall inspector: raises `click` on a UI pointer click on its object (the object
/// needs a raycast target graphic). Registered as "HiddenInformation.PointerClickHandler".
/// @warning Main thread only.
class HiddenInformation::PointerClickHandler : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    /// Raised on every click; the same handler added twice runs twice.
    engine::GuardedEvent<> click;

    /// Adds `handler` to `click`; returns this component, so calls chain.
    PointerClickHandler* OnClick(engine::Action handler);

    /// Raises `click` when it has handlers.
    void OnPointerClick(engine::PointerEventData& eventData) override;

    static void Register(engine::TypeRegistry& registry);
};
