/*
 * Answers point and ray queries against 2D colliders by testing them one by one, and turns pointer
 * input into mouse events on the collider under it. The queries gather enabled colliders together
 * with their draw order, ask each for a hit and sort the results, so the first entry is the one
 * drawn on top or, for rays, the nearest. The event code runs before a world's frame, uses the
 * point query to find its target and remembers the hovered and pressed colliders between frames.
 * The end of the code registers the collider types and their fields.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A zero scale on x or y flattens the shape and leaves no inverse transform, so the box tests must
// rule it out before going to local space.
bool Degenerate(const Transform& t) {
    Vector3 s = t.lossyScale();
    return s.x == 0.0f || s.y == 0.0f || !std::isfinite(s.x) || !std::isfinite(s.y);
}

// Ray against an axis-aligned box [lo, hi] (slab method). t is along `d` (not normalized).
bool RayBox(Vector2 o, Vector2 d, Vector2 lo, Vector2 hi, float& tHit, int& axis, float& sign) {
    float tMin = -kInf, tMax = kInf;
    axis = -1;
    sign = 0.0f;
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, loc[2] = {lo.x, lo.y}, hic[2] = {hi.x, hi.y};
    for (int a = 0; a < 2; ++a) {
        // A ray parallel to this slab never crosses its faces, and dividing would fail. It either
        // lies within the slab, which then sets no limit, or misses the box.
        if (dc[a] == 0.0f) {
            if (oc[a] < loc[a] || oc[a] > hic[a]) return false;
            continue;
        }
        float t1 = (loc[a] - oc[a]) / dc[a];
        float t2 = (hic[a] - oc[a]) / dc[a];
        float s = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // The last slab to be entered decides the face, so axis and sign change together with
        // tMin.
        if (t1 > tMin) {
            tMin = t1;
            axis = a;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // The whole box lies behind the origin.
    if (tMax < 0.0f) return false;
    tHit = std::max(tMin, 0.0f);
    if (tMin < 0.0f) axis = -1;  // started inside
    return true;
}

// Holds the sort keys beside the collider, so they are looked up once per query and not again for
// each comparison.
struct Ranked {
    Collider2D* collider;
    int layer;
    int order;
    float z;
    int index;
};

// A collider without a renderer ranks as layer 0 and order 0. The index follows the order in which
// the objects were found and counts skipped ones too, so it is unique but may have gaps.
std::vector<Ranked> RankedColliders() {
    std::vector<Ranked> out;
    int index = 0;
    for (Collider2D* c : Object::FindObjectsOfType<Collider2D>()) {
        ++index;
        if (!c->enabled() || c->IsPendingDestroy()) continue;
        Renderer* r = c->attachedRenderer();
        out.push_back({c, r != nullptr ? r->sortingLayerValue() : 0, r != nullptr ? r->sortingOrder : 0,
                       c->transform().position().z, index});
    }
    return out;
}

// Sorts the topmost first: higher layer, then higher order, then smaller z, then the one found
// later. The unique index settles full ties, so the result does not depend on how std::sort treats
// equals.
bool Topmost(const Ranked& a, const Ranked& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.order != b.order) return a.order > b.order;
    if (a.z != b.z) return a.z < b.z;
    return a.index > b.index;
}

}  // namespace

Renderer* Collider2D::attachedRenderer() const { return gameObject().GetComponent<Renderer>(); }

// ---- Box ----

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    const Transform& t = transform();
    if (Degenerate(t)) return false;
    // The point takes the collider's own depth, since a 2D query has none to give.
    Vector3 local = t.InverseTransformPoint({p.x, p.y, t.position().z});
    float dx = std::fabs(local.x - offset.x), dy = std::fabs(local.y - offset.y);
    return dx <= std::fabs(size.x) * 0.5f && dy <= std::fabs(size.y) * 0.5f;
}

// Needs all four corners, because under rotation any of them can be the extreme one. A 2 by 2 box
// turned by 45 degrees gives bounds about 2.83 wide.
Bounds BoxCollider2D::bounds() const {
    const Transform& t = transform();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    Bounds b(t.TransformPoint({offset.x - hx, offset.y - hy, 0.0f}), {});
    b.Encapsulate(t.TransformPoint({offset.x + hx, offset.y - hy, 0.0f}));
    b.Encapsulate(t.TransformPoint({offset.x + hx, offset.y + hy, 0.0f}));
    b.Encapsulate(t.TransformPoint({offset.x - hx, offset.y + hy, 0.0f}));
    return b;
}

// Expects a direction of unit length, which RaycastAll provides. The outputs are written on a hit
// and left alone on a miss.
bool BoxCollider2D::Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                            Vector2& normal) const {
    const Transform& t = transform();
    if (Degenerate(t)) return false;
    const float z = t.position().z;
    // An affine map keeps the ray parameter: solve in local space, measure in world units.
    Vector3 o = t.InverseTransformPoint({origin.x, origin.y, z});
    // The local direction is deliberately not normalised. With scale 2, a unit box at the origin
    // and a ray from (-5, 0) along (1, 0), the local start is -2.5 and the local step 0.5, so the
    // face at -0.5 is reached at t = 4, which is the world distance.
    Vector3 d = t.InverseTransformVector({direction.x, direction.y, 0.0f});
    const Vector2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    float tHit = 0.0f, sign = 0.0f;
    int axis = -1;
    if (!RayBox({o.x, o.y}, {d.x, d.y}, offset - half, offset + half, tHit, axis, sign)) return false;
    if (tHit > maxDistance) return false;
    distance = tHit;
    // The ray began inside, so no face was entered and the normal simply points back along the
    // ray.
    if (axis < 0) {
        normal = -direction;
    } else {
        // The face normal is local, so it is turned back to world space and normalised again, as
        // scale changes its length.
        Vector3 n = t.TransformVector(axis == 0 ? Vector3{sign, 0, 0} : Vector3{0, sign, 0});
        Vector2 n2{n.x, n.y};
        normal = n2.normalized();
    }
    return true;
}

// ---- Circle ----

Vector2 CircleCollider2D::worldCenter() const {
    Vector3 c = transform().TransformPoint({offset.x, offset.y, 0.0f});
    return {c.x, c.y};
}

// Takes the larger of the two axis scales, so the shape stays a circle under uneven scale: radius
// 0.5 with scale (2, 3) gives 1.5.
float CircleCollider2D::worldRadius() const {
    Vector3 s = transform().lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
    const float r = worldRadius();
    // Written as a negation so that a NaN radius is refused along with zero.
    if (!(r > 0.0f)) return false;
    return (p - worldCenter()).sqrMagnitude() <= r * r;
}

Bounds CircleCollider2D::bounds() const {
    const float r = worldRadius();
    Vector2 c = worldCenter();
    return Bounds({c.x, c.y, transform().position().z}, {2 * r, 2 * r, 0});
}

// Solves the quadratic for a unit direction, so its leading term is 1 and drops out. From (-5, 0)
// along (1, 0) at a circle of radius 1 around the origin, cc is 24, b is -5 and disc is 1, which
// gives t = 4.
bool CircleCollider2D::Raycast(Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                               Vector2& normal) const {
    const float r = worldRadius();
    if (!(r > 0.0f)) return false;
    const Vector2 c = worldCenter();
    const Vector2 m = origin - c;
    const float cc = m.sqrMagnitude() - r * r;
    // The origin is inside or on the circle, so the hit is at distance 0.
    if (cc <= 0.0f) {
        distance = 0.0f;
        normal = -direction;
        return true;
    }
    const float b = Vector2::Dot(m, direction);
    // The origin is outside here, so a ray heading away from the centre cannot hit.
    if (b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // The smaller root is the point of entry; the larger one would be the exit.
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = t;
    normal = (origin + direction * t - c).normalized();
    return true;
}

// ---- Queries ----

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
    std::vector<Ranked> hits;
    for (const Ranked& r : RankedColliders()) {
        if (r.collider->OverlapPoint(point)) hits.push_back(r);
    }
    std::sort(hits.begin(), hits.end(), Topmost);
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (const Ranked& r : hits) out.push_back(r.collider);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    auto all = OverlapPointAll(point);
    return all.empty() ? nullptr : all.front();
}

// Normalises the direction first, so the distances from the colliders are in world units whatever
// length the caller passed.
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance) {
    std::vector<RaycastHit2D> out;
    const float len = direction.magnitude();
    // A direction that is zero, infinite or NaN gives no hits, and neither does a negative or NaN
    // distance. An infinite distance is allowed.
    if (!(len > 0.0f) || !std::isfinite(len) || !(distance >= 0.0f)) return out;
    const Vector2 dir = direction / len;
    std::vector<std::pair<RaycastHit2D, Ranked>> hits;
    for (const Ranked& r : RankedColliders()) {
        float d = 0.0f;
        Vector2 n;
        if (!r.collider->Raycast(origin, dir, distance, d, n)) continue;
        RaycastHit2D h;
        h.collider = r.collider;
        h.distance = d;
        h.point = origin + dir * d;
        h.normal = n;
        // A hit at 4 on a ray of length 10 gives 0.4. With an infinite or zero length there is no
        // meaningful share, so the fraction is 0.
        h.fraction = std::isfinite(distance) && distance > 0.0f ? d / distance : 0.0f;
        hits.emplace_back(h, r);
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        // Equal distances are common when the ray starts inside several overlapping colliders, all
        // at 0; draw order then decides.
        if (a.first.distance != b.first.distance) return a.first.distance < b.first.distance;
        return Topmost(a.second, b.second);
    });
    for (auto& [h, r] : hits) out.push_back(h);
    return out;
}

// A miss returns a default-constructed hit, so callers have to check its collider.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
    auto all = RaycastAll(origin, direction, distance);
    return all.empty() ? RaycastHit2D{} : all.front();
}

// ---- Pointer events ----

namespace {

struct MouseState {
    Ref<Collider2D> pressed;
    Ref<Collider2D> hovered;
};

// Reaches every component on the object that implements MouseHandler, except behaviours that are
// inactive or disabled. An exception is logged and the loop goes on, so one failing handler does
// not keep the event from the others.
void Send(Collider2D* collider, void (MouseHandler::*fn)(), const char* what) {
    if (collider == nullptr) return;
    for (Component* c : collider->gameObject().GetAllComponents()) {
        auto* handler = dynamic_cast<MouseHandler*>(c);
        if (handler == nullptr) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && !b->isActiveAndEnabled()) continue;
        try {
            (handler->*fn)();
        } catch (...) {
            Debug::LogError(std::string("Pointer event ") + what + " failed on " + c->DebugName());
            Debug::LogException(std::current_exception());
        }
    }
}

// Sends events in a fixed order: exit, enter, over, then down, drag or up. Without a main camera
// nothing is sent and the remembered state stays as it was.
void RunMouseEvents(MouseState& s) {
    Camera* camera = Camera::main();
    if (camera == nullptr) return;
    Vector2 screen;
    bool began = false, held = false, ended = false;
    // The first touch takes precedence over the mouse. A cancelled touch counts as ended, so a
    // press is still released.
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        screen = t.position;
        began = t.phase == TouchPhase::Began;
        ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        held = !began && !ended;
    } else {
        Vector3 m = Input::mousePosition();
        screen = {m.x, m.y};
        began = Input::GetMouseButtonDown(0);
        ended = Input::GetMouseButtonUp(0);
        held = Input::GetMouseButton(0) && !began;
    }
    Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    Collider2D* over = Physics2D::OverlapPoint({world.x, world.y});

    Collider2D* before = s.hovered.get();
    if (before != over) {
        Send(before, &MouseHandler::OnMouseExit, "OnMouseExit");
        // Updated between exit and enter, so the old collider has been told before the new one is
        // recorded.
        s.hovered = over;
        Send(over, &MouseHandler::OnMouseEnter, "OnMouseEnter");
    }
    Send(over, &MouseHandler::OnMouseOver, "OnMouseOver");

    if (began && over != nullptr) {
        s.pressed = over;
        Send(over, &MouseHandler::OnMouseDown, "OnMouseDown");
        // A press and release within the same frame falls through, so the collider gets its up
        // event at once. Otherwise drag starts in a later frame.
        if (!ended) return;
    }
    // From here on the events go to the collider that was pressed, even if the pointer has since
    // moved off it.
    Collider2D* pressed = s.pressed.get();
    if (pressed == nullptr) return;
    if (held) {
        Send(pressed, &MouseHandler::OnMouseDrag, "OnMouseDrag");
    } else if (ended || !Input::GetMouseButton(0)) {
        // Also reached when no end was seen but the button is no longer down, for instance when
        // the touches have vanished, so a press does not stay stuck.
        s.pressed = nullptr;
        Send(pressed, &MouseHandler::OnMouseUp, "OnMouseUp");
        // Acts as a click: pressing on one collider and releasing over another sends up to the
        // first, but not this event.
        if (over == pressed) Send(pressed, &MouseHandler::OnMouseUpAsButton, "OnMouseUpAsButton");
    }
}

}  // namespace

int AttachColliderMouseEvents(World& world) {
    // The callback owns the state through its captured pointer, so worlds do not share hover or
    // press, and the state lasts as long as the callback is kept.
    auto state = std::make_shared<MouseState>();
    return world.beforeFrame.Add("ColliderMouseEvents", [state] { RunMouseEvents(*state); });
}

// The quoted names are the registry's keys and are independent of the C++ names, so renaming a
// member does not change its key.
void BoxCollider2D::Register(TypeRegistry& registry) {
    registry.Register<BoxCollider2D>("BoxCollider2D")
        .Field("offset", &BoxCollider2D::offset)
        .Field("size", &BoxCollider2D::size)
        .Field("isTrigger", &BoxCollider2D::isTrigger)
        .Field("edgeRadius", &BoxCollider2D::edgeRadius);
}

void CircleCollider2D::Register(TypeRegistry& registry) {
    registry.Register<CircleCollider2D>("CircleCollider2D")
        .Field("offset", &CircleCollider2D::offset)
        .Field("radius", &CircleCollider2D::radius)
        .Field("isTrigger", &CircleCollider2D::isTrigger);
}

namespace {
// A new collider type has to be added here for RegisterPhysicsTypes to reach it.
void RegisterEachPhysicsType(TypeRegistry& registry) {
    BoxCollider2D::Register(registry);
    CircleCollider2D::Register(registry);
}
}  // namespace

void RegisterPhysicsTypes() { TypeRegistry::Instance().RegisterOnce(&RegisterEachPhysicsType); }

}  // namespace engine
