#pragma once

#include <limits>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/bounds.h"

namespace engine {

class World;
class Renderer;

/// Base of the 2D colliders: a shape on its object, placed by the object's transform.
/// Only enabled colliders on active objects take part in queries and pointer events.
class Collider2D : public Behaviour {
public:
    /// Centre of the shape in the object's local space.
    Vector2 offset;
    /// Kept as data; triggers answer queries like any collider.
    bool isTrigger = false;

    /// Whether the world point lies inside or on the shape (z is ignored).
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
    /// The world-space box around the shape (z from the transform).
    virtual Bounds bounds() const = 0;
    /// The first crossing of a ray (origin, unit direction) with the shape within `maxDistance`.
    /// A ray starting inside hits at distance 0 with the normal facing back along the ray.
    virtual bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                         Vector2& normal) const = 0;
    /// The Renderer on the same object (used for ordering), or null.
    Renderer* attachedRenderer() const;
};

/// A rectangle of `size` around `offset`, rotated and scaled with the object (any rotation).
class BoxCollider2D final : public Collider2D {
public:
    /// Describes the type to the type registry as "BoxCollider2D".
    static void Register(TypeRegistry& registry);

    Vector2 size{1.0f, 1.0f};
    /// Kept as data.
    float edgeRadius = 0.0f;

    bool OverlapPoint(Vector2 worldPoint) const override;
    Bounds bounds() const override;
    bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance, Vector2& normal) const override;
};

/// A circle of `radius` around `offset`; the radius scales with the larger of the object's x and y
/// scales (the shape stays a circle).
class CircleCollider2D final : public Collider2D {
public:
    /// Describes the type to the type registry as "CircleCollider2D".
    static void Register(TypeRegistry& registry);

    float radius = 0.5f;

    /// Centre and radius in world space.
    Vector2 worldCenter() const;
    float worldRadius() const;

    bool OverlapPoint(Vector2 worldPoint) const override;
    Bounds bounds() const override;
    bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance, Vector2& normal) const override;
};

/// One ray hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    /// distance / the query's maximum distance (0 for an unbounded query).
    float fraction = 0.0f;

    explicit operator bool() const { return collider != nullptr; }
};

/// Queries over every enabled collider on an active object.
///
/// Order of OverlapPointAll (and so the collider OverlapPoint and pointer events pick), topmost
/// first, as the colliders' objects are drawn:
///  1. the sorting layer value of a Renderer on the same object, higher first (an object without a
///     renderer counts as layer "Default", order 0);
///  2. that renderer's sortingOrder, higher first;
///  3. the object's world z, smaller first (nearer to a camera looking along +z);
///  4. hierarchy order, later first (drawn later);
/// ties beyond that cannot happen (hierarchy order is total).
/// Raycast results are ordered by distance, then by the same keys.
class Physics2D {
public:
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    /// The topmost collider under the point, or null.
    static Collider2D* OverlapPoint(Vector2 point);
    /// The nearest hit along the ray (direction need not be unit length; zero gives no hit).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity());
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = std::numeric_limits<float>::infinity());
};

/// Pointer callbacks for components on an object with a collider: derive a component from
/// Behaviour and MouseHandler and override what it needs. Called for enabled components only, each
/// call guarded (an exception is logged and the other calls still run).
class MouseHandler {
public:
    virtual ~MouseHandler() = default;
    /// The pointer went down over the collider.
    virtual void OnMouseDown() {}
    /// Every frame after OnMouseDown while the pointer stays down (wherever it is).
    virtual void OnMouseDrag() {}
    /// The pointer that went down over the collider came up (wherever it is).
    virtual void OnMouseUp() {}
    /// ... and it came up over the same collider.
    virtual void OnMouseUpAsButton() {}
    /// The pointer came over / left the collider; OnMouseOver every frame it stays over it.
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
    virtual void OnMouseOver() {}
};

/// Drives MouseHandler callbacks once a frame from the world's beforeFrame hooks (add it after the
/// input hook, see AttachInput): the pointer is the first touch (Input::GetTouch(0): the mouse acts
/// as that touch on the desktop), or the mouse when there is no touch; its screen position goes
/// through Camera::main() to the world, and the topmost collider there (Physics2D::OverlapPoint) is
/// the one under the pointer. Per frame: OnMouseExit / OnMouseEnter as the collider under the pointer
/// changes, OnMouseOver, then OnMouseDown when the pointer began (the pressed collider is kept),
/// OnMouseDrag while it is held, OnMouseUp (and OnMouseUpAsButton when still over the pressed
/// collider) when it ended or was canceled. Nothing happens without a main camera. Returns the hook id.
int AttachColliderMouseEvents(World& world);

/// Registers "BoxCollider2D" (fields "offset", "size", "isTrigger", "edgeRadius") and
/// "CircleCollider2D" ("offset", "radius", "isTrigger"). Idempotent.
void RegisterPhysicsTypes();

}  // namespace engine
