/*
 * Turns pointer movement on a plane of constant z into list movement, and keeps a released list
 * gliding. Drags come either from the touch itself or from presses on item colliders; both ways
 * write the same list state (dragX, bIsDragNow, bTranslating), which Update uses to wrap one end
 * item and then shift them all. Awake has to find the borders before InitItems runs, and until
 * InitItems has filled the list and allowed scrolling nothing moves. SmoothScroll shares the hit
 * point and glide functions but moves just its own object.
 */
#include "uikit/ScrollBase.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"

#include "uikit/PanelAlign.h"

using engine::Ref;
using engine::Transform;
using engine::Vector3;

ScrollItem::DoDrag ScrollItem::OnDoDrag_Start;
ScrollItem::DoDrag ScrollItem::OnDoDrag_End;

namespace {

// The two events are static, so without this their subscribers would carry over from one world
// into the next. The constant exists for its initializer, which adds the handler during static
// initialization.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add("ScrollBase", [] {
    ScrollItem::OnDoDrag_Start.Clear();
    ScrollItem::OnDoDrag_End.Clear();
});

constexpr float kRestToFreeze = 1.0f;

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The engine's text form of a vector: "(x, y, z)" with two decimals.
std::string VectorText(Vector3 v) {
    // Three very large floats can need more than 96 characters; snprintf then cuts the text
    // instead of writing past the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

}  // namespace

Vector3 ScrollHitPoint(const ScrollPlane& plane) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return {};
    // The camera looks along +z: the ray meets the plane unless the plane lies behind the camera.
    if (plane.z < camera->transform().position().z) return {};
    const Vector3 pointer = engine::Input::mousePosition();
    // The x and y found at depth 0 are reused at the plane's z, which holds for an orthographic
    // camera looking along z.
    const Vector3 world = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0.0f});
    return {world.x, world.y, plane.z};
}

Vector3 ScrollGlideDelta(Vector3 start, Vector3 end, float startTime) {
    const float elapsed = engine::Time::time() - startTime;
    // Written as a negated test so that a NaN time is turned away together with zero and negative
    // ones.
    if (!(elapsed > 0.0f)) return {};
    // A drag of 3 units in 0.5 s with a frame of 0.02 s gives 3 * (0.02 / 0.5) = 0.12 units per
    // frame.
    const Vector3 delta = (end - start) * (engine::Time::deltaTime() / elapsed);
    return IsFinite(delta) ? delta : Vector3{};
}

// ---- ScrollBase ---------------------------------------------------------------------------------

ScrollBase::ScrollBase() = default;

ScrollBase::~ScrollBase() { instance.Release(this); }

void ScrollBase::Awake() {
    instance.Claim(this);
    for (Transform* t : gameObject().GetComponentsInChildren<Transform>(false)) {
        // The search also returns the list's own transform, which must not serve as its own
        // border. If a border name occurs twice, the last one found stays.
        if (t == &transform()) continue;
        if (t->name() == "BorderPosLeftDown") BorderPosLeftDown = t;
        if (t->name() == "BorderPosRightUp") BorderPosRightUp = t;
    }
    if (!BorderPosLeftDown || !BorderPosRightUp)
        engine::Debug::LogError("ScrollBase: \"" + gameObject().name() +
                                "\" has no BorderPosLeftDown or BorderPosRightUp below it; its items never move");
}

void ScrollBase::Start() { panelAlign = gameObject().GetComponent<PanelAlign>(); }

// Reduces a vector to the scroll axis, so that the end search, dragging and gliding need no
// separate byX and byY code.
float ScrollBase::Along(Vector3 v) const { return currentScrollType == ScrollType::byY ? v.y : v.x; }

float ScrollBase::ItemDistance(const ScrollItem& item) const {
    return overrideDistance ? item.distance : distanceBetween;
}

void ScrollBase::InitItems() {
    planeHit.z = transform().position().z;
    for (ScrollItem* item : gameObject().GetComponentsInChildren<ScrollItem>(false)) {
        list_items.emplace_back(item);
        item->scrollBase = this;
    }
    SetDistancePoses();
    // Has to follow the layout, because IsMoveNeed reads the final positions. In a byY list with 5
    // items 2 apart and the first at y 4, the last lands at -4; a lower border at -3 then allows
    // scrolling. With a border missing the list stays fixed.
    scrollAllowed = BorderPosLeftDown && BorderPosRightUp && IsMoveNeed();
}

void ScrollBase::ShowHideItems(bool _show) {
    for (const Ref<ScrollItem>& item : list_items) {
        if (item) item->gameObject().SetActive(_show);
    }
}

void ScrollBase::SetDistancePoses() {
    // Everything is placed relative to the first item, so without it nothing is laid out.
    if (list_items.empty() || !list_items.front()) return;
    const Vector3 first = list_items.front()->transform().position();
    for (std::size_t i = 0; i < list_items.size(); ++i) {
        ScrollItem* item = list_items[i].get();
        // The index still counts a destroyed item, which leaves its slot empty instead of closing
        // the gap.
        if (item == nullptr) continue;
        Transform& t = item->transform();
        const Vector3 p = t.position();
        const float index = static_cast<float>(i);
        if (currentScrollType == ScrollType::byX) {
            t.SetPosition({first.x + distanceBetween * index, p.y, p.z});
        } else {
            // The item's own distance is multiplied by its index, not summed over the items before
            // it: item 2 with distance 1.5 sits 3 below the first, whatever distance item 1 has.
            t.SetPosition({first.x, first.y - ItemDistance(*item) * index, p.z});
        }
    }
}

bool ScrollBase::IsMoveNeed() {
    ScrollItem* low = FindLastLeftDownElement();
    if (low == nullptr || !BorderPosLeftDown) return false;
    return low->transform().position().y < BorderPosLeftDown->position().y;
}

ScrollItem* ScrollBase::FindLastLeftDownElement() {
    ScrollItem* best = nullptr;
    for (const Ref<ScrollItem>& ref : list_items) {
        ScrollItem* item = ref.get();
        if (item == nullptr) continue;
        if (best == nullptr || Along(item->transform().position()) < Along(best->transform().position())) best = item;
    }
    return best;
}

ScrollItem* ScrollBase::FindLastRighUptElement() {
    ScrollItem* best = nullptr;
    for (const Ref<ScrollItem>& ref : list_items) {
        ScrollItem* item = ref.get();
        if (item == nullptr) continue;
        if (best == nullptr || Along(item->transform().position()) > Along(best->transform().position())) best = item;
    }
    return best;
}

Vector3 ScrollBase::GetHitPoint() const { return ScrollHitPoint(planeHit); }

void ScrollBase::Update() {
    // Returns before TrackTouch as well, so touches made while the panel is not fully shown are
    // not sampled.
    if (panelAlign && panelAlign->currentPanelState != PanelAlign::PanelState::shownNow) return;
    if (!bIsSelectDone && scrollAllowed) {
        lastLeftDownMove = FindLastLeftDownElement();
        lastRightUpMove = FindLastRighUptElement();
        // A dragX of zero leaves the direction as it was, so wrapping goes on towards the same
        // side while a finger rests.
        if (dragX > 0.0f) isLastRightUpScroll = true;
        if (dragX < 0.0f) isLastRightUpScroll = false;
        Wrap();
        Move();
    }
    // Runs even while the list is frozen, because the release seen here is what lifts the freeze.
    // Since it follows Move, a touch step read in this frame shifts the items in the next one.
    if (!isDragByColliders) TrackTouch();
}

void ScrollBase::Wrap() {
    ScrollItem* low = lastLeftDownMove.get();
    ScrollItem* high = lastRightUpMove.get();
    // With a single item both ends are the same, and it would be placed relative to itself and
    // jump by one spacing.
    if (low == nullptr || high == nullptr || low == high) return;
    const Vector3 lp = low->transform().position();
    const Vector3 hp = high->transform().position();
    if (currentScrollType == ScrollType::byX) {
        // The borders are used unchecked because scrollAllowed, which guards this call, is set
        // only when InitItems had both. Example for a move to the right with spacing 2: the
        // leftmost item at -4 is inside a left border at -5, so the rightmost item jumps to -6.
        if (isLastRightUpScroll && lp.x > BorderPosLeftDown->position().x) {
            high->transform().SetPosition({lp.x - distanceBetween, hp.y, 0.0f});
        } else if (!isLastRightUpScroll && hp.x < BorderPosRightUp->position().x) {
            low->transform().SetPosition({hp.x + distanceBetween, lp.y, 0.0f});
        }
    } else {
        // Unlike byX, which tests the end where a gap opens, byY tests the end that has left the
        // window. The spacing used is that of the item being moved.
        if (isLastRightUpScroll && hp.y > BorderPosRightUp->position().y) {
            high->transform().SetPosition({lp.x, lp.y - ItemDistance(*high), 0.0f});
        } else if (!isLastRightUpScroll && lp.y < BorderPosLeftDown->position().y) {
            low->transform().SetPosition({hp.x, hp.y + ItemDistance(*low), 0.0f});
        }
    }
}

void ScrollBase::Move() {
    auto shiftAll = [this](float amount) {
        const Vector3 step = currentScrollType == ScrollType::byY ? Vector3{0, amount, 0} : Vector3{amount, 0, 0};
        for (const Ref<ScrollItem>& item : list_items) {
            if (item) item->transform().SetPosition(item->transform().position() + step);
        }
    };
    // A drag takes precedence over a glide, so the two never shift the list in the same frame.
    if (bIsDragNow) {
        shiftAll(dragX);
        if (dragX != 0.0f) {
            dragTimer = 0.0f;
        } else {
            dragTimer += engine::Time::deltaTime();
            if (dragTimer > kRestToFreeze) {
                dragTimer = 0.0f;
                bIsDragNow = false;
                // From here Update skips Wrap and Move until Release clears the flag.
                bIsSelectDone = true;
            }
        }
    } else if (bTranslating) {
        shiftAll(Along(v3Delta));
        // Damping follows the shift, so the first glide frame moves by the full delta. Starting at
        // 0.12 with factor 0.9 and threshold 0.01, the glide stops after 24 frames and about 1.1
        // units. The factor must stay below 1, or the delta never shrinks to the threshold.
        v3Delta = v3Delta * fResistanceFactor;
        if (v3Delta.magnitude() < fStopThreashold) bTranslating = false;
    }
}

void ScrollBase::TrackTouch() {
    if (engine::Input::touchCount() == 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            bTranslating = false;
            // The two points serve different ends: the start point stays put for the average
            // velocity at release, while the last point advances with each sample to give the drag
            // step.
            v3StartPos = v3LastPos = GetHitPoint();
            fStartTime = engine::Time::time();
            break;
        case engine::TouchPhase::Moved: {
            const Vector3 hit = GetHitPoint();
            bIsDragNow = true;
            dragX = Along(hit - v3LastPos);
            v3LastPos = hit;
            break;
        }
        case engine::TouchPhase::Stationary:
            dragX = 0.0f;  // a resting finger drags by nothing (and may freeze the list)
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            Release(GetHitPoint(), v3StartPos, fStartTime);
            break;
    }
}

// Common end of a drag for touches and for ScrollItem. Time spent resting counts into the average
// velocity, so a long hold before letting go gives a slower glide.
void ScrollBase::Release(Vector3 hit, Vector3 start, float startTime) {
    bIsDragNow = false;
    v3Delta = ScrollGlideDelta(start, hit, startTime);
    bTranslating = v3Delta.magnitude() > 0.0f;
    bIsSelectDone = false;
}

void ScrollBase::Register(engine::TypeRegistry& registry) {
    registry.Register<ScrollBase>("ScrollBase")
        .EnumField("currentScrollType", &ScrollBase::currentScrollType)
        .Field("distanceBetween", &ScrollBase::distanceBetween)
        .Field("overrideDistance", &ScrollBase::overrideDistance)
        .Field("isDragByColliders", &ScrollBase::isDragByColliders)
        .Field("fResistanceFactor", &ScrollBase::fResistanceFactor)
        .Field("fStopThreashold", &ScrollBase::fStopThreashold)
        .Field("isNeedMask", &ScrollBase::isNeedMask)
        .Field("matMaskTop", &ScrollBase::matMaskTop)
        .Method("InitItems", &ScrollBase::InitItems)
        .Method("ShowHideItems", &ScrollBase::ShowHideItems);
}

// ---- ScrollItem ---------------------------------------------------------------------------------

void ScrollItem::SetScrollBase(ScrollBase* _sb) { scrollBase = _sb; }

void ScrollItem::Start() { planeHit.z = transform().position().z; }

Vector3 ScrollItem::GetHitPoint() const { return ScrollHitPoint(planeHit); }

// Also false for an item without a list, which is why the mouse handlers may use scrollBase freely
// after this test.
bool ScrollItem::Driving() const { return scrollBase && scrollBase->isDragByColliders; }

void ScrollItem::OnMouseDown() {
    if (!Driving()) return;
    engine::Debug::Log("OnMouseDown");
    // Stops a running glide at once, but the drag flag waits for OnMouseDrag, so a press alone
    // does not move the list.
    scrollBase->bTranslating = false;
    v3StartPos = v3LastPos = GetHitPoint();
    fStartTime = engine::Time::time();
    scrollBase->currentChoice = this;
    if (OnDoDrag_Start) OnDoDrag_Start();
}

void ScrollItem::OnMouseDrag() {
    if (!Driving()) return;
    const Vector3 hit = GetHitPoint();
    scrollBase->bIsDragNow = true;
    scrollBase->dragX = scrollBase->Along(hit - v3LastPos);
    v3LastPos = hit;
}

void ScrollItem::OnMouseUp() {
    if (!Driving()) return;
    scrollBase->Release(GetHitPoint(), v3StartPos, fStartTime);
    v3Delta = scrollBase->v3Delta;
    // Raised last, so handlers find the drag flag cleared and the glide already set up.
    if (OnDoDrag_End) OnDoDrag_End();
}

void ScrollItem::Register(engine::TypeRegistry& registry) {
    registry.Register<ScrollItem>("ScrollItem").Field("distance", &ScrollItem::distance);
}

// ---- SmoothScroll -------------------------------------------------------------------------------

void SmoothScroll::Start() { planeHit.z = transform().position().z; }

Vector3 SmoothScroll::GetHitPoint() const { return ScrollHitPoint(planeHit); }

void SmoothScroll::OnMouseDown() {
    const Vector3 hit = GetHitPoint();
    engine::Debug::Log(gameObject().name());
    engine::Debug::Log(VectorText(hit));
    bTranslating = false;
    v3StartPos = v3LastPos = hit;
    fStartTime = engine::Time::time();
}

void SmoothScroll::OnMouseDrag() {
    const Vector3 hit = GetHitPoint();
    // The pointer's world x movement is applied along the object's own right axis. For an object
    // turned 60 degrees about z, a movement of 2 shifts it by about (1, 1.73).
    transform().SetPosition(transform().position() + transform().right() * (hit.x - v3LastPos.x));
    v3LastPos = hit;
}

void SmoothScroll::OnMouseUp() {
    v3Delta = ScrollGlideDelta(v3StartPos, GetHitPoint(), fStartTime);
    // A press released where it began gives a zero delta, so no glide starts.
    bTranslating = v3Delta.magnitude() > 0.0f;
}

void SmoothScroll::Update() {
    if (!bTranslating) return;
    const Vector3 p = transform().position();
    transform().SetPosition({p.x + v3Delta.x, 0.0f, p.z});
    // With the default factor 0.98, a glide starting at 0.05 per frame falls below 0.01 after 80
    // frames.
    v3Delta = v3Delta * fResistanceFactor;
    if (v3Delta.magnitude() < fStopThreashold) bTranslating = false;
}

void SmoothScroll::Register(engine::TypeRegistry& registry) {
    registry.Register<SmoothScroll>("SmoothScroll")
        .Field("fResistanceFactor", &SmoothScroll::fResistanceFactor)
        .Field("fStopThreashold", &SmoothScroll::fStopThreashold);
}
