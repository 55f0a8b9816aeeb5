#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/guarded_event.h"
#include "engine/routines/routine.h"
#include "engine/scenes/scene.h"

namespace engine {

/// How a scene load treats the scenes already loaded.
enum class LoadSceneMode {
    Single,    ///< unload every loaded scene (not the persistent one), then load
    Additive,  ///< load beside the loaded scenes
};

/// A scene load or unload that runs over frames, advanced at the end-of-frame point (after the
/// destroy flush). A load reads and checks its file at the first end of frame after the request
/// (`progress` 0 -> 0.9), then waits there while `allowSceneActivation` is false, and builds and
/// activates the scene at the next end of frame where it is true (`progress` 1, `isDone`). A file
/// that turns out unusable is logged and ends the operation (done, no scene). `completed` is raised
/// once at the end. A routine can wait on it (`co_await operation;`, a shared_ptr).
class AsyncOperation : public AsyncOperationBase {
public:
    bool isDone() const override { return done_; }
    float progress() const { return progress_; }
    /// While false, a load stops at progress 0.9 before activating its scene (default true).
    bool allowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    /// Raised once when the operation is done (each handler guarded). Handlers added after that are
    /// not called: test `isDone()` first.
    GuardedEvent<AsyncOperation&> completed;
    /// The scene being loaded or unloaded.
    Scene scene() const { return scene_; }

    // Driven by the scene manager.
    void SetProgress(float p) { progress_ = p; }
    void MarkDone();
    void SetScene(Scene s) { scene_ = s; }

private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool allowSceneActivation_ = true;
    Scene scene_;
};

/// Scenes of the current world: loading by name from content/Scenes/<Name>.json, the build's scene
/// list (content/BuildScenes.json: a JSON list of scene names, in build order), the active scene and
/// its change notification.
///
/// Rules:
/// - `LoadScene` is synchronous outside a frame. Called during a frame (from a component), the load
///   is done at the end of that frame, after the destroy flush (see World): the old scenes' objects
///   get `OnDestroy` first, then the new scene is built (references resolved, then Awake/OnEnable in
///   pre-order) and becomes the active scene; its components Start in the next frame.
/// - A single load unloads every loaded scene except the persistent "DontDestroyOnLoad" one.
/// - A scene that is not in the build list, or whose file is missing or malformed, is not loaded:
///   a clear error names the scene (and the file and field); the current scenes stay.
/// - Events: `sceneUnloaded` (per scene unloaded), `sceneLoaded(scene, mode)`, and
///   `activeSceneChanged(old, new)` when the active scene changes; every handler is guarded.
/// - Objects made with GameObject::Create go to the active scene.
/// @warning Main thread only. Every call answers for `World::Current()`; without a world, queries
/// answer empty values and loads log an error.
class SceneManager {
public:
    /// Loads a scene by name (see the rules). Returns false when it cannot be loaded (logged).
    static bool LoadScene(std::string_view sceneName, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Starts loading over frames: parsing and building happen in the following end-of-frame points
    /// (progress 0 .. 0.9), activation when `allowSceneActivation` is true (progress 1, isDone).
    /// Returns null (and logs) when the scene cannot be loaded.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view sceneName,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    /// Unloads a loaded scene at the next end-of-frame point. Unloading the last loaded scene, the
    /// persistent scene or an invalid one returns null (logged).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view sceneName);
    /// Unloads a loaded scene now, also during a frame: its objects get their disable and destroy
    /// calls and are freed before this returns, then `sceneUnloaded` is raised; when it was the
    /// active scene, the first remaining loaded scene becomes active (`activeSceneChanged`). The same
    /// scenes as `UnloadSceneAsync` are refused (false, logged).
    /// @warning Never from a call of one of the scene's own objects: they are freed before returning.
    static bool UnloadScene(Scene scene);
    static bool UnloadScene(std::string_view sceneName);

    /// An empty loaded scene (not in the build list: build index -1). Names must be unique among
    /// loaded scenes: a taken name logs an error and returns an invalid scene.
    static Scene CreateScene(std::string_view sceneName);
    static Scene GetActiveScene();
    /// Makes a loaded scene active (objects made later go there); raises activeSceneChanged.
    /// False for an unloaded or invalid scene, or the persistent scene.
    static bool SetActiveScene(Scene scene);
    /// A loaded scene by name, or an invalid scene.
    static Scene GetSceneByName(std::string_view sceneName);
    /// The loaded scene with that build index, or an invalid scene.
    static Scene GetSceneByBuildIndex(int buildIndex);
    /// The loaded scene at `index` in load order (the persistent scene excluded).
    static Scene GetSceneAt(int index);
    /// Loaded scenes (the persistent scene excluded).
    static int sceneCount();
    static int sceneCountInBuildSettings();
    /// The build's scene names, in build order.
    static std::vector<std::string> BuildSceneNames();
    /// Build index of a scene name, or -1.
    static int BuildIndexOf(std::string_view sceneName);
    /// True when the scene is in the build list and its file exists.
    static bool CanLoad(std::string_view sceneName);
    /// Moves a root game object to a loaded scene.
    static void MoveGameObjectToScene(GameObject* go, Scene scene);

    /// The current world's events (a dummy that never fires without a world).
    static GuardedEvent<Scene, Scene>& activeSceneChanged();
    static GuardedEvent<Scene, LoadSceneMode>& sceneLoaded();
    static GuardedEvent<Scene>& sceneUnloaded();
};

}  // namespace engine
