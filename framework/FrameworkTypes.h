#pragma once

namespace Nuvik {

/// The framework's one registration entry: calls each class's own `Register` (component types that
/// scenes and templates name, start-up hooks, the scene loader's offer mark), each once per process
/// through `TypeRegistry::RegisterOnce`. Idempotent; the app calls it at start-up, before any content
/// loads.
void RegisterFrameworkTypes();

}  // namespace Nuvik
