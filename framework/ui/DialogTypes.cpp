/*
 * Gives the type registry one function that registers the dialog and click types in turn; passing
 * the same function pointer on every call lets RegisterOnce recognise a repeat.
 */
#include "framework/ui/DialogTypes.h"

#include "engine/core/type_registry.h"

#include "framework/ui/BackKeyButton.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/WarningPanel.h"

namespace Nuvik {

namespace {
void RegisterEachDialogType(engine::TypeRegistry& registry) {
    BackKeyButton::Register(registry);
    DialoguePanel::Register(registry);
    RegisterClickComponents(registry);
    WarningPanel::Register(registry);
}
}  // namespace

void RegisterDialogTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachDialogType); }

}  // namespace Nuvik
