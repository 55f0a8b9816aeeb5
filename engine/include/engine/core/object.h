#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/fwd.h"
#include "engine/core/ref.h"
#include "engine/events/delegate.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"

namespace engine {

/// Which transform a new game object gets.
enum class TransformKind {
    Plain,  ///< a `Transform`
    Rect,   ///< a `RectTransform` (UI objects)
};

/// Base of everything the world owns and hands out by handle: game objects and components.
///
/// Lifetime: the world owns every object; code holds raw pointers only for the moment and `Ref<T>`
/// across frames. `Destroy` is deferred (see World for the flush point); `DestroyImmediate` is for
/// tools and tests.
/// @warning Main thread only. Creating or destroying objects from another thread throws
/// InvalidOperationException.
class Object : public LifeTracked {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    /// The object's name (a component answers its game object's name).
    virtual const std::string& name() const { return name_; }
    /// Renames the object (a component renames its game object).
    virtual void SetName(std::string name) { name_ = std::move(name); }

    /// A number unique to this object for the whole process (never reused).
    int GetInstanceID() const { return instanceId_; }
    /// Registry identity (what `Ref` holds).
    ObjectId id() const { return id_; }
    /// True from the moment `Destroy` (without delay, or once its delay has run out) was asked until
    /// the object is freed at the destroy flush. Pending objects get no more per-frame calls.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    /// Asks to destroy `obj` (a game object with its children and components, or one component)
    /// after `delay` seconds of game time (0: at this frame's destroy flush). Null does nothing; asking
    /// twice keeps the earliest time; a request made during the flush is served at the next flush.
    /// Destroying an object's Transform is refused with a logged error.
    static void Destroy(Object* obj, float delay = 0.0f);
    static void Destroy(Object& obj, float delay = 0.0f) { Destroy(&obj, delay); }
    template <class T>
    static void Destroy(const Ref<T>& ref, float delay = 0.0f) {
        Destroy(static_cast<Object*>(ref.get()), delay);
    }
    /// Destroys `obj` now, running its disable and destroy calls (tools and tests only).
    /// @warning Never from inside one of `obj`'s own calls: the memory is freed before returning.
    static void DestroyImmediate(Object* obj);

    /// Keeps the root of `target`'s hierarchy across single scene loads (moves it to the persistent
    /// scene "DontDestroyOnLoad"). A component means its game object.
    static void DontDestroyOnLoad(Object* target);

    /// Copies a game object with its children and components (registered component types copy
    /// through their field binder; see TypeRegistry). The copy is named `<name>(Clone)`. With a
    /// parent, `worldPositionStays` false keeps the original's local placement under the new parent,
    /// true keeps its world placement. References inside the copied tree point into the copy;
    /// references to outside objects are kept.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
    /// Builds an instance of a template (a resource data file); named `<template root name>(Clone)`.
    static GameObject* Instantiate(const Template& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
    /// Copies the component's game object and returns the matching component of the copy.
    template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
    static T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false);

    /// The first component of type T on an active game object (or any, with `includeInactive`),
    /// in hierarchy order over the loaded scenes; null when none. Pending-destroy ones are skipped.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    /// Every such component, in hierarchy order.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    Object();

private:
    friend class World;
    friend class GameObject;
    friend class Component;
    friend ObjectId detail::IdOf(const Object& obj) noexcept;

    static std::vector<Component*> AllComponents(bool includeInactive);
    void EndLifeNow() { EndLife(); }

    std::string name_;
    ObjectId id_;
    int instanceId_ = 0;
    bool pendingDestroy_ = false;
};

/// A component: a piece of behaviour or data on a game object.
///
/// Lifecycle calls (protected virtuals with empty defaults; the world calls them, game code never
/// does), in this order:
/// - `Awake`: once, when the component first exists on an object that is active in the hierarchy
///   (at `AddComponent`, or when its object is first activated). Objects built from a scene or
///   template file get their `Awake` only after the whole file is built and its references are
///   resolved, in pre-order (parents before children, components in the order they were added):
///   for each component `Awake`, then `OnEnable` when it is enabled, then the next component.
/// - `OnEnable` / `OnDisable`: each time "enabled and active in the hierarchy" turns on / off.
///   Deactivating an object calls `OnDisable` children first. `OnEnable` never runs before `Awake`.
/// - `Start`: once, in the first frame step after the component was created (even when it was
///   created during a frame), just before the frame's fixed steps, for components that are
///   enabled and active then (else at the first step when they are). A component created during a
///   `Start` call gets its own `Start` in the next frame. `Start` always precedes the first
///   `FixedUpdate`, `Update`, `LateUpdate` and `OnGUI`.
/// - `FixedUpdate` (per fixed step), `Update`, `LateUpdate`, `OnGUI` (once per frame each, see
///   World::Step), for started, enabled, active, not pending-destroy components, in creation order.
/// - `OnDestroy`: once, at destruction, after `OnDisable`, children before parents; only for
///   components that had their `Awake`.
/// A type may give itself an execution order (`executionOrder()`, 0 for ordinary components): among
/// the components of one scene or template file, types of a lower order get their `Awake` (with
/// `OnEnable`) first, and every `Start` and per-frame pass runs lower orders first; equal orders keep
/// the order described above.
/// Every call is guarded: an exception is logged (with the object path and component type) and the
/// frame goes on with the next call.
class Component : public Object {
public:
    /// The game object this component is on.
    /// @warning Valid while the component lives; a component not made by AddComponent has none.
    GameObject& gameObject() const { return *gameObject_; }
    /// Its game object's transform.
    Transform& transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    /// Its registered type name (see TypeRegistry), or the short C++ type name when unregistered.
    std::string TypeName() const;
    /// Whether the component counts as enabled by its own flag (always true for plain components).
    virtual bool IsEnabledFlag() const { return true; }

    /// Hierarchy path and type, for messages: "Canvas/Panel (Image)".
    std::string DebugName() const;

    /// The type's place among the lifecycle calls (lower first; see the class comment). Read once,
    /// when the component is added; a type overrides it with a constant.
    virtual int executionOrder() const { return 0; }

protected:
    /// Picks up the game object being given this component by AddComponent (so field initialisers may
    /// already use `gameObject()`).
    Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// After this object's parent changed (also when an ancestor's did not).
    virtual void OnTransformParentChanged() {}
    /// After a child was added to or removed from this object's transform, or children reordered.
    virtual void OnTransformChildrenChanged() {}

    /// Re-evaluates enable state after the own flag changed (Behaviour uses it).
    void RefreshEnabledState();

private:
    friend class World;
    friend class GameObject;
    friend class Transform;

    /// Where the component is in its life; it only moves forward.
    enum class LifeState : std::uint8_t {
        Created,    ///< made; Awake did not run yet (its object was never active)
        Awake,      ///< Awake ran; Start did not yet
        Started,    ///< Start ran
        Destroyed,  ///< torn down (callbacks done), memory about to be freed
    };

    bool isAwake() const { return life_ == LifeState::Awake || life_ == LifeState::Started; }
    bool isStarted() const { return life_ == LifeState::Started; }
    bool isDestroyed() const { return life_ == LifeState::Destroyed; }

    GameObject* gameObject_ = nullptr;
    LifeState life_ = LifeState::Created;
    bool enabledState_ = false;  // OnEnable ran and OnDisable did not since
    int order_ = 0;              // executionOrder(), read when added
};

/// A component with an `enabled` flag and routines. This is the base of game scripts and of engine
/// components that can be switched off (images, buttons, ...). `OnEnable`/`OnDisable` follow
/// `enabled() && gameObject().activeInHierarchy()`.
///
/// Routines: `StartCoroutine` hands the routine to the world's RoutineRunner with this component as
/// owner. Destroying the component or deactivating its game object stops all its routines;
/// `SetEnabled(false)` does not. Starting a routine on an object that is inactive in the hierarchy
/// is refused with a logged error and returns an empty handle.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    /// Switches the component on or off (OnEnable / OnDisable follow at once when its object is active).
    void SetEnabled(bool value);
    bool IsEnabledFlag() const override { return enabled_; }
    /// Enabled and active in the hierarchy.
    bool isActiveAndEnabled() const;

    RoutineHandle StartCoroutine(Routine routine, std::string name = {});
    RoutineHandle StartCoroutine(std::shared_ptr<Enumerator> routine, std::string name = {});
    void StopCoroutine(RoutineHandle handle);
    void StopCoroutine(const Enumerator* routine);
    void StopAllCoroutines();
    /// The key this component's routines are filed under in the runner.
    RoutineOwner RoutineOwnerKey() const { return id().Packed(); }

    /// Adds what every registered behaviour type shares (the "SetEnabled" method); a type's
    /// `Register` calls it with `t.Base<Behaviour>()`.
    static void RegisterFields(TypeBuilder<Behaviour> type);

private:
    bool enabled_ = true;
};

/// An object in a scene: a name, an active flag, a transform (parent, children in sibling order) and
/// components in the order they were added (the transform is the first).
/// Made with `Create`/`CreateUI` (in the active scene, at the root) or from scene and template files.
class GameObject final : public Object {
public:
    ~GameObject() override;

    /// A new active object with a plain Transform at the root of the active scene.
    static GameObject* Create(std::string name = "New Game Object");
    /// A new active object with a RectTransform (a UI object).
    static GameObject* CreateUI(std::string name = "New Game Object");
    static GameObject* Create(std::string name, TransformKind kind);

    Transform& transform() const { return *transform_; }
    /// The RectTransform, or null for a plain object.
    RectTransform* rectTransform() const;

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its ancestors.
    bool activeInHierarchy() const;
    /// Activates or deactivates the object; components get Awake/OnEnable (pre-order) or OnDisable
    /// (children first) as their state changes, and deactivation stops their routines.
    /// Changing the hierarchy of an object while it is being (de)activated is refused with an error.
    void SetActive(bool value);

    /// The scene the object belongs to.
    Scene scene() const;
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    /// Adds a new component of type T and returns it: Awake and OnEnable run at once when the object
    /// is active in the hierarchy; Start follows in the next frame step. Adding a Transform returns
    /// the existing one; adding a RectTransform to a plain object turns its transform into a
    /// RectTransform (local position, rotation, scale and hierarchy kept).
    template <class T>
    T* AddComponent();
    /// Adds a component by registered type name; null (and a logged error) when unknown.
    Component* AddComponent(std::string_view typeName);

    /// The first component of type T (or derived), or null. Pending-destroy components still count.
    template <class T>
    T* GetComponent() const;
    /// The first component whose registered type name is `typeName`, or null.
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// This object, then its descendants depth-first; only objects active in the hierarchy unless
    /// `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object, then its ancestors; only objects active in the hierarchy unless `includeInactive`.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    /// Every component, transform first, in the order they were added.
    std::vector<Component*> GetAllComponents() const;
    int ComponentCount() const { return static_cast<int>(components_.size()); }

    /// An active object by name in the loaded scenes (hierarchy order), or by path "Root/Child"
    /// (a leading '/' also accepted); null when none.
    static GameObject* Find(std::string_view nameOrPath);
    /// The first active object with the tag, or null.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// "Root/Child/Name", for messages.
    std::string Path() const;

private:
    friend class World;
    friend class Object;
    friend class Transform;
    friend class RectTransform;
    friend class Component;
    explicit GameObject(std::string name);

    Component* AttachComponent(std::unique_ptr<Component> component);
    RectTransform& MakeRectTransform();

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int sceneHandle_ = 0;
    bool activeSelf_ = true;
    bool constructing_ = false;  // built from a file: no creation calls until the file is complete
    bool tornDown_ = false;
};

// ------------------------------------------------------------------------------------------------
// Template definitions.

namespace detail {
/// The game object AddComponent is currently attaching a component to (null outside AddComponent).
GameObject*& PendingComponentOwner() noexcept;
void WalkComponents(const GameObject& root, bool includeInactive, bool (*visit)(Component*, void*), void* ctx);
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
        if constexpr (std::is_same_v<T, RectTransform>) {
            return &MakeRectTransform();
        } else {
            return dynamic_cast<T*>(transform_);
        }
    } else {
        GameObject*& owner = detail::PendingComponentOwner();
        GameObject* previous = owner;
        owner = this;
        std::unique_ptr<T> made;
        try {
            made = std::make_unique<T>();
        } catch (...) {
            owner = previous;
            throw;
        }
        owner = previous;
        T* raw = made.get();
        AttachComponent(std::move(made));
        return raw;
    }
}

namespace detail {
/// `c` as a T, or null. Whether a component type converts to T is learnt once per type: a dynamic
/// cast compares type names, which is slow in a walk over every component of the scenes.
template <class T>
T* CastComponent(Component* c) {
    thread_local std::unordered_map<const std::type_info*, bool> converts;
    const std::type_info* type = &typeid(*c);
    auto it = converts.find(type);
    if (it == converts.end()) it = converts.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    if (!it->second) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->isDestroyed()) continue;
        if (auto* t = detail::CastComponent<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->isDestroyed()) continue;
        if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::WalkComponents(
        *this, includeInactive,
        [](Component* c, void* ctx) {
            if (auto* t = detail::CastComponent<T>(c)) {
                *static_cast<T**>(ctx) = t;
                return false;
            }
            return true;
        },
        &found);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::WalkComponents(
        *this, includeInactive,
        [](Component* c, void* ctx) {
            if (auto* t = detail::CastComponent<T>(c)) static_cast<std::vector<T*>*>(ctx)->push_back(t);
            return true;
        },
        &out);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (Component* c : AllComponents(includeInactive)) {
        if (auto* t = detail::CastComponent<T>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : AllComponents(includeInactive)) {
        if (auto* t = detail::CastComponent<T>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace engine

// Transform completes the picture (and holds the templates that need it).
#include "engine/core/transform.h"
