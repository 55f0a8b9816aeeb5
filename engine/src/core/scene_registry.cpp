/*
 * Keeps the scene records and looks them up by handle. Each record sits in its own unique_ptr, so
 * a Record pointer survives growth of the list and stays valid until Erase drops it. Active and
 * Persistent create their scene on demand.
 */
#include "engine/core/scene_registry.h"

#include <utility>

namespace engine {

SceneRegistry::Record* SceneRegistry::Find(int handle) {
    for (auto& s : records_) {
        if (s->handle == handle) return s.get();
    }
    return nullptr;
}

SceneRegistry::Record& SceneRegistry::Create(std::string name) {
    auto rec = std::make_unique<Record>();
    rec->handle = nextHandle_++;
    rec->name = std::move(name);
    Record& r = *rec;
    records_.push_back(std::move(rec));
    return r;
}

std::vector<SceneRegistry::Record*> SceneRegistry::Records() {
    std::vector<Record*> out;
    for (auto& s : records_) out.push_back(s.get());
    return out;
}

// If the stored handle no longer finds a record, as after Erase, the first non-persistent scene
// becomes active, and failing that a new empty one.
SceneRegistry::Record& SceneRegistry::Active() {
    if (Record* s = Find(active_)) return *s;
    for (auto& s : records_) {
        if (!s->persistent) {
            active_ = s->handle;
            return *s;
        }
    }
    Record& r = Create("Untitled");
    r.loaded = true;
    active_ = r.handle;
    return r;
}

SceneRegistry::Record& SceneRegistry::Persistent() {
    if (Record* s = Find(persistent_)) return *s;
    Record& r = Create("DontDestroyOnLoad");
    r.persistent = true;
    r.loaded = true;
    persistent_ = r.handle;
    return r;
}

void SceneRegistry::Erase(int handle) {
    std::erase_if(records_, [handle](const std::unique_ptr<Record>& r) { return r->handle == handle; });
}

}  // namespace engine
