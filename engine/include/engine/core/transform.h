#pragma once

#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

/// Position, rotation and scale of a game object, and its place in the hierarchy (parent and
/// children in sibling order; the sibling order of root objects is their order in their scene).
///
/// Maths: a point p in this object's local space is at
///   parent.TransformPoint(localPosition + localRotation * (localScale ⊙ p))
/// in world space (⊙: component-wise product); a root object's parent space is world space.
/// `lossyScale` is the component-wise product of the scales up the chain (exact without rotation).
/// z is kept and transformed like x and y; the engine is 2D-focused but not flattened.
/// @warning Main thread only. A Transform lives and dies with its game object; it cannot be
/// destroyed on its own.
class Transform : public Component {
public:
    Transform() = default;

    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 value);
    /// World position.
    Vector3 position() const;
    void SetPosition(Vector3 value);

    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion value) { localRotation_ = value; }
    /// World rotation.
    Quaternion rotation() const;
    void SetRotation(Quaternion value);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees.x, degrees.y, degrees.z); }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees.x, degrees.y, degrees.z)); }

    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 value) { localScale_ = value; }
    /// World scale (product of the local scales up the chain).
    Vector3 lossyScale() const;

    /// The world directions of the local x and y axes.
    Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
    Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }

    /// The parent, or null for a root object.
    Transform* parent() const { return parent_; }
    /// Moves this object under `parent` (null: to the root of its scene), as the last sibling.
    /// `worldPositionStays` true keeps the world position, rotation and scale (a RectTransform also
    /// keeps its own size whatever its anchors, so it covers the same place on screen); false keeps the local
    /// values (for a RectTransform: anchors, pivot, anchored position and size). Making an object
    /// its own descendant is refused with a logged error; so is moving an object while its
    /// hierarchy is being activated, deactivated or destroyed. Activation state changes that follow
    /// from the move run their OnEnable/OnDisable calls.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// The topmost ancestor (itself for a root).
    Transform& root();

    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`; throws ArgumentException when out of range.
    Transform* GetChild(int index) const;
    /// The children, in sibling order (a copy, safe to change the hierarchy while walking it).
    std::vector<Transform*> Children() const { return children_; }

    /// Position among the siblings (roots: among the scene's roots).
    int GetSiblingIndex() const;
    /// Moves to `index` among the siblings (clamped to the valid range).
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    /// The descendant at a relative path of names ("Panel/Button"; first match at each level), or null.
    Transform* Find(std::string_view path) const;
    /// True when this is `ancestor` or below it.
    bool IsChildOf(const Transform& ancestor) const;

    /// Local point to world point, and back. A zero scale maps that axis to 0 on the way back.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    /// Directions with scale (no translation), and back.
    Vector3 TransformVector(Vector3 localVector) const;
    Vector3 InverseTransformVector(Vector3 worldVector) const;

protected:
    /// The parent's rectangle for a RectTransform child (RectTransform overrides it). Null for plain.
    virtual const RectTransform* AsRect() const { return nullptr; }

private:
    friend class World;
    friend class GameObject;
    friend class RectTransform;

    Vector3 localPosition_{};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

/// The rectangle of a UI object, laid out in its parent's rectangle.
///
/// Maths (per axis; P = the parent RectTransform's `rect()`, in the parent's local space):
/// - size = P.size * (anchorMax - anchorMin) + sizeDelta;
/// - anchor reference point R = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot);
/// - the pivot sits at R + anchoredPosition in the parent's space: that is `localPosition` (xy;
///   z is kept as set);
/// - `rect()` = (-pivot * size, size) in the object's own space (its origin is the pivot).
/// So a sizeDelta of 0 with anchors 0..1 fills the parent exactly, and sizeDelta 30 makes it 30
/// larger, centred (for pivot 0.5). offsetMin = anchoredPosition - sizeDelta * pivot and
/// offsetMax = anchoredPosition + sizeDelta * (1 - pivot) are the lower-left and upper-right
/// corners relative to the anchor corners.
/// Without a RectTransform parent (a canvas root, or under a plain Transform) the size is sizeDelta,
/// anchors are ignored and localPosition.xy = anchoredPosition (a canvas sets its size to the screen).
/// Everything is recomputed on read, so a child follows its parent's rectangle at once.
class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    /// Sets the pivot; the rectangle stays where anchoredPosition and anchors put the pivot (it moves
    /// around the pivot, as in the usual UI toolkits).
    void SetPivot(Vector2 v) { pivot_ = v; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    /// anchoredPosition with the local z.
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, z_}; }
    void SetAnchoredPosition3D(Vector3 v) {
        anchoredPosition_ = {v.x, v.y};
        z_ = v.z;
    }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    Vector2 offsetMin() const;
    /// Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    /// Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vector2 v);

    /// The rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    /// The parent's rectangle (its own space), or an empty one at the origin without RectTransform parent.
    Rect ParentRect() const;
    /// True when the parent is a RectTransform (anchors apply).
    bool HasRectParent() const;

    /// Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// Corners in local space, same order.
    void GetLocalCorners(Vector3 corners[4]) const;

    /// Sets sizeDelta on `axis` so that the size becomes `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors both ends of `axis` to `edge` of the parent, `inset` from it, with `size`.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    Vector3 localPosition() const override;
    void SetLocalPosition(Vector3 value) override;

protected:
    const RectTransform* AsRect() const override { return this; }

private:
    friend class GameObject;
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
    float z_ = 0.0f;
};

}  // namespace engine

// ---- GameObject templates that need a complete Transform. ----

namespace engine {

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.activeInHierarchy()) continue;
        if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.activeInHierarchy()) continue;
        for (T* c : go.GetComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T, class>
T* Object::Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
    // The copy's matching component is the one with the same dynamic type and the same rank among
    // the components of that type.
    const GameObject& source = original.gameObject();
    int rank = 0;
    for (Component* c : source.GetAllComponents()) {
        if (c == &original) break;
        if (typeid(*c) == typeid(original)) ++rank;
    }
    GameObject* copy = Instantiate(source, parent, worldPositionStays);
    if (copy == nullptr) return nullptr;
    for (Component* c : copy->GetAllComponents()) {
        if (typeid(*c) == typeid(original) && rank-- == 0) return static_cast<T*>(c);
    }
    return nullptr;
}

}  // namespace engine
