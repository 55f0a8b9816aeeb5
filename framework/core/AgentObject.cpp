/*
 * Holds the parts of AgentObject that do not depend on its type parameter: readable type names for
 * log messages, and the check that keeps the service container from being destroyed.
 */
#include "framework/core/AgentObject.h"

#include <cstdlib>

#include <cxxabi.h>

namespace Nuvik::detail {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer releases it with free; on
    // failure the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Written the way the app's own names are: "Nuvik.KeyListener".
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            // Skips the second colon, so each "::" becomes a single dot.
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

void LogPrefabNotFound(const std::type_info& type, const std::string& path) {
    engine::Debug::LogWarning(FullTypeName(type) + ": Prefab not found to path " + path);
}

void DestroyGuarded(engine::Object* obj, float delay) {
    // Only the container's game object is refused; a component attached to it passes through and
    // is destroyed.
    if (auto* go = dynamic_cast<engine::GameObject*>(obj)) {
        if (go == ServiceContainer::gameObject()) {
            engine::Debug::LogError("It is impossible to destroy a service container!");
            return;
        }
    }
    engine::Object::Destroy(obj, delay);
}

}  // namespace Nuvik::detail
