#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/containers/slot_table.h"
#include "engine/core/fwd.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_registry.h"
#include "engine/core/startup.h"
#include "engine/events/guarded_event.h"

namespace engine {

class RoutineRunner;
class AsyncOperation;

/// How a world is set up.
struct WorldConfig {
    /// Root of the content folder (scenes, templates, assets by resource path). Empty: the io
    /// module's content folder (Resources::ContentRoot). A world makes its folder the Resources
    /// content root while it lives and restores the previous one afterwards.
    std::filesystem::path contentDir;
    /// Persistent data folder (saves, preferences); empty lets the io module choose. When set, the
    /// world points Paths and PlayerPrefs there while it lives and restores them afterwards.
    std::filesystem::path persistentDataDir;
    /// Temporary cache folder; empty lets the io module choose (when set: as above, for Paths).
    std::filesystem::path temporaryCacheDir;
};

/// A list of named functions run at one point of the frame, in the order they were added. Each call
/// is guarded (an exception is logged and the next function runs); the walk uses a snapshot, so
/// adding or removing during the run takes effect from the next run.
class HookList {
public:
    using Fn = std::function<void()>;
    /// Adds a function; returns its id for Remove.
    int Add(std::string name, Fn fn);
    void Remove(int id);
    void Run();
    int Count() const { return static_cast<int>(hooks_.size()); }
    void Clear() { hooks_.clear(); }

private:
    struct Hook {
        int id;
        std::string name;
        std::shared_ptr<Fn> fn;
    };
    std::vector<Hook> hooks_;
    int nextId_ = 1;
};

/// The running engine instance: the object registry, the scenes, the frame loop, the destroy queue
/// and the routine runner. One world is current at a time (`Current()`); the app makes one for the
/// whole run, tests make a fresh one per test (TestWorld).
///
/// Frame order of `Step(unscaledDelta)`:
///  1. `Time::BeginFrame(unscaledDelta)`;
///  2. `beforeFrame` hooks (input polling or injected input);
///  3. `Start` for components created since the last start pass (in creation order; a component
///     created during this pass waits for the next frame);
///  4. for each fixed step due: `Time::ConsumeFixedStep`, `FixedUpdate` of every started component,
///     `RoutineRunner::RunFixedPhase`;
///  5. `Update` of every started component, then `RoutineRunner::RunUpdatePhase`;
///  6. `LateUpdate`, then `OnGUI` (the immediate GUI pass; `guiBegin`/`guiEnd` hooks around it);
///  7. `render` hooks;
///  8. `RoutineRunner::RunEndOfFramePhase`;
///  9. the destroy flush (see below), then scene loads requested during the frame;
/// 10. `afterFrame` hooks.
/// Passes 3 to 6 walk a snapshot of the component list by index and look each component up again
/// before calling it: components made during a pass join from the next pass; components pending
/// destruction or no longer enabled and active are skipped.
///
/// Destroy flush (step 9): every destroy request that is due (delay 0, or its game-time delay has
/// run out) is served, in request order: children before parents, `OnDisable` for enabled
/// components, then `OnDestroy` for awoken ones, then their routines are stopped, bindings to them
/// ended (LifeTracked), and their registry slots freed (Refs read empty from then on). Requests made
/// during the flush wait for the next flush. Objects already gone are skipped.
///
/// Scene loads: `SceneManager::LoadScene` runs at once when no frame is being stepped; during a frame
/// it is queued and done in step 9 (after the flush), so the old scene's objects get their
/// `OnDestroy` before the new scene's `Awake`, and the new scene's objects take part from the next
/// frame.
///
/// Blocked rule: re-parenting an object while its hierarchy is being activated (SetActive),
/// deactivated or destroyed is refused with a logged error instead of corrupting the walk. The
/// creation calls of freshly built objects (AddComponent, Instantiate, scene loads) are not
/// blocked: an Awake may move its object, and the moved object still gets its creation calls.
/// @warning Main thread only: the thread that made the world. Making or destroying objects from
/// another thread throws InvalidOperationException.
class World {
public:
    explicit World(WorldConfig config = {});
    /// Destroys every object (with their OnDisable/OnDestroy calls) and every routine; restores the
    /// previously current world.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world, or null.
    static World* Current();

    const WorldConfig& config() const { return config_; }

    /// Runs the start-up sequence once: BeforeFirstScene hooks, loads `firstScene` (when not empty),
    /// AfterFirstScene hooks. Further calls do nothing.
    void Boot(std::string_view firstScene);

    /// Runs one frame (see the frame order above).
    void Step(double unscaledDelta);
    /// True while `Step` runs.
    bool InFrame() const { return inFrame_; }
    /// Frames stepped by this world.
    std::uint64_t framesStepped() const { return framesStepped_; }

    /// The routine runner of this world (also `RoutineRunner::Current()` while the world is current).
    RoutineRunner& routines() { return *runner_; }

    HookList beforeFrame;  ///< step 2: input
    HookList guiBegin;     ///< before the OnGUI pass
    HookList guiEnd;       ///< after the OnGUI pass
    HookList render;       ///< step 7: drawing
    HookList afterFrame;   ///< step 10

    /// Functions run whenever a world is made (after it became current) or is about to be destroyed
    /// (while still current, before its objects go). Modules use them to reset per-world statics.
    static HookList& WorldCreated();
    static HookList& WorldDestroying();
    /// Functions run when a new world became current, before anything else (the io module points the
    /// folders at the config's ones), and when a world's objects and routines are gone, while it is
    /// still current (the io module puts the previous folders back).
    static HookList& WorldConfiguring();
    static HookList& WorldDestroyed();
    /// What `Boot` loads the first scene with (the scenes module sets it).
    static std::function<void(std::string_view)>& SceneLoader();

    /// The scenes of this world (see SceneRegistry; game code uses SceneManager).
    SceneRegistry& scenes() { return scenes_; }

    /// A helper object of type T owned by this world (default-constructed on first use, destroyed
    /// after its objects): modules above the core keep their per-world state here.
    template <class T>
    T& Extension() {
        auto& slot = extensions_[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

    /// The live object behind an id, or null.
    Object* Resolve(ObjectId id) const noexcept;
    /// Live objects in the registry (game objects and components).
    int LiveObjectCount() const { return static_cast<int>(slots_.LiveCount()); }
    /// Destroy requests waiting (due or delayed).
    int PendingDestroyCount() const { return static_cast<int>(destroyQueue_.size()); }

    /// Throws InvalidOperationException when called off the world's thread.
    void CheckMainThread(const char* what) const;

    // ---- World services for the scenes and UI modules ----

    /// Destroys every root of the scene now (flush semantics), calls `beforeDrop` (the scene is
    /// unloaded but still known) and drops the record.
    void UnloadSceneNow(int handle, const std::function<void()>& beforeDrop = {});
    /// Queues work to run at the end of the frame (after the destroy flush), or runs it now when no
    /// frame is being stepped.
    void RunAtEndOfFrame(std::function<void()> fn);
    /// Operations that advance once per frame at the end-of-frame point (asynchronous loads).
    void AddFrameOperation(std::function<bool()> advance);

    /// A new game object at the root of a scene (the active one when `sceneHandle` names none).
    GameObject* NewGameObject(std::string name, TransformKind kind, int sceneHandle);

    /// Builds-in-progress: game objects made while a file is built get no creation calls until
    /// `CompleteConstruction` runs them for the finished roots.
    void BeginConstruction();
    /// Ends a build; the outermost end runs Awake/OnEnable for every subtree made meanwhile.
    void CompleteConstruction();
    bool Constructing() const { return constructionDepth_ > 0; }

    /// Moves a root object to another scene (end of its root list).
    void MoveToScene(GameObject& go, int sceneHandle);
    /// Puts `go` under `parent` (null: the root of its scene) as the last sibling, with no calls.
    void Attach(GameObject& go, Transform* parent);
    /// Runs OnTransformChildrenChanged (true) or OnTransformParentChanged (false), guarded, on an
    /// awoken component.
    static void InvokeHierarchyCall(Component& c, bool children);

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    struct Slot {
        Object* object = nullptr;
        std::unique_ptr<GameObject> owned;  // game objects are owned here; components by their object
    };
    struct DestroyRequest {
        ObjectId id;
        double due = 0;
    };

    // registry
    ObjectId Register(Object& obj);
    void Unregister(Object& obj);

    // lifecycle
    void ComponentAdded(Component& c);
    /// Awake/OnEnable for a subtree that became active; `block` applies the blocked rule to it.
    void ActivateSubtree(GameObject& go, bool block = true);
    friend void detail::WalkComponents(const GameObject&, bool, bool (*)(Component*, void*), void*);
    void DeactivateSubtree(GameObject& go);
    void Refresh(Component& c, bool objectDeactivating);
    void AwakeAndEnable(GameObject& go);
    bool Invoke(Component& c, const char* what, void (Component::*fn)());
    void RequestDestroy(Object& obj, float delay);
    void FlushDestroyQueue();
    void DestroyNow(Object& obj);
    void DestroyComponentNow(Component& c);
    void DestroyGameObjectNow(GameObject& go);
    void Teardown(GameObject& go, std::vector<GameObject*>& order);
    void RunPass(void (Component::*fn)(), const char* what);
    void RunOrderedPass(void (Component::*fn)(), const char* what, bool negative);
    void AwakeOrdered(const std::vector<ObjectId>& made, bool negative);
    void RunStartPass();
    void CompactComponentList();
    void RunEndOfFrameWork();
    void DestroyEverything();
    std::string DescribeOwner(std::uint64_t owner) const;

    // hierarchy guard (blocked rule)
    bool IsBlocked(const Transform& t) const;
    struct BlockScope;

    WorldConfig config_;
    World* previous_ = nullptr;
    std::thread::id thread_;
    std::unique_ptr<RoutineRunner> runner_;
    RoutineRunner* previousRunner_ = nullptr;

    SlotTable<Slot> slots_;

    std::vector<ObjectId> components_;  // every lifecycle component, in creation order
    // The components of a non-zero execution order, sorted by order (creation order within one);
    // the per-frame passes run the negative ones before components_, the positive ones after.
    std::vector<ObjectId> orderedComponents_;
    // While a file's creation walk runs: its objects, whose positive orders wait until after it.
    const std::unordered_set<const GameObject*>* holdLateAwake_ = nullptr;
    std::vector<ObjectId> startQueue_;  // components waiting for Start
    std::vector<DestroyRequest> destroyQueue_;
    std::vector<const Transform*> blocked_;
    std::vector<std::function<void()>> endOfFrameWork_;
    std::vector<std::function<bool()>> frameOperations_;
    std::vector<ObjectId> constructed_;  // game objects made during the current build
    int constructionDepth_ = 0;
    bool inFrame_ = false;
    bool flushing_ = false;
    bool staleComponents_ = false;  // freed components still listed in components_
    bool booted_ = false;
    std::uint64_t framesStepped_ = 0;

    SceneRegistry scenes_;
    std::map<std::type_index, std::shared_ptr<void>> extensions_;

    std::vector<std::string> startupHooksRun_;
    friend class StartupHooks;
};

}  // namespace engine
