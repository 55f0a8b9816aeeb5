/*
 * Registers Animator and then ParticleSystem with the shared type registry, passing one function
 * to RegisterOnce as the entry point.
 */
#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"

namespace engine {

namespace {
void RegisterEachAnimationType(TypeRegistry& registry) {
    Animator::Register(registry);
    ParticleSystem::Register(registry);
}
}  // namespace

void RegisterAnimationTypes() { TypeRegistry::Instance().RegisterOnce(&RegisterEachAnimationType); }

}  // namespace engine
