#pragma once

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace Nuvik {

/// Silences effects and voice lines in one call; music plays on.
class SoundEffectsController : public engine::Behaviour {
public:
    /// Every sound of the groups that are not music-like stops at once.
    static void StopAll();
    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Nuvik
