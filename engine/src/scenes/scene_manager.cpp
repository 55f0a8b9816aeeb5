#include "engine/scenes/scene_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/scenes/scene.h"
#include "engine/scenes/template.h"

#include "content_builder.h"

namespace engine {

// ------------------------------------------------------------------------------------------------
// Scene

namespace {
World::SceneRecord* Record(int handle) {
    World* w = World::Current();
    return w != nullptr ? w->FindScene(handle) : nullptr;
}
}  // namespace

bool Scene::IsValid() const { return Record(handle_) != nullptr; }

std::string Scene::name() const {
    const auto* r = Record(handle_);
    return r != nullptr ? r->name : std::string();
}

std::string Scene::path() const {
    const auto* r = Record(handle_);
    return r != nullptr ? r->path : std::string();
}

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

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const auto* r = Record(handle_);
    return r != nullptr ? r->roots : std::vector<GameObject*>{};
}

void AsyncOperation::MarkDone() {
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
    if (!Resources::IsValidPath(SceneResource(name))) return {};
    const auto file = Resources::Resolve(SceneResource(name), {".json"});
    return file ? file->string() : std::string();
}

// Checks that a scene can be loaded; logs why not.
bool Loadable(World& w, std::string_view name) {
    const auto& build = w.BuildSceneNames();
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
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        Debug::LogError(resource + ": \"objects\" must be a list of object nodes; scene '" + std::string(name) +
                        "' not loaded.");
        return std::nullopt;
    }
    return doc;
}

// Builds a parsed scene (see the rules in the header). Returns the new scene.
Scene BuildScene(World& w, std::string_view name, const nlohmann::json& doc, LoadSceneMode mode) {
    const Scene old(w.activeSceneHandle());
    World::SceneRecord& rec = w.CreateSceneRecord(std::string(name));
    const int handle = rec.handle;
    rec.path = SceneResource(name);
    const auto& build = w.BuildSceneNames();
    const auto it = std::find(build.begin(), build.end(), name);
    rec.buildIndex = it != build.end() ? static_cast<int>(it - build.begin()) : -1;

    if (mode == LoadSceneMode::Single) {
        // Objects made while the old scenes go land in the new one.
        w.SetActiveSceneHandle(handle);
        std::vector<int> unload;
        for (World::SceneRecord* s : w.SceneRecords()) {
            if (!s->persistent && s->handle != handle) unload.push_back(s->handle);
        }
        for (int h : unload) w.UnloadSceneNow(h);
    }

    const std::string file = SceneResource(name) + ".json";
    w.BeginConstruction();
    try {
        detail::ContentBuilder builder(file);
        const nlohmann::json& objects = doc["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const nlohmann::json& node = objects[i];
            const std::string where = node.is_object() && node.contains("name") && node["name"].is_string()
                                          ? node["name"].get<std::string>()
                                          : "objects[" + std::to_string(i) + "]";
            builder.BuildNode(node, nullptr, handle, where, true);
        }
        builder.Finish();
    } catch (const std::exception& e) {
        Debug::LogError(file + ": building the scene failed: " + e.what());
    }
    if (World::SceneRecord* r = w.FindScene(handle)) r->loaded = true;
    w.CompleteConstruction();

    const Scene made(handle);
    if (mode == LoadSceneMode::Single && made.IsValid()) {
        w.SetActiveSceneHandle(handle);
        w.activeSceneChangedEvent().Invoke(old, made);
    }
    w.sceneLoadedEvent().Invoke(made, mode);
    return made;
}

void LoadNow(World& w, const std::string& name, LoadSceneMode mode) {
    auto doc = ReadScene(name);
    if (!doc) return;
    BuildScene(w, name, *doc, mode);
}

}  // namespace

bool SceneManager::LoadScene(std::string_view sceneName, LoadSceneMode mode) {
    World* w = RequireWorld("SceneManager.LoadScene");
    if (w == nullptr || !Loadable(*w, sceneName)) return false;
    if (!w->InFrame()) {
        auto doc = ReadScene(sceneName);
        if (!doc) return false;
        BuildScene(*w, sceneName, *doc, mode);
        return true;
    }
    const std::string name(sceneName);
    w->RunAtEndOfFrame([w, name, mode]() { LoadNow(*w, name, mode); });
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    World* w = RequireWorld("SceneManager.LoadScene");
    if (w == nullptr) return false;
    const auto& build = w->BuildSceneNames();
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
    w->AddFrameOperation([world, op, st]() -> bool {
        if (!st->read) {
            st->read = true;
            st->doc = ReadScene(st->name);
            if (!st->doc) {
                op->MarkDone();
                return true;
            }
            op->SetProgress(0.9f);
            return false;
        }
        if (!op->allowSceneActivation()) return false;
        const Scene s = BuildScene(*world, st->name, *st->doc, st->mode);
        op->SetScene(s);
        op->MarkDone();
        return true;
    });
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    World* w = RequireWorld("SceneManager.UnloadSceneAsync");
    if (w == nullptr) return nullptr;
    World::SceneRecord* rec = w->FindScene(scene.handle());
    if (rec == nullptr || !rec->loaded || rec->persistent) {
        Debug::LogError("UnloadSceneAsync: the scene is not loaded (or cannot be unloaded).");
        return nullptr;
    }
    if (sceneCount() <= 1) {
        Debug::LogError("UnloadSceneAsync: unloading the last loaded scene '" + rec->name + "' is not supported.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->SetScene(scene);
    const int handle = scene.handle();
    World* world = w;
    w->AddFrameOperation([world, op, handle]() -> bool {
        if (world->FindScene(handle) != nullptr) {
            const bool wasActive = world->activeSceneHandle() == handle;
            world->UnloadSceneNow(handle);
            if (wasActive) {
                const Scene next = GetSceneAt(0);
                world->SetActiveSceneHandle(next.handle());
                world->activeSceneChangedEvent().Invoke(Scene(handle), next);
            }
        }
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

Scene SceneManager::CreateScene(std::string_view sceneName) {
    World* w = RequireWorld("SceneManager.CreateScene");
    if (w == nullptr) return {};
    if (GetSceneByName(sceneName).IsValid()) {
        Debug::LogError("CreateScene: a loaded scene is already named '" + std::string(sceneName) + "'.");
        return {};
    }
    World::SceneRecord& r = w->CreateSceneRecord(std::string(sceneName));
    r.loaded = true;
    return Scene(r.handle);
}

Scene SceneManager::GetActiveScene() {
    World* w = World::Current();
    if (w == nullptr) return {};
    return Scene(w->ActiveSceneRecord().handle);
}

bool SceneManager::SetActiveScene(Scene scene) {
    World* w = RequireWorld("SceneManager.SetActiveScene");
    if (w == nullptr) return false;
    World::SceneRecord* r = w->FindScene(scene.handle());
    if (r == nullptr || !r->loaded || r->persistent) {
        Debug::LogError("SetActiveScene: the scene is not loaded (or is the persistent scene).");
        return false;
    }
    const Scene old = GetActiveScene();
    if (old == scene) return true;
    w->SetActiveSceneHandle(scene.handle());
    w->activeSceneChangedEvent().Invoke(old, scene);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view sceneName) {
    World* w = World::Current();
    if (w == nullptr) return {};
    for (World::SceneRecord* s : w->SceneRecords()) {
        if (s->loaded && s->name == sceneName) return Scene(s->handle);
    }
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    World* w = World::Current();
    if (w == nullptr || buildIndex < 0) return {};
    for (World::SceneRecord* s : w->SceneRecords()) {
        if (s->loaded && !s->persistent && s->buildIndex == buildIndex) return Scene(s->handle);
    }
    return {};
}

Scene SceneManager::GetSceneAt(int index) {
    World* w = World::Current();
    if (w == nullptr) return {};
    int i = 0;
    for (World::SceneRecord* s : w->SceneRecords()) {
        if (!s->loaded || s->persistent) continue;
        if (i++ == index) return Scene(s->handle);
    }
    return {};
}

int SceneManager::sceneCount() {
    World* w = World::Current();
    if (w == nullptr) return 0;
    int n = 0;
    for (World::SceneRecord* s : w->SceneRecords()) n += s->loaded && !s->persistent ? 1 : 0;
    return n;
}

int SceneManager::sceneCountInBuildSettings() {
    World* w = World::Current();
    return w != nullptr ? static_cast<int>(w->BuildSceneNames().size()) : 0;
}

std::vector<std::string> SceneManager::BuildSceneNames() {
    World* w = World::Current();
    return w != nullptr ? w->BuildSceneNames() : std::vector<std::string>{};
}

int SceneManager::BuildIndexOf(std::string_view sceneName) {
    World* w = World::Current();
    if (w == nullptr) return -1;
    const auto& build = w->BuildSceneNames();
    const auto it = std::find(build.begin(), build.end(), sceneName);
    return it != build.end() ? static_cast<int>(it - build.begin()) : -1;
}

bool SceneManager::CanLoad(std::string_view sceneName) {
    World* w = World::Current();
    if (w == nullptr || BuildIndexOf(sceneName) < 0) return false;
    return !SceneFile(sceneName).empty();
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
    World* w = RequireWorld("SceneManager.MoveGameObjectToScene");
    if (w == nullptr || go == nullptr) return;
    World::SceneRecord* r = w->FindScene(scene.handle());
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
    if (World* w = World::Current()) return w->activeSceneChangedEvent();
    static GuardedEvent<Scene, Scene> none;
    none.Clear();
    return none;
}

GuardedEvent<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    if (World* w = World::Current()) return w->sceneLoadedEvent();
    static GuardedEvent<Scene, LoadSceneMode> none;
    none.Clear();
    return none;
}

GuardedEvent<Scene>& SceneManager::sceneUnloaded() {
    if (World* w = World::Current()) return w->sceneUnloadedEvent();
    static GuardedEvent<Scene> none;
    none.Clear();
    return none;
}

}  // namespace engine
