/*
 * Maps component type names to their fields and callable methods, and converts field values
 * between JSON and C++. Slot makes or reuses the entry that a registration fills; ReadFields then
 * matches each JSON key to a field and lets its reader parse the value. Codecs report bad data
 * through the FieldContext, which adds file, object and type, and return false. The argument
 * converters and ComponentType::Invoke throw instead, and PersistentCallList::Invoke catches and
 * logs whatever a call throws.
 */
#include "engine/core/type_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

// ------------------------------------------------------------------------------------------------
// FieldContext

namespace {
// Builds messages such as "ui.json: 'Canvas/Title' Label.color: ..."; parts the context does not
// know are left out.
std::string FieldMessage(const FieldContext& ctx, std::string_view field, std::string_view message) {
    std::string out = ctx.file.empty() ? std::string("(no file)") : ctx.file;
    out += ": ";
    if (!ctx.objectPath.empty()) out += "'" + ctx.objectPath + "' ";
    if (!ctx.typeName.empty()) {
        out += ctx.typeName;
        if (!field.empty()) out += ".";
    }
    out += field;
    out += ": ";
    out += message;
    return out;
}
}  // namespace

void FieldContext::Error(std::string_view field, std::string_view message) const {
    Debug::LogError(FieldMessage(*this, field, message));
}

void FieldContext::Warning(std::string_view field, std::string_view message) const {
    Debug::LogWarning(FieldMessage(*this, field, message));
}

// Without a queue in the context the function runs at once, so callers must not count on it
// running later.
void FieldContext::Defer(std::function<void()> fn) const {
    if (defer)
        defer(std::move(fn));
    else
        fn();
}

// The wording fits after "got" or "is" in the error messages. Kinds that JSON text cannot hold
// fall to the default.
std::string JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// ------------------------------------------------------------------------------------------------
// Built-in codecs

namespace detail {

// Accepts a list of minCount to count numbers, or an object with any subset of the keys. Entries
// that are not given keep the value out had, so callers preload defaults: a colour [1, 0.5, 0]
// leaves the fourth float alone. On failure out is unchanged, which is why a list is checked in
// full before the first write.
bool ReadFloats(const Json& j, float* out, int count, int minCount, const char* const* keys, const FieldContext& ctx,
                const std::string& field) {
    if (j.is_array()) {
        const int n = static_cast<int>(j.size());
        if (n < minCount || n > count) {
            ctx.Error(field, "expected a list of " +
                                 (minCount == count ? std::to_string(count)
                                                    : std::to_string(minCount) + " to " + std::to_string(count)) +
                                 " numbers, got " + std::to_string(n) + " entries");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!j[static_cast<std::size_t>(i)].is_number()) {
                ctx.Error(field, "entry " + std::to_string(i) + " is " + JsonKindName(j[static_cast<std::size_t>(i)]) +
                                     ", expected a number");
                return false;
            }
        }
        for (int i = 0; i < n; ++i) out[i] = j[static_cast<std::size_t>(i)].get<float>();
        return true;
    }
    if (j.is_object()) {
        // Works on a copy so that a bad key halfway leaves out untouched. The buffer limits count
        // to 8.
        float tmp[8];
        for (int i = 0; i < count; ++i) tmp[i] = out[i];
        for (auto it = j.begin(); it != j.end(); ++it) {
            int k = -1;
            for (int i = 0; i < count; ++i) {
                if (it.key() == keys[i]) k = i;
            }
            if (k < 0) {
                ctx.Error(field, "unknown key '" + it.key() + "'");
                return false;
            }
            if (!it.value().is_number()) {
                ctx.Error(field, "'" + it.key() + "' is " + JsonKindName(it.value()) + ", expected a number");
                return false;
            }
            tmp[k] = it.value().get<float>();
        }
        for (int i = 0; i < count; ++i) out[i] = tmp[i];
        return true;
    }
    ctx.Error(field, "expected a list of numbers, got " + JsonKindName(j));
    return false;
}

Json WriteFloats(const float* v, int count) {
    // Starts as an array, so a count of 0 writes [] and not null.
    Json a = Json::array();
    for (int i = 0; i < count; ++i) a.push_back(v[i]);
    return a;
}

// A string must be # with 6 or 8 hex digits: "#FF8000" gives bytes 255, 128, 0 and alpha 255.
// Other values go through ReadFloats as floats, so a list of three is opaque too.
bool ReadColor(const Json& j, Color& out, const FieldContext& ctx, const std::string& field) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) {
            ctx.Error(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
            return false;
        }
        auto byte = [&s](std::size_t at) {
            return static_cast<std::uint8_t>(std::strtoul(s.substr(at, 2).c_str(), nullptr, 16));
        };
        const Color32 c(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : static_cast<std::uint8_t>(255));
        out = Color(c);
        return true;
    }
    static const char* const keys[] = {"r", "g", "b", "a"};
    // Alpha starts at 1, not at the old value, while a missing r, g or b in an object keeps the
    // old one.
    float v[4] = {out.r, out.g, out.b, 1.0f};
    if (!ReadFloats(j, v, 4, 3, keys, ctx, field)) return false;
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

// Null means the failure is already logged, with the resolver's own message if it gave one.
Object* ResolveReference(const Json& reference, const FieldContext& ctx, const std::string& field) {
    if (!ctx.resolve) {
        ctx.Error(field, "references cannot be resolved here");
        return nullptr;
    }
    std::string error;
    Object* o = ctx.resolve(reference, error);
    if (o == nullptr) ctx.Error(field, error.empty() ? std::string("the reference names no object") : error);
    return o;
}

// Like the other argument converters, takes null, which is also a missing argument, as the type's
// zero value and throws on a wrong kind instead of converting it.
bool ArgumentAsBool(const Json& a) {
    if (a.is_null()) return false;
    if (a.is_boolean()) return a.get<bool>();
    throw ArgumentException("expected a boolean argument, got " + JsonKindName(a), "argument");
}

int ArgumentAsInt(const Json& a) {
    if (a.is_null()) return 0;
    if (a.is_number_integer() || a.is_number_unsigned()) return a.get<int>();
    if (a.is_number_float()) {
        const double d = a.get<double>();
        // A float passes only if it is whole: 3.0 gives 3, 3.5 throws.
        if (d == std::floor(d)) return static_cast<int>(d);
    }
    throw ArgumentException("expected an integer argument, got " + JsonKindName(a), "argument");
}

float ArgumentAsFloat(const Json& a) {
    if (a.is_null()) return 0.0f;
    if (a.is_number()) return a.get<float>();
    throw ArgumentException("expected a number argument, got " + JsonKindName(a), "argument");
}

std::string ArgumentAsString(const Json& a) {
    if (a.is_null()) return {};
    if (a.is_string()) return a.get<std::string>();
    throw ArgumentException("expected a string argument, got " + JsonKindName(a), "argument");
}

}  // namespace detail

// With a "w" key the value is a raw quaternion; otherwise the numbers are Euler angles with
// missing ones 0. So [90] turns about z, and {"x": 90} turns about x. The list form is always read
// as angles, so four numbers are an error.
bool FieldCodec<Quaternion>::Read(const Json& j, Quaternion& out, const FieldContext& ctx, const std::string& field) {
    if (j.is_object() && j.contains("w")) {
        static const char* const keys[] = {"x", "y", "z", "w"};
        float v[4] = {out.x, out.y, out.z, out.w};
        if (!detail::ReadFloats(j, v, 4, 4, keys, ctx, field)) return false;
        out = Quaternion{v[0], v[1], v[2], v[3]};
        return true;
    }
    static const char* const keys[] = {"x", "y", "z"};
    float v[3] = {0, 0, 0};
    if (!detail::ReadFloats(j, v, 3, 1, keys, ctx, field)) return false;
    if (j.is_array() && j.size() == 1) {
        // A single number is a rotation about z, the 2D case.
        v[2] = v[0];
        v[0] = 0;
    }
    out = Quaternion::Euler(v[0], v[1], v[2]);
    return true;
}

// Written with "w", so Read takes the quaternion branch and no detour through angles changes the
// value.
Json FieldCodec<Quaternion>::Write(const Quaternion& v, const FieldContext&) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
}

// Lists hold whole bytes here, unlike Color's floats: [255, 0, 0] is opaque red and 0.5 is an
// error.
bool FieldCodec<Color32>::Read(const Json& j, Color32& out, const FieldContext& ctx, const std::string& field) {
    if (j.is_string()) {
        Color c;
        if (!detail::ReadColor(j, c, ctx, field)) return false;
        out = Color32(c);
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) {
        ctx.Error(field, "expected [r, g, b, a] bytes, got " + JsonKindName(j));
        return false;
    }
    std::uint8_t b[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number_integer() || j[i].get<long long>() < 0 || j[i].get<long long>() > 255) {
            ctx.Error(field, "entry " + std::to_string(i) + " is not a byte (0..255)");
            return false;
        }
        b[i] = static_cast<std::uint8_t>(j[i].get<int>());
    }
    out = Color32(b[0], b[1], b[2], b[3]);
    return true;
}

// ------------------------------------------------------------------------------------------------
// Persistent calls

void PersistentCallList::Invoke() const {
    // A copy, because a called method may change this list while it is being run.
    const std::vector<PersistentCall> snapshot = calls;
    for (const PersistentCall& call : snapshot) {
        const std::string what = call.component + "." + call.method;
        GameObject* go = call.target.get();
        if (go == nullptr) {
            Debug::LogError("Persistent call " + what + ": the target object is missing.");
            continue;
        }
        // Looked up before the component so that an unknown type name and a missing component get
        // different messages.
        const ComponentType* type = TypeRegistry::Instance().Find(call.component);
        if (type == nullptr) {
            Debug::LogError("Persistent call " + what + " on '" + go->Path() + "': unknown component type '" +
                            call.component + "'.");
            continue;
        }
        Component* c = go->GetComponent(call.component);
        if (c == nullptr) {
            Debug::LogError("Persistent call " + what + ": '" + go->Path() + "' has no " + call.component + ".");
            continue;
        }
        if (!type->HasMethod(call.method)) {
            Debug::LogError("Persistent call " + what + " on '" + go->Path() + "': " + call.component +
                            " has no callable method '" + call.method + "'.");
            continue;
        }
        // One failing call is logged and the remaining calls still run.
        try {
            type->Invoke(*c, call.method, call.argument);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

bool FieldCodec<PersistentCallList>::Read(const Json& j, PersistentCallList& out, const FieldContext& ctx,
                                          const std::string& field) {
    if (!j.is_array()) {
        ctx.Error(field, "expected a list of calls, got " + JsonKindName(j));
        return false;
    }
    // Sized once up front, so the reference to an element stays valid through its step of the loop
    // and indices match the JSON list.
    out.calls.assign(j.size(), PersistentCall{});
    bool ok = true;
    std::vector<PersistentCall> kept;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = field + "[" + std::to_string(i) + "]";
        const Json& e = j[i];
        PersistentCall& call = out.calls[i];
        if (!e.is_object()) {
            ctx.Error(where, "expected a call {target, component, method, argument}, got " + JsonKindName(e));
            ok = false;
            continue;
        }
        if (!e.contains("component") || !e["component"].is_string() || !e.contains("method") ||
            !e["method"].is_string()) {
            ctx.Error(where, "a call needs \"component\" and \"method\" strings");
            ok = false;
            continue;
        }
        call.component = e["component"].get<std::string>();
        call.method = e["method"].get<std::string>();
        if (e.contains("argument")) call.argument = e["argument"];
        // The read comes before the test of ok, so a target is still read after an earlier entry
        // has failed.
        if (e.contains("target"))
            ok = FieldCodec<Ref<GameObject>>::Read(e["target"], call.target, ctx, where + ".target") && ok;
        else {
            ctx.Error(where, "a call needs a \"target\"");
            ok = false;
        }
    }
    return ok;
}

Json FieldCodec<PersistentCallList>::Write(const PersistentCallList& v, const FieldContext& ctx) {
    Json a = Json::array();
    for (const PersistentCall& c : v.calls) {
        Json e{{"target", FieldCodec<Ref<GameObject>>::Write(c.target, ctx)},
               {"component", c.component},
               {"method", c.method}};
        // A null argument is left out; reading the call back gives null again.
        if (!c.argument.is_null()) e["argument"] = c.argument;
        a.push_back(std::move(e));
    }
    return a;
}

// ------------------------------------------------------------------------------------------------
// ComponentType

bool ComponentType::ReadFields(Component& c, const Json& fields, const FieldContext& ctx) const {
    // No fields at all is valid and leaves the component with its own defaults.
    if (fields.is_null()) return true;
    if (!fields.is_object()) {
        ctx.Error("fields", "expected an object of field values, got " + JsonKindName(fields));
        return false;
    }
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* info = nullptr;
        for (const FieldInfo& f : fields_) {
            if (f.name == it.key()) info = &f;
        }
        if (info == nullptr) {
            // Only a warning: an unknown key does not make the result false, so data with extra
            // fields still loads.
            ctx.Warning(it.key(), "unknown field (ignored)");
            continue;
        }
        // Reading goes on after a failure so that one pass reports every bad field; the order of
        // the operands matters.
        ok = info->read(c, it.value(), ctx, info->name) && ok;
    }
    return ok;
}

Json ComponentType::WriteFields(const Component& c, const FieldContext& ctx) const {
    Json out = Json::object();
    for (const FieldInfo& f : fields_) {
        // Fields without a writer can be read but do not appear in the output.
        if (f.write) out[f.name] = f.write(c, ctx);
    }
    return out;
}

std::vector<std::string> ComponentType::FieldNames() const {
    std::vector<std::string> out;
    for (const FieldInfo& f : fields_) out.push_back(f.name);
    return out;
}

bool ComponentType::HasMethod(std::string_view method) const { return methods_.find(method) != methods_.end(); }

// Throws for an unknown method; callers that want to avoid this ask HasMethod first, as persistent
// calls do.
void ComponentType::Invoke(Component& c, std::string_view method, const Json& argument) const {
    const auto it = methods_.find(method);
    if (it == methods_.end()) {
        throw ArgumentException(name_ + " has no callable method '" + std::string(method) + "'", "method");
    }
    it->second(c, argument);
}

// ------------------------------------------------------------------------------------------------
// TypeRegistry

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// Returns the entry for a registration to fill. If the name already belongs to another C++ type,
// the caller gets a scratch entry that is in neither map, so its fields and methods are never
// found and the first type keeps the name. That reference is good only until the next such clash.
ComponentType& TypeRegistry::Slot(const std::string& name, const std::type_info& type) {
    const auto it = byName_.find(name);
    if (it != byName_.end()) {
        ComponentType& t = *it->second;
        if (t.type_ != std::type_index(type)) {
            Debug::LogError("Component type name '" + name + "' is already registered for " + t.type_.name() +
                            "; the registration of " + ShortTypeName(type) + " is ignored.");
            scratch_ = std::make_unique<ComponentType>();
            scratch_->name_ = name;
            scratch_->type_ = type;
            return *scratch_;
        }
        // The same type registered again is emptied and refilled in place, so ComponentType
        // pointers handed out earlier stay valid and fields do not double.
        t.fields_.clear();
        t.methods_.clear();
        return t;
    }
    auto made = std::make_unique<ComponentType>();
    made->name_ = name;
    made->type_ = type;
    ComponentType& t = *made;
    byName_.emplace(name, std::move(made));
    // emplace keeps an existing entry, so a type registered under two names is still reported
    // under the first.
    byType_.emplace(std::type_index(type), &t);
    return t;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it != byName_.end() ? it->second.get() : nullptr;
}

// Needs the exact type; a class derived from a registered one gives null unless registered itself.
const ComponentType* TypeRegistry::Find(const std::type_info& type) const {
    const auto it = byType_.find(std::type_index(type));
    return it != byType_.end() ? it->second : nullptr;
}

// Recognises a module by the address of its function; true means the function was run by this
// call.
bool TypeRegistry::RegisterOnce(void (*registerTypes)(TypeRegistry&)) {
    if (registerTypes == nullptr) return false;
    if (std::find(registered_.begin(), registered_.end(), registerTypes) != registered_.end()) return false;
    // Recorded before the call, so a function that registers itself again from inside does not
    // recurse.
    registered_.push_back(registerTypes);
    registerTypes(*this);
    return true;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : byName_) out.push_back(n);
    return out;
}

}  // namespace engine
