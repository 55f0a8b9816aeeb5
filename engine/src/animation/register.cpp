#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/textures/texture_assets.h"

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry& reg = TypeRegistry::Instance();
    reg.Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .EnumField("updateMode", &Animator::updateMode,
                   {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}})
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Method("SetTrigger", std::function<void(Animator&, const Json&)>(
                                  [](Animator& a, const Json& arg) { a.SetTrigger(detail::ArgumentAsString(arg)); }))
        .Method("ResetTrigger", std::function<void(Animator&, const Json&)>([](Animator& a, const Json& arg) {
                    a.ResetTrigger(detail::ArgumentAsString(arg));
                }))
        .Method("Play", std::function<void(Animator&, const Json&)>(
                            [](Animator& a, const Json& arg) { a.Play(detail::ArgumentAsString(arg)); }))
        .Method("Rebind", &Animator::Rebind);
    reg.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .EnumField("simulationSpace", &ParticleSystem::simulationSpace,
                   {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}})
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("sprite", &ParticleSystem::sprite)
        .Property<std::string>(
            "sortingLayerName", [](const ParticleSystem& r) { return r.sortingLayerName(); },
            [](ParticleSystem& r, std::string v) { r.SetSortingLayerName(v); })
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", std::function<void(ParticleSystem&, const Json&)>([](ParticleSystem& p, const Json& arg) {
                    p.Stop(!arg.is_null() && detail::ArgumentAsBool(arg));
                }))
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit)
        .Method("SetEmissionEnabled", &ParticleSystem::SetEmissionEnabled);
}

}  // namespace engine
