/*
 * Parses JSON object trees into shared templates and builds game objects from them. Load resolves
 * a path, reads the file and passes the JSON to FromJson, caching the result in the current
 * world's scenes. The Instantiate overloads all end in BuildCopy, which builds a JSON node into a
 * scene and then places it; a live object is first written out as JSON, so both kinds of original
 * take the same route. Load skips the cache when no world is current, while instantiating throws.
 */
#include "engine/scenes/template.h"

#include <filesystem>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/scenes/scene.h"

#include "content_builder.h"

namespace engine {

// Only composes the path and does not look for the file: "a/b" with ".json" gives a/b.json under
// the content root. An invalid path gives an empty string.
std::string ContentFilePath(std::string_view resourcePath, std::string_view extension) {
    if (!Resources::IsValidPath(resourcePath)) return {};
    const std::filesystem::path root = Resources::ContentRoot();
    return (root / (std::string(resourcePath) + std::string(extension))).string();
}

std::shared_ptr<const Template> Template::FromJson(nlohmann::json root, std::string source) {
    if (!root.is_object()) {
        Debug::LogError(source + ": a template must be one object node, got " + JsonKindName(root));
        return nullptr;
    }
    // Rejected here because value() below throws when the key exists with another type.
    if (root.contains("name") && !root["name"].is_string()) {
        Debug::LogError(source + ": the root's \"name\" must be a string");
        return nullptr;
    }
    auto t = std::shared_ptr<Template>(new Template());
    // Must be read before `root` is moved away below.
    t->name_ = root.value("name", std::string("GameObject"));
    t->source_ = std::move(source);
    t->data_ = std::move(root);
    return t;
}

// Only a successful load is stored, so a path that failed is tried again on the next call. Without
// a current world each call parses the file anew.
std::shared_ptr<const Template> Template::Load(std::string_view resourcePath) {
    World* w = World::Current();
    if (w != nullptr) {
        auto& cache = w->scenes().templates();
        const auto it = cache.find(resourcePath);
        if (it != cache.end()) return it->second;
    }
    if (!Resources::IsValidPath(resourcePath)) {
        Debug::LogError("Template path refused (it must stay inside the content folder): '" +
                        std::string(resourcePath) + "'");
        return nullptr;
    }
    // Resolving also refuses (and logs) files whose real location is outside the content folder.
    const auto resolved = Resources::Resolve(resourcePath, {".json"});
    if (!resolved) return nullptr;  // missing (not logged: the caller decides) or leading outside (logged)
    const std::string file = resolved->string();
    std::string error;
    auto json = detail::ReadJsonFile(resolved->string(), error);
    if (!json) {
        Debug::LogError(std::string(resourcePath) + ".json: " + error + " (" + file + ")");
        return nullptr;
    }
    auto t = FromJson(std::move(*json), std::string(resourcePath) + ".json");
    if (t && w != nullptr) w->scenes().templates().emplace(std::string(resourcePath), t);
    return t;
}

// Trailing slashes are dropped, so "a//" lists "a". Files that fail to load are left out, so the
// result can be shorter than the listing.
std::vector<std::shared_ptr<const Template>> Template::LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<const Template>> out;
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (!prefix.empty() && !Resources::IsValidPath(prefix)) {
        Debug::LogError("Template folder refused (it must stay inside the content folder): '" + prefix + "'");
        return out;
    }
    for (const std::string& path : Resources::ListFolder(prefix, {".json"})) {
        if (auto t = Load(path)) out.push_back(std::move(t));
    }
    return out;
}

// ------------------------------------------------------------------------------------------------
// Instantiate

namespace {

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

World& RequireWorld() {
    World* w = World::Current();
    if (w == nullptr) throw InvalidOperationException("Instantiate: no world is running.");
    w->CheckMainThread("Instantiate");
    return *w;
}

// Builds `node` as a copy: at the root of the target scene first, then placed.
GameObject* BuildCopy(const nlohmann::json& node, const std::string& source, Transform* parent, bool keepWorld,
                      const Pose* world) {
    World& w = RequireWorld();
    // A parent decides the scene; the active scene serves only copies without one.
    const int scene = parent != nullptr ? parent->gameObject().scene().handle() : w.scenes().Active().handle;
    GameObject* root = nullptr;
    // Lets the object be looked up again after construction completes, instead of trusting the raw
    // `root` pointer.
    ObjectId rootId;
    // Needs one matching CompleteConstruction on each way out, which is why the catch block calls
    // it before rethrowing.
    w.BeginConstruction();
    try {
        detail::ContentBuilder builder(source);
        const std::string where = node.is_object() && node.contains("name") && node["name"].is_string()
                                      ? node["name"].get<std::string>()
                                      : std::string("GameObject");
        root = builder.BuildNode(node, nullptr, scene, where, true);
        builder.Finish();
        if (root != nullptr) {
            rootId = root->id();
            Transform& t = root->transform();
            // Placement: a copy keeps the local values under a new parent unless asked to keep the
            // world pose (the original's world pose, or the template's values read as world values).
            Pose pose{t.localPosition(), t.localRotation(), t.localScale()};
            if (world != nullptr) pose = *world;
            // Attached before placing, because lossyScale below must be read from the new parent.
            if (parent != nullptr) w.Attach(*root, parent);
            if (parent == nullptr || keepWorld) {
                t.SetRotation(pose.rotation);
                // Divides the wanted world scale by the parent's, axis by axis: 2 under a parent
                // of 4 becomes a local 0.5. A parent axis of 0 gives 0 instead of a division by
                // zero.
                const Vector3 ps = t.parent() != nullptr ? t.parent()->lossyScale() : Vector3{1, 1, 1};
                auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
                t.SetLocalScale({div(pose.scale.x, ps.x), div(pose.scale.y, ps.y), div(pose.scale.z, ps.z)});
                t.SetPosition(pose.position);
            }
            root->SetName(root->name() + "(Clone)");
        }
    } catch (...) {
        w.CompleteConstruction();
        throw;
    }
    w.CompleteConstruction();
    return dynamic_cast<GameObject*>(w.Resolve(rootId));
}

}  // namespace

GameObject* Object::Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
    return BuildCopy(original.data(), original.source(), parent, worldPositionStays, nullptr);
}

// Position and rotation are world values, set on the finished copy after any parenting.
GameObject* Object::Instantiate(const Template& original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* go = BuildCopy(original.data(), original.source(), parent, false, nullptr);
    if (go != nullptr) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    return go;
}

// The pose is read in world space because local values change meaning under another parent: local
// x 1 under an unscaled, unrotated parent at x 10 is world x 11. BuildCopy uses it only without a
// new parent or when worldPositionStays is set.
GameObject* Object::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    const Transform& t = original.transform();
    const Pose world{t.position(), t.rotation(), t.lossyScale()};
    const nlohmann::json node = detail::WriteObjectTree(original);
    return BuildCopy(node, "copy of '" + original.Path() + "'", parent, worldPositionStays, &world);
}

GameObject* Object::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    const nlohmann::json node = detail::WriteObjectTree(original);
    GameObject* go = BuildCopy(node, "copy of '" + original.Path() + "'", parent, false, nullptr);
    if (go != nullptr) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    return go;
}

}  // namespace engine
