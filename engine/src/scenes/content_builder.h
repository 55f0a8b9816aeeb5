#pragma once

// Internal to the scenes module: builds object trees from scene and template data.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {
class World;
}

namespace engine::detail {

/// Reads a JSON file; on failure returns nullopt and sets `error` ("cannot open", parse position).
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string& error);

/// Builds the objects of one data file. References in fields are resolved in `Finish`, against
/// the file's own root objects; nested templates are built by their own builder (their references
/// resolve inside the template), while overrides written in this file resolve in this file.
class ContentBuilder {
public:
    explicit ContentBuilder(std::string file) : file_(std::move(file)) {}

    /// Builds a node and its subtree under `parent` (null: the root of scene `sceneHandle`) and
    /// records it as a root of the file when `isFileRoot`. Null when the node is unusable (logged).
    GameObject* BuildNode(const nlohmann::json& node, Transform* parent, int sceneHandle, const std::string& where,
                          bool isFileRoot, int templateDepth = 0);
    /// Adds an already built object as a root of this file's scope (name as written in the file).
    void AddScopeRoot(std::string name, GameObject& root);
    /// Resolves the references read so far.
    void Finish();

    /// References for copies: {"$local": [root, child, ...], "$type": T, "$rank": r} or {"$id": n}.
    Object* Resolve(const nlohmann::json& reference, std::string& error) const;

    const std::string& file() const { return file_; }

private:
    static Object* ResolveId(World& world, const nlohmann::json& id, std::string& error);
    Object* ResolveLocal(World& world, const nlohmann::json& reference, std::string& error) const;
    Object* ResolvePath(World& world, const std::string& path, std::string& error) const;
    FieldContext Context(const std::string& objectPath, const std::string& typeName);
    void ApplyCommon(GameObject& go, const nlohmann::json& node, const std::string& where);
    void ApplyTransform(GameObject& go, const nlohmann::json& node, const std::string& where);
    void AddComponents(GameObject& go, const nlohmann::json& list, const std::string& where);
    void BuildChildren(GameObject& go, const nlohmann::json& list, const std::string& where, int templateDepth);
    GameObject* BuildTemplateInstance(const nlohmann::json& node, Transform* parent, int sceneHandle,
                                      const std::string& where, int templateDepth);
    void ApplyOverrides(GameObject& root, const nlohmann::json& list, const std::string& where);
    void OverrideComponent(GameObject& target, const nlohmann::json& entry, std::size_t index, const std::string& at,
                           const std::string& targetWhere);
    const ComponentType* EntryType(const nlohmann::json& entry, std::size_t index, const std::string& where,
                                   const std::string& unknownSuffix) const;
    void Error(const std::string& where, const std::string& message) const;

    std::string file_;
    std::vector<std::pair<std::string, ObjectId>> scopeRoots_;
    std::vector<std::function<void()>> deferred_;
};

/// Writes a game object tree as a template node; references into the tree become $local ones
/// relative to `root`, others $id ones. Unregistered components are left out (logged once per type).
nlohmann::json WriteObjectTree(const GameObject& root);

}  // namespace engine::detail
