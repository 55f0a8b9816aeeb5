#pragma once

#include "engine/core/world.h"

namespace zp_tests {

/// Starts the app's next run in the middle of a test: a world is made and gone at once, so every
/// module's per-run reset runs (caches are dropped and read again, application and screen state go
/// back to their defaults) while the folders, the preferences in memory and the test's own world stay.
inline void StartNextRun() { engine::World next{engine::WorldConfig{}}; }

}  // namespace zp_tests
