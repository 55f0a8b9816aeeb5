/*
 * Gives the engine's type registry one function that goes through the UI kit's component types and
 * lets each one register itself.
 */
#include "uikit/UikitTypes.h"

#include "engine/core/type_registry.h"

#include "uikit/ButtonAnimation.h"
#include "uikit/PanelAlign.h"
#include "uikit/ScrollBase.h"
#include "uikit/StaticParams.h"

namespace {
void RegisterEachUikitType(engine::TypeRegistry& registry) {
    StaticParams::Register(registry);
    PanelAlign::Register(registry);
    ScrollBase::Register(registry);
    ScrollItem::Register(registry);
    SmoothScroll::Register(registry);
    ButtonAnimation::Register(registry);
    ButtonPanel::Register(registry);
    MainPanelCheckmark::Register(registry);
}
}  // namespace

// Passes the function itself and does not call it, leaving RegisterOnce to run it.
void RegisterUikitTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachUikitType); }
