#pragma once

/// Registers every painting component type that scenes and templates may name. Idempotent; the app
/// calls it at start-up, before any content loads.
void RegisterPaintingTypes();
