/*
 * Implements the object model: components hang on game objects, game objects form a tree through
 * their transforms, and the World does registration, activation and destruction. Most methods
 * check the object's state and then hand the work to the current World. Calls that cannot go on
 * without one use RequireWorld and throw, while searches and Destroy do nothing. An object's
 * constructing_ flag holds activation back while it is being built, and tornDown_ bars state
 * changes and new components once it is being taken apart.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/routines/routine.h"

namespace engine {

namespace {

// fetch_add returns the old value, so the first object gets 0 + 1 = 1. Relaxed order is enough, as
// the numbers only have to differ.
std::atomic<int> gInstanceIds{0};

World& RequireWorld(const char* what) {
    World* w = World::Current();
    if (w == nullptr) throw InvalidOperationException(std::string(what) + ": no world is running.");
    w->CheckMainThread(what);
    return *w;
}

}  // namespace

namespace detail {

// Component's constructor takes gameObject_ from this slot, so the slot must be filled before
// construction if a derived constructor needs its object. With an empty slot the component starts
// detached.
GameObject*& PendingComponentOwner() noexcept {
    static GameObject* owner = nullptr;
    return owner;
}

// The visitor returns false to end the whole walk, not just one branch. It may add components,
// since the list is a copy, but must not delete objects: the stack holds plain pointers to those
// still to come.
void WalkComponents(const GameObject& root, bool includeInactive, bool (*visit)(Component*, void*), void* ctx) {
    // Depth-first pre-order with an explicit stack (children pushed in reverse).
    std::vector<const GameObject*> stack{&root};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        // Skipping an object skips its subtree, as children are pushed further down. The root is
        // exempt, so AllComponents tests its roots before it calls this.
        if (g->IsPendingDestroy() && g != &root) continue;
        // Below the root only the children of active objects are reached: their own flag decides.
        if (!includeInactive && !(g == &root ? g->activeInHierarchy() : g->activeSelf())) continue;
        for (Component* c : g->GetAllComponents()) {
            if (!visit(c, ctx)) return;
        }
        const Transform& t = g->transform();
        for (int i = t.childCount() - 1; i >= 0; --i) stack.push_back(&t.GetChild(i)->gameObject());
    }
}

}  // namespace detail

// ------------------------------------------------------------------------------------------------
// Object

Object::Object() : instanceId_(gInstanceIds.fetch_add(1, std::memory_order_relaxed) + 1) {}

Object::~Object() = default;

namespace {
// The world that may destroy `obj` now, or null (nothing to do, or refused with a logged error).
World* WorldToDestroyIn(Object* obj, const char* what) {
    if (obj == nullptr) return nullptr;
    World* w = World::Current();
    if (w == nullptr) return nullptr;
    w->CheckMainThread(what);
    // The id must lead back to this very object; one the world no longer knows is left alone.
    if (w->Resolve(obj->id()) != obj) return nullptr;
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Debug::LogError("Destroying the Transform of '" + t->gameObject().Path() +
                        "' is not allowed; destroy the game object instead.");
        return nullptr;
    }
    return w;
}
}  // namespace

void Object::Destroy(Object* obj, float delay) {
    if (World* w = WorldToDestroyIn(obj, "Destroy")) w->RequestDestroy(*obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    World* w = WorldToDestroyIn(obj, "DestroyImmediate");
    if (w == nullptr) return;
    obj->pendingDestroy_ = true;
    w->DestroyNow(*obj);
}

// Moves the whole tree, not just the target: for an object at Level/Player/Hat the root Level
// moves, with everything under it. A component stands for its game object; other kinds of object
// are ignored.
void Object::DontDestroyOnLoad(Object* target) {
    if (target == nullptr) return;
    World& w = RequireWorld("DontDestroyOnLoad");
    if (w.Resolve(target->id_) != target) return;
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (go == nullptr) {
        if (auto* c = dynamic_cast<Component*>(target)) go = &c->gameObject();
    }
    if (go == nullptr) return;
    GameObject& root = go->transform().root().gameObject();
    w.MoveToScene(root, w.scenes().Persistent().handle);
}

std::vector<Component*> Object::AllComponents(bool includeInactive) {
    std::vector<Component*> out;
    World* w = World::Current();
    if (w == nullptr) return out;
    for (SceneRegistry::Record* s : w->scenes().Records()) {
        if (!s->loaded) continue;
        for (GameObject* root : s->roots) {
            if (root->IsPendingDestroy()) continue;
            detail::WalkComponents(
                *root, includeInactive,
                [](Component* c, void* ctx) {
                    if (!c->IsPendingDestroy()) static_cast<std::vector<Component*>*>(ctx)->push_back(c);
                    return true;
                },
                &out);
        }
    }
    return out;
}

// ------------------------------------------------------------------------------------------------
// Component

Component::Component() : gameObject_(detail::PendingComponentOwner()) {}

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ != nullptr ? gameObject_->name() : none;
}

void Component::SetName(std::string name) {
    if (gameObject_ != nullptr) gameObject_->SetName(std::move(name));
}

const std::string& Component::tag() const {
    static const std::string none = "Untagged";
    return gameObject_ != nullptr ? gameObject_->tag() : none;
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_ != nullptr && gameObject_->CompareTag(tag);
}

// typeid(*this) gives the most derived type. The registered name comes first; an unregistered type
// falls back to a name made from its type info.
std::string Component::TypeName() const {
    if (const ComponentType* t = TypeRegistry::Instance().Find(typeid(*this))) return t->name();
    return ShortTypeName(typeid(*this));
}

std::string Component::DebugName() const {
    return (gameObject_ != nullptr ? gameObject_->Path() : std::string("?")) + " (" + TypeName() + ")";
}

// Dropped while the game object is under construction, so the world does not act on a half-built
// object; the enabled flag is already stored by then.
void Component::RefreshEnabledState() {
    World* w = World::Current();
    if (w == nullptr || gameObject_ == nullptr || gameObject_->constructing_ || isDestroyed()) return;
    w->Refresh(*this, false);
}

// ------------------------------------------------------------------------------------------------
// Behaviour

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    RefreshEnabledState();
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

namespace {
// The runner that takes a routine of `self`'s, or null (with the error logged) while its object is inactive.
RoutineRunner* RunnerFor(const Behaviour& self) {
    World& w = RequireWorld("StartCoroutine");
    // Only the object's activity counts, so a disabled behaviour on an active object can still
    // start a routine.
    if (!self.gameObject().activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + self.gameObject().name() +
                        "' is inactive!");
        return nullptr;
    }
    return &w.routines();
}
}  // namespace

// The owner key ties the routine to this behaviour for StopAllCoroutines. An inactive object
// yields an empty handle; a missing world throws.
RoutineHandle Behaviour::StartCoroutine(Routine routine, std::string name) {
    RoutineRunner* runner = RunnerFor(*this);
    return runner != nullptr ? runner->Start(std::move(routine), RoutineOwnerKey(), std::move(name)) : RoutineHandle{};
}

RoutineHandle Behaviour::StartCoroutine(std::shared_ptr<Enumerator> routine, std::string name) {
    RoutineRunner* runner = RunnerFor(*this);
    return runner != nullptr ? runner->Start(std::move(routine), RoutineOwnerKey(), std::move(name)) : RoutineHandle{};
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (World* w = World::Current()) w->routines().Stop(handle);
}

void Behaviour::StopCoroutine(const Enumerator* routine) {
    if (World* w = World::Current()) w->routines().Stop(routine);
}

void Behaviour::StopAllCoroutines() {
    if (World* w = World::Current()) w->routines().StopAll(RoutineOwnerKey());
}

// ------------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(std::string name) { name_ = std::move(name); }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), TransformKind::Plain); }

GameObject* GameObject::CreateUI(std::string name) { return Create(std::move(name), TransformKind::Rect); }

// The object lands in the active scene, which Active() creates if there is none.
GameObject* GameObject::Create(std::string name, TransformKind kind) {
    World& w = RequireWorld("GameObject.Create");
    return w.NewGameObject(std::move(name), kind, w.scenes().Active().handle);
}

RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

// The world hears of a change only if the effective state changes. Under an inactive parent,
// setting true gives wasActive false and nowActive false, so the flag is stored and no activation
// walk runs.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    World& w = RequireWorld("GameObject.SetActive");
    if (tornDown_) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    if (constructing_) return;
    const bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) return;
    if (nowActive)
        w.ActivateSubtree(*this);
    else
        w.DeactivateSubtree(*this);
}

// Takes ownership of the component. The order matters: the owner is set before the world registers
// the component, and the component is in components_ before ComponentAdded, so code run from there
// can already find it on the object.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    World& w = RequireWorld("AddComponent");
    if (tornDown_) {
        throw InvalidOperationException("Cannot add a component to '" + Path() + "' while it is being destroyed.");
    }
    Component* raw = component.get();
    raw->gameObject_ = this;
    w.Register(*raw);
    components_.push_back(std::move(component));
    w.ComponentAdded(*raw);
    return raw;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* t = TypeRegistry::Instance().Find(typeName);
    if (t == nullptr) {
        Debug::LogError("AddComponent: unknown component type '" + std::string(typeName) + "' (on '" + Path() + "')");
        return nullptr;
    }
    return t->AddTo(*this);
}

// Swaps the plain Transform for a RectTransform at the same place in the tree. The old one is
// deleted, so pointers to it taken earlier become invalid and must be fetched again. An existing
// RectTransform is returned unchanged.
RectTransform& GameObject::MakeRectTransform() {
    if (auto* r = dynamic_cast<RectTransform*>(transform_)) return *r;
    World& w = RequireWorld("AddComponent<RectTransform>");
    Transform* old = transform_;
    auto made = std::make_unique<RectTransform>();
    RectTransform* r = made.get();
    // This path bypasses AttachComponent and ComponentAdded, so owner and life state are set by
    // hand.
    r->gameObject_ = this;
    r->life_ = Component::LifeState::Started;
    // Same place in the hierarchy and the same local pose.
    r->parent_ = old->parent_;
    r->children_ = old->children_;
    r->localRotation_ = old->localRotation_;
    r->localScale_ = old->localScale_;
    // The parent's entry is overwritten in place, which keeps the sibling order.
    if (r->parent_ != nullptr) {
        for (Transform*& c : r->parent_->children_) {
            if (c == old) c = r;
        }
    }
    for (Transform* c : r->children_) c->parent_ = r;
    // Must follow the parent_ assignment: a RectTransform stores its position relative to anchors
    // in the parent's rectangle.
    r->SetLocalPosition(old->localPosition_);
    w.Unregister(*old);
    w.Register(*r);
    for (auto& c : components_) {
        if (c.get() == old) {
            // Deletes the old Transform, so everything needed from it has to be copied before.
            c = std::move(made);
            break;
        }
    }
    transform_ = r;
    return *r;
}

// Compares exact types, so a base class name does not find a derived component. The first match in
// components_ wins.
Component* GameObject::GetComponent(std::string_view typeName) const {
    const ComponentType* t = TypeRegistry::Instance().Find(typeName);
    if (t == nullptr) return nullptr;
    for (const auto& c : components_) {
        const Component& comp = *c;
        if (!comp.isDestroyed() && std::type_index(typeid(comp)) == t->type()) return c.get();
    }
    return nullptr;
}

// Returns a copy, so callers can run callbacks that change the component list. The current
// transform is listed even when destroyed.
std::vector<Component*> GameObject::GetAllComponents() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (const auto& c : components_) {
        if (!c->isDestroyed() || c.get() == transform_) out.push_back(c.get());
    }
    return out;
}

namespace {

bool Usable(const GameObject* g) { return g != nullptr && !g->IsPendingDestroy(); }

GameObject* FindByName(const std::vector<GameObject*>& roots, std::string_view name) {
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!Usable(g) || !g->activeSelf()) continue;  // inactive: its subtree is inactive too
        if (g->name() == name) return g;
        const Transform& t = g->transform();
        for (int i = t.childCount() - 1; i >= 0; --i) stack.push_back(&t.GetChild(i)->gameObject());
    }
    return nullptr;
}

// The callback returns true to go on, false to stop across all scenes.
template <class F>
void ForEachLoadedRoot(F&& f) {
    World* w = World::Current();
    if (w == nullptr) return;
    for (SceneRegistry::Record* s : w->scenes().Records()) {
        if (!s->loaded) continue;
        for (GameObject* r : s->roots) {
            if (!f(r)) return;
        }
    }
}

}  // namespace

// A name without a slash matches an active object at any depth. With a slash the first part must
// be a root: "/UI/Menu/Title" splits into root "UI" and rest "Menu/Title", while "/UI" leaves an
// empty rest and matches roots only.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* w = World::Current();
    if (w == nullptr || nameOrPath.empty()) return nullptr;
    w->CheckMainThread("GameObject.Find");
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        const std::size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        GameObject* found = nullptr;
        ForEachLoadedRoot([&](GameObject* r) {
            // True means go on: roots may share a name, so a miss under one leads to the next.
            if (!Usable(r) || r->name() != rootName) return true;
            Transform* t = rest.empty() ? &r->transform() : r->transform().Find(rest);
            if (t != nullptr && t->gameObject().activeInHierarchy() && Usable(&t->gameObject())) {
                found = &t->gameObject();
                return false;
            }
            return true;
        });
        return found;
    }
    for (SceneRegistry::Record* s : w->scenes().Records()) {
        if (!s->loaded) continue;
        if (GameObject* g = FindByName(s->roots, nameOrPath)) return g;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Goes by transforms, so an object is listed once however many components it has. Objects inactive
// in the hierarchy are left out.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Component* c : AllComponents(false)) {
        if (auto* t = dynamic_cast<Transform*>(c)) {
            if (t->gameObject().CompareTag(tag)) out.push_back(&t->gameObject());
        }
    }
    return out;
}

std::string GameObject::Path() const {
    std::vector<const std::string*> names;
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) names.push_back(&t->gameObject().name());
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

void Behaviour::RegisterFields(TypeBuilder<Behaviour> type) { type.Method("SetEnabled", &Behaviour::SetEnabled); }

}  // namespace engine
