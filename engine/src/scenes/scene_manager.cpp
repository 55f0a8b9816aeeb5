/*
 * Loads, unloads, creates and looks up the scenes of the current world. A load checks the build
 * list and the file, parses the JSON, then lets BuildScene make a registry record and fill it
 * through a ContentBuilder; this happens at once, at the end of the frame, or in a frame
 * operation. The world's scene registry holds the records, the active handle and the cached build
 * list, while the events live in a world extension. Scene values carry just a handle, so each
 * access looks the record up again. Calls that change scenes go through RequireWorld, whereas
 * plain queries return empty results when no world is running.
 */
#include "engine/scenes/scene_manager.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/io/content_file.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/scenes/scene.h"
#include "engine/scenes/template.h"

#include "content_builder.h"

namespace engine {

// ------------------------------------------------------------------------------------------------
// Scene

namespace {
// Null when no world is running or the handle has no record. The Scene accessors turn that null
// into an empty name, -1, false or an empty list, so a Scene may be kept and asked after its
// record has gone.
SceneRegistry::Record* Record(int handle) {
    World* w = World::Current();
    return w != nullptr ? w->scenes().Find(handle) : nullptr;
}

/// The scene events of one world, kept with it.
struct SceneEvents {
    GuardedEvent<Scene, Scene> activeSceneChanged;
    GuardedEvent<Scene, LoadSceneMode> sceneLoaded;
    GuardedEvent<Scene> sceneUnloaded;
};

SceneEvents& EventsOf(World& w) { return w.Extension<SceneEvents>(); }

/// The build scene list of the world's content folder, read from content/BuildScenes.json on first
/// use.
const std::vector<std::string>& BuildList(World& w) {
    SceneRegistry& reg = w.scenes();
    if (reg.buildScenesRead) return reg.buildScenes;
    // Set before the file is read, so a missing or malformed list is reported once and later calls
    // get whatever was collected, possibly nothing.
    reg.buildScenesRead = true;
    const ContentFile content = ReadContentFile("BuildScenes.json", Resources::ContentRoot());
    const std::filesystem::path& file = content.path;
    if (content.Missing()) Debug::LogError("Build scene list missing: " + file.string());
    if (!content.Ok()) return reg.buildScenes;  // a refused file is logged by the reader
    nlohmann::json j = JsonUtility::ParseQuietly(content.bytes);
    if (j.is_discarded() || !j.is_array()) {
        Debug::LogError(file.string() + ": the build scene list must be a JSON list of scene names");
        return reg.buildScenes;
    }
    // Bad entries are skipped without leaving a gap, so a build index is a position among the
    // valid names: ["A", 5, "B"] logs entry 1 and gives B the index 1, not 2.
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) {
            Debug::LogError(file.string() + ": entry " + std::to_string(i) + " is not a scene name");
            continue;
        }
        reg.buildScenes.push_back(j[i].get<std::string>());
    }
    return reg.buildScenes;
}

// World::Boot loads its first scene through the scene manager.
[[maybe_unused]] const bool kSceneLoader = [] {
    // Runs when kSceneLoader is initialized, so no explicit registration call is needed. The
    // result of LoadScene is dropped here; a failed first scene shows up in the log and not in
    // this hook.
    World::SceneLoader() = [](std::string_view name) { SceneManager::LoadScene(name, LoadSceneMode::Single); };
    return true;
}();
}  // namespace

Scene GameObject::scene() const { return Scene(sceneHandle_); }

// Valid means that a record exists, not that loading has finished: while BuildScene is creating
// objects, the new scene is valid but isLoaded is still false.
bool Scene::IsValid() const { return Record(handle_) != nullptr; }

std::string Scene::name() const {
    const auto* r = Record(handle_);
    return r != nullptr ? r->name : std::string();
}

std::string Scene::path() const {
    const auto* r = Record(handle_);
    return r != nullptr ? r->path : std::string();
}

// -1 covers both a scene whose record is gone and one whose name BuildScene did not find in the
// build list.
int Scene::buildIndex() const {
    const auto* r = Record(handle_);
    return r != nullptr ? r->buildIndex : -1;
}

bool Scene::isLoaded() const {
    const auto* r = Record(handle_);
    return r != nullptr && r->loaded;
}

int Scene::rootCount() const {
    const auto* r = Record(handle_);
    return r != nullptr ? static_cast<int>(r->roots.size()) : 0;
}

// The vector is a copy, so a caller can walk it while the scene's own root list changes; the
// pointers in it are not owning and can still go stale.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const auto* r = Record(handle_);
    return r != nullptr ? r->roots : std::vector<GameObject*>{};
}

void AsyncOperation::MarkDone() {
    // A second call does nothing, so `completed` is raised once. Both fields are set before the
    // event, so its handlers see a finished operation.
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    completed.Invoke(*this);
}

// ------------------------------------------------------------------------------------------------
// Loading

namespace {

World* RequireWorld(const char* what) {
    World* w = World::Current();
    if (w == nullptr) {
        Debug::LogError(std::string(what) + ": no world is running.");
        return nullptr;
    }
    w->CheckMainThread(what);
    return w;
}

std::string SceneResource(std::string_view name) { return "Scenes/" + std::string(name); }

// The scene's file inside the content folder, or empty when it is missing or leads outside (the
// latter logged by Resources).
std::string SceneFile(std::string_view name) {
    // The name is checked as a path before it is resolved: "Level1" becomes "Scenes/Level1" and is
    // looked for with the extension .json.
    if (!Resources::IsValidPath(SceneResource(name))) return {};
    const auto file = Resources::Resolve(SceneResource(name), {".json"});
    return file ? file->string() : std::string();
}

// Checks that a scene can be loaded; logs why not.
bool Loadable(World& w, std::string_view name) {
    // Names must match a list entry exactly, including case. The file's content is not looked at
    // here, so a load accepted by this check can still fail in ReadScene.
    const auto& build = BuildList(w);
    if (std::find(build.begin(), build.end(), name) == build.end()) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not in the build's scene list (BuildScenes.json).");
        return false;
    }
    if (SceneFile(name).empty()) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because its file is missing: " + SceneResource(name) + ".json");
        return false;
    }
    return true;
}

// Reads and checks a scene file; logs and returns nullopt when it is unusable.
std::optional<nlohmann::json> ReadScene(std::string_view name) {
    const std::string resource = SceneResource(name) + ".json";
    const std::string file = SceneFile(name);
    std::string error;
    auto doc = detail::ReadJsonFile(file, error);
    if (!doc) {
        Debug::LogError(resource + ": " + error + "; scene '" + std::string(name) + "' not loaded.");
        return std::nullopt;
    }
    // BuildScene indexes the const document with "objects" unchecked, which nlohmann::json does
    // not allow for a missing key, so this test is its precondition. An empty list passes and
    // gives a scene without objects from the file.
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        Debug::LogError(resource + ": \"objects\" must be a list of object nodes; scene '" + std::string(name) +
                        "' not loaded.");
        return std::nullopt;
    }
    return doc;
}

// Builds a parsed scene (see the rules in the header). Returns the new scene.
Scene BuildScene(World& w, std::string_view name, const nlohmann::json& doc, LoadSceneMode mode) {
    // Taken before anything changes the active scene, because activeSceneChanged has to report it
    // at the end.
    const Scene old(w.scenes().activeHandle());
    SceneRegistry::Record& rec = w.scenes().Create(std::string(name));
    // The handle is kept for use after the unloading and building below. Event handlers may run in
    // between and alter the registry, so the record is then looked up again instead of using
    // `rec`.
    const int handle = rec.handle;
    rec.path = SceneResource(name);
    const auto& build = BuildList(w);
    const auto it = std::find(build.begin(), build.end(), name);
    // The first match counts: a name in third place gets index 2, even if it is listed again
    // later.
    rec.buildIndex = it != build.end() ? static_cast<int>(it - build.begin()) : -1;

    if (mode == LoadSceneMode::Single) {
        // Objects made while the old scenes go land in the new one.
        w.scenes().SetActive(handle);
        // Handles are collected first because unloading changes the records being walked. With a
        // persistent scene 1, old scenes 4 and 5 and the new scene 6, the list becomes {4, 5}.
        std::vector<int> unload;
        for (SceneRegistry::Record* s : w.scenes().Records()) {
            if (!s->persistent && s->handle != handle) unload.push_back(s->handle);
        }
        for (int h : unload) w.UnloadSceneNow(h, [&w, h] { EventsOf(w).sceneUnloaded.Invoke(Scene(h)); });
    }

    const std::string file = SceneResource(name) + ".json";
    // Begin and complete must stay paired. The catch below stops a std::exception from skipping
    // CompleteConstruction; objects built before the throw are not removed here, and the scene is
    // still marked loaded.
    w.BeginConstruction();
    try {
        detail::ContentBuilder builder(file);
        const nlohmann::json& objects = doc["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const nlohmann::json& node = objects[i];
            // Label for log messages: the node's name if it is a string, otherwise its position,
            // such as "objects[2]" for an unnamed third node.
            const std::string where = node.is_object() && node.contains("name") && node["name"].is_string()
                                          ? node["name"].get<std::string>()
                                          : "objects[" + std::to_string(i) + "]";
            builder.BuildNode(node, nullptr, handle, where, true);
        }
        // References are resolved after all root nodes have been built, so a node can refer to one
        // that comes later in the file.
        builder.Finish();
    } catch (const std::exception& e) {
        Debug::LogError(file + ": building the scene failed: " + e.what());
    }
    // Marked before CompleteConstruction, so code run by that call already sees the scene as
    // loaded. The lookup allows for the record having gone during building.
    if (SceneRegistry::Record* r = w.scenes().Find(handle)) r->loaded = true;
    w.CompleteConstruction();

    const Scene made(handle);
    if (mode == LoadSceneMode::Single && made.IsValid()) {
        // Set again because code run during unloading or construction may have switched the active
        // scene. An additive load skips this block and leaves the active scene alone.
        w.scenes().SetActive(handle);
        EventsOf(w).activeSceneChanged.Invoke(old, made);
    }
    EventsOf(w).sceneLoaded.Invoke(made, mode);
    return made;
}

void LoadNow(World& w, const std::string& name, LoadSceneMode mode) {
    // Reading comes before BuildScene, so an unusable file leaves the current scenes as they were.
    auto doc = ReadScene(name);
    if (!doc) return;
    BuildScene(w, name, *doc, mode);
}

}  // namespace

bool SceneManager::LoadScene(std::string_view sceneName, LoadSceneMode mode) {
    World* w = RequireWorld("SceneManager.LoadScene");
    if (w == nullptr || !Loadable(*w, sceneName)) return false;
    // Outside a frame the scene is built before returning, and true means it was built. Inside a
    // frame true means only that the load was queued; a file that then proves unusable is logged,
    // and the caller is not told.
    if (!w->InFrame()) {
        auto doc = ReadScene(sceneName);
        if (!doc) return false;
        BuildScene(*w, sceneName, *doc, mode);
        return true;
    }
    // The view may point to text that is gone by the end of the frame, so the queued call owns a
    // copy.
    const std::string name(sceneName);
    w->RunAtEndOfFrame([w, name, mode]() { LoadNow(*w, name, mode); });
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    World* w = RequireWorld("SceneManager.LoadScene");
    if (w == nullptr) return false;
    const auto& build = BuildList(*w);
    // With three scenes listed, 0 to 2 are accepted. The index is then turned into a name, so a
    // name listed twice loads with the index of its first entry.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: the build's scene list has " + std::to_string(build.size()) + " scenes.");
        return false;
    }
    return LoadScene(build[static_cast<std::size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view sceneName, LoadSceneMode mode) {
    World* w = RequireWorld("SceneManager.LoadSceneAsync");
    if (w == nullptr || !Loadable(*w, sceneName)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    struct State {
        std::string name;
        LoadSceneMode mode;
        std::optional<nlohmann::json> doc;
        bool read = false;
    };
    auto st = std::make_shared<State>(State{std::string(sceneName), mode, std::nullopt, false});
    World* world = w;
    // Works in steps, returning false to be called again and true when finished. The first call
    // reads the file and reports 0.9; later calls wait for allowSceneActivation and then build.
    // Capturing `op` and `st` by shared pointer keeps them alive even if the caller drops the
    // returned operation.
    w->AddFrameOperation([world, op, st]() -> bool {
        if (!st->read) {
            // Tells "not tried yet" apart from "tried and failed", which an empty `doc` alone
            // could not.
            st->read = true;
            st->doc = ReadScene(st->name);
            if (!st->doc) {
                // A failed read also completes the operation, so code waiting for it does not
                // hang; no scene is set on it here.
                op->MarkDone();
                return true;
            }
            op->SetProgress(0.9f);
            return false;
        }
        if (!op->allowSceneActivation()) return false;
        const Scene s = BuildScene(*world, st->name, *st->doc, st->mode);
        // Set before MarkDone so that `completed` handlers can read the scene. By then BuildScene
        // has already raised sceneLoaded.
        op->SetScene(s);
        op->MarkDone();
        return true;
    });
    return op;
}

namespace {

// Checks that `scene` may be unloaded; logs why not (`what` names the call).
bool Unloadable(World& w, Scene scene, const std::string& what) {
    SceneRegistry::Record* rec = w.scenes().Find(scene.handle());
    if (rec == nullptr || !rec->loaded || rec->persistent) {
        Debug::LogError(what + ": the scene is not loaded (or cannot be unloaded).");
        return false;
    }
    // sceneCount leaves out the persistent scene, so at the time of this check another ordinary
    // scene must be loaded besides the one to unload.
    if (SceneManager::sceneCount() <= 1) {
        Debug::LogError(what + ": unloading the last loaded scene '" + rec->name + "' is not supported.");
        return false;
    }
    return true;
}

// Unloads the scene behind `handle` now, handing the active scene on when it was the active one.
void UnloadNow(World& w, int handle) {
    // An asynchronous request runs later, and the scene may have been unloaded by then; that case
    // ends quietly.
    if (w.scenes().Find(handle) == nullptr) return;
    // Must be read before unloading, which can change the active handle.
    const bool wasActive = w.scenes().activeHandle() == handle;
    w.UnloadSceneNow(handle, [&w, handle] { EventsOf(w).sceneUnloaded.Invoke(Scene(handle)); });
    if (wasActive) {
        // The first loaded, non-persistent scene in record order takes over. Handlers get the old
        // scene as a handle whose scene has already been unloaded.
        const Scene next = SceneManager::GetSceneAt(0);
        w.scenes().SetActive(next.handle());
        EventsOf(w).activeSceneChanged.Invoke(Scene(handle), next);
    }
}

}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    World* w = RequireWorld("SceneManager.UnloadSceneAsync");
    if (w == nullptr || !Unloadable(*w, scene, "UnloadSceneAsync")) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->SetScene(scene);
    const int handle = scene.handle();
    World* world = w;
    // Only the handle is carried over to the frame operation. UnloadNow looks it up again, and the
    // operation completes even if the scene had already gone.
    w->AddFrameOperation([world, op, handle]() -> bool {
        UnloadNow(*world, handle);
        op->MarkDone();
        return true;
    });
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view sceneName) {
    const Scene s = GetSceneByName(sceneName);
    if (!s.IsValid()) {
        Debug::LogError("UnloadSceneAsync: no loaded scene is named '" + std::string(sceneName) + "'.");
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

bool SceneManager::UnloadScene(Scene scene) {
    World* w = RequireWorld("SceneManager.UnloadScene");
    if (w == nullptr || !Unloadable(*w, scene, "UnloadScene")) return false;
    // Unloads before returning, whereas UnloadSceneAsync leaves the work to a frame operation.
    UnloadNow(*w, scene.handle());
    return true;
}

bool SceneManager::UnloadScene(std::string_view sceneName) {
    const Scene s = GetSceneByName(sceneName);
    if (!s.IsValid()) {
        Debug::LogError("UnloadScene: no loaded scene is named '" + std::string(sceneName) + "'.");
        return false;
    }
    return UnloadScene(s);
}

Scene SceneManager::CreateScene(std::string_view sceneName) {
    World* w = RequireWorld("SceneManager.CreateScene");
    if (w == nullptr) return {};
    // Only this call insists on a free name; loading a scene additively twice gives two scenes
    // with one name. The new scene counts as loaded at once, but it is not made active and no
    // event is raised here.
    if (GetSceneByName(sceneName).IsValid()) {
        Debug::LogError("CreateScene: a loaded scene is already named '" + std::string(sceneName) + "'.");
        return {};
    }
    SceneRegistry::Record& r = w->scenes().Create(std::string(sceneName));
    r.loaded = true;
    return Scene(r.handle);
}

Scene SceneManager::GetActiveScene() {
    World* w = World::Current();
    if (w == nullptr) return {};
    return Scene(w->scenes().Active().handle);
}

bool SceneManager::SetActiveScene(Scene scene) {
    World* w = RequireWorld("SceneManager.SetActiveScene");
    if (w == nullptr) return false;
    SceneRegistry::Record* r = w->scenes().Find(scene.handle());
    if (r == nullptr || !r->loaded || r->persistent) {
        Debug::LogError("SetActiveScene: the scene is not loaded (or is the persistent scene).");
        return false;
    }
    const Scene old = GetActiveScene();
    // Choosing the scene that is already active succeeds without raising the event.
    if (old == scene) return true;
    // The registry changes before the event, so a handler calling GetActiveScene gets the new
    // scene.
    w->scenes().SetActive(scene.handle());
    EventsOf(*w).activeSceneChanged.Invoke(old, scene);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view sceneName) {
    World* w = World::Current();
    if (w == nullptr) return {};
    for (SceneRegistry::Record* s : w->scenes().Records()) {
        // The first loaded match in record order wins. The persistent scene can be found by name,
        // although GetSceneAt, GetSceneByBuildIndex and sceneCount pass over it.
        if (s->loaded && s->name == sceneName) return Scene(s->handle);
    }
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    World* w = World::Current();
    // Negative values are turned away first, since -1 marks scenes that are not in the build list
    // and would otherwise match one of them.
    if (w == nullptr || buildIndex < 0) return {};
    for (SceneRegistry::Record* s : w->scenes().Records()) {
        if (s->loaded && !s->persistent && s->buildIndex == buildIndex) return Scene(s->handle);
    }
    return {};
}

Scene SceneManager::GetSceneAt(int index) {
    World* w = World::Current();
    if (w == nullptr) return {};
    int i = 0;
    for (SceneRegistry::Record* s : w->scenes().Records()) {
        // Skipped records do not use up an index: with a persistent scene, A loaded, B still
        // building and C loaded, index 1 is C. The filter matches sceneCount, so 0 to sceneCount()
        // - 1 are the usable indices.
        if (!s->loaded || s->persistent) continue;
        if (i++ == index) return Scene(s->handle);
    }
    return {};
}

int SceneManager::sceneCount() {
    World* w = World::Current();
    if (w == nullptr) return 0;
    int n = 0;
    for (SceneRegistry::Record* s : w->scenes().Records()) n += s->loaded && !s->persistent ? 1 : 0;
    return n;
}

int SceneManager::sceneCountInBuildSettings() {
    World* w = World::Current();
    return w != nullptr ? static_cast<int>(BuildList(*w).size()) : 0;
}

std::vector<std::string> SceneManager::BuildSceneNames() {
    World* w = World::Current();
    return w != nullptr ? BuildList(*w) : std::vector<std::string>{};
}

int SceneManager::BuildIndexOf(std::string_view sceneName) {
    World* w = World::Current();
    if (w == nullptr) return -1;
    const auto& build = BuildList(*w);
    const auto it = std::find(build.begin(), build.end(), sceneName);
    return it != build.end() ? static_cast<int>(it - build.begin()) : -1;
}

bool SceneManager::CanLoad(std::string_view sceneName) {
    World* w = World::Current();
    // Makes the same two tests as Loadable, list first and then file, but without its error
    // messages, so it suits a plain question.
    if (w == nullptr || BuildIndexOf(sceneName) < 0) return false;
    return !SceneFile(sceneName).empty();
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
    World* w = RequireWorld("SceneManager.MoveGameObjectToScene");
    if (w == nullptr || go == nullptr) return;
    SceneRegistry::Record* r = w->scenes().Find(scene.handle());
    // Unlike SetActiveScene, this accepts the persistent scene as a target, since only `loaded` is
    // required.
    if (r == nullptr || !r->loaded) {
        Debug::LogError("MoveGameObjectToScene: the scene is not loaded.");
        return;
    }
    if (go->transform().parent() != nullptr) {
        Debug::LogError("MoveGameObjectToScene: only root objects can be moved ('" + go->Path() + "').");
        return;
    }
    w->MoveToScene(*go, scene.handle());
}

GuardedEvent<Scene, Scene>& SceneManager::activeSceneChanged() {
    if (World* w = World::Current()) return EventsOf(*w).activeSceneChanged;
    static GuardedEvent<Scene, Scene> none;
    // Without a world, callers still need an event to refer to, so they share this static one.
    // Clearing it on each access drops handlers added earlier; they do not carry over to the
    // events of a world started later.
    none.Clear();
    return none;
}

GuardedEvent<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    if (World* w = World::Current()) return EventsOf(*w).sceneLoaded;
    static GuardedEvent<Scene, LoadSceneMode> none;
    none.Clear();
    return none;
}

GuardedEvent<Scene>& SceneManager::sceneUnloaded() {
    if (World* w = World::Current()) return EventsOf(*w).sceneUnloaded;
    static GuardedEvent<Scene> none;
    none.Clear();
    return none;
}

}  // namespace engine
