#pragma once

#include <string>
#include <vector>

#include "engine/core/fwd.h"

namespace engine {

/// A scene of the current world, by handle (a small value; copy it freely). A handle of a scene
/// that was unloaded (or of another world) is not valid: its queries answer empty values.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    /// True while the scene exists in the current world (loaded or being loaded).
    bool IsValid() const;
    std::string name() const;
    /// Resource path of its file ("Scenes/Main"), empty for a created scene.
    std::string path() const;
    /// Index in the build's scene list, or -1 (created scenes, the persistent scene).
    int buildIndex() const;
    /// True once its objects are built (and until it is unloaded).
    bool isLoaded() const;
    int rootCount() const;
    /// Its root objects, in sibling order (pending-destroy ones included).
    std::vector<GameObject*> GetRootGameObjects() const;

    bool operator==(const Scene& o) const { return handle_ == o.handle_; }

private:
    int handle_ = 0;
};

}  // namespace engine
