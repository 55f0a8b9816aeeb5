#pragma once

#include <memory>

#include "engine/core/core.h"
#include "engine/scenes/template.h"

/// Spawns a touch effect: in every frame in which the primary pointer goes down it logs
/// "OnMouseButtonDown" and instantiates `effect` where the pointer is (through the main camera,
/// z = 0, no rotation).
class TapEffect : public engine::Behaviour {
public:
    /// The effect template (data field "effect": a resource path); nothing is spawned without one.
    std::shared_ptr<const engine::Template> effect;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Update() override;
};

/// A self-destroying effect object: on its first frame it schedules `Delete` after 2 s of game time.
class DestroyParticles : public engine::Behaviour {
public:
    /// Destroys its own object.
    void Delete();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;

private:
    engine::Routine DeleteLater(float seconds);
};
