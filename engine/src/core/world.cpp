/*
 * Keeps the objects of one game world in a slot table and drives their lifecycle calls until they
 * are destroyed. Queues and passes hold ObjectIds rather than pointers and look them up again
 * after user calls, since such a call may destroy anything. New components get Awake and OnEnable
 * at once or when a construction batch completes, then Start in the first start pass that finds
 * them enabled. Destruction is normally queued and flushed near the end of Step. Worlds nest: the
 * constructor makes a world current and the destructor restores the previous one, so they are
 * expected to end in reverse order.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/core/startup.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/routines/routine.h"
#include "engine/time/time.h"

namespace engine {

namespace {

// The innermost live world. Handles resolve against this one only, so an object of an outer world
// reads as null while a nested world exists.
World* gCurrent = nullptr;
std::atomic<std::uint32_t> gSerial{0};

// Counts 1, 2, 3 and so on, skipping 0 on wrap-around: after 4294967295 the addition gives 0, so
// the loop draws again and gets 1.
std::uint32_t NextSerial() {
    // Relaxed order is enough, because only the uniqueness of the number matters and no other
    // memory is published with it.
    std::uint32_t s = gSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    while (s == 0) s = gSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    return s;
}

// Tolerance for game-time comparisons of delayed destruction (frame deltas are summed in doubles).
constexpr double kTimeTolerance = 1e-9;

}  // namespace

// ------------------------------------------------------------------------------------------------
// detail

namespace detail {

// Returns null both for a dead id and when no world exists, so callers need a single check.
Object* ResolveObject(ObjectId id) noexcept {
    World* w = gCurrent;
    return w != nullptr ? w->Resolve(id) : nullptr;
}

ObjectId IdOf(const Object& obj) noexcept { return obj.id_; }

void ThrowMissingReference(const std::type_info& type) {
    throw MissingReferenceException("The object of type '" + ShortTypeName(type) +
                                    "' has been destroyed but you are still trying to access it.");
}

}  // namespace detail

// ------------------------------------------------------------------------------------------------
// HookList

int HookList::Add(std::string name, Fn fn) {
    const int id = nextId_++;
    // The function sits behind a shared_ptr so that the copy made by Run shares it: its state
    // survives between runs, and a hook that removes itself is not freed while it runs.
    hooks_.push_back({id, std::move(name), std::make_shared<Fn>(std::move(fn))});
    return id;
}

void HookList::Remove(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void HookList::Run() {
    if (hooks_.empty()) return;
    // Works on a copy, since hooks may add or remove hooks. One added during the run first fires
    // in the next run; one removed before its turn still fires in this run.
    const auto snapshot = hooks_;
    for (const Hook& h : snapshot) {
        if (!h.fn || !*h.fn) continue;
        try {
            (*h.fn)();
        } catch (...) {
            Debug::LogBoundaryException("hook '" + h.name + "'", std::current_exception(), "in hook '" + h.name + "'");
        }
    }
}

// ------------------------------------------------------------------------------------------------
// World: construction

struct World::BlockScope {
    // Scopes are locals that nest strictly, so popping the back removes this scope's own entry.
    // Copying is deleted because a copy would pop a second time.
    BlockScope(World& w, const Transform& t) : world(w) { world.blocked_.push_back(&t); }
    ~BlockScope() { world.blocked_.pop_back(); }
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;
    World& world;
};

// A function-local static is built on first use, so hooks can be added during static
// initialisation whatever the order of the source files. The list is shared by all worlds.
HookList& World::WorldCreated() {
    static HookList hooks;
    return hooks;
}

HookList& World::WorldDestroying() {
    static HookList hooks;
    return hooks;
}

HookList& World::WorldConfiguring() {
    static HookList hooks;
    return hooks;
}

HookList& World::WorldDestroyed() {
    static HookList hooks;
    return hooks;
}

std::function<void(std::string_view)>& World::SceneLoader() {
    static std::function<void(std::string_view)> loader;
    return loader;
}

// The order matters: this world is current before the configuring hooks run, and the runner and an
// active scene exist before the created hooks run, so those can already make objects.
World::World(WorldConfig config) : config_(std::move(config)), thread_(std::this_thread::get_id()) {
    previous_ = gCurrent;
    gCurrent = this;
    // The io module points the content, data and cache folders at the config's ones here.
    WorldConfiguring().Run();
    previousRunner_ = RoutineRunner::Current();
    runner_ = std::make_unique<RoutineRunner>();
    RoutineRunner::SetCurrent(runner_.get());
    runner_->SetOwnerDescriber([this](RoutineOwner owner) { return DescribeOwner(owner); });
    SceneRegistry::Record& first = scenes_.Create("Untitled");
    first.loaded = true;
    scenes_.SetActive(first.handle);
    WorldCreated().Run();
}

// Routines are stopped again after the teardown because OnDisable and OnDestroy may have started
// new ones. The world stays current until the last line, so ids still resolve in those calls and
// the destroyed hooks can still reach it.
World::~World() {
    WorldDestroying().Run();
    runner_->StopAll();
    DestroyEverything();
    runner_->StopAll();
    // If another runner has been made current in the meantime, it is left in place.
    if (RoutineRunner::Current() == runner_.get()) RoutineRunner::SetCurrent(previousRunner_);
    runner_.reset();
    // The io module puts the previous folders back here.
    WorldDestroyed().Run();
    if (gCurrent == this) gCurrent = previous_;
}

World* World::Current() { return gCurrent; }

void World::CheckMainThread(const char* what) const {
    // The main thread is simply the one that constructed this world.
    if (std::this_thread::get_id() != thread_) {
        throw InvalidOperationException(std::string(what) + " can only be called from the main thread.");
    }
}

// ------------------------------------------------------------------------------------------------
// Registry

Object* World::Resolve(ObjectId id) const noexcept {
    // The generation has to match as well, so an id whose slot has been reused gives null and not
    // the new object.
    const Slot* s = slots_.Find(id.index, id.generation);
    return s != nullptr ? s->object : nullptr;
}

// The slot starts without an owner. NewGameObject fills that in for game objects, while components
// stay owned by their object's component list.
ObjectId World::Register(Object& obj) {
    // Generations come from one process-wide serial, so a handle from an earlier world never
    // resolves in a later one.
    const auto key = slots_.Add(Slot{&obj, nullptr}, NextSerial());
    obj.id_ = ObjectId{key.index, key.generation};
    return obj.id_;
}

void World::Unregister(Object& obj) {
    const ObjectId id = obj.id_;
    // Makes a second call for the same object do nothing.
    if (Resolve(id) != &obj) return;
    (void)slots_.Remove(id.index);
    staleComponents_ = true;
}

// The transform is marked Started right away and never enters the pass lists, so it gets no
// lifecycle calls. During construction the object is only recorded, and CompleteConstruction makes
// the calls later.
GameObject* World::NewGameObject(std::string name, TransformKind kind, int sceneHandle) {
    CheckMainThread("Creating a game object");
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    const ObjectId id = Register(*go);
    slots_.At(id.index).owned = std::move(owned);

    std::unique_ptr<Transform> t;
    if (kind == TransformKind::Rect)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    t->gameObject_ = go;
    t->life_ = Component::LifeState::Started;
    Register(*t);
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));

    SceneRegistry::Record* scene = scenes_.Find(sceneHandle);
    // An unknown handle falls back to the active scene; the object then stores the handle of the
    // scene really used.
    if (scene == nullptr) scene = &scenes_.Active();
    go->sceneHandle_ = scene->handle;
    scene->roots.push_back(go);
    if (constructionDepth_ > 0) {
        go->constructing_ = true;
        constructed_.push_back(id);
    }
    return go;
}

// ------------------------------------------------------------------------------------------------
// Lifecycle

std::string World::DescribeOwner(std::uint64_t owner) const {
    // Routine owners are packed component ids, the same values that are passed to StopAll. The
    // result is empty when the component is gone.
    const ObjectId id = ObjectId::FromPacked(owner);
    if (auto* c = dynamic_cast<Component*>(Resolve(id))) return c->DebugName();
    return {};
}

// Runs one user call and stops its exceptions here, so one failing component does not end the
// pass. Callers must look the component up again afterwards, because the call may have destroyed
// it.
bool World::Invoke(Component& c, const char* what, void (Component::*fn)()) {
    // Saved up front, since c may no longer exist when the catch block runs.
    const ObjectId id = c.id_;
    try {
        (c.*fn)();
        return true;
    } catch (...) {
        std::string boundary;
        std::string context;
        if (auto* alive = dynamic_cast<Component*>(Resolve(id))) {
            boundary = alive->TypeName() + "." + what;
            context = "in " + boundary + " of '" + alive->gameObject().Path() + "'";
        } else {
            boundary = what;
            context = std::string("in ") + what + " of a component destroyed during the call";
        }
        Debug::LogBoundaryException(boundary, std::current_exception(), context);
        return false;
    }
}

// Runs Awake and OnEnable at once if the object is active and not under construction. Otherwise
// the component stays Created until AwakeAndEnable or AwakeOrdered reaches it. It joins the start
// queue either way, and RunStartPass holds it back until it is enabled.
void World::ComponentAdded(Component& c) {
    components_.push_back(c.id_);
    c.order_ = c.executionOrder();
    if (c.order_ != 0) {
        // After every component of the same or a lower order.
        const auto at = std::upper_bound(orderedComponents_.begin(), orderedComponents_.end(), c.order_,
                                         [this](int order, ObjectId id) {
                                             const auto* other = static_cast<const Component*>(Resolve(id));
                                             return other != nullptr && order < other->order_;
                                         });
        orderedComponents_.insert(at, c.id_);
    }
    startQueue_.push_back(c.id_);
    GameObject& go = *c.gameObject_;
    if (go.constructing_) return;
    if (!go.activeInHierarchy()) return;
    const ObjectId id = c.id_;
    // Set before the call, so that an activation triggered from inside Awake does not wake the
    // component a second time.
    c.life_ = Component::LifeState::Awake;
    Invoke(c, "Awake", &Component::Awake);
    auto* alive = static_cast<Component*>(Resolve(id));
    if (alive != nullptr) Refresh(*alive, false);
}

// Compares the wanted state with the current one and calls OnEnable or OnDisable only on a change,
// so calling it again with nothing changed has no effect.
void World::Refresh(Component& c, bool objectDeactivating) {
    (void)objectDeactivating;
    const bool should = c.isAwake() && c.IsEnabledFlag() && c.gameObject_ != nullptr && !c.gameObject_->tornDown_ &&
                        c.gameObject_->activeInHierarchy();
    // A component waiting for destruction is never switched on (a duplicate service that destroys
    // itself in Awake gets no OnEnable); one that is on stays on until the flush.
    if (should && !c.enabledState_ && !c.pendingDestroy_) {
        // Stored before the call, so a nested Refresh from inside OnEnable sees the new state and
        // does not repeat it.
        c.enabledState_ = true;
        Invoke(c, "OnEnable", &Component::OnEnable);
    } else if (!should && c.enabledState_) {
        c.enabledState_ = false;
        Invoke(c, "OnDisable", &Component::OnDisable);
    }
}

namespace {
// Gives ids because callers run user code while walking the list: a dead id resolves to null where
// a pointer would dangle. Transforms are left out, as they get no lifecycle calls.
std::vector<ObjectId> ComponentIds(const GameObject& go) {
    std::vector<ObjectId> ids;
    for (Component* c : go.GetAllComponents()) {
        if (dynamic_cast<Transform*>(c) == nullptr) ids.push_back(c->id());
    }
    return ids;
}
std::vector<ObjectId> ChildIds(const GameObject& go) {
    std::vector<ObjectId> ids;
    for (Transform* t : go.transform().Children()) ids.push_back(t->gameObject().id());
    return ids;
}
}  // namespace

// Handles the object's own components first and then its children, so a parent wakes before its
// children. The walk stops when a call destroys or deactivates the object, and a child moved
// elsewhere in the meantime is skipped.
void World::AwakeAndEnable(GameObject& go) {
    if (go.constructing_ || go.tornDown_ || !go.activeInHierarchy()) return;
    const ObjectId goId = go.id_;
    for (const ObjectId cid : ComponentIds(go)) {
        auto* c = static_cast<Component*>(Resolve(cid));
        if (c == nullptr || c->isDestroyed()) continue;
        if (c->life_ == Component::LifeState::Created) {
            // Components with a positive order on newly built objects stay Created here;
            // CompleteConstruction wakes them once the whole walk is over.
            if (c->order_ > 0 && holdLateAwake_ != nullptr && holdLateAwake_->count(&go) != 0) continue;
            c->life_ = Component::LifeState::Awake;
            Invoke(*c, "Awake", &Component::Awake);
            c = static_cast<Component*>(Resolve(cid));
            if (c == nullptr) continue;
        }
        Refresh(*c, false);
        // The id is tested first, because go must not be read once it has been destroyed.
        if (Resolve(goId) == nullptr || !go.activeInHierarchy()) return;
    }
    for (const ObjectId child : ChildIds(go)) {
        auto* g = static_cast<GameObject*>(Resolve(child));
        if (g == nullptr || g->transform().parent() != &go.transform()) continue;
        AwakeAndEnable(*g);
        if (Resolve(goId) == nullptr || !go.activeInHierarchy()) return;
    }
}

void World::ActivateSubtree(GameObject& go, bool block) {
    if (!block) {
        AwakeAndEnable(go);
        return;
    }
    BlockScope scope(*this, go.transform());
    AwakeAndEnable(go);
}

namespace {
// Lists children before their parent, so OnDisable runs from the bottom up, the opposite of
// AwakeAndEnable.
void CollectDisable(World& w, GameObject& go, std::vector<ObjectId>& out) {
    (void)w;
    for (Transform* t : go.transform().Children()) CollectDisable(w, t->gameObject(), out);
    for (const ObjectId id : ComponentIds(go)) out.push_back(id);
}
}  // namespace

// The object must already be inactive when this is called, since Refresh switches off only what it
// finds inactive. The order is collected before the first call, so hierarchy changes made by
// OnDisable do not alter who is visited.
void World::DeactivateSubtree(GameObject& go) {
    BlockScope block(*this, go.transform());
    std::vector<ObjectId> order;
    CollectDisable(*this, go, order);
    for (const ObjectId id : order) {
        auto* c = static_cast<Component*>(Resolve(id));
        if (c == nullptr) continue;
        Refresh(*c, true);
        // Uses the id and not c, which OnDisable may have destroyed. Routines end even for
        // components that were already disabled.
        runner_->StopAll(id.Packed());
    }
}

// Runs negative orders first, then order 0 in the order of adding, then positive ones. Components
// with orders 10, 0 and -5 are called as -5, 0, 10.
void World::RunPass(void (Component::*fn)(), const char* what) {
    const bool ordered = !orderedComponents_.empty();
    if (ordered) RunOrderedPass(fn, what, true);
    // The count is fixed before the loop, so components appended by the calls wait for the next
    // pass. Indexing is used because appending can reallocate the vector.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* c = static_cast<Component*>(Resolve(components_[i]));
        if (c == nullptr || !c->isStarted() || !c->enabledState_ || c->pendingDestroy_ || c->order_ != 0) continue;
        Invoke(*c, what, fn);
    }
    if (ordered) RunOrderedPass(fn, what, false);
}

void World::RunOrderedPass(void (Component::*fn)(), const char* what, bool negative) {
    // A copy: components added during the pass join from the next pass.
    const std::vector<ObjectId> list = orderedComponents_;
    for (const ObjectId id : list) {
        auto* c = static_cast<Component*>(Resolve(id));
        if (c == nullptr || (c->order_ < 0) != negative) continue;
        // Read just before each call, so a component disabled or marked for destruction earlier in
        // the pass is skipped.
        if (!c->isStarted() || !c->enabledState_ || c->pendingDestroy_) continue;
        Invoke(*c, what, fn);
    }
}

// Sorts across the whole batch and not object by object: order 5 on the first object and 2 on the
// second wake as 2, then 5. Equal orders keep the order of creation.
void World::AwakeOrdered(const std::vector<ObjectId>& made, bool negative) {
    std::vector<ObjectId> list;
    for (const ObjectId id : made) {
        auto* g = dynamic_cast<GameObject*>(Resolve(id));
        if (g == nullptr) continue;
        for (const ObjectId cid : ComponentIds(*g)) {
            const auto* c = static_cast<const Component*>(Resolve(cid));
            if (c != nullptr && c->order_ != 0 && (c->order_ < 0) == negative) list.push_back(cid);
        }
    }
    std::stable_sort(list.begin(), list.end(), [this](ObjectId a, ObjectId b) {
        // Both ids still resolve here, because no user code has run since the list was filled.
        return static_cast<const Component*>(Resolve(a))->order_ < static_cast<const Component*>(Resolve(b))->order_;
    });
    for (const ObjectId cid : list) {
        auto* c = static_cast<Component*>(Resolve(cid));
        // An earlier Awake in this loop may have destroyed this component or already caused it to
        // be woken.
        if (c == nullptr || c->life_ != Component::LifeState::Created) continue;
        GameObject& go = *c->gameObject_;
        // Skipped components stay Created, so a later AwakeAndEnable can still wake them.
        if (go.tornDown_ || !go.activeInHierarchy() || IsBlocked(go.transform())) continue;
        c->life_ = Component::LifeState::Awake;
        Invoke(*c, "Awake", &Component::Awake);
        if (auto* alive = static_cast<Component*>(Resolve(cid))) Refresh(*alive, false);
    }
}

void World::RunStartPass() {
    if (startQueue_.empty()) return;
    std::vector<ObjectId> queue;
    // Leaves startQueue_ empty to collect components added by the Start calls; those get their
    // turn in the next pass.
    queue.swap(startQueue_);
    if (!orderedComponents_.empty()) {
        // Stable, so components of equal order start in the order they were queued. An id that no
        // longer resolves sorts as 0.
        std::stable_sort(queue.begin(), queue.end(), [this](ObjectId a, ObjectId b) {
            const auto* ca = static_cast<const Component*>(Resolve(a));
            const auto* cb = static_cast<const Component*>(Resolve(b));
            return (ca != nullptr ? ca->order_ : 0) < (cb != nullptr ? cb->order_ : 0);
        });
    }
    std::vector<ObjectId> waiting;
    for (const ObjectId id : queue) {
        auto* c = static_cast<Component*>(Resolve(id));
        if (c == nullptr || c->isStarted() || c->isDestroyed()) continue;
        if (c->pendingDestroy_) continue;
        // A disabled component goes back into the queue, while dead ones and those marked for
        // destruction have dropped out above.
        if (!c->enabledState_) {
            waiting.push_back(id);
            continue;
        }
        // Set before the call, so a Start that throws is not tried again.
        c->life_ = Component::LifeState::Started;
        Invoke(*c, "Start", &Component::Start);
    }
    // Components made during the pass were queued behind; the ones still waiting keep their place
    // in front of them.
    waiting.insert(waiting.end(), startQueue_.begin(), startQueue_.end());
    startQueue_.swap(waiting);
}

void World::CompactComponentList() {
    staleComponents_ = false;
    std::erase_if(components_, [this](ObjectId id) { return Resolve(id) == nullptr; });
    std::erase_if(orderedComponents_, [this](ObjectId id) { return Resolve(id) == nullptr; });
}

// ------------------------------------------------------------------------------------------------
// Destruction

void World::RequestDestroy(Object& obj, float delay) {
    const bool now = !(delay > 0.0f);  // NaN counts as no delay
    // Minus infinity makes an immediate request due in any flush, whatever the clock says.
    const double due =
        now ? -std::numeric_limits<double>::infinity() : Time::timeAsDouble() + static_cast<double>(delay);
    if (now) {
        // Only an immediate request marks the object now. With a delay it goes on taking part in
        // the passes until the flush that destroys it.
        obj.pendingDestroy_ = true;
        if (auto* go = dynamic_cast<GameObject*>(&obj)) {
            // The whole subtree stops taking part at once.
            std::vector<GameObject*> stack{go};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                g->pendingDestroy_ = true;
                for (auto& c : g->components_) c->pendingDestroy_ = true;
                for (Transform* t : g->transform().Children()) stack.push_back(&t->gameObject());
            }
        }
    }
    // An object has at most one request, and the earlier time wins: delays of 5 and then 2 seconds
    // asked for at the same moment leave 2.
    for (DestroyRequest& r : destroyQueue_) {
        if (r.id == obj.id_) {
            r.due = std::min(r.due, due);
            return;
        }
    }
    destroyQueue_.push_back({obj.id_, due});
}

void World::FlushDestroyQueue() {
    if (destroyQueue_.empty()) {
        if (staleComponents_) CompactComponentList();
        return;
    }
    flushing_ = true;
    std::vector<DestroyRequest> queue;
    // Requests made by OnDisable or OnDestroy during the loop land in the emptied member queue and
    // wait for the next flush.
    queue.swap(destroyQueue_);
    const double now = Time::timeAsDouble();
    std::vector<DestroyRequest> later;
    for (const DestroyRequest& r : queue) {
        // With the clock at 1.9999999995 a request due at 2.0 is carried out now, since the limit
        // is 2.0000000005.
        if (r.due > now + kTimeTolerance) {
            later.push_back(r);
            continue;
        }
        Object* o = Resolve(r.id);
        // The object may already have gone with its parent earlier in this loop.
        if (o == nullptr) continue;
        o->pendingDestroy_ = true;
        DestroyNow(*o);
    }
    // Delayed requests keep their place before the requests made during this flush.
    later.insert(later.end(), destroyQueue_.begin(), destroyQueue_.end());
    destroyQueue_.swap(later);
    flushing_ = false;
    CompactComponentList();
}

void World::DestroyNow(Object& obj) {
    if (auto* go = dynamic_cast<GameObject*>(&obj))
        DestroyGameObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(&obj))
        DestroyComponentNow(*c);
}

// Runs OnDisable and then OnDestroy, stops the routines, unregisters the component and frees it.
// After each call the id is looked up again, because the call may have destroyed the component and
// left c dangling.
void World::DestroyComponentNow(Component& c) {
    // A transform cannot be destroyed alone; it goes with its game object.
    if (c.isDestroyed() || dynamic_cast<Transform*>(&c) != nullptr) return;
    const ObjectId id = c.id_;
    c.pendingDestroy_ = true;
    if (c.enabledState_) {
        c.enabledState_ = false;
        Invoke(c, "OnDisable", &Component::OnDisable);
        if (Resolve(id) == nullptr) return;
    }
    if (c.isDestroyed()) return;
    // Read before life_ changes. A component that never woke gets no OnDestroy.
    const bool awake = c.isAwake();
    c.life_ = Component::LifeState::Destroyed;
    if (awake) {
        Invoke(c, "OnDestroy", &Component::OnDestroy);
        if (Resolve(id) == nullptr) return;
    }
    runner_->StopAll(id.Packed());
    c.EndLifeNow();
    GameObject& go = *c.gameObject_;
    Unregister(c);
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        // Taken out of the list before it is freed, so the list no longer holds it when its
        // destructor runs.
        std::unique_ptr<Component> dead = std::move(*it);
        go.components_.erase(it);
        dead.reset();
    }
}

// Makes the calls for a subtree but deletes no game object; order receives them children first for
// the caller to free. Within one object, the OnDisable calls come before the first OnDestroy.
void World::Teardown(GameObject& go, std::vector<GameObject*>& order) {
    // Set first, so a destroy call from inside a handler does not tear the same object down twice.
    go.tornDown_ = true;
    go.pendingDestroy_ = true;
    for (const ObjectId child : ChildIds(go)) {
        auto* g = static_cast<GameObject*>(Resolve(child));
        if (g != nullptr && !g->tornDown_) Teardown(*g, order);
    }
    const std::vector<ObjectId> comps = ComponentIds(go);
    for (const ObjectId id : comps) {
        auto* c = static_cast<Component*>(Resolve(id));
        if (c == nullptr || c->isDestroyed()) continue;
        c->pendingDestroy_ = true;
        if (c->enabledState_) {
            c->enabledState_ = false;
            Invoke(*c, "OnDisable", &Component::OnDisable);
        }
    }
    for (const ObjectId id : comps) {
        auto* c = static_cast<Component*>(Resolve(id));
        if (c == nullptr || c->isDestroyed()) continue;
        const bool awake = c->isAwake();
        c->life_ = Component::LifeState::Destroyed;
        if (awake) Invoke(*c, "OnDestroy", &Component::OnDestroy);
    }
    // Children made by the calls above go with their parent.
    for (const ObjectId child : ChildIds(go)) {
        auto* g = static_cast<GameObject*>(Resolve(child));
        if (g != nullptr && !g->tornDown_) Teardown(*g, order);
    }
    // Walks the real list and not comps, because it also holds the transform and any component the
    // handlers added.
    for (auto& c : go.components_) {
        c->life_ = Component::LifeState::Destroyed;
        runner_->StopAll(c->id_.Packed());
        c->EndLifeNow();
    }
    go.EndLifeNow();
    order.push_back(&go);
}

// Runs the handlers while the tree is still linked, then unlinks its root, then unregisters and
// deletes. The surviving parent is told last, when its child list no longer holds the destroyed
// object.
void World::DestroyGameObjectNow(GameObject& go) {
    if (go.tornDown_) return;
    std::vector<GameObject*> order;
    {
        BlockScope block(*this, go.transform());
        Teardown(go, order);
    }
    // Detach the root of the destroyed tree.
    Transform& t = go.transform();
    Transform* parent = t.parent_;
    ObjectId parentId;
    if (parent != nullptr) {
        std::erase(parent->children_, &t);
        t.parent_ = nullptr;
        parentId = parent->gameObject().id_;
    } else if (SceneRegistry::Record* s = scenes_.Find(go.sceneHandle_)) {
        std::erase(s->roots, &go);
    }
    // Free: unregister everything first, then delete (children first).
    std::vector<std::unique_ptr<GameObject>> owned;
    owned.reserve(order.size());
    for (GameObject* g : order) {
        for (auto& c : g->components_) Unregister(*c);
        const ObjectId gid = g->id_;
        // Ownership leaves the slot before Unregister removes that slot, so the object outlives
        // its registration.
        if (Resolve(gid) == g) owned.push_back(std::move(slots_.At(gid.index).owned));
        Unregister(*g);
    }
    owned.clear();
    if (auto* p = dynamic_cast<GameObject*>(Resolve(parentId))) {
        for (const ObjectId id : ComponentIds(*p)) {
            auto* c = static_cast<Component*>(Resolve(id));
            if (c != nullptr && c->isAwake()) {
                Invoke(*c, "OnTransformChildrenChanged", &Component::OnTransformChildrenChanged);
            }
        }
    }
}

void World::DestroyEverything() {
    // Repeats because OnDestroy may create new root objects; the limit ends the loop when handlers
    // keep making more.
    for (int round = 0; round < 16; ++round) {
        std::vector<ObjectId> roots;
        for (SceneRegistry::Record* s : scenes_.Records()) {
            for (GameObject* g : s->roots) roots.push_back(g->id_);
        }
        if (roots.empty()) break;
        for (const ObjectId id : roots) {
            if (auto* g = dynamic_cast<GameObject*>(Resolve(id))) DestroyGameObjectNow(*g);
        }
    }
    // Whatever the last calls still made is freed without further calls.
    for (SceneRegistry::Record* s : scenes_.Records()) {
        for (GameObject* g : s->roots) g->tornDown_ = true;
    }
    slots_.ForEachUsed([](std::uint32_t, Slot& s) {
        if (s.owned) {
            for (auto& c : s.owned->components_) {
                c->life_ = Component::LifeState::Destroyed;
                c->EndLifeNow();
            }
        }
    });
    // Nothing resolves any more while the last objects are freed.
    SlotTable<Slot> last = std::move(slots_);
    slots_.Clear();
    last.ForEachUsed([](std::uint32_t, Slot& s) { s.owned.reset(); });
    destroyQueue_.clear();
    components_.clear();
    orderedComponents_.clear();
    startQueue_.clear();
}

bool World::IsBlocked(const Transform& t) const {
    for (const Transform* b : blocked_) {
        if (t.IsChildOf(*b)) return true;
    }
    return false;
}

// ------------------------------------------------------------------------------------------------
// Construction of files

void World::BeginConstruction() { ++constructionDepth_; }

// Only the outermost call does the work, so nested builds form one batch: at depth 2 the first
// call lowers it to 1 and returns, and the second makes the calls.
void World::CompleteConstruction() {
    if (constructionDepth_ <= 0) return;
    if (--constructionDepth_ > 0) return;
    std::vector<ObjectId> made;
    // Swapped out first, so a handler that builds more objects starts a fresh batch.
    made.swap(constructed_);
    std::unordered_set<const GameObject*> madeSet;
    for (const ObjectId id : made) {
        if (auto* g = dynamic_cast<GameObject*>(Resolve(id))) {
            // Cleared for the whole batch before the first Awake, since AwakeAndEnable refuses
            // objects still under construction and a handler may activate one that comes later.
            g->constructing_ = false;
            madeSet.insert(g);
        }
    }
    // Creation calls for each new subtree, in creation order (parents are made before children);
    // types of a negative execution order before the walk, of a positive one after it.
    AwakeOrdered(made, true);
    // Restored afterwards, because an Awake in the walk can complete a nested batch with a set of
    // its own.
    const auto* held = holdLateAwake_;
    holdLateAwake_ = &madeSet;
    for (const ObjectId id : made) {
        auto* g = dynamic_cast<GameObject*>(Resolve(id));
        if (g == nullptr) continue;
        Transform* p = g->transform().parent();
        // Only the tops of new subtrees are activated here, as ActivateSubtree reaches the rest.
        // An object placed under an older parent counts as a top.
        if (p != nullptr && madeSet.count(&p->gameObject()) != 0) continue;
        ActivateSubtree(*g, false);
    }
    holdLateAwake_ = held;
    AwakeOrdered(made, false);
}

// ------------------------------------------------------------------------------------------------
// Frame

void World::Step(double unscaledDelta) {
    CheckMainThread("World.Step");
    // A nested frame would run passes and the destroy flush in the middle of a running pass.
    if (inFrame_) {
        Debug::LogError("World.Step was called during a frame; ignored.");
        return;
    }
    if (gCurrent != this) {
        Debug::LogError("World.Step was called on a world that is not current; ignored.");
        return;
    }
    inFrame_ = true;
    ++framesStepped_;
    Time::BeginFrame(unscaledDelta);
    beforeFrame.Run();
    RunStartPass();
    const int steps = Time::FixedStepsDue();
    // Each step pairs the pass with the routines: with 3 steps due they alternate three times, and
    // with none due both are skipped.
    for (int i = 0; i < steps; ++i) {
        Time::ConsumeFixedStep();
        RunPass(&Component::FixedUpdate, "FixedUpdate");
        runner_->RunFixedPhase();
    }
    RunPass(&Component::Update, "Update");
    runner_->RunUpdatePhase();
    RunPass(&Component::LateUpdate, "LateUpdate");
    guiBegin.Run();
    RunPass(&Component::OnGUI, "OnGUI");
    guiEnd.Run();
    render.Run();
    runner_->RunEndOfFramePhase();
    // Comes after the last pass, so queued destruction frees nothing while a pass runs. The
    // end-of-frame work then sees the world without those objects.
    FlushDestroyQueue();
    RunEndOfFrameWork();
    inFrame_ = false;
    afterFrame.Run();
}

void World::RunEndOfFrameWork() {
    std::vector<std::function<void()>> work;
    // Functions queued by this work run at the end of the next frame, since inFrame_ is still set
    // here.
    work.swap(endOfFrameWork_);
    for (auto& fn : work) {
        try {
            fn();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    if (!frameOperations_.empty()) {
        std::vector<std::function<bool()>> ops;
        ops.swap(frameOperations_);
        std::vector<std::function<bool()>> keep;
        for (auto& op : ops) {
            // Starts as true, so an operation that throws is dropped and not retried.
            bool done = true;
            try {
                done = op();
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
            if (!done) keep.push_back(std::move(op));
        }
        // Operations added during the loop go behind the unfinished older ones, which keeps the
        // order of adding.
        keep.insert(keep.end(), std::make_move_iterator(frameOperations_.begin()),
                    std::make_move_iterator(frameOperations_.end()));
        frameOperations_.swap(keep);
    }
}

void World::RunAtEndOfFrame(std::function<void()> fn) {
    // Outside a frame the function runs at once and its exceptions reach the caller, whereas those
    // of queued functions are logged.
    if (!inFrame_) {
        fn();
        return;
    }
    endOfFrameWork_.push_back(std::move(fn));
}

// The function is called once at the end of each frame until it returns true or throws.
void World::AddFrameOperation(std::function<bool()> advance) { frameOperations_.push_back(std::move(advance)); }

void World::Boot(std::string_view firstScene) {
    if (booted_) return;
    // Set before the hooks, so a hook that calls Boot again returns at once.
    booted_ = true;
    StartupHooks::Run(StartupPhase::BeforeFirstScene);
    if (!firstScene.empty()) {
        if (SceneLoader())
            SceneLoader()(firstScene);
        else
            Debug::LogError("World: no scene loader is linked; the first scene '" + std::string(firstScene) +
                            "' is not loaded");
    }
    StartupHooks::Run(StartupPhase::AfterFirstScene);
}

// ------------------------------------------------------------------------------------------------
// Scenes

void World::UnloadSceneNow(int handle, const std::function<void()>& beforeDrop) {
    SceneRegistry::Record* s = scenes_.Find(handle);
    if (s == nullptr) return;
    // Ids are copied because each destruction edits s->roots and its handlers may destroy other
    // roots.
    std::vector<ObjectId> roots;
    for (GameObject* g : s->roots) roots.push_back(g->id_);
    for (const ObjectId id : roots) {
        if (auto* g = dynamic_cast<GameObject*>(Resolve(id))) DestroyGameObjectNow(*g);
    }
    // Objects the destroy calls made in this scene go too (a few rounds at most).
    for (int round = 0; round < 8 && s->roots.size() > 0; ++round) {
        roots.clear();
        for (GameObject* g : s->roots) roots.push_back(g->id_);
        for (const ObjectId id : roots) {
            if (auto* g = dynamic_cast<GameObject*>(Resolve(id))) DestroyGameObjectNow(*g);
        }
    }
    s->loaded = false;
    // Runs after the destroy rounds, while the scene's record can still be found.
    if (beforeDrop) beforeDrop();
    scenes_.Erase(handle);
    CompactComponentList();
}

void World::MoveToScene(GameObject& go, int sceneHandle) {
    SceneRegistry::Record* to = scenes_.Find(sceneHandle);
    if (to == nullptr) return;
    // Only root objects can be moved this way; a child stays in the scene of its parent.
    if (go.transform().parent() != nullptr) return;
    if (SceneRegistry::Record* from = scenes_.Find(go.sceneHandle_)) std::erase(from->roots, &go);
    to->roots.push_back(&go);
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = sceneHandle;
        for (Transform* t : g->transform().Children()) stack.push_back(&t->gameObject());
    }
}

// Keeps the object in one list at a time, a parent's children or a scene's roots. newParent must
// not lie inside the subtree of go, or the walk at the end would never finish.
void World::Attach(GameObject& go, Transform* newParent) {
    Transform& t = go.transform();
    if (Transform* old = t.parent_) {
        std::erase(old->children_, &t);
    } else if (SceneRegistry::Record* s = scenes_.Find(go.sceneHandle_)) {
        std::erase(s->roots, &go);
    }
    int scene = go.sceneHandle_;
    if (newParent != nullptr) {
        newParent->children_.push_back(&t);
        t.parent_ = newParent;
        // The parent's scene wins, so attaching can carry a whole subtree into another scene.
        scene = newParent->gameObject().sceneHandle_;
    } else {
        t.parent_ = nullptr;
        SceneRegistry::Record* s = scenes_.Find(go.sceneHandle_);
        // Used when the object's own scene no longer exists.
        if (s == nullptr) s = &scenes_.Active();
        s->roots.push_back(&go);
        scene = s->handle;
    }
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = scene;
        for (Transform* c : g->transform().children_) stack.push_back(&c->gameObject());
    }
}

void World::InvokeHierarchyCall(Component& c, bool children) {
    World* w = gCurrent;
    // A component that is not awake yet gets no hierarchy calls.
    if (w == nullptr || !c.isAwake()) return;
    if (children)
        w->Invoke(c, "OnTransformChildrenChanged", &Component::OnTransformChildrenChanged);
    else
        w->Invoke(c, "OnTransformParentChanged", &Component::OnTransformParentChanged);
}

}  // namespace engine
