#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

/// Lookups of scene objects by name that also see inactive objects.
///
/// The search covers every loaded scene (the persistent one included) in hierarchy order; objects
/// waiting for destruction are skipped. Resource templates are data, not objects, so they are not
/// searched (load them with `engine::Template`).
class Helpers {
public:
    Helpers() = delete;

    /// The first component of type T whose object name equals `name` exactly, active or not; null
    /// when there is none.
    template <class T>
    static T* Find(std::string_view name) {
        for (T* c : engine::Object::FindObjectsOfType<T>(true)) {
            if (c->name() == name) return c;
        }
        return nullptr;
    }

    /// The first scene object named exactly `name`, active or not; null when there is none.
    static engine::GameObject* Find(std::string_view name);

    /// Every scene object whose name contains `name`, active or not, in hierarchy order; empty when
    /// none does.
    static std::vector<engine::GameObject*> FindAll(std::string_view name);

    /// Every scene object, active or not, in hierarchy order.
    static std::vector<engine::GameObject*> AllObjects();
};
