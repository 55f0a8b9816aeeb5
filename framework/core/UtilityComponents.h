#pragma once

#include <string>

#include "engine/core/object.h"

namespace Nuvik::Utility {

/// Destroys its own object `seconds` seconds of game time after `OnStart` is called (an editor-set
/// event calls it; no code does).
class DestroyWithDelay : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.Utility.DestroyWithDelay".
    static void Register(engine::TypeRegistry& registry);

    float seconds = 3.0f;

    void OnStart();
};

/// Marks an object of a template or scene as obsolete: on its first frame it logs the error
/// "Game object <name> on scene <active scene> are obsoleted: <comment>" and deactivates its object.
class ObsoletedPrefabComponent : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.Utility.ObsoletedPrefabComponent".
    static void Register(engine::TypeRegistry& registry);

    std::string comment;

protected:
    void Start() override;
};

}  // namespace Nuvik::Utility
