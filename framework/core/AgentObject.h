#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/scenes/template.h"

#include "framework/core/ServiceContainer.h"

namespace Nuvik {

namespace detail {
/// The full name of a type with its namespaces ("Nuvik::KeyListener").
std::string FullTypeName(const std::type_info& type);
/// Logs "<full name>: Prefab not found to path <path>" as a warning.
void LogPrefabNotFound(const std::type_info& type, const std::string& path);
/// The service container guard of AgentObject::Destroy.
void DestroyGuarded(engine::Object* obj, float delay);
}  // namespace detail

/// Base of the framework's single-instance service components. `T` is the concrete service, derived
/// from `AgentObject<T>`.
///
/// Single instance: on creation (`Awake`) of any T component, however it came to exist (added by
/// `CheckAgent`, instanced from a template, or placed in a scene), the component claims `agent`; when
/// `agent` is already set, the new component destroys itself (the component only, not its object)
/// and the existing instance stays. When the `agent` component is destroyed, `agent` becomes null.
///
/// Subclasses that override `Awake` call `AgentObject<T>::Awake()` first, or test `ClaimAgent()` and
/// stop when it returned false; subclasses that override `OnDestroy` call `AgentObject<T>::OnDestroy()`.
/// @warning Main thread only.
template <class T>
class AgentObject : public engine::Behaviour {
public:
    using engine::Object::Destroy;

    /// The current instance of T, or null.
    static inline T* agent = nullptr;

    /// When there is no instance, adds a new T to the service container (it claims `agent` in its
    /// Awake).
    static void CheckAgent() {
        if (Alive()) return;
        ServiceContainer::AddComponent<T>();
    }

    /// True when an instance exists. Otherwise loads the resource template at `templatePath`: when
    /// there is none, logs the warning "<full name of T>: Prefab not found to path <path>" and returns
    /// false; else instantiates it under the service container and returns true.
    static bool CheckAgent(const std::string& templatePath) {
        if (Alive()) return true;
        auto original = engine::Template::Load(templatePath);
        if (!original) {
            detail::LogPrefabNotFound(typeid(T), templatePath);
            return false;
        }
        ServiceContainer::Instantiate(*original);
        return true;
    }

    /// As the template form of CheckAgent, but instantiates on the service canvas
    /// (`ServiceContainer::InstantiateUI(template, add_beginning)`).
    static bool CheckUIAgent(const std::string& templatePath, bool add_beginning) {
        if (Alive()) return true;
        auto original = engine::Template::Load(templatePath);
        if (!original) {
            detail::LogPrefabNotFound(typeid(T), templatePath);
            return false;
        }
        ServiceContainer::InstantiateUI(*original, add_beginning);
        return true;
    }

    /// Destroys `obj` after `delay` seconds, except the service container itself: asking for that logs
    /// the error "It is impossible to destroy a service container!" and destroys nothing.
    static void Destroy(engine::Object* obj, float delay = 0) { detail::DestroyGuarded(obj, delay); }

    /// The truth test services use on `agent`: true when the reference is not null.
    static bool IsPresent(const T* reference) { return reference != nullptr; }

protected:
    AgentObject() = default;

    /// Claims the single instance (see the class comment) or destroys this component.
    void Awake() override { ClaimAgent(); }

    /// Makes this component `agent`, unless another instance holds it: then this component destroys
    /// itself and the result is false.
    bool ClaimAgent() {
        T* self = static_cast<T*>(this);
        if (Alive() && agent != self) {
            engine::Object::Destroy(static_cast<engine::Object*>(this));
            return false;
        }
        agent = self;
        alive_ = engine::Ref<T>(self);
        return true;
    }

    /// Releases `agent` when this component is it.
    void OnDestroy() override {
        if (agent == static_cast<T*>(this)) {
            agent = nullptr;
            alive_.Reset();
        }
    }

private:
    /// Whether `agent` is set and its component still lives in the current world. An instance of an
    /// earlier world (gone without its OnDestroy) is forgotten.
    static bool Alive() {
        if (agent == nullptr) return false;
        if (alive_.get() == agent) return true;
        agent = nullptr;
        alive_.Reset();
        return false;
    }

    static inline engine::Ref<T> alive_;
};

}  // namespace Nuvik
