/*
 * Turns the property text of an animation curve into a checked target on a GameObject. The text is
 * split at its first dot into a head, which picks the transform, the object itself or a component,
 * and a rest, which picks the value; an optional last letter picks one number of it. The target is
 * then read once through ReadAll and its width compared with that of the keys, so a curve that
 * does not fit is refused here with a reason.
 */
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

#include "animator_internal.h"

namespace engine {

namespace animator_detail {

int ComponentIndex(std::string_view s) {
    if (s == "x" || s == "r") return 0;
    if (s == "y" || s == "g") return 1;
    if (s == "z" || s == "b") return 2;
    if (s == "w" || s == "a") return 3;
    return -1;
}

}  // namespace animator_detail

using animator_detail::ComponentIndex;

// Fills the target from the property text; false (with `why`) when it names nothing.
bool Animator::Binding::Resolve(GameObject& go, int curveWidth, std::string& why) {
    // A false result can leave kind, index or object already set, so the binding is usable only
    // after true.
    Binding& b = *this;
    std::string rest = b.property;
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos) {
        why = "expected '<target>.<property>'";
        return false;
    }
    const std::string head = rest.substr(0, dot);
    rest = rest.substr(dot + 1);
    // A trailing one-letter part picks one number of the value.
    if (const std::size_t last = rest.rfind('.'); last != std::string::npos) {
        // For "transform.localPosition.y" the rest is "localPosition.y" here, so idx becomes 1 and
        // the rest is cut to "localPosition". A longer last part gives -1 and is refused, so a
        // field name cannot itself contain a dot.
        const int idx = ComponentIndex(std::string_view(rest).substr(last + 1));
        if (idx < 0) {
            why = "unknown part '" + rest.substr(last + 1) + "'";
            return false;
        }
        b.index = idx;
        rest = rest.substr(0, last);
    }
    b.object = &go;
    if (head == "transform") {
        if (rest == "localPosition") {
            b.kind = Kind::LocalPosition;
        } else if (rest == "localScale") {
            b.kind = Kind::LocalScale;
        } else if (rest == "localEulerAngles") {
            b.kind = Kind::LocalEuler;
        } else if (rest == "anchoredPosition" || rest == "sizeDelta") {
            if (go.rectTransform() == nullptr) {
                why = "the object is not a UI object";
                return false;
            }
            b.kind = rest == "sizeDelta" ? Kind::SizeDelta : Kind::AnchoredPosition;
        } else {
            why = "unknown transform property '" + rest + "'";
            return false;
        }
    } else if (head == "gameObject") {
        if (rest != "active") {
            why = "only gameObject.active can be animated";
            return false;
        }
        b.kind = Kind::Active;
    } else {
        Component* c = go.GetComponent(head);
        if (c == nullptr) {
            why = "the object has no " + head;
            return false;
        }
        b.component = c;
        b.type = TypeRegistry::Instance().Find(head);
        if (rest == "enabled") {
            if (dynamic_cast<Behaviour*>(c) == nullptr) {
                why = head + " cannot be switched off";
                return false;
            }
            b.kind = Kind::Enabled;
        } else if (rest == "color" &&
                   (dynamic_cast<SpriteRenderer*>(c) != nullptr || dynamic_cast<Graphic*>(c) != nullptr)) {
            b.kind = Kind::Color;
        } else {
            b.kind = Kind::Field;
            b.field = rest;
        }
    }
    // This read has to come before WholeWidth: for Kind::Field it fills fieldShape, from which the
    // width is taken.
    Values probe{};
    if (!b.ReadAll(probe)) {
        why = "the property cannot be read as numbers";
        return false;
    }
    const int whole = b.WholeWidth();
    // "sizeDelta.z" gives index 2 against a width of 2 and stops here.
    if (b.index >= whole) {
        why = "the value has only " + std::to_string(whole) + " numbers";
        return false;
    }
    // "localScale" needs keys of 3 numbers, "localScale.x" keys of 1.
    const int expected = b.index >= 0 ? 1 : whole;
    if (curveWidth != expected) {
        why = "the keys have " + std::to_string(curveWidth) + " numbers, the property " + std::to_string(expected);
        return false;
    }
    b.width = expected;
    return true;
}

}  // namespace engine
