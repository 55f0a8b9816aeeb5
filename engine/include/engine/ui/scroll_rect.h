#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/ui/event_data.h"
#include "engine/ui/fwd.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// A scroll view: dragging inside it moves `content` within `viewport` (its own rectangle when
/// none), on the axes `horizontal` and `vertical` allow.
///
/// - Dragging moves the content by the pointer's movement converted to the content parent's units.
/// - Elastic: past an edge the content follows the pointer less and less (rubber band) and springs
///   back after release within about `elasticity` seconds; Clamped stops at the edges; Unrestricted
///   never stops.
/// - Inertia: after release the content keeps its drag velocity, multiplied by `decelerationRate` per
///   second, until it is below 1 unit per second.
/// - The mouse wheel (IScrollHandler) moves it by scrollDelta × `scrollSensitivity`.
/// - normalizedPosition: (0, 0) is the content's bottom-left showing, (1, 1) its top-right; on an axis
///   where the content is no larger than the view it reads 1 when the content's start edge lies
///   inside the view, else 0.
/// Movement runs in LateUpdate with unscaled time; `onValueChanged` reports normalizedPosition after
/// any change.
class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler,
                         public ILayoutGroup {
public:
    /// Describes the type to the type registry as "ScrollRect" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(MovementType, {MovementType::Unrestricted, "Unrestricted"},
                               {MovementType::Elastic, "Elastic"}, {MovementType::Clamped, "Clamped"})
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(ScrollbarVisibility, {ScrollbarVisibility::Permanent, "Permanent"},
                               {ScrollbarVisibility::AutoHide, "AutoHide"},
                               {ScrollbarVisibility::AutoHideAndExpandViewport, "AutoHideAndExpandViewport"})

    ScrollRect() = default;

    RectTransform* content() const;
    void SetContent(RectTransform* content);
    /// The viewport as set (null: the scroll rect's own rectangle is used).
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    /// The rectangle the content is shown in: the viewport, else its own.
    RectTransform& viewRect() const;

    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float v) { elasticity_ = v; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float v) { decelerationRate_ = v; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float v) { scrollSensitivity_ = v; }
    Scrollbar* horizontalScrollbar() const;
    void SetHorizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const;
    void SetVerticalScrollbar(Scrollbar* s);
    ScrollbarVisibility horizontalScrollbarVisibility() const { return horizontalScrollbarVisibility_; }
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility v) { horizontalScrollbarVisibility_ = v; }
    ScrollbarVisibility verticalScrollbarVisibility() const { return verticalScrollbarVisibility_; }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility v) { verticalScrollbarVisibility_ = v; }

    /// Content units per second.
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    /// Stops inertia (the content stays where it is).
    void StopMovement() { velocity_ = {}; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);

    UIEvent<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    /// Layout pass hooks: keep the scrollbars in step with the content.
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    /// Whether a drag is in progress.
    bool dragging() const { return dragging_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds2 {
        Vector2 min{};
        Vector2 max{};
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
    };
    /// View and content bounds in the view's local space.
    void UpdateBounds(Bounds2& view, Bounds2& contentBounds) const;
    /// How far the content must move (in view space) to get back inside the view, given `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateScrollbars(Vector2 offset);
    void SetNormalizedPositionAxis(float value, int axis);
    float NormalizedPositionAxis(int axis) const;
    void OnScrollbarValue(int axis, float value);
    bool ScreenToViewParentLocal(Vector2 screen, Vector2& local) const;
    void NotifyIfMoved();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;
    ScrollbarVisibility horizontalScrollbarVisibility_ = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility_ = ScrollbarVisibility::Permanent;

    Vector2 velocity_{};
    bool dragging_ = false;
    Vector2 pointerStartLocal_{};
    Vector2 contentStartPosition_{};
    Vector2 prevPosition_{};
    Vector2 lastReported_{};
    bool hasReported_ = false;
    bool updatingScrollbars_ = false;
    bool listening_ = false;
};

/// A bar with a handle: `value` (0..1) places the handle, `size` (0..1) is its share of the bar;
/// dragging the handle or pressing the bar changes the value. `numberOfSteps` > 1 snaps the value.
class Scrollbar final : public Selectable,
                        public IInitializePotentialDragHandler,
                        public IBeginDragHandler,
                        public IDragHandler {
public:
    /// Describes the type to the type registry as "Scrollbar" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    ENGINE_ENUM_NAMES_IN_CLASS(Direction, {Direction::LeftToRight, "LeftToRight"},
                               {Direction::RightToLeft, "RightToLeft"}, {Direction::BottomToTop, "BottomToTop"},
                               {Direction::TopToBottom, "TopToBottom"})

    Scrollbar() = default;

    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* handle);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; }
    /// 0..1, snapped to steps when numberOfSteps > 1. A change runs onValueChanged.
    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void SetSize(float s);
    int numberOfSteps() const { return numberOfSteps_; }
    void SetNumberOfSteps(int n) { numberOfSteps_ = n < 0 ? 0 : n; }

    UIEvent<float> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;

    /// Places the handle for the current value and size.
    void UpdateVisuals();

protected:
    void OnEnable() override;

private:
    void Set(float v, bool sendCallback);
    int axis() const { return (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1; }
    bool reverseValue() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    void UpdateDrag(Vector2 screenPosition);

    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float value_ = 0.0f;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    Vector2 offset_{};
};

}  // namespace engine
