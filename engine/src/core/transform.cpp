/*
 * Computes positions, rotations and scales through the parent chain and changes the tree of
 * transforms. Poses are stored as local values; world values are worked out on each call by going
 * up to the root, so there is no cache to invalidate. RectTransform derives its local position
 * from anchors, pivot and the parent's rectangle, so shared code calls localPosition() instead of
 * reading the field. SetParent checks the move, measures the world pose, relinks through the
 * World, restores the pose, and then notifies components and updates activation.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// The conjugate divided by the squared length, so it also holds for quaternions that are not
// normalised. An all-zero quaternion has no inverse and gives identity.
Quaternion Inverse(Quaternion q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n == 0.0f) return Quaternion::identity();
    if (n == 1.0f) return {-q.x, -q.y, -q.z, q.w};
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// An exact comparison on purpose: it lets values under unrotated transforms pass without rounding
// from a quaternion product.
bool IsIdentity(Quaternion q) { return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f; }

Vector3 Rotate(Quaternion q, Vector3 v) { return IsIdentity(q) ? v : q * v; }

// An axis scaled to zero cannot be undone; it yields 0 instead of infinity or NaN.
float SafeDiv(float v, float s) { return s == 0.0f ? 0.0f : v / s; }

Vector3 Unscale(Vector3 v, Vector3 s) { return {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)}; }

void NotifyParentChanged(GameObject& go, World& w) {
    // The object and every descendant hear that their parent chain changed.
    std::vector<ObjectId> ids;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (Component* c : g->GetAllComponents()) ids.push_back(c->id());
        for (Transform* t : g->transform().Children()) stack.push_back(&t->gameObject());
    }
    // Ids are collected first and resolved one by one, because a callback may destroy components
    // further down the list; those resolve to null and are skipped.
    for (const ObjectId id : ids) {
        (void)w;
        auto* c = dynamic_cast<Component*>(w.Resolve(id));
        if (c == nullptr) continue;
        World::InvokeHierarchyCall(*c, false);
    }
}

void NotifyChildrenChanged(Transform* t, World& w) {
    if (t == nullptr) return;
    std::vector<ObjectId> ids;
    for (Component* c : t->gameObject().GetAllComponents()) ids.push_back(c->id());
    for (const ObjectId id : ids) {
        auto* c = dynamic_cast<Component*>(w.Resolve(id));
        if (c != nullptr) World::InvokeHierarchyCall(*c, true);
    }
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Transform

void Transform::SetLocalPosition(Vector3 value) { localPosition_ = value; }

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(Vector3 value) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const {
    if (parent_ == nullptr) return localRotation_;
    const Quaternion p = parent_->rotation();
    if (IsIdentity(p)) return localRotation_;
    return p * localRotation_;
}

void Transform::SetRotation(Quaternion value) {
    if (parent_ == nullptr) {
        localRotation_ = value;
        return;
    }
    const Quaternion p = parent_->rotation();
    // Solves rotation() for the local part: p * (Inverse(p) * value) gives value again.
    localRotation_ = IsIdentity(p) ? value : Inverse(p) * value;
}

// Multiplies axis by axis and ignores rotation: parent (2, 2, 2) and local (3, 1, 1) give (6, 2,
// 2).
Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw ArgumentException("Transform child out of bounds", "index");
    return children_[static_cast<std::size_t>(index)];
}

// A transform counts as a child of itself, so SetParent also refuses an object as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Follows the path one part at a time, with ".." going to the parent. Empty parts are skipped, so
// "a//b" equals "a/b" and an empty path returns this transform. Among children of equal name only
// the first is followed, with no way back to the second. Inactive objects are found too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        if (part == "..") {
            next = current->parent_;
        } else {
            for (Transform* c : current->children_) {
                if (c->gameObject().name() == part) {
                    next = c;
                    break;
                }
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Scale, then rotation, then translation, then the same in the parent. Unrotated at (1, 0, 0) with
// scale 2, the point (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    const Vector3 local = localPosition() + Rotate(localRotation_, Vector3::Scale(localScale_, p));
    return parent_ != nullptr ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in the opposite order, outermost parent first: in that example (7 - 1) / 2
// gives 3 back.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
    const Vector3 d = inParent - localPosition();
    return Unscale(Rotate(Inverse(localRotation_), d), localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    const Vector3 local = Rotate(localRotation_, Vector3::Scale(localScale_, v));
    return parent_ != nullptr ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformVector(v) : v;
    return Unscale(Rotate(Inverse(localRotation_), inParent), localScale_);
}

int Transform::GetSiblingIndex() const {
    if (parent_ != nullptr) {
        const auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    World* w = World::Current();
    if (w == nullptr) return 0;
    SceneRegistry::Record* s = w->scenes().Find(gameObject().sceneHandle_);
    if (s == nullptr) return 0;
    const auto it = std::find(s->roots.begin(), s->roots.end(), &gameObject());
    return it == s->roots.end() ? 0 : static_cast<int>(it - s->roots.begin());
}

namespace {
// The index is the final position, clamped to the list. Moving A to 2 in [A, B, C, D] leaves [B,
// C, D] after the erase and [B, C, A, D] after the insert. False means nothing moved, so no notice
// is due.
template <class V, class T>
bool MoveInVector(std::vector<V>& list, T item, int index) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    const int from = static_cast<int>(it - list.begin());
    const int last = static_cast<int>(list.size()) - 1;
    const int to = index < 0 ? 0 : (index > last ? last : index);
    if (from == to) return false;
    list.erase(it);
    list.insert(list.begin() + to, item);
    return true;
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    World* w = World::Current();
    if (w == nullptr) return;
    w->CheckMainThread("Transform.SetSiblingIndex");
    if (parent_ != nullptr) {
        if (MoveInVector(parent_->children_, this, index) && !gameObject().constructing_)
            NotifyChildrenChanged(parent_, *w);
        return;
    }
    if (SceneRegistry::Record* s = w->scenes().Find(gameObject().sceneHandle_))
        MoveInVector(s->roots, &gameObject(), index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// With worldPositionStays the local values are recomputed to keep the world pose; otherwise they
// stay and the object moves with its new parent. A null parent makes it a root. Refused moves are
// logged and change nothing.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    World* w = World::Current();
    if (w == nullptr) return;
    w->CheckMainThread("Transform.SetParent");
    if (newParent == parent_) return;
    GameObject& go = gameObject();
    if (newParent != nullptr && newParent->IsChildOf(*this)) {
        Debug::LogError("Cannot make '" + go.Path() + "' a child of '" + newParent->gameObject().Path() +
                        "': it is its own descendant.");
        return;
    }
    if (w->IsBlocked(*this)) {
        Debug::LogError("Cannot change the parent of '" + go.Path() +
                        "' while its hierarchy is being activated, deactivated or destroyed.");
        return;
    }
    if (go.tornDown_ || (newParent != nullptr && newParent->gameObject().tornDown_)) {
        Debug::LogError("Cannot change the parent of '" + go.Path() + "': an object involved is being destroyed.");
        return;
    }
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    RectTransform* asRect = dynamic_cast<RectTransform*>(this);
    Vector2 rectSize{};
    // Must be measured before Attach, since these values depend on the old parent.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
        if (asRect != nullptr) rectSize = {asRect->rect().width, asRect->rect().height};
    }
    const bool wasActive = go.activeInHierarchy();
    Transform* old = parent_;
    w->Attach(go, newParent);
    if (worldPositionStays) {
        SetRotation(worldRot);
        // World scale is parent times local, so the local part is a division: 6 under a parent of
        // 2 gives 3.
        localScale_ = parent_ != nullptr ? Unscale(worldScale, parent_->lossyScale()) : worldScale;
        if (asRect != nullptr) {
            // Keep the rectangle's own size too: stretched anchors would otherwise resize it to the
            // new parent, and the rectangle would no longer cover the same part of the screen.
            const Vector2 anchorSpan = asRect->anchorMax() - asRect->anchorMin();
            const Rect parentRect = asRect->ParentRect();
            // The part of the size that comes from the parent. For width 200 under a parent 300
            // wide with anchors 0 and 1, the size delta becomes 200 - 300 = -100.
            const Vector2 fromParent = asRect->HasRectParent()
                                           ? Vector2{parentRect.width * anchorSpan.x, parentRect.height * anchorSpan.y}
                                           : Vector2{};
            asRect->SetSizeDelta(rectSize - fromParent);
        }
        SetPosition(worldPos);
    }
    if (go.constructing_) return;
    NotifyParentChanged(go, *w);
    NotifyChildrenChanged(old, *w);
    NotifyChildrenChanged(newParent, *w);
    // Read after the notifications, as their callbacks may change what is active.
    const bool nowActive = go.activeInHierarchy();
    if (nowActive && !wasActive)
        w->ActivateSubtree(go);
    else if (!nowActive && wasActive)
        w->DeactivateSubtree(go);
    else if (nowActive)
        w->ActivateSubtree(go, false);  // objects a creation walk has not reached yet
}

// ------------------------------------------------------------------------------------------------
// RectTransform

bool RectTransform::HasRectParent() const { return parent_ != nullptr && parent_->AsRect() != nullptr; }

Rect RectTransform::ParentRect() const {
    const RectTransform* p = parent_ != nullptr ? parent_->AsRect() : nullptr;
    return p != nullptr ? p->rect() : Rect();
}

// Size is the size delta plus the parent's share between the anchors. With parent width 400,
// anchors 0.25 and 0.75 and delta -20, the width is 200 - 20 = 180; pivot 0.5 puts x at -90. The
// pivot is the origin of the rectangle.
Rect RectTransform::rect() const {
    Vector2 size = sizeDelta_;
    if (HasRectParent()) {
        const Rect p = ParentRect();
        size.x += p.width * (anchorMax_.x - anchorMin_.x);
        size.y += p.height * (anchorMax_.y - anchorMin_.y);
    }
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

// The point in the parent's rectangle that anchoredPosition_ counts from, placed between the
// anchors by the pivot. A parent from -200 to 200 with anchors 0.25 and 0.75 and pivot 0 gives x =
// -100.
Vector2 RectTransform::AnchorReference() const {
    if (!HasRectParent()) return {0.0f, 0.0f};
    const Rect p = ParentRect();
    return {p.x + p.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
            p.y + p.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

Vector3 RectTransform::localPosition() const {
    const Vector2 r = AnchorReference();
    return {r.x + anchoredPosition_.x, r.y + anchoredPosition_.y, z_};
}

void RectTransform::SetLocalPosition(Vector3 value) {
    const Vector2 r = AnchorReference();
    anchoredPosition_ = {value.x - r.x, value.y - r.y};
    z_ = value.z;
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1.0f - pivot_.x),
            anchoredPosition_.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

// Moves the lower-left corner and leaves offsetMax alone. From position 0, delta 100 and pivot
// 0.5, changing x from -50 to -30 gives delta 80 and position 10, so the upper offset is still 10
// + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2{offset.x * (1.0f - pivot_.x), offset.y * (1.0f - pivot_.y)};
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2{offset.x * pivot_.x, offset.y * pivot_.y};
}

// Bottom-left, top-left, top-right, bottom-right, relative to the pivot; the array needs room for
// four.
void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0.0f};
    corners[1] = {r.xMin(), r.yMax(), 0.0f};
    corners[2] = {r.xMax(), r.yMax(), 0.0f};
    corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

// Solves rect() for the size delta along one axis: size 180 with 200 coming from the parent gives
// -20. Anchors stay as they are.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const Rect p = ParentRect();
    const bool hasParent = HasRectParent();
    if (a == 0) {
        sizeDelta_.x = size - (hasParent ? p.width * (anchorMax_.x - anchorMin_.x) : 0.0f);
    } else {
        sizeDelta_.y = size - (hasParent ? p.height * (anchorMax_.y - anchorMin_.y) : 0.0f);
    }
}

// Both anchors of the axis collapse onto the edge, so the size delta is the size itself. For the
// right edge with inset 10, size 100 and pivot 0.5 the position is -10 - 50 = -60, which puts the
// right side at -10. The other axis is untouched.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    if (vertical) {
        anchorMin_.y = anchor;
        anchorMax_.y = anchor;
        sizeDelta_.y = size;
        anchoredPosition_.y = end ? -inset - size * (1.0f - pivot_.y) : inset + size * pivot_.y;
    } else {
        anchorMin_.x = anchor;
        anchorMax_.x = anchor;
        sizeDelta_.x = size;
        anchoredPosition_.x = end ? -inset - size * (1.0f - pivot_.x) : inset + size * pivot_.x;
    }
}

}  // namespace engine
