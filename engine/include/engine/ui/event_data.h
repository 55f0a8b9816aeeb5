#pragma once

#include <exception>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/ui/fwd.h"

namespace engine {

/// What every UI event carries.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;

    /// The event system delivering the event.
    EventSystem* eventSystem = nullptr;
    /// Marked by a handler that consumed the event.
    bool used = false;
    void Use() { used = true; }
    void Reset() { used = false; }
    /// The currently selected object (of `eventSystem`), or null.
    GameObject* selectedObject() const;
};

/// One hit of a pointer raycast.
struct RaycastResult {
    /// The graphic's object.
    Ref<GameObject> gameObject;
    /// The raycaster that found it.
    Ref<GraphicRaycaster> module;
    /// Distance from the camera (0 for overlay canvases).
    float distance = 0.0f;
    /// Position among the hits of its raycaster (0 = topmost).
    float index = 0.0f;
    /// The graphic's draw index in its canvas batch.
    int depth = 0;
    /// Sorting layer value and order of the graphic's canvas batch.
    int sortingLayer = 0;
    int sortingOrder = 0;
    /// Global draw rank of the graphic at the last UI pass: larger is drawn later (on top).
    long long drawRank = 0;
    Vector3 worldPosition{};
    Vector2 screenPosition{};

    bool isValid() const { return gameObject.get() != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

/// A pointer (mouse button or touch) as the event system tracks it. Positions are screen pixels,
/// origin bottom-left, y up. Objects are weak handles: they read null once destroyed.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

    explicit PointerEventData(EventSystem* system = nullptr) : BaseEventData(system) {}

    /// The object the pointer is over (its topmost hit, walked up to an enter handler by the events).
    Ref<GameObject> pointerEnter;
    /// The object that received the press (the down or click handler), null when none or cancelled.
    Ref<GameObject> pointerPress;
    /// The previous press target (for click counting).
    Ref<GameObject> lastPress;
    /// The object under the pointer at press time, handler or not.
    Ref<GameObject> rawPointerPress;
    /// The object receiving drag events.
    Ref<GameObject> pointerDrag;
    /// The topmost hit now, and at press time.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// The objects the pointer is inside of (enter sent, exit not yet).
    std::vector<Ref<GameObject>> hovered;

    /// Still eligible for a click (no drag started since the press).
    bool eligibleForClick = false;
    /// Touch finger id, or -1 left, -2 right, -3 middle mouse button.
    int pointerId = -1;
    Vector2 position{};
    /// Movement since the last frame.
    Vector2 delta{};
    Vector2 pressPosition{};
    /// Unscaled time of the last press.
    double clickTime = 0.0;
    /// Presses in quick succession (within 0.3 s) on the same object.
    int clickCount = 0;
    Vector2 scrollDelta{};
    /// Drag starts only after moving `EventSystem::pixelDragThreshold` pixels.
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

/// Marker base of every UI event handler interface.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
public:
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
public:
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

/// Sends UI events to the handlers on objects.
///
/// A handler is a component of the object implementing the interface; it receives the event when it
/// is not pending destruction and, for Behaviours, is enabled and active in the hierarchy. Every call
/// is guarded: an exception is logged and the remaining handlers still run.
class ExecuteEvents {
public:
    /// Calls `fn` on every handler H on `target`, in component order. True when there was one.
    template <class H, class E>
    static bool Execute(GameObject* target, E& eventData, void (H::*fn)(E&)) {
        if (target == nullptr) return false;
        const Ref<GameObject> keep(target);
        std::vector<Ref<Component>> handlers;
        for (Component* c : target->GetAllComponents()) {
            if (dynamic_cast<H*>(c) != nullptr && ShouldSendToComponent(*c)) handlers.emplace_back(c);
        }
        for (const Ref<Component>& r : handlers) {
            Component* c = r.get();
            if (c == nullptr || !ShouldSendToComponent(*c)) continue;
            try {
                (dynamic_cast<H*>(c)->*fn)(eventData);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
        return !handlers.empty();
    }
    /// Sends to the first object from `root` upwards that has a handler H; returns that object.
    template <class H, class E>
    static GameObject* ExecuteHierarchy(GameObject* root, E& eventData, void (H::*fn)(E&)) {
        GameObject* handler = GetEventHandler<H>(root);
        if (handler != nullptr) Execute<H>(handler, eventData, fn);
        return handler;
    }
    /// The first object from `root` upwards with a handler H that would receive events, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go != nullptr;) {
            if (CanHandleEvent<H>(go)) return go;
            Transform* p = go->transform().parent();
            go = p != nullptr ? &p->gameObject() : nullptr;
        }
        return nullptr;
    }
    /// Whether `go` has a handler H that would receive events.
    template <class H>
    static bool CanHandleEvent(GameObject* go) {
        if (go == nullptr) return false;
        for (Component* c : go->GetAllComponents()) {
            if (dynamic_cast<H*>(c) != nullptr && ShouldSendToComponent(*c)) return true;
        }
        return false;
    }
    /// Not pending destruction; a Behaviour must be enabled and active in the hierarchy.
    static bool ShouldSendToComponent(const Component& c);
};

}  // namespace engine
