#pragma once

namespace Nuvik {

/// Registers every framework component type that scenes and templates may name (utilities, the
/// screen layer, the scene loader's progress components). Idempotent; the app calls it at start-up,
/// before any content loads.
void RegisterFrameworkTypes();

}  // namespace Nuvik
