#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {

using Json = nlohmann::json;

// The name tables of enumerations (engine/data/enum_names.h, included wherever a table is declared).
template <class E>
struct EnumNames;

/// What a field reader or writer knows about where it is, for messages and for references.
/// Scene and template loading fill it per component; tests may fill it by hand.
struct FieldContext {
    /// Data file being read ("Scenes/Main.json"), for messages.
    std::string file;
    /// Path of the object whose component is read ("Canvas/Panel").
    std::string objectPath;
    /// Registered type name of the component being read.
    std::string typeName;
    /// Finds the object a reference names (see FieldCodec<Ref<T>> for the forms); sets `error`
    /// when there is none. Null: references cannot be resolved in this context.
    std::function<Object*(const Json& reference, std::string& error)> resolve;
    /// Queues work until the whole file is built (reference resolution). Null: runs at once.
    std::function<void(std::function<void()>)> defer;
    /// Encodes a reference for writing (copies). Null: references are written as null.
    std::function<Json(const Object* target)> encode;

    /// Logs "<file>: <object path> <Type>.<field>: <message>" as an error.
    void Error(std::string_view field, std::string_view message) const;
    /// Logs the same shape as a warning.
    void Warning(std::string_view field, std::string_view message) const;
    void Defer(std::function<void()> fn) const;
};

/// "a number", "a string", ... for messages about a JSON value.
std::string JsonKindName(const Json& j);

/// How a field type reads from and writes to JSON. Specialise it for new field types (assets in
/// other modules do: a resource path string). `Read` leaves `out` unchanged and logs through
/// `ctx.Error(field, ...)` on a type mismatch, returning false.
/// Built in: bool, integers, float, double, std::string, enums (as integers; see
/// TypeBuilder::EnumField for names), Vector2/3/4 and Vector2Int ([x, y, ...] or {"x":..}),
/// Quaternion (Euler degrees [x, y, z] or {"x","y","z","w"}), Color ([r, g, b, a] in 0..1, alpha
/// optional, or "#RRGGBB"/"#RRGGBBAA"), Color32 ([r, g, b, a] bytes), Rect ([x, y, w, h] or
/// {"x","y","width","height"}), Ref<T>, std::vector<V>, PersistentCallList.
template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
bool ReadFloats(const Json& j, float* out, int count, int minCount, const char* const* keys, const FieldContext& ctx,
                const std::string& field);
bool ReadColor(const Json& j, Color& out, const FieldContext& ctx, const std::string& field);
Json WriteFloats(const float* v, int count);
/// Resolves `reference` to an object through `ctx.resolve`, logging a failure.
Object* ResolveReference(const Json& reference, const FieldContext& ctx, const std::string& field);
/// The `index`-th component of the object's components whose type is T (see FieldCodec<Ref<T>>).
int ComponentRank(const Object& target);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, const FieldContext& ctx, const std::string& field) {
        if (!j.is_boolean()) {
            ctx.Error(field, "expected a boolean, got " + JsonKindName(j));
            return false;
        }
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v, const FieldContext&) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static bool Read(const Json& j, V& out, const FieldContext& ctx, const std::string& field) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            out = j.get<V>();
            return true;
        }
        if (j.is_number_float()) {
            // A whole number written with a fraction part ("3.0") is accepted when it fits.
            const double d = j.get<double>();
            if (d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<V>::min()) &&
                d < static_cast<double>(std::numeric_limits<V>::max()) + 1.0) {
                out = static_cast<V>(d);
                return true;
            }
        }
        ctx.Error(field, "expected an integer, got " + JsonKindName(j));
        return false;
    }
    static Json Write(const V& v, const FieldContext&) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static bool Read(const Json& j, V& out, const FieldContext& ctx, const std::string& field) {
        if (!j.is_number()) {
            ctx.Error(field, "expected a number, got " + JsonKindName(j));
            return false;
        }
        out = j.get<V>();
        return true;
    }
    static Json Write(const V& v, const FieldContext&) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static bool Read(const Json& j, V& out, const FieldContext& ctx, const std::string& field) {
        using U = std::underlying_type_t<V>;
        U u{};
        if (!FieldCodec<U>::Read(j, u, ctx, field)) return false;
        out = static_cast<V>(u);
        return true;
    }
    static Json Write(const V& v, const FieldContext&) { return static_cast<std::underlying_type_t<V>>(v); }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, const FieldContext& ctx, const std::string& field) {
        if (!j.is_string()) {
            ctx.Error(field, "expected a string, got " + JsonKindName(j));
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, const FieldContext&) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    static bool Read(const Json& j, Vector2& out, const FieldContext& ctx, const std::string& field) {
        static const char* const keys[] = {"x", "y"};
        float v[2] = {out.x, out.y};
        if (!detail::ReadFloats(j, v, 2, 2, keys, ctx, field)) return false;
        out = {v[0], v[1]};
        return true;
    }
    static Json Write(const Vector2& v, const FieldContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector2Int> {
    static bool Read(const Json& j, Vector2Int& out, const FieldContext& ctx, const std::string& field) {
        static const char* const keys[] = {"x", "y"};
        float v[2] = {static_cast<float>(out.x), static_cast<float>(out.y)};
        if (!detail::ReadFloats(j, v, 2, 2, keys, ctx, field)) return false;
        out.x = static_cast<int>(v[0]);
        out.y = static_cast<int>(v[1]);
        return true;
    }
    static Json Write(const Vector2Int& v, const FieldContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
    static bool Read(const Json& j, Vector3& out, const FieldContext& ctx, const std::string& field) {
        static const char* const keys[] = {"x", "y", "z"};
        float v[3] = {out.x, out.y, 0.0f};
        if (!detail::ReadFloats(j, v, 3, 2, keys, ctx, field)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    static Json Write(const Vector3& v, const FieldContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vector4> {
    static bool Read(const Json& j, Vector4& out, const FieldContext& ctx, const std::string& field) {
        static const char* const keys[] = {"x", "y", "z", "w"};
        float v[4] = {0, 0, 0, 0};
        if (!detail::ReadFloats(j, v, 4, 4, keys, ctx, field)) return false;
        out.x = v[0];
        out.y = v[1];
        out.z = v[2];
        out.w = v[3];
        return true;
    }
    static Json Write(const Vector4& v, const FieldContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};

template <>
struct FieldCodec<Quaternion> {
    static bool Read(const Json& j, Quaternion& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const Quaternion& v, const FieldContext&);
};

template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& out, const FieldContext& ctx, const std::string& field) {
        return detail::ReadColor(j, out, ctx, field);
    }
    static Json Write(const Color& v, const FieldContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldCodec<Color32> {
    static bool Read(const Json& j, Color32& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const Color32& v, const FieldContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldCodec<Rect> {
    static bool Read(const Json& j, Rect& out, const FieldContext& ctx, const std::string& field) {
        static const char* const keys[] = {"x", "y", "width", "height"};
        float v[4] = {0, 0, 0, 0};
        if (!detail::ReadFloats(j, v, 4, 4, keys, ctx, field)) return false;
        out = Rect(v[0], v[1], v[2], v[3]);
        return true;
    }
    static Json Write(const Rect& v, const FieldContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

/// References to objects of the same file, resolved after the whole file is built:
/// - null or "": empty;
/// - "Canvas/Panel/Button": the object at that path of names from the file's root objects (a
///   template's root is its single root); for a component type T, its first T;
/// - {"path": "Canvas/Panel", "index": 1}: the second T on that object;
/// - the forms a copy writes for itself ({"$local": [...]} and {"$id": n}).
/// A path that names nothing, or an object without a T, is a logged error; the field stays empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, const FieldContext& ctx, const std::string& field) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            out = nullptr;
            return true;
        }
        if (!j.is_string() && !j.is_object()) {
            ctx.Error(field, "expected a reference (a path string), got " + JsonKindName(j));
            return false;
        }
        Ref<T>* target = &out;
        FieldContext copy = ctx;
        ctx.Defer([target, j, copy, field]() {
            Object* o = detail::ResolveReference(j, copy, field);
            if (o == nullptr) return;
            int index = 0;
            if (j.is_object() && j.contains("index") && j["index"].is_number_integer()) index = j["index"].get<int>();
            T* found = Pick(o, index);
            if (found == nullptr) {
                copy.Error(field, "the referenced object '" + o->name() + "' has no " + ShortTypeName(typeid(T)));
                return;
            }
            *target = Ref<T>(found);
        });
        return true;
    }
    static Json Write(const Ref<T>& v, const FieldContext& ctx) {
        T* p = v.get();
        if (p == nullptr || !ctx.encode) return nullptr;
        return ctx.encode(p);
    }

private:
    static T* Pick(Object* o, int index) {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
            if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
            return static_cast<T*>(o);
        } else {
            if (auto* t = dynamic_cast<T*>(o)) return t;
            GameObject* go = dynamic_cast<GameObject*>(o);
            if (go == nullptr) go = &static_cast<Component*>(o)->gameObject();
            auto all = go->GetComponents<T>();
            if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
            return all[static_cast<std::size_t>(index)];
        }
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& out, const FieldContext& ctx, const std::string& field) {
        if (!j.is_array()) {
            ctx.Error(field, "expected a list, got " + JsonKindName(j));
            return false;
        }
        // Elements are read into their final places first, so deferred references can point at them.
        out.assign(j.size(), V{});
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ok = FieldCodec<V>::Read(j[i], out[i], ctx, field + "[" + std::to_string(i) + "]") && ok;
        }
        return ok;
    }
    static Json Write(const std::vector<V>& v, const FieldContext& ctx) {
        Json a = Json::array();
        for (const V& e : v) a.push_back(FieldCodec<V>::Write(e, ctx));
        return a;
    }
};

/// One editor-set call: a method of a component on a target object, with an optional fixed argument.
struct PersistentCall {
    /// The object the call goes to.
    Ref<GameObject> target;
    /// Registered type name of the component on `target`.
    std::string component;
    /// Registered method name (see TypeBuilder::Method).
    std::string method;
    /// The fixed argument (null for none; a bool, number or string otherwise).
    Json argument;
};

/// A list of editor-set calls (button clicks, animation events, "on shown" callbacks), read from
/// data as [{"target": "<path>", "component": "<Type>", "method": "<Name>", "argument": <value>}].
/// `Invoke` calls them in order; each call is guarded: a missing target, component or method, a
/// wrong argument or an exception is logged and the next call still runs.
class PersistentCallList {
public:
    std::vector<PersistentCall> calls;

    void Invoke() const;
    int Count() const { return static_cast<int>(calls.size()); }
};

template <>
struct FieldCodec<PersistentCallList> {
    static bool Read(const Json& j, PersistentCallList& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const PersistentCallList& v, const FieldContext& ctx);
};

/// A component type known by name: how to make it, its fields, its callable methods.
class ComponentType {
public:
    using ReadFn = std::function<bool(Component&, const Json&, const FieldContext&, const std::string&)>;
    using WriteFn = std::function<Json(const Component&, const FieldContext&)>;
    using MethodFn = std::function<void(Component&, const Json& argument)>;

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }

    /// Adds a new component of this type to `go`.
    Component* AddTo(GameObject& go) const { return factory_(go); }

    /// Reads the fields present in `fields` (a JSON object) into `c`. Missing keys keep their values;
    /// a type mismatch is a logged error naming the file and field; unknown keys are logged as
    /// warnings. Returns false when anything was wrong.
    bool ReadFields(Component& c, const Json& fields, const FieldContext& ctx) const;
    /// Writes every registered field of `c`.
    Json WriteFields(const Component& c, const FieldContext& ctx) const;
    /// Names of the registered fields, in registration order.
    std::vector<std::string> FieldNames() const;

    bool HasMethod(std::string_view method) const;
    /// Calls a registered method. Throws ArgumentException for an unknown method or a wrong argument;
    /// exceptions of the method itself pass through.
    void Invoke(Component& c, std::string_view method, const Json& argument = nullptr) const;

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;

    struct FieldInfo {
        std::string name;
        ReadFn read;
        WriteFn write;
    };

    std::string name_;
    std::type_index type_ = typeid(void);
    std::function<Component*(GameObject&)> factory_;
    std::vector<FieldInfo> fields_;
    std::map<std::string, MethodFn, std::less<>> methods_;
};

namespace detail {
/// Converts a persistent call's argument; throws ArgumentException on a mismatch.
bool ArgumentAsBool(const Json& a);
int ArgumentAsInt(const Json& a);
float ArgumentAsFloat(const Json& a);
std::string ArgumentAsString(const Json& a);
}  // namespace detail

/// Fluent description of a component type, returned by TypeRegistry::Register.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(&type) {}

    /// A field bound to a data member (of T or of a base of T).
    template <class V, class C>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "member of an unrelated class");
        type_->fields_.push_back({name,
                                  [member](Component& c, const Json& j, const FieldContext& ctx, const std::string& f) {
                                      return FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx, f);
                                  },
                                  [member](const Component& c, const FieldContext& ctx) {
                                      return FieldCodec<V>::Write(static_cast<const T&>(c).*member, ctx);
                                  }});
        return *this;
    }

    /// An enum field stored by name in data ("ScreenSpaceOverlay"), the names coming from the
    /// enumeration's ENGINE_ENUM_NAMES table; integers are accepted too.
    template <class E, class C>
    TypeBuilder& EnumField(std::string name, E C::*member) {
        std::vector<std::pair<std::string, E>> names;
        for (const auto& e : EnumNames<E>::Table().Entries()) names.emplace_back(std::string(e.name), e.value);
        return EnumField(std::move(name), member, std::move(names));
    }

    /// An enum field with its names given here, for an enumeration without a name table (prefer the
    /// table: declare it with ENGINE_ENUM_NAMES beside the enumeration).
    template <class E, class C>
    TypeBuilder& EnumField(std::string name, E C::*member, std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_base_of_v<C, T>, "member of an unrelated class");
        type_->fields_.push_back(
            {name,
             [member, names](Component& c, const Json& j, const FieldContext& ctx, const std::string& f) {
                 if (j.is_string()) {
                     for (const auto& [n, v] : names) {
                         if (n == j.get<std::string>()) {
                             static_cast<T&>(c).*member = v;
                             return true;
                         }
                     }
                     ctx.Error(f, "unknown value '" + j.get<std::string>() + "'");
                     return false;
                 }
                 return FieldCodec<E>::Read(j, static_cast<T&>(c).*member, ctx, f);
             },
             [member, names](const Component& c, const FieldContext& ctx) -> Json {
                 const E v = static_cast<const T&>(c).*member;
                 for (const auto& [n, e] : names) {
                     if (e == v) return n;
                 }
                 return FieldCodec<E>::Write(v, ctx);
             }});
        return *this;
    }

    /// A field read and written by functions (for setters or derived state).
    TypeBuilder& Custom(std::string name,
                        std::function<bool(T&, const Json&, const FieldContext&, const std::string&)> read,
                        std::function<Json(const T&, const FieldContext&)> write) {
        type_->fields_.push_back({name,
                                  [read](Component& c, const Json& j, const FieldContext& ctx, const std::string& f) {
                                      return read(static_cast<T&>(c), j, ctx, f);
                                  },
                                  [write](const Component& c, const FieldContext& ctx) {
                                      return write ? write(static_cast<const T&>(c), ctx) : Json();
                                  }});
        return *this;
    }

    /// A field through a getter and a setter of a codec-supported type.
    template <class V>
    TypeBuilder& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        return Custom(
            std::move(name),
            [get, set](T& c, const Json& j, const FieldContext& ctx, const std::string& f) {
                V v = get(c);
                if (!FieldCodec<V>::Read(j, v, ctx, f)) return false;
                set(c, std::move(v));
                return true;
            },
            [get](const T& c, const FieldContext& ctx) { return FieldCodec<V>::Write(get(c), ctx); });
    }

    /// Callable methods for editor-set events; the argument comes from the call's data.
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*m)()) {
        type_->methods_[std::move(name)] = [m](Component& c, const Json&) { (static_cast<T&>(c).*m)(); };
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*m)(bool)) {
        type_->methods_[std::move(name)] = [m](Component& c, const Json& a) {
            (static_cast<T&>(c).*m)(detail::ArgumentAsBool(a));
        };
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*m)(int)) {
        type_->methods_[std::move(name)] = [m](Component& c, const Json& a) {
            (static_cast<T&>(c).*m)(detail::ArgumentAsInt(a));
        };
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*m)(float)) {
        type_->methods_[std::move(name)] = [m](Component& c, const Json& a) {
            (static_cast<T&>(c).*m)(detail::ArgumentAsFloat(a));
        };
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*m)(const std::string&)) {
        type_->methods_[std::move(name)] = [m](Component& c, const Json& a) {
            (static_cast<T&>(c).*m)(detail::ArgumentAsString(a));
        };
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*m)(std::string)) {
        type_->methods_[std::move(name)] = [m](Component& c, const Json& a) {
            (static_cast<T&>(c).*m)(detail::ArgumentAsString(a));
        };
        return *this;
    }
    /// Any callable taking the component and the raw argument.
    TypeBuilder& Method(std::string name, std::function<void(T&, const Json&)> fn) {
        type_->methods_[std::move(name)] = [fn](Component& c, const Json& a) { fn(static_cast<T&>(c), a); };
        return *this;
    }

    /// Takes over the fields and methods already registered for the base type B (register B first).
    template <class B>
    TypeBuilder& Inherit();

    /// The same type described through its base class B: a base class that is not registered itself
    /// (it is abstract, say) adds the fields every derived type shares with
    /// `B::RegisterFields(t.Base<B>())`.
    template <class B>
    TypeBuilder<B> Base() {
        static_assert(std::is_base_of_v<B, T>, "Base needs a base class");
        return TypeBuilder<B>(*type_);
    }

private:
    ComponentType* type_;
};

/// The process-wide table of component types by name. Scene and template files name component types
/// by these names; persistent calls name methods registered here.
///
/// Registration pattern: each registered class describes itself in its own .cpp, in a static
/// `Register(TypeRegistry&)` (or a free function beside it); every library offers one entry point
/// that calls them through `RegisterOnce`, `RegisterEngineTypes()` for the engine and e.g.
/// `RegisterFrameworkTypes()` for the framework. The app and the test world call the entry points
/// before loading content. Static registrar objects in a
/// static library are dropped by the linker when nothing else references their object file, so do
/// not rely on them alone for types that only data names. Registering a name again replaces its
/// description (so calling a registration function twice is harmless); registering a different C++
/// type under a taken name is a logged error and is ignored.
/// @warning Register on the main thread, before content loads.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    TypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        static_assert(!std::is_abstract_v<T>, "an abstract component cannot be made from data");
        ComponentType& t = Slot(name, typeid(T));
        t.factory_ = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        return TypeBuilder<T>(t);
    }

    /// The type registered under `name`, or null.
    const ComponentType* Find(std::string_view name) const;
    /// The type registered for a C++ type, or null.
    const ComponentType* Find(const std::type_info& type) const;
    template <class T>
    const ComponentType* Find() const {
        return Find(typeid(T));
    }
    std::vector<std::string> Names() const;

    /// Runs `registerTypes(*this)` the first time it is passed; later calls with the same function do
    /// nothing. Returns whether it ran. The guard for a library's registration entry point.
    bool RegisterOnce(void (*registerTypes)(TypeRegistry&));

private:
    TypeRegistry() = default;
    ComponentType& Slot(const std::string& name, const std::type_info& type);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
    std::unique_ptr<ComponentType> scratch_;
    std::vector<void (*)(TypeRegistry&)> registered_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Inherit() {
    static_assert(std::is_base_of_v<B, T>, "Inherit needs a base class");
    const ComponentType* base = TypeRegistry::Instance().Find(typeid(B));
    if (base == nullptr) return *this;
    for (const auto& f : base->fields_) type_->fields_.push_back(f);
    for (const auto& [n, m] : base->methods_) type_->methods_.emplace(n, m);
    return *this;
}

/// Registers the engine's own component types (core, and every engine module listed in it).
/// Idempotent; the app and the test world call it.
void RegisterEngineTypes();

/// Runs `fn` at static initialisation (a convenience for code that is linked for other reasons).
struct TypeRegistrar {
    explicit TypeRegistrar(void (*fn)()) { fn(); }
};

}  // namespace engine
