/*
 * Walks the engine's transforms, inactive ones included, and hands out raw pointers to their
 * objects. Nothing is cached, so each call pays for a fresh scan.
 */
#include "uikit/Helpers.h"

engine::GameObject* Helpers::Find(std::string_view name) {
    for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true)) {
        if (t->gameObject().name() == name) return &t->gameObject();
    }
    return nullptr;
}

std::vector<engine::GameObject*> Helpers::FindAll(std::string_view name) {
    const std::vector<engine::GameObject*> all = AllObjects();
    // The first pass only counts, so a single reserve covers all matches; an empty `name` matches
    // every object.
    std::size_t count = 0;
    for (engine::GameObject* go : all) {
        if (go->name().find(name) != std::string::npos) ++count;
    }
    std::vector<engine::GameObject*> found;
    found.reserve(count);
    for (engine::GameObject* go : all) {
        if (go->name().find(name) != std::string::npos) found.push_back(go);
    }
    return found;
}

std::vector<engine::GameObject*> Helpers::AllObjects() {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true)) {
        out.push_back(&t->gameObject());
    }
    return out;
}
