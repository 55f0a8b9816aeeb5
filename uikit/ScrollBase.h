#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/data/enum_names.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/physics/physics2d.h"

#include "framework/core/SceneInstance.h"

class PanelAlign;
class ScrollItem;

/// The drag plane of a list or item: normal along +z through a point (its z is what counts).
struct ScrollPlane {
    float z = 0.0f;
};

/// The point where the ray from the main camera through the engine's pointer (the first touch on
/// touch screens) meets `plane`; (0, 0, 0) without a main camera or when the plane lies behind it.
engine::Vector3 ScrollHitPoint(const ScrollPlane& plane);

/// The glide displacement per frame after a drag from `start` (pressed at `startTime`) to `end`:
/// the drag's average velocity times the frame time. Zero when no time has passed or the result is
/// not finite, so a glide never starts with an infinite or undefined speed.
engine::Vector3 ScrollGlideDelta(engine::Vector3 start, engine::Vector3 end, float startTime);

/// An endless list of world-space items dragged along one axis.
///
/// `InitItems` (called once by the screen that built the items) lays the items out `distanceBetween`
/// apart. The list then follows the finger (or, with `isDragByColliders`, presses on the items'
/// colliders through `ScrollItem`), glides on after a release with the drag's average velocity damped
/// by `fResistanceFactor` a frame, and wraps: when the row runs short inside the window between the
/// descendants "BorderPosLeftDown" and "BorderPosRightUp", the item at the far end jumps to the short
/// side, one item a frame. A drag that rests (a zero sample) for over a second freezes the list until
/// the release. A list with a `PanelAlign` on its object does nothing while that panel is not fully
/// shown.
///
/// Touch mode: a resting touch samples a drag of 0 (so the rest rule can freeze the list), and a
/// cancelled touch acts as a release.
/// @warning Main thread only; expects a main camera and the two border objects.
class ScrollBase : public engine::Behaviour {
public:
    enum class ScrollType { byX = 0, byY = 1 };
    ENGINE_ENUM_NAMES_IN_CLASS(ScrollType, {ScrollType::byX, "byX"}, {ScrollType::byY, "byY"})

    /// The list created last (null when it is gone).
    static inline Nuvik::SceneInstance<ScrollBase> instance;

    ScrollType currentScrollType = ScrollType::byX;
    std::vector<engine::Ref<ScrollItem>> list_items;
    float distanceBetween = 1.0f;
    /// byY lists: each item's own `distance` instead of `distanceBetween`.
    bool overrideDistance = false;
    bool isDragByColliders = false;
    bool bIsDragNow = false;
    bool bTranslating = false;
    /// Frozen after a drag rested for over a second, until the next release.
    bool bIsSelectDone = false;
    engine::Ref<ScrollItem> currentChoice;
    /// The pointer's movement along the list axis at the last sample, world units.
    float dragX = 0.0f;
    /// The glide displacement per frame.
    engine::Vector3 v3Delta{};
    float fResistanceFactor = 0.9f;
    float fStopThreashold = 0.01f;
    /// Kept as scene data: the engine draws sprites without materials, so nothing is applied.
    bool isNeedMask = false;
    std::string matMaskTop;

    ScrollBase();
    ~ScrollBase() override;

    /// Sets the drag plane, appends every active `ScrollItem` below the list (hierarchy order, no
    /// clearing: call once) pointing it at this list, lays them out and decides whether they may move.
    void InitItems();
    /// Activates or deactivates every item's object.
    void ShowHideItems(bool _show);
    /// byX: item i at (x0 + `distanceBetween` · i, its own y); byY: (x0, y0 − d · i) with d the item's
    /// own `distance` under `overrideDistance`, else `distanceBetween`. Each item keeps its z.
    void SetDistancePoses();
    /// True when the lowest item (`FindLastLeftDownElement`) is below the lower border's y.
    bool IsMoveNeed();
    /// The item with the smallest x (byX) or y (byY); ties keep the earlier; null without items.
    ScrollItem* FindLastLeftDownElement();
    /// The item with the largest x (byX) or y (byY); ties keep the earlier; null without items.
    ScrollItem* FindLastRighUptElement();
    /// The pointer on the list's drag plane (see ScrollHitPoint).
    engine::Vector3 GetHitPoint() const;

    /// Whether `InitItems` allowed movement.
    bool scrollAllowedNow() const { return scrollAllowed; }

    /// Registers "ScrollBase" with its scene fields and the methods "InitItems" and "ShowHideItems".
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    friend class ScrollItem;
    float Along(engine::Vector3 v) const;
    float ItemDistance(const ScrollItem& item) const;
    void Wrap();
    void Move();
    void TrackTouch();
    void Release(engine::Vector3 hit, engine::Vector3 start, float startTime);

    engine::Ref<engine::Transform> BorderPosLeftDown;
    engine::Ref<engine::Transform> BorderPosRightUp;
    ScrollPlane planeHit;
    engine::Vector3 v3StartPos{};
    engine::Vector3 v3LastPos{};
    float fStartTime = 0.0f;
    bool scrollAllowed = false;
    engine::Ref<PanelAlign> panelAlign;
    engine::Ref<ScrollItem> lastLeftDownMove;
    engine::Ref<ScrollItem> lastRightUpMove;
    bool isLastRightUpScroll = false;
    float dragTimer = 0.0f;
};

/// One item of a `ScrollBase`. In collider-driven lists a press on the item's collider drags the
/// whole list (and raises `OnDoDrag_Start` / `OnDoDrag_End`); in other lists it does nothing.
class ScrollItem : public engine::Behaviour, public engine::MouseHandler {
public:
    using DoDrag = engine::Event<>;
    /// Raised when a press on an item of a collider-driven list begins / ends its drag.
    static DoDrag OnDoDrag_Start;
    static DoDrag OnDoDrag_End;

    /// Own spacing, for byY lists with `overrideDistance`.
    float distance = 1.0f;
    engine::Ref<ScrollBase> scrollBase;

    void SetScrollBase(ScrollBase* _sb);
    /// The pointer on the item's drag plane.
    engine::Vector3 GetHitPoint() const;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    /// Registers "ScrollItem" with its field "distance".
    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;

private:
    bool Driving() const;

    ScrollPlane planeHit;
    engine::Vector3 v3StartPos{};
    engine::Vector3 v3LastPos{};
    engine::Vector3 v3Delta{};
    float fStartTime = 0.0f;
};

/// One object dragged along its own x axis, gliding on after the release (damped by
/// `fResistanceFactor` a frame until the displacement is below `fStopThreashold`).
class SmoothScroll : public engine::Behaviour, public engine::MouseHandler {
public:
    float fResistanceFactor = 0.98f;
    float fStopThreashold = 0.01f;

    engine::Vector3 GetHitPoint() const;
    bool gliding() const { return bTranslating; }

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    /// Registers "SmoothScroll" with its two fields.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
    void Update() override;

private:
    ScrollPlane planeHit;
    engine::Vector3 v3StartPos{};
    engine::Vector3 v3LastPos{};
    engine::Vector3 v3Delta{};
    float fStartTime = 0.0f;
    bool bTranslating = false;
};
