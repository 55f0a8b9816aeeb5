/*
 * Two small components that act on their own game object: one schedules its destruction, the other
 * logs an error and then deactivates it. Their Register functions bind names to members, so that
 * data can fill the fields.
 */
#include "framework/core/UtilityComponents.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"

namespace Nuvik::Utility {

void DestroyWithDelay::OnStart() { engine::Object::Destroy(&gameObject(), seconds); }

void ObsoletedPrefabComponent::Start() {
    engine::Debug::LogError("Game object " + gameObject().name() + " on scene " +
                            engine::SceneManager::GetActiveScene().name() + " are obsoleted: " + comment);
    gameObject().SetActive(false);
}

void DestroyWithDelay::Register(engine::TypeRegistry& registry) {
    // OnStart is registered by name because an event set in the editor has to find it.
    registry.Register<DestroyWithDelay>("Nuvik.Utility.DestroyWithDelay")
        .Field("seconds", &DestroyWithDelay::seconds)
        .Method("OnStart", &DestroyWithDelay::OnStart);
}

void ObsoletedPrefabComponent::Register(engine::TypeRegistry& registry) {
    registry.Register<ObsoletedPrefabComponent>("Nuvik.Utility.ObsoletedPrefabComponent")
        .Field("comment", &ObsoletedPrefabComponent::comment);
}

}  // namespace Nuvik::Utility
