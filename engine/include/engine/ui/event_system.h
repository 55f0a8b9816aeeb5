#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/ui/event_data.h"
#include "engine/ui/fwd.h"

namespace engine {

/// The pointer and text input the UI reads, as one small interface: the default reads the engine's
/// Input; tests and tools can hand a module their own (StandaloneInputModule::SetInputOverride).
/// Positions are screen pixels, origin bottom-left, y up.
class BaseInput {
public:
    /// Phase of a touch in the current frame.
    enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
    /// One touch as the UI needs it.
    struct TouchState {
        int fingerId = 0;
        Vector2 position{};
        TouchPhase phase = TouchPhase::Began;
    };

    virtual ~BaseInput() = default;

    virtual bool touchSupported() const;
    virtual int touchCount() const;
    /// The touch at `index` (0..touchCount-1).
    virtual TouchState GetTouch(int index) const;
    virtual bool mousePresent() const;
    virtual Vector2 mousePosition() const;
    virtual Vector2 mouseScrollDelta() const;
    /// Mouse buttons 0 left, 1 right, 2 middle: held, went down this frame, went up this frame.
    virtual bool GetMouseButton(int button) const;
    virtual bool GetMouseButtonDown(int button) const;
    virtual bool GetMouseButtonUp(int button) const;
    /// Text typed this frame (UTF-8); "\b" is a backspace, "\n" or "\r" the return key.
    virtual std::string inputString() const;
};

/// Base of the components that turn input into UI events for an EventSystem on the same object.
class BaseInputModule : public Behaviour {
public:
    /// The input read (the override when one is set).
    BaseInput& input() const;
    /// Reads `input` instead of the engine's Input (null: back to the default).
    void SetInputOverride(std::shared_ptr<BaseInput> input) { inputOverride_ = std::move(input); }

    /// Sends this frame's events (the event system calls it once a frame when the module is active).
    virtual void Process() = 0;
    virtual bool IsModuleSupported() const { return true; }
    /// Whether the module wants to be the active one (input is present).
    virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    /// Called every frame for every module, active or not.
    virtual void UpdateModule() {}
    /// True when the pointer (see EventSystem::IsPointerOverGameObject) is over a UI object.
    virtual bool IsPointerOverGameObject(int pointerId) const;

    EventSystem* eventSystem() const;

protected:
    BaseInputModule() = default;
    void OnEnable() override;
    void OnDisable() override;

    /// The topmost of `results` (they come sorted topmost first), or an empty result.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);
    /// Sends exit events to what the pointer left and enter events to what it entered (walking up from
    /// `newEnterTarget` to the first object both chains share).
    void HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget);

private:
    std::shared_ptr<BaseInput> inputOverride_;
};

/// Pointer bookkeeping shared by pointer-based input modules.
class PointerInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    /// The data of a pointer this module tracks, or null.
    PointerEventData* GetLastPointerEventData(int pointerId) const;
    /// -1 (the mouse) also answers for the first touch (the mouse stands for the first finger).
    bool IsPointerOverGameObject(int pointerId) const override;

protected:
    PointerInputModule() = default;

    /// The data for `id`, made when missing (`created` tells).
    PointerEventData& GetPointerData(int id, bool& created);
    void RemovePointerData(int id);
    void ClearSelection();
    /// Deselects the selection when the press lands on something that does not handle selection.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent);
    /// Press and release of one pointer (both in one frame is possible).
    void ProcessPress(PointerEventData& pointerEvent, bool pressed, bool released, bool isTouch);
    void ProcessMove(PointerEventData& pointerEvent);
    void ProcessDrag(PointerEventData& pointerEvent);
    /// Raycasts at the pointer's position into `pointerCurrentRaycast`.
    void RaycastPointer(PointerEventData& pointerEvent);

    /// Shared so a pointer being processed survives a handler that clears the module's state.
    std::map<int, std::shared_ptr<PointerEventData>> pointerData_;
};

/// The standard input module: touches when there are any, else the mouse (left, right and middle
/// buttons as pointers -1, -2, -3), with enter/exit, down, up, click (on release over the object
/// that took the press, unless a drag began), drag (after the event system's pixelDragThreshold),
/// drop and scroll; typed text goes to the selected object (IUpdateSelectedHandler).
class StandaloneInputModule final : public PointerInputModule {
public:
    /// Describes the type to the type registry as "StandaloneInputModule" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    StandaloneInputModule() = default;

    /// Active even without input present (the module then always processes).
    bool forceModuleActive() const { return forceModuleActive_; }
    void SetForceModuleActive(bool v) { forceModuleActive_ = v; }

    void Process() override;
    bool ShouldActivateModule() const override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void UpdateModule() override;

private:
    bool ProcessTouchEvents();
    void ProcessMouseEvent();
    void ProcessMouseButton(int button, int pointerId);
    bool SendUpdateEventToSelectedObject();

    bool forceModuleActive_ = false;
    Vector2 lastMousePosition_{};
    Vector2 mousePosition_{};
    bool mouseSeen_ = false;
};

/// Routes input to the UI: owns the current selection, runs its object's input modules each frame
/// (in its Update) and raycasts through every active GraphicRaycaster.
///
/// `current` is the first enabled event system (in enable order). Only the current one processes.
/// Hit order (`RaycastAll`, topmost first) is the reverse of the draw order: overlay canvases above
/// camera and world canvases, higher sorting order above lower, and within a canvas later in the
/// hierarchy above earlier.
class EventSystem final : public Behaviour {
public:
    /// Describes the type to the type registry as "EventSystem" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    EventSystem() = default;

    /// The current event system, or null.
    static EventSystem* current();
    /// Makes `system` current (moves it to the front).
    static void SetCurrent(EventSystem* system);

    GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
    void SetFirstSelectedGameObject(GameObject* go) { firstSelected_ = go; }
    GameObject* currentSelectedGameObject() const { return currentSelected_.get(); }
    /// Moves the selection: OnDeselect to the old object, OnSelect to the new one. Ignored (with an
    /// error) while a selection change is under way.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer = nullptr);
    bool alreadySelecting() const { return selecting_; }

    /// Pixels a pointer must move from its press before a drag begins (10).
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int v) { pixelDragThreshold_ = v < 0 ? 0 : v; }
    bool sendNavigationEvents() const { return sendNavigationEvents_; }
    void SetSendNavigationEvents(bool v) { sendNavigationEvents_ = v; }

    BaseInputModule* currentInputModule() const { return currentModule_.get(); }
    /// True when the pointer is over a UI object. -1, the default, is the mouse, which also stands for
    /// the first touch; other values are touch finger ids. After this frame's input processing it
    /// answers from the processed pointers; before it (code that runs earlier in the frame) it
    /// raycasts at the pointer's current input position, so a touch that just began is answered too.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// Every hit at `eventData.position`, topmost first (see the class comment).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    /// Re-reads the input modules on this object (after adding or removing one).
    void UpdateModules();
    /// Frame (Time::frameCount) of the last input processing; -1 before the first.
    int lastProcessedFrame() const { return lastProcessedFrame_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    Ref<GameObject> firstSelected_;
    Ref<GameObject> currentSelected_;
    Ref<BaseInputModule> currentModule_;
    std::vector<Ref<BaseInputModule>> modules_;
    int pixelDragThreshold_ = 10;
    bool sendNavigationEvents_ = true;
    bool selecting_ = false;
    int lastProcessedFrame_ = -1;
};

/// Makes the graphics of its canvas hittable by pointers.
///
/// A graphic is hit when it is a raycast target, drawn (enabled, active, under this canvas as its
/// nearest canvas), contains the point, lies inside every Mask/RectMask2D above it and no enabled
/// CanvasGroup above it (up to one ignoring parent groups) has blocksRaycasts false. A nested canvas
/// needs its own raycaster for its graphics to be hit.
class GraphicRaycaster final : public Behaviour {
public:
    /// Describes the type to the type registry as "GraphicRaycaster" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };
    ENGINE_ENUM_NAMES_IN_CLASS(BlockingObjects, {BlockingObjects::None, "None"}, {BlockingObjects::TwoD, "TwoD"},
                               {BlockingObjects::ThreeD, "ThreeD"}, {BlockingObjects::All, "All"})

    GraphicRaycaster() = default;

    /// Skip graphics facing away (mirrored by a negative scale).
    bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
    void SetIgnoreReversedGraphics(bool v) { ignoreReversedGraphics_ = v; }
    /// Kept as data; world objects never block UI hits here.
    BlockingObjects blockingObjects() const { return blockingObjects_; }
    void SetBlockingObjects(BlockingObjects b) { blockingObjects_ = b; }

    /// The canvas on this object (null when none).
    Canvas* canvas() const;
    /// Appends this canvas's hits at `eventData.position`, topmost first.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) const;

private:
    bool ignoreReversedGraphics_ = true;
    BlockingObjects blockingObjects_ = BlockingObjects::None;
};

}  // namespace engine
