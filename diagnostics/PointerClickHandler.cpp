/*
 * Gathers handlers in `click`, raises them when the UI reports a pointer click, and enters the
 * component in the type registry under its name.
 */
#include "diagnostics/PointerClickHandler.h"

#include <utility>

#include "engine/core/type_registry.h"

using Handler = HiddenInformation::PointerClickHandler;

Handler* Handler::OnClick(engine::Action handler) {
    click += std::move(handler);
    return this;
}

void Handler::OnPointerClick(engine::PointerEventData&) {
    if (click) click.Invoke();
}

void Handler::Register(engine::TypeRegistry& registry) {
    registry.Register<PointerClickHandler>("HiddenInformation.PointerClickHandler");
}
