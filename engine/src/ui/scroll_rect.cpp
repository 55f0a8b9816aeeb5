/*
 * Moves a content rectangle inside a view and keeps scrollbars in step with it. Drag, wheel,
 * scrollbar and normalized-position calls change the content's anchored position, and LateUpdate
 * adds inertia and the spring back from an edge, then pushes size and value to the bars. A
 * Scrollbar turns its value and size into handle anchors and reports changes, which come back to
 * ScrollRect as a new position. The updatingScrollbars_ flag breaks that circle while ScrollRect
 * itself is writing to the bars. Limits, bar sizes and normalized positions all rest on
 * UpdateBounds, which measures in the view's local space.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/type_registry.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

// Axis 0 is x and any other value is y, which lets one piece of code serve both directions.
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

/// How far the content follows the pointer past an edge: less and less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result approaches viewSize but does not reach it, and the sign lost in fabs is put back
    // at the end. With a view of 100, a pull of 100 gives about 35.5 and a pull of 1000 about
    // 84.6.
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           (overStretching >= 0.0f ? 1.0f : -1.0f);
}

/// A critically damped spring towards `target` (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The lower bound keeps the division below from being by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step has reached or passed the target from the side it started on. The output
    // then lands exactly on the target and the velocity becomes zero, so the spring does not swing
    // past.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// ScrollRect

RectTransform* ScrollRect::content() const { return content_.get(); }
void ScrollRect::SetContent(RectTransform* content) { content_ = content; }
RectTransform* ScrollRect::viewport() const { return viewport_.get(); }
void ScrollRect::SetViewport(RectTransform* viewport) { viewport_ = viewport; }

// Without a viewport the object's own rectangle is the view. If the object has none, one is added,
// so even this const call can change the object.
RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return *v;
    RectTransform* own = gameObject().rectTransform();
    if (own == nullptr) own = gameObject().AddComponent<RectTransform>();
    return *own;
}

Scrollbar* ScrollRect::horizontalScrollbar() const { return horizontalScrollbar_.get(); }
Scrollbar* ScrollRect::verticalScrollbar() const { return verticalScrollbar_.get(); }

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    horizontalScrollbar_ = s;
    // OnEnable returns early while this flag is set, so it is cleared to let the new bar be
    // subscribed to. An inactive component does that at its next OnEnable.
    listening_ = false;
    if (isActiveAndEnabled()) OnEnable();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    verticalScrollbar_ = s;
    listening_ = false;
    if (isActiveAndEnabled()) OnEnable();
}

// The flag stays set through OnDisable, so switching the component off and on does not add the
// same listeners again. While it is off, OnScrollbarValue ignores what they deliver.
void ScrollRect::OnEnable() {
    if (listening_) return;
    listening_ = true;
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        h->onValueChanged.AddListener(Delegate<void(float)>(this, [this](float v) { OnScrollbarValue(0, v); }));
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        v->onValueChanged.AddListener(Delegate<void(float)>(this, [this](float value) { OnScrollbarValue(1, value); }));
    }
}

// Drops any drag and remaining speed, so the content is at rest when the component is enabled
// again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::OnScrollbarValue(int axis, float value) {
    // Values that UpdateScrollbars has just written must not come back as a scroll request. A bar
    // with 5 steps reports 0.3 as 0.25, and without this test that rounding would pull the content
    // to 0.25.
    if (updatingScrollbars_ || !isActiveAndEnabled()) return;
    SetNormalizedPositionAxis(value, axis);
}

// Gives the view and content boxes in the view's local space, so they can be compared directly.
void ScrollRect::UpdateBounds(Bounds2& view, Bounds2& contentBounds) const {
    const RectTransform& vr = viewRect();
    const Rect r = vr.rect();
    view.min = r.position();
    view.max = r.position() + r.size();
    const RectTransform* c = content_.get();
    if (c == nullptr) {
        // With no content the two boxes are equal, which makes every offset zero and leaves
        // nothing to scroll.
        contentBounds = view;
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // Starting from inverted extremes lets the first corner replace them. The lower one is -max()
    // because min() for a float is the smallest positive normal value.
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (const Vector3& w : corners) {
        // Going through world space takes in the content's own scale and rotation; the result is
        // the upright box around the four corners.
        const Vector3 l = vr.InverseTransformPoint(w);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    // Content smaller than the view counts as view-sized, placed by its pivot.
    Vector2 size = mx - mn;
    Vector2 centre = (mn + mx) * 0.5f;
    const Vector2 pivot = c->pivot();
    const Vector2 viewSize = view.size();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = Get(viewSize, axis) - Get(size, axis);
        if (excess > 0.0f) {
            // The box grows away from the pivot, so content resting at its pivot's side needs no
            // correction. With a view of 0 to 100 and content at 60 to 100 with pivot 1, excess is
            // 60 and the centre goes from 80 to 50, giving a box of 0 to 100.
            Put(centre, axis, Get(centre, axis) - excess * (Get(pivot, axis) - 0.5f));
            Put(size, axis, Get(viewSize, axis));
        }
    }
    contentBounds.min = centre - size * 0.5f;
    contentBounds.max = centre + size * 0.5f;
}

// Returns the correction that brings the content back over the view once it has moved by delta
// from where it is now. With a view of 0 to 100, content at -50 to 250 and a delta of 80, the left
// edge would be at 30, so the x offset is -30. An axis that is not scrollable gets zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType_ == MovementType::Unrestricted) return offset;
    Bounds2 view, contentBounds;
    UpdateBounds(view, contentBounds);
    Vector2 mn = contentBounds.min;
    Vector2 mx = contentBounds.max;
    if (horizontal_) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = view.max.x - mx.x;
        const float minOffset = view.min.x - mn.x;
        // The small tolerance keeps rounding noise from counting as a gap, which would keep the
        // spring in LateUpdate busy. The content box is at least as large as the view, so apart
        // from rounding only one side can show a gap.
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical_) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = view.max.y - mx.y;
        const float minOffset = view.min.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// The one place where drag, wheel and inertia write the position. A locked axis keeps its current
// coordinate, and an unchanged position is not written again.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    if (!(position == current)) c->SetAnchoredPosition(position);
}

// The result is in the local space of the view rectangle, the same space UpdateBounds uses, so
// pointer distances and bounds can be mixed.
bool ScrollRect::ScreenToViewParentLocal(Vector2 screen, Vector2& local) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), screen, nullptr, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Ends leftover inertia at the press. OnBeginDrag does not clear it, so this is where an
    // earlier fling stops.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    Vector2 local;
    if (!ScreenToViewParentLocal(eventData.position, local)) return;
    // Both starting points are stored so that OnDrag works from the total pointer distance. Small
    // errors do not add up, and moving the pointer back brings the content back.
    pointerStartLocal_ = local;
    contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    Vector2 local;
    if (!ScreenToViewParentLocal(eventData.position, local)) return;
    const Vector2 pointerDelta = local - pointerStartLocal_;
    Vector2 position = contentStartPosition_ + pointerDelta;
    // CalculateOffset measures from the content's present place, so the wanted position is passed
    // as a difference from it.
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        Bounds2 view, contentBounds;
        UpdateBounds(view, contentBounds);
        // Adding the offset has already put the content on the edge; this lets part of the pull
        // through again. With an offset of -100 and a view of 100, RubberDelta gives about -35.5,
        // so the content sits 35.5 past the edge. Clamped movement skips this and stays on the
        // edge.
        if (offset.x != 0.0f) position.x = position.x - RubberDelta(offset.x, view.size().x);
        if (offset.y != 0.0f) position.y = position.y - RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // The velocity gathered during the drag is kept, and LateUpdate carries on from it.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled()) return;
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    Vector2 delta = eventData.scrollDelta;
    // Wheel down (negative y) scrolls the content up, showing what is below.
    delta.y *= -1.0f;
    // A rectangle that scrolls one way takes whichever wheel axis is stronger, so an ordinary
    // wheel can drive a horizontal list. A wheel delta of (0, -1) has become (0, 1) by here and
    // ends as (1, 0) when only horizontal is on.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = c->anchoredPosition();
    position += delta * scrollSensitivity_;
    // Elastic content may be pushed past the edge by the wheel, and LateUpdate then springs it
    // back.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
    NotifyIfMoved();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    const float deltaTime = Time::unscaledDeltaTime();
    // Zero delta asks how far the content is out of bounds at this moment, before this frame's
    // motion.
    const Vector2 offset = CalculateOffset({});
    if (deltaTime > 0.0f && !dragging_ && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Past an edge the spring takes over this axis whether or not inertia is on. Its
            // target is the present position plus the offset, which is the edge itself.
            if (movementType_ == MovementType::Elastic && Get(offset, axis) != 0.0f) {
                float speed = Get(velocity_, axis);
                const float from = Get(c->anchoredPosition(), axis);
                Put(position, axis, SmoothDamp(from, from + Get(offset, axis), speed, elasticity_, deltaTime));
                // Speeds below one unit per second are cut to zero so that the motion ends instead
                // of creeping on.
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                Put(velocity_, axis, speed);
            } else if (inertia_) {
                // The rate is the share of speed left after one second, and the power makes that
                // independent of frame length. At 0.135, a speed of 1000 falls to 135 after a
                // second, whether in one step or two halves.
                float v = Get(velocity_, axis) * std::pow(decelerationRate_, deltaTime);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                Put(velocity_, axis, v);
                Put(position, axis, Get(position, axis) + v * deltaTime);
            } else {
                Put(velocity_, axis, 0.0f);
            }
        }
        if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && deltaTime > 0.0f) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / deltaTime;
        // Blending by ten times deltaTime smooths out uneven pointer input: a 0.016 second frame
        // takes in 16 percent of the newest speed.
        velocity_ = Vector2::Lerp(velocity_, newVelocity, deltaTime * 10.0f);
    }
    UpdateScrollbars(offset);
    NotifyIfMoved();
    // Stored after all movement, so the next frame's drag speed covers exactly what happened in
    // between.
    prevPosition_ = c->anchoredPosition();
}

void ScrollRect::NotifyIfMoved() {
    // The first look only records where the content starts.
    const Vector2 now = normalizedPosition();
    if (hasReported_ && now == lastReported_) return;
    const bool first = !hasReported_;
    hasReported_ = true;
    // Stored before the listeners run, so one that calls back into here without moving the content
    // finds nothing new and the calls end.
    lastReported_ = now;
    if (!first) onValueChanged.Invoke(now);
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    Bounds2 view, contentBounds;
    UpdateBounds(view, contentBounds);
    updatingScrollbars_ = true;
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        const float cs = contentBounds.size().x;
        // The handle shows the visible share of the content: a view of 100 over content of 400
        // gives 0.25. Pulling 20 past an edge lowers that to 0.2, so the handle shrinks while
        // overstretched.
        h->SetSize(cs > 0.0f ? Mathf::Clamp01((view.size().x - std::fabs(offset.x)) / cs) : 1.0f);
        h->SetValue(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        const float cs = contentBounds.size().y;
        v->SetSize(cs > 0.0f ? Mathf::Clamp01((view.size().y - std::fabs(offset.y)) / cs) : 1.0f);
        v->SetValue(verticalNormalizedPosition());
    }
    updatingScrollbars_ = false;
}

// 0 means the content's left or bottom edge meets the view's, and 1 means the opposite edges meet.
// With a view of 0 to 100 and content at -50 to 250 the result is 50 / 200 = 0.25. Nothing is
// clamped, so overstretched content gives values outside 0 to 1.
float ScrollRect::NormalizedPositionAxis(int axis) const {
    Bounds2 view, contentBounds;
    UpdateBounds(view, contentBounds);
    const float cs = Get(contentBounds.size(), axis);
    const float vs = Get(view.size(), axis);
    // There is nothing to scroll here and the division would be by about zero, so the answer is
    // just one end or the other.
    if (cs <= vs || Mathf::Approximately(cs, vs))
        return Get(view.min, axis) > Get(contentBounds.min, axis) ? 1.0f : 0.0f;
    return (Get(view.min, axis) - Get(contentBounds.min, axis)) / (cs - vs);
}

// The inverse of NormalizedPositionAxis. For 0.25 with 200 hidden and a view starting at 0, the
// content's lower edge must be at -50. It writes the anchored position directly, so it also works
// on an axis that is locked for dragging.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    Bounds2 view, contentBounds;
    UpdateBounds(view, contentBounds);
    const float hiddenLength = Get(contentBounds.size(), axis) - Get(view.size(), axis);
    const float contentBoundsMinPosition = Get(view.min, axis) - value * hiddenLength;
    // The content's movement in view space is its anchored-position change when its parent is the view.
    Vector2 ap = c->anchoredPosition();
    const float newPosition = Get(ap, axis) + contentBoundsMinPosition - Get(contentBounds.min, axis);
    // Differences up to 0.01 are ignored. A real jump also clears this axis's speed, or inertia
    // would carry the content away from the requested place.
    if (std::fabs(Get(ap, axis) - newPosition) > 0.01f) {
        Put(ap, axis, newPosition);
        c->SetAnchoredPosition(ap);
        Put(velocity_, axis, 0.0f);
    }
    NotifyIfMoved();
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPositionAxis(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedPositionAxis(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
// Each axis is applied and reported by itself, so a change in both can invoke onValueChanged
// twice, first with only x moved.
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPositionAxis(v.x, 0);
    SetNormalizedPositionAxis(v.y, 1);
}

void ScrollRect::SetLayoutHorizontal() {}
// The refresh covers both bars, so one of the two layout calls is enough.
void ScrollRect::SetLayoutVertical() { UpdateScrollbars(CalculateOffset({})); }

// ------------------------------------------------------------------------------------------------
// Scrollbar

RectTransform* Scrollbar::handleRect() const { return handleRect_.get(); }

void Scrollbar::SetHandleRect(RectTransform* handle) {
    handleRect_ = handle;
    UpdateVisuals();
}

// value_ is stored as given, and the clamping and stepping happen on reading. With 5 steps the
// allowed values are quarters, so 0.3 reads as 0.25. A step count of 0 or 1 leaves the value
// continuous.
float Scrollbar::value() const {
    float v = Mathf::Clamp01(value_);
    if (numberOfSteps_ > 1) {
        const float steps = static_cast<float>(numberOfSteps_ - 1);
        v = std::nearbyint(v * steps) / steps;
    }
    return v;
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

// Compares the values as read, not as stored. With 5 steps, going from 0.3 to 0.35 is kept in
// value_ but both read as 0.25, so no listener is called.
void Scrollbar::Set(float v, bool sendCallback) {
    const float before = value();
    value_ = v;
    const float now = value();
    if (before == now) {
        UpdateVisuals();
        return;
    }
    // The handle is placed before listeners run, so they see the bar in its new state.
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(now);
}

void Scrollbar::SetSize(float s) {
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// Places the handle through anchors alone: it fills the cross axis and covers a span of size_
// along the main one. For value 0.25 and size 0.2 the movement is 0.2, so the span is 0.2 to 0.4,
// or 0.6 to 0.8 when reversed.
void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect_.get();
    if (h == nullptr) return;
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    const float movement = Mathf::Clamp01(value()) * (1.0f - size_);
    const int a = axis();
    if (reverseValue()) {
        Put(anchorMin, a, 1.0f - movement - size_);
        Put(anchorMax, a, 1.0f - movement);
    } else {
        Put(anchorMin, a, movement);
        Put(anchorMax, a, movement + size_);
    }
    h->SetAnchorMin(anchorMin);
    h->SetAnchorMax(anchorMax);
}

void Scrollbar::UpdateDrag(Vector2 screenPosition) {
    RectTransform* h = handleRect_.get();
    if (h == nullptr || h->parent() == nullptr) return;
    // The handle's parent is the track, and its rectangle gives the length the handle can travel
    // in.
    const auto* container = dynamic_cast<const RectTransform*>(h->parent());
    if (container == nullptr) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, screenPosition, nullptr, local)) return;
    const Rect cr = container->rect();
    const Vector2 handleCentreFromCorner = local - offset_ - cr.position();
    // Subtracting sizeDelta leaves the part of the handle's size that comes from its anchors, and
    // half of it leads from the centre to the corner. In a track of 200 with size 0.2, a centre at
    // 100 gives a corner at 80, and 80 of the 160 left to travel is 0.5.
    const Vector2 handleCorner = handleCentreFromCorner - (h->rect().size() - h->sizeDelta()) * 0.5f;
    const float parentSize = axis() == 0 ? cr.width : cr.height;
    const float remaining = parentSize * (1.0f - size_);
    // A handle as long as the track cannot move, and the divisions below need a positive length.
    if (remaining <= 0.0f) return;
    // A drag past either end gives a number outside 0 to 1, which value() clamps on reading. The
    // reversed directions count from the far end.
    switch (direction_) {
        case Direction::LeftToRight:
            Set(handleCorner.x / remaining, true);
            break;
        case Direction::RightToLeft:
            Set(1.0f - handleCorner.x / remaining, true);
            break;
        case Direction::BottomToTop:
            Set(handleCorner.y / remaining, true);
            break;
        case Direction::TopToBottom:
            Set(1.0f - handleCorner.y / remaining, true);
            break;
    }
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    // Zero means the handle's centre goes to the pointer, which applies when the press was outside
    // the handle.
    offset_ = {};
    if (RectTransform* h = handleRect_.get()) {
        if (RectTransformUtility::RectangleContainsScreenPoint(*h, eventData.pressPosition)) {
            Vector2 local;
            if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*h, eventData.pressPosition, nullptr, local)) {
                // Remembers which point of the handle was grabbed, so it does not jump to centre
                // itself under the pointer. The press position is used because the pointer may
                // have moved since.
                offset_ = local - h->rect().center();
            }
        }
    }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    if (handleRect_.get() != nullptr) UpdateDrag(eventData.position);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    // The base call comes before the checks so that selection and the pressed look also apply to
    // presses on the handle.
    Selectable::OnPointerDown(eventData);
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    RectTransform* h = handleRect_.get();
    if (h == nullptr || RectTransformUtility::RectangleContainsScreenPoint(*h, eventData.position)) return;
    // A press beside the handle moves one handle size towards the press.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*h, eventData.position, nullptr, local)) return;
    const float towards = axis() == 0 ? local.x : local.y;
    // A handle of size zero would give no step at all, so a tenth of the range is used.
    const float step = size_ > 0.0f ? size_ : 0.1f;
    // The press position is relative to the handle's origin, so its sign tells the side. With size
    // 0.2 and value 0.5, a press to the right gives 0.7 for left-to-right and 0.3 for
    // right-to-left.
    const float sign = (towards < 0.0f ? -1.0f : 1.0f) * (reverseValue() ? -1.0f : 1.0f);
    Set(Mathf::Clamp01(value() + sign * step), true);
}

void ScrollRect::Register(TypeRegistry& registry) {
    auto t = registry.Register<ScrollRect>("ScrollRect");
    // The members are bound directly, so a bar set this way does not pass through
    // SetHorizontalScrollbar or SetVerticalScrollbar. It is subscribed to when OnEnable next runs
    // with listening_ unset.
    t.Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("horizontal", &ScrollRect::horizontal_)
        .Field("vertical", &ScrollRect::vertical_)
        .EnumField("movementType", &ScrollRect::movementType_)
        .Field("elasticity", &ScrollRect::elasticity_)
        .Field("inertia", &ScrollRect::inertia_)
        .Field("decelerationRate", &ScrollRect::decelerationRate_)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar_)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar_)
        .EnumField("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility_)
        .EnumField("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility_)
        .Field("onValueChanged", &ScrollRect::onValueChanged)
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
        .Method("StopMovement", &ScrollRect::StopMovement);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

void Scrollbar::Register(TypeRegistry& registry) {
    auto t = registry.Register<Scrollbar>("Scrollbar");
    Selectable::RegisterFields(t.Base<Selectable>());
    // The value is bound as the raw member, since value() limits it on reading, while size goes
    // through SetSize to be clamped and shown at once.
    t.Field("handleRect", &Scrollbar::handleRect_)
        .EnumField("direction", &Scrollbar::direction_)
        .Field("value", &Scrollbar::value_)
        .Property<float>(
            "size", [](const Scrollbar& s) { return s.size(); }, [](Scrollbar& s, float v) { s.SetSize(v); })
        .Property<int>(
            "numberOfSteps", [](const Scrollbar& s) { return s.numberOfSteps(); },
            [](Scrollbar& s, int v) { s.SetNumberOfSteps(v); })
        .Field("onValueChanged", &Scrollbar::onValueChanged)
        .Method("SetValue", &Scrollbar::SetValue);
}

}  // namespace engine
