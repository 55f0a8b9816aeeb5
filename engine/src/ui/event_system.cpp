/*
 * Turns mouse and touch state into UI events and sends them to handlers on game objects. Once per
 * frame the current EventSystem refreshes the UI batches, picks an input module and lets it
 * process its pointers. For each pointer the module raycasts the batches, then works through
 * press, hover and drag, keeping progress in a PointerEventData stored by pointer id. Handlers may
 * destroy objects, disable the module or reset its pointers in the middle of this, so the code
 * holds Ref or shared_ptr copies and looks again after calls. Selection is kept by the EventSystem
 * and shared by its modules.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

/// Hits at `point` over the last UI pass's batches, topmost first. With `only`, only graphics whose
/// nearest canvas is that canvas count.
void RaycastBatches(Vector2 point, const Canvas* only, std::vector<RaycastResult>& results) {
    // These batches are as old as the last UIPass::Run, so callers that need current layout must
    // run the pass first.
    const std::vector<CanvasBatch>& batches = UIPass::Batches();
    // Later batches and later graphics are drawn on top, so both loops run backwards. Decrementing
    // inside the test lets the unsigned index reach 0 without wrapping.
    for (std::size_t bi = batches.size(); bi-- > 0;) {
        const CanvasBatch& b = batches[bi];
        for (std::size_t i = b.graphics.size(); i-- > 0;) {
            Graphic* g = b.graphics[i].get();
            // A graphic can be destroyed or disabled after the batch was built, so its state is
            // checked again here.
            if (g == nullptr || !g->isActiveAndEnabled() || !g->raycastTarget() || g->IsPendingDestroy()) continue;
            Canvas* canvas = g->canvas();
            if (canvas == nullptr || (only != nullptr && canvas != only)) continue;
            GraphicRaycaster* raycaster = canvas->GetComponent<GraphicRaycaster>();
            if (raycaster == nullptr || !raycaster->isActiveAndEnabled()) continue;
            if (raycaster->ignoreReversedGraphics()) {
                // A graphic turned 180 degrees about the y axis has a forward z of -1 and is
                // skipped as facing away.
                const Vector3 forward = g->transform().rotation() * Vector3{0, 0, 1};
                if (forward.z < 0.0f) continue;
            }
            // Points exactly on the clip edge still count as inside.
            if (b.clipped[i] && !(point.x >= b.clipRects[i].xMin() && point.x <= b.clipRects[i].xMax() &&
                                  point.y >= b.clipRects[i].yMin() && point.y <= b.clipRects[i].yMax())) {
                continue;
            }
            const RectTransform& rt = g->rectTransform();
            // Only world-space batches are tested through a camera. Without one they cannot be
            // hit, because the screen point has no ray to follow.
            const Camera* cam = b.renderMode == RenderMode::WorldSpace ? b.eventCamera.get() : nullptr;
            if (b.renderMode == RenderMode::WorldSpace && cam == nullptr) continue;
            if (!RectTransformUtility::RectangleContainsScreenPoint(rt, point, cam)) continue;
            if (!CanvasGroup::GroupsBlockRaycasts(g->gameObject())) continue;
            RaycastResult r;
            r.gameObject = &g->gameObject();
            r.module = raycaster;
            r.depth = static_cast<int>(i);
            r.sortingLayer = b.sortingLayer;
            r.sortingOrder = b.sortingOrder;
            // Packs batch and position into one number that sorts in draw order: batch 2, graphic
            // 5 gives 2 * 16777216 + 5 = 33554437. The order holds while a batch has fewer than
            // 16777216 graphics.
            r.drawRank = (static_cast<long long>(bi) << 24) + static_cast<long long>(i);
            r.screenPosition = point;
            Vector3 world;
            if (RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, point, cam, world))
                r.worldPosition = world;
            if (cam != nullptr) r.distance = world.z - cam->transform().position().z;
            r.index = static_cast<float>(results.size());
            results.push_back(std::move(r));
        }
    }
}

// The enabled event systems in order of priority: the first live entry is the current one. The
// list is created on first use.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

void PruneSystems() {
    auto& s = Systems();
    s.erase(std::remove_if(s.begin(), s.end(), [](const Ref<EventSystem>& r) { return r.get() == nullptr; }), s.end());
}

GameObject* ParentObject(GameObject* go) {
    if (go == nullptr) return nullptr;
    Transform* p = go->transform().parent();
    return p != nullptr ? &p->gameObject() : nullptr;
}

// Finds the nearest object that is an ancestor of both, where an object counts as its own
// ancestor. For a button and the panel that holds it the answer is the panel. Objects in separate
// hierarchies give null.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    for (GameObject* x = a; x != nullptr; x = ParentObject(x)) {
        for (GameObject* y = b; y != nullptr; y = ParentObject(y)) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Event data and dispatch

GameObject* BaseEventData::selectedObject() const {
    return eventSystem != nullptr ? eventSystem->currentSelectedGameObject() : nullptr;
}

// Behaviours must be enabled as well as active; other components have no enabled state of that
// kind, so the activity of their object decides.
bool ExecuteEvents::ShouldSendToComponent(const Component& c) {
    if (c.IsPendingDestroy()) return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

// ------------------------------------------------------------------------------------------------
// BaseInput: the engine's Input

bool BaseInput::touchSupported() const { return Input::touchSupported(); }
int BaseInput::touchCount() const { return Input::touchCount(); }
BaseInput::TouchState BaseInput::GetTouch(int index) const {
    const Touch t = Input::GetTouch(index);
    // The phase is converted by number, so both TouchPhase enums must list their values in the
    // same order.
    return {t.fingerId, t.position, static_cast<TouchPhase>(static_cast<int>(t.phase))};
}
bool BaseInput::mousePresent() const { return Input::mousePresent(); }
Vector2 BaseInput::mousePosition() const {
    const Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}
Vector2 BaseInput::mouseScrollDelta() const { return Input::mouseScrollDelta(); }
bool BaseInput::GetMouseButton(int button) const { return Input::GetMouseButton(button); }
bool BaseInput::GetMouseButtonDown(int button) const { return Input::GetMouseButtonDown(button); }
bool BaseInput::GetMouseButtonUp(int button) const { return Input::GetMouseButtonUp(button); }
std::string BaseInput::inputString() const { return Input::inputString(); }

// ------------------------------------------------------------------------------------------------
// BaseInputModule

BaseInput& BaseInputModule::input() const {
    // One shared instance serves the modules that have no override, so it must not hold state that
    // belongs to one module.
    static BaseInput engineInput;
    return inputOverride_ ? *inputOverride_ : engineInput;
}

// Looks on the module's own game object, so a module has to sit beside its EventSystem to be
// listed and used.
EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

void BaseInputModule::OnDisable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

bool BaseInputModule::IsPointerOverGameObject(int) const { return false; }

// Relies on the results being sorted topmost first, as RaycastBatches leaves them. With no valid
// hit it returns an empty result, which callers read as nothing under the pointer.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    for (const RaycastResult& r : results) {
        if (r.isValid()) return r;
    }
    return {};
}

// Moves the hover from the old target to a new one, sending exits and then enters, each from the
// child upwards. Going from button A to button B in one panel sends an exit to A and an enter to
// B, while the panel hears nothing because it is the common root.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget) {
    // Also taken when the old target has been destroyed: its parent chain can no longer be walked,
    // so the hovered list supplies the objects that still need an exit.
    if (newEnterTarget == nullptr || eventData.pointerEnter.get() == nullptr) {
        // Loops over a copy because an exit handler may change the hovered list.
        const std::vector<Ref<GameObject>> hovered = eventData.hovered;
        for (const Ref<GameObject>& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), eventData, &IPointerExitHandler::OnPointerExit);
        }
        eventData.hovered.clear();
        if (newEnterTarget == nullptr) {
            eventData.pointerEnter = nullptr;
            return;
        }
    }
    if (eventData.pointerEnter.get() == newEnterTarget) return;

    GameObject* commonRoot = FindCommonRoot(eventData.pointerEnter.get(), newEnterTarget);
    if (GameObject* old = eventData.pointerEnter.get()) {
        for (GameObject* t = old; t != nullptr && t != commonRoot; t = ParentObject(t)) {
            const Ref<GameObject> keep(t);
            ExecuteEvents::Execute<IPointerExitHandler>(t, eventData, &IPointerExitHandler::OnPointerExit);
            std::erase_if(eventData.hovered, [&](const Ref<GameObject>& h) { return h == keep; });
            // If the handler destroyed t, its parent can no longer be read, so the walk ends here.
            if (keep.get() == nullptr) break;
        }
    }
    // Set before the enter events go out, so handlers already see the new target in pointerEnter.
    eventData.pointerEnter = newEnterTarget;
    const Ref<GameObject> target(newEnterTarget);
    for (GameObject* t = newEnterTarget; t != nullptr && t != commonRoot; t = ParentObject(t)) {
        const Ref<GameObject> keep(t);
        ExecuteEvents::Execute<IPointerEnterHandler>(t, eventData, &IPointerEnterHandler::OnPointerEnter);
        if (keep.get() == nullptr) break;
        // Recorded after the handler returns, so an object that destroyed itself on enter is not
        // added.
        eventData.hovered.push_back(keep);
    }
}

// ------------------------------------------------------------------------------------------------
// PointerInputModule

PointerEventData* PointerInputModule::GetLastPointerEventData(int pointerId) const {
    auto it = pointerData_.find(pointerId);
    return it != pointerData_.end() ? it->second.get() : nullptr;
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
    if (const PointerEventData* d = GetLastPointerEventData(pointerId);
        d != nullptr && d->pointerEnter.get() != nullptr) {
        return true;
    }
    // With touch input there may be no mouse hover to report, so a query for the left mouse button
    // is answered by a finger instead. Ids from 0 upwards are fingers.
    if (pointerId == kMouseLeftId) {
        for (const auto& [id, data] : pointerData_) {
            if (id >= 0) return data->pointerEnter.get() != nullptr;  // the first (lowest) finger
        }
    }
    return false;
}

// Finds or creates the data for a pointer, and created tells the caller that there is no earlier
// position to measure from. The map owns the object, so the reference is good only until the entry
// is removed, unless the caller also holds the shared_ptr.
PointerEventData& PointerInputModule::GetPointerData(int id, bool& created) {
    auto it = pointerData_.find(id);
    if (it != pointerData_.end()) {
        created = false;
        return *it->second;
    }
    auto data = std::make_shared<PointerEventData>(eventSystem());
    data->pointerId = id;
    PointerEventData& ref = *data;
    pointerData_[id] = std::move(data);
    created = true;
    return ref;
}

void PointerInputModule::RemovePointerData(int id) { pointerData_.erase(id); }

void PointerInputModule::ClearSelection() {
    // The map is emptied before any exit event is sent, so a handler that looks up a pointer finds
    // none, while the copy keeps the data alive for the loop. The processing functions notice the
    // reset when their lookup no longer returns the same object.
    const auto all = pointerData_;
    pointerData_.clear();
    for (const auto& [id, data] : all) HandlePointerExitAndEnter(*data, nullptr);
    if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr);
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent) {
    EventSystem* es = eventSystem();
    if (es == nullptr) return;
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    // Compares the nearest select handler, not the object hit, so pressing a label inside the
    // selected button keeps the selection. Pressing empty space gives null and clears it. Nothing
    // new is selected here; that is left to the handlers.
    if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &pointerEvent);
}

void PointerInputModule::RaycastPointer(PointerEventData& pointerEvent) {
    std::vector<RaycastResult> results;
    RaycastBatches(pointerEvent.position, nullptr, results);
    pointerEvent.pointerCurrentRaycast = FindFirstRaycast(results);
}

// Handles the button or finger going down and up for one pointer. Both flags may be set in one
// call, in which case the press is completed first and the release then acts on its result.
// pointerCurrentRaycast must already be filled in for this position.
void PointerInputModule::ProcessPress(PointerEventData& pointerEvent, bool pressed, bool released, bool isTouch) {
    GameObject* currentOverGo = pointerEvent.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        pointerEvent.eligibleForClick = true;
        pointerEvent.delta = {};
        pointerEvent.dragging = false;
        pointerEvent.useDragThreshold = true;
        pointerEvent.pressPosition = pointerEvent.position;
        pointerEvent.pointerPressRaycast = pointerEvent.pointerCurrentRaycast;
        // Comes before the pointer-down event, so a handler that selects itself there is not
        // deselected afterwards.
        DeselectIfSelectionChanged(currentOverGo, pointerEvent);
        // A finger has no hover before it lands, so it enters the target now and the object gets
        // its enter event before its down event. The mouse gets the same update in ProcessMove.
        if (isTouch && pointerEvent.pointerEnter.get() != currentOverGo) {
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
        // Read again because the deselect, exit and enter handlers above may have destroyed the
        // object.
        currentOverGo = pointerEvent.pointerCurrentRaycast.gameObject.get();

        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            currentOverGo, pointerEvent, &IPointerDownHandler::OnPointerDown);
        // An object that handles clicks but not pointer-down must still become the pressed object,
        // or its release could not match as a click.
        if (newPressed == nullptr) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

        const double time = Time::unscaledTimeAsDouble();
        if (newPressed != nullptr && pointerEvent.lastPress.get() == newPressed) {
            const double diff = time - pointerEvent.clickTime;
            // Presses on the same object count up while they are less than 0.3 seconds apart.
            // Completed clicks pressed at 1.0, 1.2 and 1.6 give counts of 1, 2 and 1. The time is
            // unscaled, so slowing or pausing the game does not alter this.
            pointerEvent.clickCount = diff < 0.3 ? pointerEvent.clickCount + 1 : 1;
        } else {
            pointerEvent.clickCount = 1;
        }
        pointerEvent.clickTime = time;
        if (pointerEvent.pointerPress.get() != nullptr) pointerEvent.lastPress = pointerEvent.pointerPress;
        pointerEvent.pointerPress = newPressed;
        pointerEvent.rawPointerPress = currentOverGo;

        // The drag target is searched for separately and may be a parent of the pressed object,
        // such as a scrolling list around a button.
        pointerEvent.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
        if (GameObject* drag = pointerEvent.pointerDrag.get()) {
            // Sent on press, before any movement counts, so the target can still change the event
            // data, for example useDragThreshold, which ProcessDrag reads later.
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, pointerEvent, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        }
    }

    if (released) {
        currentOverGo = pointerEvent.pointerCurrentRaycast.gameObject.get();
        ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent.pointerPress.get(), pointerEvent,
                                                  &IPointerUpHandler::OnPointerUp);
        GameObject* pointerUpHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // Fetched after the up event, whose handler may have destroyed the object or replaced the
        // press.
        GameObject* press = pointerEvent.pointerPress.get();
        // A click needs the nearest click handler under the release point to be the pressed object
        // itself. Pressing a button and letting go elsewhere gives no click, and an active drag
        // then ends in a drop.
        if (press != nullptr && press == pointerUpHandler && pointerEvent.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, pointerEvent, &IPointerClickHandler::OnPointerClick);
        } else if (pointerEvent.pointerDrag.get() != nullptr && pointerEvent.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, pointerEvent, &IDropHandler::OnDrop);
        }
        pointerEvent.eligibleForClick = false;
        // Saved before pointerPress is cleared, because the next press compares against lastPress
        // to count repeated clicks.
        if (pointerEvent.pointerPress.get() != nullptr) pointerEvent.lastPress = pointerEvent.pointerPress;
        pointerEvent.pointerPress = nullptr;
        pointerEvent.rawPointerPress = nullptr;
        // The end of the drag comes after the drop, so the drop target can still read pointerDrag
        // and the dragging flag.
        if (GameObject* drag = pointerEvent.pointerDrag.get(); drag != nullptr && pointerEvent.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(drag, pointerEvent, &IEndDragHandler::OnEndDrag);
        }
        pointerEvent.dragging = false;
        pointerEvent.pointerDrag = nullptr;
        // A lifted finger is over nothing, so all its hovered objects get an exit. The mouse stays
        // on screen and only needs an update if its target changed.
        if (isTouch) {
            HandlePointerExitAndEnter(pointerEvent, nullptr);
        } else if (pointerEvent.pointerCurrentRaycast.gameObject.get() != pointerEvent.pointerEnter.get()) {
            HandlePointerExitAndEnter(pointerEvent, pointerEvent.pointerCurrentRaycast.gameObject.get());
        }
    }
}

void PointerInputModule::ProcessMove(PointerEventData& pointerEvent) {
    HandlePointerExitAndEnter(pointerEvent, pointerEvent.pointerCurrentRaycast.gameObject.get());
}

void PointerInputModule::ProcessDrag(PointerEventData& pointerEvent) {
    if (!pointerEvent.IsPointerMoving() || pointerEvent.pointerDrag.get() == nullptr) return;
    EventSystem* es = eventSystem();
    const float threshold = es != nullptr ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
    if (!pointerEvent.dragging) {
        const Vector2 d = pointerEvent.pressPosition - pointerEvent.position;
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag, while (6, 7) gives 85 and does not.
        if (!pointerEvent.useDragThreshold || d.sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(pointerEvent.pointerDrag.get(), pointerEvent,
                                                      &IBeginDragHandler::OnBeginDrag);
            pointerEvent.dragging = true;
        }
    }
    if (pointerEvent.dragging) {
        // Once another object takes over the drag, the pressed one gets its up event and loses the
        // chance of a click, so scrolling a list by one of its buttons does not click it. If both
        // are the same object the press stays, and a release over it can still be a click.
        if (pointerEvent.pointerPress.get() != pointerEvent.pointerDrag.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent.pointerPress.get(), pointerEvent,
                                                      &IPointerUpHandler::OnPointerUp);
            pointerEvent.eligibleForClick = false;
            pointerEvent.pointerPress = nullptr;
            pointerEvent.rawPointerPress = nullptr;
        }
        // Runs in the same call as the begin event, so the first drag step is not delayed by a
        // frame.
        ExecuteEvents::Execute<IDragHandler>(pointerEvent.pointerDrag.get(), pointerEvent, &IDragHandler::OnDrag);
    }
}

// ------------------------------------------------------------------------------------------------
// StandaloneInputModule

bool StandaloneInputModule::ShouldActivateModule() const {
    if (!BaseInputModule::ShouldActivateModule()) return false;
    if (forceModuleActive_) return true;
    const BaseInput& in = input();
    if (in.touchCount() > 0) return true;
    for (int b = 0; b < 3; ++b) {
        if (in.GetMouseButtonDown(b)) return true;
    }
    // Depends on UpdateModule having run earlier in the frame, as EventSystem::Update arranges.
    // Any movement at all is enough.
    return (mousePosition_ - lastMousePosition_).sqrMagnitude() > 0.0f;
}

void StandaloneInputModule::UpdateModule() {
    lastMousePosition_ = mousePosition_;
    mousePosition_ = input().mousePosition();
}

void StandaloneInputModule::ActivateModule() {
    // Both positions are made equal so that movement from before the activation is not taken as
    // new.
    mousePosition_ = input().mousePosition();
    lastMousePosition_ = mousePosition_;
    EventSystem* es = eventSystem();
    if (es == nullptr) return;
    GameObject* toSelect = es->currentSelectedGameObject();
    if (toSelect == nullptr) toSelect = es->firstSelectedGameObject();
    // If the object is already selected this call does nothing; its effect is to fall back to the
    // first selected object when there is no selection.
    es->SetSelectedGameObject(toSelect);
}

void StandaloneInputModule::DeactivateModule() { ClearSelection(); }

void StandaloneInputModule::Process() {
    SendUpdateEventToSelectedObject();
    // Touch comes first: while any finger is down the mouse is not processed, so one contact is
    // not handled twice on platforms that also report it as a mouse.
    if (!ProcessTouchEvents() && input().mousePresent()) ProcessMouseEvent();
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    if (es == nullptr) return false;
    GameObject* selected = es->currentSelectedGameObject();
    if (selected == nullptr) return false;
    BaseEventData data(es);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
    return data.used;
}

bool StandaloneInputModule::ProcessTouchEvents() {
    const BaseInput& in = input();
    const int count = in.touchCount();
    for (int i = 0; i < count; ++i) {
        const BaseInput::TouchState touch = in.GetTouch(i);
        bool created = false;
        GetPointerData(touch.fingerId, created);
        // Shares ownership for the rest of the step. A handler may clear the map, and data must
        // stay valid until the checks below. It also means a new entry cannot reuse this address,
        // so comparing pointers is reliable.
        const std::shared_ptr<PointerEventData> keep = pointerData_[touch.fingerId];
        PointerEventData& data = *keep;
        data.Reset();
        // A finger seen for the first time counts as pressed whatever its phase, for example when
        // the module starts while the finger is already down.
        const bool pressed = created || touch.phase == BaseInput::TouchPhase::Began;
        const bool released =
            touch.phase == BaseInput::TouchPhase::Canceled || touch.phase == BaseInput::TouchPhase::Ended;
        if (created) data.position = touch.position;
        // Measured from the position stored last time: (100, 50) to (104, 47) gives (4, -3). This
        // must come before position is overwritten.
        data.delta = pressed ? Vector2{} : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerEventData::InputButton::Left;
        data.scrollDelta = {};
        // A cancelled touch is released over nothing, so it ends the press and any drag without a
        // click.
        if (touch.phase == BaseInput::TouchPhase::Canceled)
            data.pointerCurrentRaycast.Clear();
        else
            RaycastPointer(data);

        const int id = touch.fingerId;
        ProcessPress(data, pressed, released, true);
        if (!isActiveAndEnabled()) break;                    // a handler switched the module off
        if (GetLastPointerEventData(id) != &data) continue;  // a handler reset the module
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            RemovePointerData(id);
        }
    }
    return count > 0;
}

// Each button has its own pointer data, so presses, drags and click counts do not mix. Hover and
// scrolling belong to the pointer as a whole and are handled with the left button only, or their
// events would be sent three times.
void StandaloneInputModule::ProcessMouseButton(int button, int pointerId) {
    const BaseInput& in = input();
    bool created = false;
    GetPointerData(pointerId, created);
    const std::shared_ptr<PointerEventData> keep = pointerData_[pointerId];
    PointerEventData& data = *keep;
    data.Reset();
    const Vector2 pos = in.mousePosition();
    data.delta = created ? Vector2{} : pos - data.position;
    data.position = pos;
    data.button = static_cast<PointerEventData::InputButton>(button);
    data.scrollDelta = button == 0 ? in.mouseScrollDelta() : Vector2{};
    RaycastPointer(data);
    ProcessPress(data, in.GetMouseButtonDown(button), in.GetMouseButtonUp(button), false);
    if (GetLastPointerEventData(pointerId) != &data) return;  // a handler reset the module
    if (button == 0) {
        ProcessMove(data);
        if (data.IsScrolling()) {
            GameObject* over = data.pointerCurrentRaycast.gameObject.get();
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, data, &IScrollHandler::OnScroll);
        }
    }
    ProcessDrag(data);
}

void StandaloneInputModule::ProcessMouseEvent() {
    ProcessMouseButton(0, kMouseLeftId);
    // A handler for one button may have switched the module off, in which case the remaining
    // buttons are left alone.
    if (!isActiveAndEnabled()) return;
    ProcessMouseButton(1, kMouseRightId);
    if (!isActiveAndEnabled()) return;
    ProcessMouseButton(2, kMouseMiddleId);
    mouseSeen_ = true;
}

// ------------------------------------------------------------------------------------------------
// EventSystem

EventSystem* EventSystem::current() {
    for (const Ref<EventSystem>& r : Systems()) {
        if (EventSystem* e = r.get()) return e;
    }
    return nullptr;
}

// Moves a system to the front of the list, adding it if needed. Null only removes dead entries and
// leaves the order as it was.
void EventSystem::SetCurrent(EventSystem* system) {
    PruneSystems();
    if (system == nullptr) return;
    auto& s = Systems();
    const Ref<EventSystem> ref(system);
    std::erase(s, ref);
    s.insert(s.begin(), ref);
}

void EventSystem::OnEnable() {
    PruneSystems();
    // Added at the end, so a system enabled earlier stays current until it is disabled or
    // SetCurrent puts another first.
    Systems().emplace_back(this);
    UpdateModules();
}

void EventSystem::OnDisable() {
    // The module is shut down first, so its exit and deselect events go out while this system is
    // still in the list.
    if (BaseInputModule* m = currentModule_.get()) m->DeactivateModule();
    currentModule_ = nullptr;
    const Ref<EventSystem> self(this);
    std::erase(Systems(), self);
    PruneSystems();
}

void EventSystem::Start() {
    if (GameObject* first = firstSelected_.get()) SetSelectedGameObject(first);
}

// Rebuilds the list from the enabled modules on this object. Its order is their priority, because
// Update takes the first one that wants to run.
void EventSystem::UpdateModules() {
    modules_.clear();
    for (BaseInputModule* m : GetComponents<BaseInputModule>()) {
        if (m->isActiveAndEnabled()) modules_.emplace_back(m);
    }
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer) {
    // Select and deselect handlers run inside this call. A nested request from one of them is
    // logged and ignored, which keeps the two events paired with the right objects.
    if (selecting_) {
        Debug::LogError("Attempting to select " + (selected != nullptr ? selected->name() : std::string("nothing")) +
                        " while already selecting an object.");
        return;
    }
    selecting_ = true;
    if (selected == currentSelected_.get()) {
        selecting_ = false;
        return;
    }
    BaseEventData local(this);
    BaseEventData& data = pointer != nullptr ? *pointer : local;
    // The old object is told while it is still the current selection, and the new one after the
    // switch, so each handler finds itself in currentSelectedGameObject.
    ExecuteEvents::Execute<IDeselectHandler>(currentSelected_.get(), data, &IDeselectHandler::OnDeselect);
    currentSelected_ = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected, data, &ISelectHandler::OnSelect);
    selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Once this frame has been processed the stored hover is up to date and no raycast is needed.
    // The frame number is written after Process, so a query from inside an event handler normally
    // takes the slower path below.
    if (lastProcessedFrame_ == Time::frameCount()) {
        const BaseInputModule* m = currentModule_.get();
        return m != nullptr && m->IsPointerOverGameObject(pointerId);
    }
    // Not processed yet this frame: look at where the pointer is now.
    const BaseInputModule* m = currentModule_.get();
    // Before the first activation there is no current module, so the first enabled one is used for
    // its input.
    if (m == nullptr) {
        for (BaseInputModule* mod : GetComponents<BaseInputModule>()) {
            if (mod->isActiveAndEnabled()) {
                m = mod;
                break;
            }
        }
    }
    if (m == nullptr) return false;
    const BaseInput& in = m->input();
    bool found = false;
    Vector2 position{};
    const int count = in.touchCount();
    for (int i = 0; i < count && !found; ++i) {
        const BaseInput::TouchState t = in.GetTouch(i);
        // A query for the left mouse button also accepts the first touch, so callers written for
        // the mouse work with fingers.
        if (t.fingerId == pointerId || (pointerId == PointerInputModule::kMouseLeftId && i == 0)) {
            if (t.phase == BaseInput::TouchPhase::Canceled) return false;
            position = t.position;
            found = true;
        }
    }
    if (!found) {
        // A finger that is no longer reported, or a missing mouse, has no position to test, so the
        // module's stored hover is the best answer.
        if (pointerId >= 0 || !in.mousePresent()) return m->IsPointerOverGameObject(pointerId);
        position = in.mousePosition();
    }
    UIPass::Run();
    std::vector<RaycastResult> results;
    RaycastBatches(position, nullptr, results);
    return !results.empty();
}

// Replaces the contents of results, unlike GraphicRaycaster::Raycast, which appends to its list.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    UIPass::Run();
    RaycastBatches(eventData.position, nullptr, results);
}

void EventSystem::Update() {
    // Several systems may be enabled, but only the first in the list processes input, so events
    // are not sent twice.
    if (current() != this) return;
    // Must come before Process, because the pointer raycasts read the batches this pass leaves
    // behind.
    UIPass::Run();
    PruneSystems();
    // A copy, because enabling or disabling a module from a handler rebuilds modules_ during these
    // loops.
    std::vector<Ref<BaseInputModule>> modules = modules_;
    // All enabled modules are updated before any is asked to activate, because their answers
    // compare this frame's input with the last.
    for (const Ref<BaseInputModule>& r : modules) {
        if (BaseInputModule* m = r.get(); m != nullptr && m->isActiveAndEnabled()) m->UpdateModule();
    }
    BaseInputModule* chosen = nullptr;
    for (const Ref<BaseInputModule>& r : modules) {
        BaseInputModule* m = r.get();
        if (m != nullptr && m->isActiveAndEnabled() && m->IsModuleSupported() && m->ShouldActivateModule()) {
            chosen = m;
            break;
        }
    }
    BaseInputModule* currentModule = currentModule_.get();
    if (currentModule != nullptr && !currentModule->isActiveAndEnabled()) currentModule = nullptr;
    // If no module asks to run, the current one simply carries on, so a still mouse does not end
    // its turn. On a change the old module clears its hover and selection before the new one
    // starts, and the new one processes input in the same frame.
    if (chosen != nullptr && chosen != currentModule) {
        if (currentModule != nullptr) currentModule->DeactivateModule();
        currentModule_ = chosen;
        chosen->ActivateModule();
        currentModule = chosen;
    }
    if (currentModule != nullptr) currentModule->Process();
    lastProcessedFrame_ = Time::frameCount();
}

// ------------------------------------------------------------------------------------------------
// GraphicRaycaster

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) const {
    Canvas* c = canvas();
    if (c == nullptr || !c->isActiveAndEnabled() || !isActiveAndEnabled()) return;
    std::vector<RaycastResult> mine;
    // Limited to graphics whose nearest canvas is this one, so those under a nested canvas are
    // left to that canvas's own raycaster.
    RaycastBatches(eventData.position, c, mine);
    for (RaycastResult& r : mine) resultAppendList.push_back(std::move(r));
}

void GraphicRaycaster::Register(TypeRegistry& registry) {
    auto t = registry.Register<GraphicRaycaster>("GraphicRaycaster");
    t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics_)
        .EnumField("blockingObjects", &GraphicRaycaster::blockingObjects_);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

void EventSystem::Register(TypeRegistry& registry) {
    auto t = registry.Register<EventSystem>("EventSystem");
    t.Field("firstSelectedGameObject", &EventSystem::firstSelected_)
        .Property<int>(
            "pixelDragThreshold", [](const EventSystem& e) { return e.pixelDragThreshold(); },
            [](EventSystem& e, int v) { e.SetPixelDragThreshold(v); })
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents_);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

void StandaloneInputModule::Register(TypeRegistry& registry) {
    auto t = registry.Register<StandaloneInputModule>("StandaloneInputModule");
    t.Field("forceModuleActive", &StandaloneInputModule::forceModuleActive_);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

}  // namespace engine
