/*
 * Gives animated properties one common form, so that positions, colours, switches and component
 * fields can all be read and written as up to four floats. A Binding is first filled by Resolve,
 * which picks its kind and checks that it can be read. After that, Read and Write handle the
 * animated part, which is one number or the whole value, and rely on ReadAll and WriteAll for
 * access to the engine objects. For component fields the JSON form seen by the latest read decides
 * how a write is encoded, so a read has to come first.
 */
#pragma once

// What the animator's three parts share: the controller parser (animator_controller.cpp), the
// property bindings (animator_bindings.cpp) and the runtime (animator.cpp).

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace animator_detail {

/// One animated value: up to four numbers (x, y, z, w or r, g, b, a).
using Values = std::array<float, 4>;

/// The number of a value's one-letter part ("x" or "r" 0 ... "w" or "a" 3); -1 for anything else.
int ComponentIndex(std::string_view s);

}  // namespace animator_detail

/// One animated property of one object: where it is, how it is read and written, and its value at
/// binding time (put back by `RestoreBoundValues`).
struct Animator::Binding {
    using Values = animator_detail::Values;
    enum class Kind {
        LocalPosition,
        LocalScale,
        LocalEuler,
        AnchoredPosition,
        SizeDelta,
        Active,
        Enabled,
        Color,
        Field
    };

    std::string path;
    std::string property;
    Kind kind = Kind::Field;
    int index = -1;  // one number of the value, or -1 for all
    // Resolve stores the number count that the keys must have: 1 when index picks a part,
    // otherwise WholeWidth().
    int width = 1;   // numbers of the whole value
    Ref<GameObject> object;
    // Filled together with `type` when the property belongs to a component; it stays empty for
    // transform and gameObject properties.
    Ref<Component> component;
    const ComponentType* type = nullptr;
    std::string field;
    // ReadAll refreshes it; WholeWidth and WriteAll depend on it.
    nlohmann::json fieldShape;  // the field's own JSON form (number, boolean or list)
    Values bound{};
    // Set by the first failed Write while the object still exists. Later writes then return at
    // once, so the warning is logged one time.
    bool broken = false;

    bool Resolve(GameObject& go, int curveWidth, std::string& why);

    FieldContext Context() const {
        FieldContext ctx;
        ctx.file = "Animator";
        // With the object gone, the stored path still lets messages say where the binding pointed.
        ctx.objectPath = object ? object->Path() : path;
        ctx.typeName = type != nullptr ? type->name() : std::string();
        return ctx;
    }

    // The whole current value.
    bool ReadAll(Values& out) {
        // Numbers that the property does not have stay zero, since the cases below fill just the
        // ones they know.
        out = {};
        GameObject* go = object.get();
        if (go == nullptr) return false;
        Transform& t = go->transform();
        switch (kind) {
            case Kind::LocalPosition: {
                const Vector3 v = t.localPosition();
                out = {v.x, v.y, v.z, 0};
                return true;
            }
            case Kind::LocalScale: {
                const Vector3 v = t.localScale();
                out = {v.x, v.y, v.z, 0};
                return true;
            }
            case Kind::LocalEuler: {
                const Vector3 v = t.localEulerAngles();
                out = {v.x, v.y, v.z, 0};
                return true;
            }
            case Kind::AnchoredPosition:
            case Kind::SizeDelta: {
                RectTransform* r = go->rectTransform();
                if (r == nullptr) return false;
                const Vector2 v = kind == Kind::SizeDelta ? r->sizeDelta() : r->anchoredPosition();
                out = {v.x, v.y, 0, 0};
                return true;
            }
            case Kind::Active:
                out[0] = go->activeSelf() ? 1.0f : 0.0f;
                return true;
            case Kind::Enabled: {
                auto* b = dynamic_cast<Behaviour*>(component.get());
                if (b == nullptr) return false;
                out[0] = b->enabled() ? 1.0f : 0.0f;
                return true;
            }
            case Kind::Color: {
                Color c;
                if (auto* s = dynamic_cast<SpriteRenderer*>(component.get())) {
                    c = s->color;
                } else if (auto* g = dynamic_cast<Graphic*>(component.get())) {
                    c = g->color();
                } else {
                    return false;
                }
                out = {c.r, c.g, c.b, c.a};
                return true;
            }
            case Kind::Field: {
                Component* c = component.get();
                if (c == nullptr || type == nullptr) return false;
                // Reads one field by turning the component's fields into JSON and picking it out,
                // which is more work than the other kinds need.
                const nlohmann::json all = type->WriteFields(*c, Context());
                if (!all.contains(field)) return false;
                const nlohmann::json& v = all[field];
                // Saved before the checks below so that WholeWidth can tell a list of 3 numbers
                // from a single one.
                fieldShape = v;
                if (v.is_number()) {
                    out[0] = v.get<float>();
                } else if (v.is_boolean()) {
                    // Accepted are a number, a boolean or a list of 1 to 4 numbers. Strings,
                    // objects and longer lists return false, and Resolve then refuses the
                    // property.
                    out[0] = v.get<bool>() ? 1.0f : 0.0f;
                } else if (v.is_array() && !v.empty() && v.size() <= 4) {
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (!v[i].is_number()) return false;
                        out[i] = v[i].get<float>();
                    }
                } else {
                    return false;
                }
                return true;
            }
        }
        return false;
    }

    // For a Field the answer is right only after a successful ReadAll; before that fieldShape is
    // not a list and the result is 1.
    int WholeWidth() const {
        switch (kind) {
            case Kind::LocalPosition:
            case Kind::LocalScale:
            case Kind::LocalEuler:
                return 3;
            case Kind::AnchoredPosition:
            case Kind::SizeDelta:
                return 2;
            case Kind::Active:
            case Kind::Enabled:
                return 1;
            case Kind::Color:
                return 4;
            case Kind::Field:
                return fieldShape.is_array() ? static_cast<int>(fieldShape.size()) : 1;
        }
        return 1;
    }

    // Expects the full value; numbers past the property's width are ignored. It returns false when
    // the object, component or RectTransform it needs is not there.
    bool WriteAll(const Values& v) {
        GameObject* go = object.get();
        if (go == nullptr) return false;
        Transform& t = go->transform();
        switch (kind) {
            case Kind::LocalPosition:
                t.SetLocalPosition({v[0], v[1], v[2]});
                return true;
            case Kind::LocalScale:
                t.SetLocalScale({v[0], v[1], v[2]});
                return true;
            case Kind::LocalEuler:
                t.SetLocalEulerAngles({v[0], v[1], v[2]});
                return true;
            case Kind::AnchoredPosition:
            case Kind::SizeDelta: {
                RectTransform* r = go->rectTransform();
                if (r == nullptr) return false;
                if (kind == Kind::SizeDelta) {
                    r->SetSizeDelta({v[0], v[1]});
                } else {
                    r->SetAnchoredPosition({v[0], v[1]});
                }
                return true;
            }
            case Kind::Active: {
                // Floats become a switch at 0.5, so a Linear curve from 0 to 1 turns the object on
                // halfway. The comparison below avoids calling SetActive again while the value
                // stays the same.
                const bool on = v[0] >= 0.5f;
                if (go->activeSelf() != on) go->SetActive(on);
                return true;
            }
            case Kind::Enabled: {
                auto* b = dynamic_cast<Behaviour*>(component.get());
                if (b == nullptr) return false;
                const bool on = v[0] >= 0.5f;
                if (b->enabled() != on) b->SetEnabled(on);
                return true;
            }
            case Kind::Color: {
                const Color c(v[0], v[1], v[2], v[3]);
                if (auto* s = dynamic_cast<SpriteRenderer*>(component.get())) {
                    s->color = c;
                } else if (auto* g = dynamic_cast<Graphic*>(component.get())) {
                    g->SetColor(c);
                } else {
                    return false;
                }
                return true;
            }
            case Kind::Field: {
                Component* c = component.get();
                if (c == nullptr || type == nullptr) return false;
                nlohmann::json value;
                // The value is given the JSON type that the field had when it was last read, so
                // that ReadFields gets the same kind of value that WriteFields produced.
                if (fieldShape.is_boolean()) {
                    value = v[0] >= 0.5f;
                } else if (fieldShape.is_number_integer() || fieldShape.is_number_unsigned()) {
                    // Whole-number fields are rounded to the nearest integer, halves away from
                    // zero: 2.5 becomes 3 and -2.5 becomes -3.
                    value = static_cast<int>(std::lround(v[0]));
                } else if (fieldShape.is_number()) {
                    value = v[0];
                } else {
                    value = nlohmann::json::array();
                    // The list gets its former length, which ReadAll limited to 4, so v[i] stays
                    // in range.
                    for (std::size_t i = 0; i < fieldShape.size(); ++i) value.push_back(v[i]);
                }
                // The object passed to ReadFields names just this one field.
                nlohmann::json fields = nlohmann::json::object();
                fields[field] = std::move(value);
                return type->ReadFields(*c, fields, Context());
            }
        }
        return false;
    }

    // The animated part of the value (one number, or the whole).
    bool Read(Values& out) {
        Values all{};
        if (!ReadAll(all)) return false;
        if (index < 0) {
            out = all;
        } else {
            // A picked part moves to the first place, matching keys of width 1: index 2 of {1, 2,
            // 3, 0} gives {3, 0, 0, 0}.
            out = {all[static_cast<std::size_t>(index)], 0, 0, 0};
        }
        return true;
    }

    void Write(const Values& v) {
        if (broken) return;
        bool ok = false;
        if (index < 0) {
            ok = WriteAll(v);
        } else {
            // One number cannot be set alone, so the current value is read, changed in one place
            // and written back. With index 1, writing 5 to a position of (1, 2, 3) gives (1, 5,
            // 3). Separate curves for x and y can thus animate one property without undoing each
            // other.
            Values all{};
            ok = ReadAll(all);
            if (ok) {
                all[static_cast<std::size_t>(index)] = v[0];
                ok = WriteAll(all);
            }
        }
        // A missing object is no fault of the property, so then the binding is not marked broken
        // and nothing is logged.
        if (!ok && object) {
            broken = true;
            Debug::LogWarning("Animator: cannot write '" + property + "' of '" + object->Path() +
                              "'; it is no longer animated");
        }
    }
};

}  // namespace engine
