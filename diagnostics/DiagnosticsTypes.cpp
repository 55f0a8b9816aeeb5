#include "diagnostics/DiagnosticsTypes.h"

#include "engine/core/type_registry.h"

namespace {
void RegisterEachDiagnosticsType(engine::TypeRegistry& registry) { (void)registry; }
}  // namespace

void RegisterDiagnosticsTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachDiagnosticsType); }
