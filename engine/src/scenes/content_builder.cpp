/*
 * Builds GameObject trees from JSON nodes and writes live trees back to JSON for copying.
 * BuildNode creates an object, applies its common fields, adds components and recurses into
 * children; a node with a "template" key is built by an inner builder and then adjusted with the
 * node's own keys and overrides. References are resolved by id, by child indices or by path, the
 * last two against the roots this builder has registered. Work queued through a FieldContext waits
 * until Finish is called. Bad input is mostly logged with its place in the file and skipped, so
 * the rest of the tree still gets built.
 */
#include "content_builder.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/io/content_file.h"
#include "engine/log/log.h"
#include "engine/scenes/scene.h"
#include "engine/scenes/template.h"

namespace engine::detail {

using nlohmann::json;

namespace {

// Both limits bound recursion on the native stack: this one counts templates inside templates, the
// next one the levels within one file.
constexpr int kMaxTemplateDepth = 32;
constexpr int kMaxNodeDepth = 256;

// Counts the slashes of a node's path: "Root/Arm/Hand" has depth 2.
int Depth(const std::string& where) {
    int d = 0;
    for (char c : where) d += c == '/' ? 1 : 0;
    return d;
}

}  // namespace

// Returns the parsed document, or nullopt with the reason in `error`. A malformed file is reported
// with the first parser error only; logging is left to the caller.
std::optional<json> ReadJsonFile(const std::string& path, std::string& error) {
    // The content files' reader: a regular file of at most the content size limit, never a FIFO.
    const auto text = ReadRegularFile(path, kMaxContentFileBytes, nullptr, &error);
    if (!text) {
        if (error.empty()) error = "the file is missing or cannot be read";
        return std::nullopt;
    }
    JsonReadResult result;
    auto doc = JsonUtility::Parse(*text, path, &result, false);
    if (!doc) {
        error = "malformed JSON (" + (result.errors.empty() ? std::string("unreadable") : result.errors.front()) + ")";
        return std::nullopt;
    }
    return doc;
}

void ContentBuilder::Error(const std::string& where, const std::string& message) const {
    Debug::LogError(file_ + ": '" + where + "': " + message);
}

// Makes the context that field codecs use for messages, deferred work and references. Its
// callbacks capture this builder, so the context and its copies must not be used after the builder
// is gone.
FieldContext ContentBuilder::Context(const std::string& objectPath, const std::string& typeName) {
    FieldContext ctx;
    ctx.file = file_;
    ctx.objectPath = objectPath;
    ctx.typeName = typeName;
    ctx.defer = [this](std::function<void()> fn) { deferred_.push_back(std::move(fn)); };
    ctx.resolve = [this](const json& ref, std::string& error) { return Resolve(ref, error); };
    return ctx;
}

void ContentBuilder::AddScopeRoot(std::string name, GameObject& root) {
    // The id is kept, not a pointer, so a root destroyed in the meantime is found to be gone when
    // a reference is resolved. The position in this list matters too: it is the first index of a
    // "$local" reference.
    scopeRoots_.emplace_back(std::move(name), root.id());
}

void ContentBuilder::Finish() {
    // Resolutions may queue more (none do today); run until empty.
    while (!deferred_.empty()) {
        std::vector<std::function<void()>> work;
        // The batch is moved out first, because a running function may push to deferred_, which
        // would invalidate an iteration over it.
        work.swap(deferred_);
        for (auto& fn : work) fn();
    }
}

// Tells the reference forms apart by shape: "$id" wins over "$local", then come a plain string and
// an object with a "path" string. Failures return null and put the reason in `error`.
Object* ContentBuilder::Resolve(const json& ref, std::string& error) const {
    World* w = World::Current();
    if (w == nullptr) {
        error = "no world is running";
        return nullptr;
    }
    if (ref.is_object() && ref.contains("$id")) return ResolveId(*w, ref["$id"], error);
    if (ref.is_object() && ref.contains("$local")) return ResolveLocal(*w, ref, error);
    if (ref.is_string()) return ResolvePath(*w, ref.get<std::string>(), error);
    if (ref.is_object() && ref.contains("path") && ref["path"].is_string()) {
        return ResolvePath(*w, ref["path"].get<std::string>(), error);
    }
    error = "expected a path string";
    return nullptr;
}

// {"$id": n}: any live object of the world.
Object* ContentBuilder::ResolveId(World& world, const json& id, std::string& error) {
    if (!id.is_number_unsigned() && !id.is_number_integer()) {
        error = "bad object id";
        return nullptr;
    }
    Object* o = world.Resolve(ObjectId::FromPacked(id.get<std::uint64_t>()));
    if (o == nullptr) error = "the referenced object no longer exists";
    return o;
}

// {"$local": [root, child, ...], "$type": T, "$rank": r}: an object of this file's copy by its
// child indices, or its r-th component of type T.
Object* ContentBuilder::ResolveLocal(World& world, const json& ref, std::string& error) const {
    const json& path = ref["$local"];
    bool wellFormed = path.is_array() && !path.empty();
    // Stops at the first entry that is not a non-negative integer. The types are checked up front
    // because the JSON getters throw on a mismatch.
    for (std::size_t i = 0; wellFormed && i < path.size(); ++i) {
        wellFormed = path[i].is_number_integer() && path[i].get<long long>() >= 0;
    }
    if (!wellFormed || (ref.contains("$type") && !ref["$type"].is_string()) ||
        (ref.contains("$rank") && !ref["$rank"].is_number_integer())) {
        error = "bad local reference";
        return nullptr;
    }
    // The path [0, 2, 1] means the first registered root, its third child, and that child's second
    // child.
    const auto rootIndex = path[0].get<std::size_t>();
    if (rootIndex >= scopeRoots_.size()) {
        error = "bad local reference";
        return nullptr;
    }
    auto* g = dynamic_cast<GameObject*>(world.Resolve(scopeRoots_[rootIndex].second));
    for (std::size_t i = 1; g != nullptr && i < path.size(); ++i) {
        const int child = path[i].get<int>();
        // An index past the children turns g into null, which ends the loop and leads to the error
        // below.
        g = child >= 0 && child < g->transform().childCount() ? &g->transform().GetChild(child)->gameObject() : nullptr;
    }
    if (g == nullptr) {
        error = "the referenced object is not in the copy";
        return nullptr;
    }
    if (!ref.contains("$type")) return g;
    const std::string type = ref["$type"].get<std::string>();
    int rank = ref.value("$rank", 0);
    for (Component* c : g->GetAllComponents()) {
        // The rank is lowered only on a type match, because && stops early otherwise. For
        // components A, B, B with type B and rank 1, the first B brings the rank to 0 and the
        // second is returned.
        if (c->TypeName() == type && rank-- == 0) return c;
    }
    error = "the copy of '" + g->name() + "' has no " + type;
    return nullptr;
}

// "Root/Child/...": an object under one of this file's roots (a leading slash is allowed).
Object* ContentBuilder::ResolvePath(World& world, const std::string& path, std::string& error) const {
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    // "/Root/Arm/Hand" splits into the root name "Root" and the rest "Arm/Hand". Without a second
    // part the rest is empty and the root itself is meant.
    const std::size_t slash = p.find('/');
    const std::string_view rootName = p.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    for (const auto& [name, id] : scopeRoots_) {
        // Several roots can share a name, so a root that is gone or lacks the rest of the path
        // does not end the search.
        if (name != rootName) continue;
        auto* root = dynamic_cast<GameObject*>(world.Resolve(id));
        if (root == nullptr) continue;
        Transform* t = rest.empty() ? &root->transform() : root->transform().Find(rest);
        if (t != nullptr) return &t->gameObject();
    }
    error = "no object at path '" + path + "'";
    return nullptr;
}

namespace {

/// Reads `value` over the current value `get()` and passes the result to `set` when it reads.
template <typename T, typename Get, typename Set>
void ReadOver(const json& value, const FieldContext& ctx, const std::string& key, Get get, Set set) {
    T v = get();
    if (FieldCodec<T>::Read(value, v, ctx, key)) set(v);
}

/// One key of a "transform" object; false for an unknown key.
bool ReadTransformField(Transform& t, const std::string& k, const json& value, const FieldContext& ctx) {
    if (k == "position" || k == "localPosition") {
        ReadOver<Vector3>(
            value, ctx, k, [&] { return t.localPosition(); }, [&](Vector3 v) { t.SetLocalPosition(v); });
    } else if (k == "rotation" || k == "localRotation") {
        ReadOver<Quaternion>(
            value, ctx, k, [&] { return t.localRotation(); }, [&](Quaternion q) { t.SetLocalRotation(q); });
    } else if (k == "scale" || k == "localScale") {
        ReadOver<Vector3>(
            value, ctx, k, [&] { return t.localScale(); }, [&](Vector3 v) { t.SetLocalScale(v); });
    } else {
        return false;
    }
    return true;
}

/// The rectangle's plain Vector2 fields, by key.
struct RectVector2Field {
    const char* key;
    Vector2 (RectTransform::*get)() const;
    void (RectTransform::*set)(Vector2);
};
// Pairs the JSON keys with getter and setter, so a further Vector2 field needs only a row here.
constexpr RectVector2Field kRectVector2Fields[] = {
    {"anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin},
    {"anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax},
    {"pivot", &RectTransform::pivot, &RectTransform::SetPivot},
    {"anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition},
    {"sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta},
};

/// One key of a "rectTransform" object (its rotation and scale read as a transform's); false for an
/// unknown key.
bool ReadRectTransformField(RectTransform& r, const std::string& k, const json& value, const FieldContext& ctx) {
    for (const RectVector2Field& f : kRectVector2Fields) {
        if (k != f.key) continue;
        ReadOver<Vector2>(
            value, ctx, k, [&] { return (r.*f.get)(); }, [&](Vector2 v) { (r.*f.set)(v); });
        return true;
    }
    if (k == "z") {
        ReadOver<float>(
            value, ctx, k, [&] { return r.anchoredPosition3D().z; },
            [&](float z) {
                // The setter takes three values at once, so x and y are read back and passed on
                // unchanged.
                const Vector2 a = r.anchoredPosition();
                r.SetAnchoredPosition3D({a.x, a.y, z});
            });
        return true;
    }
    if (k == "position" || k == "localPosition") return false;  // a rectangle is placed by its anchors
    // Rotation and scale go to the Transform base; other keys return false there and end as an
    // "unknown field" warning.
    return ReadTransformField(r, k, value, ctx);
}

}  // namespace

void ContentBuilder::ApplyTransform(GameObject& go, const json& node, const std::string& where) {
    if (node.contains("transform")) {
        const json& t = node["transform"];
        FieldContext ctx = Context(where, "Transform");
        if (!t.is_object()) {
            ctx.Error("", "expected an object, got " + JsonKindName(t));
        } else {
            // The JSON library iterates an object in key order, not file order. With both
            // "localPosition" and "position" present, "position" is applied last and wins.
            for (auto it = t.begin(); it != t.end(); ++it) {
                if (!ReadTransformField(go.transform(), it.key(), it.value(), ctx))
                    ctx.Warning(it.key(), "unknown field (ignored)");
            }
        }
    }
    if (node.contains("rectTransform")) {
        const json& t = node["rectTransform"];
        FieldContext ctx = Context(where, "RectTransform");
        RectTransform* r = go.rectTransform();
        // The kind of transform is fixed when the object is created, so a "rectTransform" given by
        // an override cannot turn a plain object into a UI one.
        if (r == nullptr) {
            ctx.Error("", "the object has a plain Transform (it was not made as a UI object)");
        } else if (!t.is_object()) {
            ctx.Error("", "expected an object, got " + JsonKindName(t));
        } else {
            for (auto it = t.begin(); it != t.end(); ++it) {
                if (!ReadRectTransformField(*r, it.key(), it.value(), ctx))
                    ctx.Warning(it.key(), "unknown field (ignored)");
            }
        }
    }
}

// Applies the keys shared by plain nodes, template instances and overrides. Absent keys keep the
// object's current value, and so does a key of the wrong type after its error; that is what lets
// an override change a single property.
void ContentBuilder::ApplyCommon(GameObject& go, const json& node, const std::string& where) {
    if (node.contains("name") && !node["name"].is_string())
        Error(where, "\"name\" must be a string");
    else if (node.contains("name"))
        go.SetName(node["name"].get<std::string>());
    if (node.contains("active")) {
        if (node["active"].is_boolean())
            go.SetActive(node["active"].get<bool>());
        else
            Error(where, "\"active\" must be true or false, got " + JsonKindName(node["active"]));
    }
    if (node.contains("tag")) {
        if (node["tag"].is_string())
            go.SetTag(node["tag"].get<std::string>());
        else
            Error(where, "\"tag\" must be a string");
    }
    ApplyTransform(go, node, where);
}

void ContentBuilder::AddComponents(GameObject& go, const json& list, const std::string& where) {
    if (!list.is_array()) {
        Error(where, "\"components\" must be a list, got " + JsonKindName(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const ComponentType* type = EntryType(entry, i, where, " (components[" + std::to_string(i) + "])");
        if (type == nullptr) continue;
        const std::string& typeName = type->name();
        Component* c = nullptr;
        // A component that throws while being added is logged and left out; the entries after it
        // are still processed.
        try {
            c = type->AddTo(go);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        if (c == nullptr) continue;
        FieldContext ctx = Context(where, typeName);
        if (entry.contains("enabled")) {
            // "enabled" takes effect before the fields are read. On a component that is not a
            // Behaviour, a boolean here is accepted without effect.
            if (!entry["enabled"].is_boolean())
                ctx.Error("enabled", "expected a boolean, got " + JsonKindName(entry["enabled"]));
            else if (auto* b = dynamic_cast<Behaviour*>(c))
                b->SetEnabled(entry["enabled"].get<bool>());
        }
        if (entry.contains("fields")) type->ReadFields(*c, entry["fields"], ctx);
    }
}

void ContentBuilder::BuildChildren(GameObject& go, const json& list, const std::string& where, int templateDepth) {
    if (!list.is_array()) {
        Error(where, "\"children\" must be a list, got " + JsonKindName(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& child = list[i];
        // This name only serves messages and the depth count. An unnamed third child of "Root"
        // appears as "Root/children[2]".
        std::string childName = child.is_object() && child.contains("name") && child["name"].is_string()
                                    ? child["name"].get<std::string>()
                                    : "children[" + std::to_string(i) + "]";
        // Children take the scene of their parent object and are not registered as roots. The
        // template depth is passed unchanged, since they belong to the same file.
        BuildNode(child, &go.transform(), go.scene().handle(), where + "/" + childName, false, templateDepth);
    }
}

// Builds one node with everything below it and returns its object, or null when the node cannot be
// built. Errors further down are logged and do not make the result null.
GameObject* ContentBuilder::BuildNode(const json& node, Transform* parent, int sceneHandle, const std::string& where,
                                      bool isFileRoot, int templateDepth) {
    if (!node.is_object()) {
        Error(where, "expected an object node, got " + JsonKindName(node));
        return nullptr;
    }
    if (Depth(where) > kMaxNodeDepth) {
        Error(where, "the object tree is nested too deeply");
        return nullptr;
    }
    World* w = World::Current();
    if (node.contains("template")) {
        GameObject* root = BuildTemplateInstance(node, parent, sceneHandle, where, templateDepth);
        // Registered after the instance is finished, under the name it has then, so a "name" next
        // to "template" is the one that paths in this file use.
        if (root != nullptr && isFileRoot) AddScopeRoot(root->name(), *root);
        return root;
    }
    std::string name = "GameObject";
    if (node.contains("name") && node["name"].is_string()) name = node["name"].get<std::string>();
    // Either key makes a UI object. This has to be known before creation, because ApplyTransform
    // can fill a RectTransform but not add one.
    const bool ui =
        node.contains("rectTransform") || (node.contains("ui") && node["ui"].is_boolean() && node["ui"].get<bool>());
    GameObject* go = w->NewGameObject(name, ui ? TransformKind::Rect : TransformKind::Plain, sceneHandle);
    // Attached before the fields are applied, so the local position, rotation and scale are set
    // with the parent in place.
    if (parent != nullptr) w->Attach(*go, parent);
    // Roots are registered in the order they are built, which gives the indices that "$local"
    // references count by.
    if (isFileRoot) AddScopeRoot(name, *go);
    for (auto it = node.begin(); it != node.end(); ++it) {
        // "comment" is accepted and ignored, so files can carry notes. Other unknown keys only
        // cause a warning, and the object is still built.
        static const std::set<std::string> known = {"name", "active",     "tag",      "transform", "rectTransform",
                                                    "ui",   "components", "children", "comment"};
        if (known.count(it.key()) == 0)
            Debug::LogWarning(file_ + ": '" + where + "': unknown key '" + it.key() + "' (ignored)");
    }
    ApplyCommon(*go, node, where);
    if (node.contains("components")) AddComponents(*go, node["components"], where);
    if (node.contains("children")) BuildChildren(*go, node["children"], where, templateDepth);
    return go;
}

GameObject* ContentBuilder::BuildTemplateInstance(const json& node, Transform* parent, int sceneHandle,
                                                  const std::string& where, int templateDepth) {
    if (!node["template"].is_string()) {
        Error(where, "\"template\" must be a resource path string");
        return nullptr;
    }
    const std::string path = node["template"].get<std::string>();
    // A template that contains itself would recurse without end. With the outermost instance at
    // depth 0, depths 0 to 31 are built and the one at 32 is refused.
    if (templateDepth >= kMaxTemplateDepth) {
        Error(where, "templates nested too deeply at '" + path + "' (does a template contain itself?)");
        return nullptr;
    }
    std::shared_ptr<const Template> tpl = Template::Load(path);
    if (!tpl) {
        Error(where, "the template '" + path + "' could not be loaded");
        return nullptr;
    }
    // The template gets its own builder and so its own list of roots: paths inside it resolve
    // within this instance, and its messages name the template's source.
    ContentBuilder inner(tpl->source());
    // The path restarts at the template's name, so the node depth limit counts afresh inside the
    // template.
    GameObject* root = inner.BuildNode(tpl->data(), parent, sceneHandle, tpl->name(), true, templateDepth + 1);
    // The template's deferred work is finished before this node changes anything, so values given
    // by the instance are applied over it.
    inner.Finish();
    if (root == nullptr) return nullptr;
    // The order decides what an override can reach: components added here come before the
    // overrides and can be found by them, while children added here come after and cannot.
    ApplyCommon(*root, node, where);
    if (node.contains("components")) AddComponents(*root, node["components"], where);
    if (node.contains("overrides")) ApplyOverrides(*root, node["overrides"], where);
    if (node.contains("children")) BuildChildren(*root, node["children"], where, templateDepth);
    return root;
}

void ContentBuilder::ApplyOverrides(GameObject& root, const json& list, const std::string& where) {
    if (!list.is_array()) {
        Error(where, "\"overrides\" must be a list, got " + JsonKindName(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        // `at` names the override entry for faults in the entry itself; targetWhere below names
        // the object being changed.
        const std::string at = where + " overrides[" + std::to_string(i) + "]";
        if (!o.is_object()) {
            Error(at, "expected an object, got " + JsonKindName(o));
            continue;
        }
        std::string path;
        if (o.contains("path")) {
            if (!o["path"].is_string()) {
                Error(at, "\"path\" must be a string");
                continue;
            }
            path = o["path"].get<std::string>();
        }
        // The path starts below the template's root and does not name it: "Arm/Hand" is a
        // grandchild, and an empty or absent path is the root.
        Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
        if (t == nullptr) {
            Error(at, "the template has no object at '" + path + "'");
            continue;
        }
        GameObject& target = t->gameObject();
        const std::string targetWhere = path.empty() ? where : where + "/" + path;
        // Takes the same keys as a node, so an override can rename, deactivate, tag or move an
        // object without listing components.
        ApplyCommon(target, o, targetWhere);
        if (!o.contains("components")) continue;
        const json& comps = o["components"];
        if (!comps.is_array()) {
            Error(at, "\"components\" must be a list");
            continue;
        }
        for (std::size_t k = 0; k < comps.size(); ++k) OverrideComponent(target, comps[k], k, at, targetWhere);
    }
}

// One entry of an override's "components": fields (and "enabled") for the index-th component of
// the type on the template's object.
void ContentBuilder::OverrideComponent(GameObject& target, const json& entry, std::size_t index, const std::string& at,
                                       const std::string& targetWhere) {
    const ComponentType* type = EntryType(entry, index, at, "");
    if (type == nullptr) return;
    int rank = 0;
    if (entry.contains("index") && entry["index"].is_number_integer()) rank = entry["index"].get<int>();
    Component* found = nullptr;
    for (Component* c : target.GetAllComponents()) {
        // Compares the exact type, so a component of a derived class does not match its base. The
        // rank counts matches only: index 1 selects the second component of this type.
        if (std::type_index(typeid(*c)) == type->type() && rank-- == 0) {
            found = c;
            break;
        }
    }
    if (found == nullptr) {
        Error(targetWhere, "no " + type->name() + " to override on the template's object");
        return;
    }
    FieldContext ctx = Context(targetWhere, type->name());
    // Applied only when present and boolean, so an override that lists just fields keeps the
    // component's enabled state.
    if (entry.contains("enabled") && entry["enabled"].is_boolean()) {
        if (auto* b = dynamic_cast<Behaviour*>(found)) b->SetEnabled(entry["enabled"].get<bool>());
    }
    if (entry.contains("fields")) type->ReadFields(*found, entry["fields"], ctx);
}

// The registered type a component entry names; null (logged, naming components[index] and, for an
// unknown name, `unknownSuffix`) when it names none.
const ComponentType* ContentBuilder::EntryType(const json& entry, std::size_t index, const std::string& where,
                                               const std::string& unknownSuffix) const {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        Error(where, "components[" + std::to_string(index) + "] needs a \"type\" name");
        return nullptr;
    }
    const std::string typeName = entry["type"].get<std::string>();
    const ComponentType* type = TypeRegistry::Instance().Find(typeName);
    if (type == nullptr) Error(where, "unknown component type '" + typeName + "'" + unknownSuffix);
    return type;
}

// ------------------------------------------------------------------------------------------------
// Writing trees (copies)

namespace {

// Writes a tree in the format BuildNode reads. References to objects inside the tree become
// positions relative to its root, so in a copy they lead to the copied objects.
struct TreeWriter {
    const GameObject* root = nullptr;
    FieldContext ctx;

    // Climbs from the object to the root, collecting sibling indices; nullopt when the top is
    // reached first, meaning the object lies outside the tree.
    std::optional<json> LocalPath(const GameObject& g) const {
        std::vector<int> idx;
        const Transform* t = &g.transform();
        while (t != &root->transform()) {
            if (t->parent() == nullptr) return std::nullopt;
            idx.push_back(t->GetSiblingIndex());
            t = t->parent();
        }
        // The leading 0 stands for the first root of the builder that reads this. For the second
        // child of the root's third child, the climb collects 1, 2 and the result is [0, 2, 1].
        json a = json::array({0});
        for (auto it = idx.rbegin(); it != idx.rend(); ++it) a.push_back(*it);
        return a;
    }

    json Encode(const Object* target) const {
        if (target == nullptr) return nullptr;
        const GameObject* g = dynamic_cast<const GameObject*>(target);
        const auto* c = dynamic_cast<const Component*>(target);
        if (c != nullptr) g = &c->gameObject();
        if (g != nullptr) {
            if (auto local = LocalPath(*g)) {
                json ref{{"$local", *local}};
                // A Transform is written like its object, without a type, and so resolves to the
                // GameObject.
                if (c != nullptr && dynamic_cast<const Transform*>(c) == nullptr) {
                    const std::string type = c->TypeName();
                    int rank = 0;
                    for (Component* other : g->GetAllComponents()) {
                        // The rank is the number of earlier components with the same type name.
                        // ResolveLocal counts the same way, so the two have to stay in step.
                        if (other == c) break;
                        if (other->TypeName() == type) ++rank;
                    }
                    ref["$type"] = type;
                    ref["$rank"] = rank;
                }
                return ref;
            }
        }
        // Outside the tree the id of the live object is written, so the copy refers to the same
        // object as the source.
        return json{{"$id", target->id().Packed()}};
    }

    json Node(const GameObject& g) const {
        json n{{"name", g.name()}, {"active", g.activeSelf()}, {"tag", g.tag()}};
        const Transform& t = g.transform();
        const Quaternion q = t.localRotation();
        const json rot{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
        const Vector3 s = t.localScale();
        if (const RectTransform* r = g.rectTransform()) {
            n["rectTransform"] = json{{"anchorMin", {r->anchorMin().x, r->anchorMin().y}},
                                      {"anchorMax", {r->anchorMax().x, r->anchorMax().y}},
                                      {"pivot", {r->pivot().x, r->pivot().y}},
                                      {"anchoredPosition", {r->anchoredPosition().x, r->anchoredPosition().y}},
                                      {"sizeDelta", {r->sizeDelta().x, r->sizeDelta().y}},
                                      {"z", r->anchoredPosition3D().z},
                                      {"rotation", rot},
                                      {"scale", {s.x, s.y, s.z}}};
        } else {
            const Vector3 p = t.localPosition();
            n["transform"] = json{{"position", {p.x, p.y, p.z}}, {"rotation", rot}, {"scale", {s.x, s.y, s.z}}};
        }
        json comps = json::array();
        for (Component* c : g.GetAllComponents()) {
            // The transform is already written above, and a new object gets its own, so it must
            // not appear among the components.
            if (dynamic_cast<Transform*>(c) != nullptr) continue;
            const ComponentType* type = TypeRegistry::Instance().Find(typeid(*c));
            if (type == nullptr) {
                // The set lives as long as the process, so a type is warned about once and not for
                // every copy made.
                static std::set<std::string> warned;
                const std::string name = ShortTypeName(typeid(*c));
                if (warned.insert(name).second) {
                    Debug::LogWarning("Instantiate: " + name +
                                      " is not a registered component type; copies leave it out.");
                }
                continue;
            }
            json e{{"type", type->name()}};
            if (auto* b = dynamic_cast<Behaviour*>(c)) e["enabled"] = b->enabled();
            // Copied per component, so that path and type name can be set for its messages while
            // the shared context, with its encode callback, stays unchanged.
            FieldContext local = ctx;
            local.objectPath = g.Path();
            local.typeName = type->name();
            e["fields"] = type->WriteFields(*c, local);
            comps.push_back(std::move(e));
        }
        n["components"] = std::move(comps);
        json children = json::array();
        // Children are written in the tree's own order; the sibling indices in "$local" references
        // rely on the copy having the same order.
        for (Transform* child : t.Children()) children.push_back(Node(child->gameObject()));
        n["children"] = std::move(children);
        return n;
    }
};

}  // namespace

json WriteObjectTree(const GameObject& root) {
    TreeWriter w;
    w.root = &root;
    w.ctx.file = "copy of '" + root.Path() + "'";
    // The callback refers to the local writer, which is enough because the fields are encoded
    // inside the Node call below. The returned JSON holds no link to the writer.
    w.ctx.encode = [&w](const Object* target) { return w.Encode(target); };
    return w.Node(root);
}

}  // namespace engine::detail
