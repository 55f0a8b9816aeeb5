/*
 * Hands the registration functions of the three diagnostics classes to the type registry as one
 * batch.
 */
#include "diagnostics/DiagnosticsTypes.h"

#include "engine/core/type_registry.h"

#include "diagnostics/HiddenInformation.h"
#include "diagnostics/PointerClickHandler.h"
#include "diagnostics/TestHelper.h"

namespace {
void RegisterEachDiagnosticsType(engine::TypeRegistry& registry) {
    HiddenInformation::Register(registry);
    HiddenInformation::PointerClickHandler::Register(registry);
    HiddenInformation::TestHelper::Register(registry);
}
}  // namespace

// `RegisterOnce` gets the same function pointer on every call, which is what makes repeated calls
// harmless.
void RegisterDiagnosticsTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachDiagnosticsType); }
