#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fwd.h"

namespace engine {

/// The scenes of one world, owned by it (`World::scenes()`): a record per scene with its root
/// objects in sibling order, which one is active, the persistent ("DontDestroyOnLoad") scene made
/// on first use, the parsed templates by resource path and the build's scene list. The hierarchy
/// keeps the root lists; the scenes module (SceneManager, Scene, Template) reads and changes the
/// rest. Game code uses SceneManager and Scene, not this.
class SceneRegistry {
public:
    struct Record {
        int handle = 0;
        std::string name;
        std::string path;
        int buildIndex = -1;
        bool loaded = false;
        bool persistent = false;
        std::vector<GameObject*> roots;
    };

    /// The record of a scene, or null.
    Record* Find(int handle);
    /// A new record at the end of the load order.
    Record& Create(std::string name);
    /// Every record, in load order (the persistent one included once made).
    std::vector<Record*> Records();
    /// The active scene's record; when it is gone, the first non-persistent scene becomes active (a
    /// new empty "Untitled" one when there is none).
    Record& Active();
    int activeHandle() const { return active_; }
    void SetActive(int handle) { active_ = handle; }
    /// The persistent scene's record (made on first use).
    Record& Persistent();
    /// Drops a record (its objects must be gone).
    void Erase(int handle);

    /// Parsed templates by resource path (kept for the world's life).
    std::map<std::string, std::shared_ptr<const Template>, std::less<>>& templates() { return templates_; }

    /// The build's scene list, read by the scenes module on first use (`buildScenesRead` then true).
    std::vector<std::string> buildScenes;
    bool buildScenesRead = false;

private:
    std::vector<std::unique_ptr<Record>> records_;
    int active_ = 0;
    int persistent_ = 0;
    int nextHandle_ = 1;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
};

}  // namespace engine
