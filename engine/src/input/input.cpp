/*
 * Collects raw input events and turns them into a per-frame picture of keys, mouse, text and
 * touches. The Inject functions only queue; BeginFrame applies the queue in arrival order, lets
 * touch and mouse stand in for each other, and rebuilds the touch list. The query functions then
 * read that result, which stays the same until the next BeginFrame. Everything lives in one static
 * state shared by all callers.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <bitset>

#include "engine/log/log.h"

namespace engine {

namespace {

// One struct serves all kinds, so fields change meaning: code is a key index for Key but a button
// number from 0 for Button, and position carries the delta for Scroll.
struct RawEvent {
    enum class Kind { Key, Button, MousePosition, Scroll, Touch, Text, ReleaseAll };
    Kind kind = Kind::Key;
    int code = 0;
    bool down = false;
    Vector2 position;
    std::int64_t id = 0;
    TouchEvent touch = TouchEvent::Down;
    std::string text;
};

// Lives from the landing of a touch through the frame that reports its end, and is erased at the
// start of the frame after that. Simulated mouse touches use the same record, with fromMouse set.
struct TouchRecord {
    std::int64_t id = 0;
    bool fromMouse = false;
    int fingerId = 0;
    Vector2 position;
    Vector2 previous;
    bool began = false;          // started by this frame's events
    bool ended = false;          // lifted by this frame's events
    bool canceled = false;       // canceled by this frame's events
    bool endPending = false;     // lifted in the frame it began: report the end next frame
    bool cancelPending = false;  // the same, canceled
    bool finished() const { return ended || canceled; }
    bool lifting() const { return finished() || endPending; }
};

struct State {
    // held persists between frames; down and up hold only the changes of the current frame.
    std::bitset<kKeyCodeCount> held, down, up;
    Vector2 mouse;
    Vector2 scroll;
    std::string text;
    std::vector<RawEvent> queue;
    std::vector<TouchRecord> records;
    std::vector<Touch> touches;
    bool mouseAsTouch = true;
    bool touchAsMouse = true;
    bool multiTouch = true;
    bool physicalLeft = false;  // the real left button is held
    bool touchDrivesMouse = false;
    // Means something only while touchDrivesMouse is set.
    std::int64_t drivingId = 0;
};

State& S() {
    static State s;
    return s;
}

// Button n is stored at this index plus n, so mouse buttons share the bitsets with the keys.
constexpr int kMouseKeyBase = static_cast<int>(KeyCode::Mouse0);
constexpr std::int64_t kMouseTouchId = INT64_MIN;

// A number stays taken until its record is erased. With fingers 0, 1 and 2 down, once finger 1 is
// gone the next touch gets 1 again.
int LowestFreeFingerId(const State& s) {
    for (int id = 0;; ++id) {
        bool used =
            std::any_of(s.records.begin(), s.records.end(), [id](const TouchRecord& r) { return r.fingerId == id; });
        if (!used) return id;
    }
}

bool RealTouchAlive(const State& s) {
    return std::any_of(s.records.begin(), s.records.end(),
                       [](const TouchRecord& r) { return !r.fromMouse && !r.lifting(); });
}

// Records already lifting are skipped, so an id that goes up and comes down again within one frame
// gets a second record and the first can still report its end.
TouchRecord* FindLive(State& s, std::int64_t id, bool fromMouse) {
    for (auto& r : s.records) {
        if (r.fromMouse == fromMouse && r.id == id && !r.lifting()) return &r;
    }
    return nullptr;
}

void StartTouch(State& s, std::int64_t id, bool fromMouse, Vector2 position) {
    TouchRecord r;
    r.id = id;
    r.fromMouse = fromMouse;
    r.fingerId = LowestFreeFingerId(s);
    r.position = r.previous = position;
    r.began = true;
    s.records.push_back(r);
}

// A touch has one phase per frame, so one that began this frame must show Began first. Its end is
// held back and BeginFrame reports it a frame later.
void FinishTouch(TouchRecord& r, bool cancel) {
    if (r.began) {
        (cancel ? r.cancelPending : r.endPending) = true;
    } else {
        (cancel ? r.canceled : r.ended) = true;
    }
}

// Only real changes count: a repeated press sets no new down flag. A press and release in the same
// frame leave both down and up set, with held false.
void SetKey(State& s, int index, bool pressed) {
    if (index < 0 || index >= kKeyCodeCount) return;
    if (pressed && !s.held[index]) {
        s.held[index] = true;
        s.down[index] = true;
    } else if (!pressed && s.held[index]) {
        s.held[index] = false;
        s.up[index] = true;
    }
}

void Apply(State& s, const RawEvent& e) {
    switch (e.kind) {
        case RawEvent::Kind::Key:
            SetKey(s, e.code, e.down);
            break;
        case RawEvent::Kind::Button: {
            // Read before physicalLeft is overwritten. The held bit would not do, since a touch
            // may be holding the left button.
            bool wasHeld = e.code == 0 && s.physicalLeft;
            SetKey(s, kMouseKeyBase + e.code, e.down);
            if (e.code != 0) break;
            s.physicalLeft = e.down;
            if (e.down && !wasHeld) {
                if (s.touchDrivesMouse) s.touchDrivesMouse = false;  // the real button takes over
                // No touch is simulated while a real finger is down, so one gesture is not counted
                // twice.
                if (s.mouseAsTouch && !RealTouchAlive(s) && FindLive(s, kMouseTouchId, true) == nullptr) {
                    StartTouch(s, kMouseTouchId, true, s.mouse);
                }
            } else if (!e.down && wasHeld) {
                // Does not depend on mouseAsTouch, so switching that off during a press still lets
                // its touch end.
                if (TouchRecord* r = FindLive(s, kMouseTouchId, true)) FinishTouch(*r, false);
            }
            break;
        }
        case RawEvent::Kind::MousePosition:
            s.mouse = e.position;
            // While the button is held, the simulated touch follows the mouse.
            if (TouchRecord* r = FindLive(s, kMouseTouchId, true)) r->position = e.position;
            break;
        case RawEvent::Kind::Scroll:
            // Several wheel events in one frame add up.
            s.scroll += e.position;
            break;
        case RawEvent::Kind::Text:
            s.text += e.text;
            break;
        case RawEvent::Kind::Touch: {
            TouchRecord* r = FindLive(s, e.id, false);
            switch (e.touch) {
                case TouchEvent::Down:
                    if (r == nullptr) {
                        StartTouch(s, e.id, false, e.position);
                    } else {
                        // A second Down for a live id only moves the touch; it does not begin
                        // again.
                        r->position = e.position;
                    }
                    break;
                case TouchEvent::Move:
                    if (r != nullptr) r->position = e.position;
                    break;
                case TouchEvent::Up:
                case TouchEvent::Cancel:
                    if (r != nullptr) {
                        r->position = e.position;
                        FinishTouch(*r, e.touch == TouchEvent::Cancel);
                    }
                    break;
            }
            break;
        }
        case RawEvent::Kind::ReleaseAll:
            // SetKey ignores keys that are not held, so only those really held report an up.
            for (int i = 0; i < kKeyCodeCount; ++i) SetKey(s, i, false);
            s.physicalLeft = false;
            for (auto& r : s.records) {
                // Canceled rather than ended, so that an interrupted touch is not taken for a
                // finished tap.
                if (!r.lifting()) FinishTouch(r, true);
            }
            break;
    }
}

void Push(RawEvent e) { S().queue.push_back(std::move(e)); }

}  // namespace

void Input::BeginFrame() {
    State& s = S();
    // Touches that reported their end last frame are gone; ends held back from a one-frame tap
    // are reported now.
    std::erase_if(s.records, [](const TouchRecord& r) { return r.finished(); });
    for (auto& r : s.records) {
        // Taken before the events are applied, so the delta covers all of this frame's movement.
        r.previous = r.position;
        r.began = false;
        if (r.endPending) r.ended = true;
        if (r.cancelPending) r.canceled = true;
        r.endPending = r.cancelPending = false;
    }
    // Must precede the queue, whose events set these flags anew. Held keys and the mouse position
    // carry over.
    s.down.reset();
    s.up.reset();
    s.scroll = {};
    s.text.clear();

    std::vector<RawEvent> queue;
    // Leaves the shared queue empty, so events injected from here on wait for the next frame.
    queue.swap(s.queue);
    for (const auto& e : queue) Apply(s, e);

    // The first real touch drives the left mouse button while the real one is up.
    if (s.touchAsMouse && !s.physicalLeft) {
        if (s.touchDrivesMouse) {
            auto it = std::find_if(s.records.begin(), s.records.end(),
                                   [&](const TouchRecord& r) { return !r.fromMouse && r.id == s.drivingId; });
            // Release the button in the frame that reports the touch's end, at the position where
            // it lifted.
            if (it == s.records.end() || it->finished()) {
                if (it != s.records.end()) s.mouse = it->position;
                SetKey(s, kMouseKeyBase, false);
                s.touchDrivesMouse = false;
            } else {
                s.mouse = it->position;
            }
        }
        if (!s.touchDrivesMouse) {
            // Only a touch that began this frame can take the button. A second finger already down
            // does not inherit it when the first lifts.
            auto it = std::find_if(s.records.begin(), s.records.end(),
                                   [](const TouchRecord& r) { return !r.fromMouse && r.began; });
            if (it != s.records.end()) {
                s.touchDrivesMouse = true;
                s.drivingId = it->id;
                s.mouse = it->position;
                SetKey(s, kMouseKeyBase, true);
                // A one-frame tap releases the button when its end is reported.
            }
        }
    }

    s.touches.clear();
    for (const auto& r : s.records) {
        Touch t;
        t.fingerId = r.fingerId;
        t.position = t.rawPosition = r.position;
        t.type = r.fromMouse ? TouchType::Indirect : TouchType::Direct;
        // Tested first: a touch that landed and moved within one frame is Began with a zero delta,
        // at its latest position.
        if (r.began) {
            t.phase = TouchPhase::Began;
        } else if (r.ended) {
            t.phase = TouchPhase::Ended;
        } else if (r.canceled) {
            t.phase = TouchPhase::Canceled;
        } else {
            t.phase = r.position == r.previous ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        t.deltaPosition = r.began ? Vector2{} : r.position - r.previous;
        s.touches.push_back(t);
        // Records are in order of arrival, so with multi-touch off only the oldest is reported.
        // The others are still tracked.
        if (!s.multiTouch) break;
    }
}

// Also drops queued events and puts the settings back to their defaults.
void Input::Reset() { S() = State{}; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// A bad index is logged and gives a default Touch.
Touch Input::GetTouch(int index) {
    const State& s = S();
    if (index < 0 || index >= static_cast<int>(s.touches.size())) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " is out of bounds (touchCount " +
                        std::to_string(s.touches.size()) + ")");
        return {};
    }
    return s.touches[static_cast<std::size_t>(index)];
}

// The list behind this reference is rebuilt by BeginFrame, so copy what must last beyond the
// frame.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0.0f}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetMouseButton(int button) { return button >= 0 && button <= 6 && S().held[kMouseKeyBase + button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button <= 6 && S().down[kMouseKeyBase + button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button <= 6 && S().up[kMouseKeyBase + button]; }

namespace {
// Gives -1 for zero and for codes outside the bitsets, so such keys read as not pressed and are
// not queued.
int KeyIndex(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount ? i : -1;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && S().held[i];
}
bool Input::GetKeyDown(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && S().down[i];
}
bool Input::GetKeyUp(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && S().up[i];
}
// Includes mouse buttons, and so a touch that drives the left one.
bool Input::anyKey() { return S().held.any(); }
bool Input::anyKeyDown() { return S().down.any(); }
const std::string& Input::inputString() { return S().text; }

bool Input::mouseActsAsTouch() { return S().mouseAsTouch; }
void Input::SetMouseActsAsTouch(bool enabled) { S().mouseAsTouch = enabled; }
bool Input::simulateMouseWithTouches() { return S().touchAsMouse; }
void Input::SetSimulateMouseWithTouches(bool enabled) { S().touchAsMouse = enabled; }

// A mouse key code sent this way sets only the key bits; InjectMouseButton is what can start a
// simulated touch.
void Input::InjectKey(KeyCode key, bool down) {
    int i = KeyIndex(key);
    if (i < 0) return;
    RawEvent e;
    e.kind = RawEvent::Kind::Key;
    e.code = i;
    e.down = down;
    Push(std::move(e));
}

void Input::InjectMouseButton(int button, bool down) {
    if (button < 0 || button > 6) return;
    RawEvent e;
    e.kind = RawEvent::Kind::Button;
    e.code = button;
    e.down = down;
    Push(std::move(e));
}

void Input::InjectMousePosition(Vector2 position) {
    RawEvent e;
    e.kind = RawEvent::Kind::MousePosition;
    e.position = position;
    Push(std::move(e));
}

void Input::InjectMouseScroll(Vector2 delta) {
    RawEvent e;
    e.kind = RawEvent::Kind::Scroll;
    e.position = delta;
    Push(std::move(e));
}

void Input::InjectTouch(std::int64_t id, TouchEvent event, Vector2 position) {
    RawEvent e;
    e.kind = RawEvent::Kind::Touch;
    // Keeps a real touch off the id reserved for the simulated one.
    e.id = id == kMouseTouchId ? id + 1 : id;
    e.touch = event;
    e.position = position;
    Push(std::move(e));
}

void Input::InjectText(std::string_view utf8) {
    RawEvent e;
    e.kind = RawEvent::Kind::Text;
    // Copied, because the caller's buffer may be gone by the time BeginFrame runs.
    e.text = std::string(utf8);
    Push(std::move(e));
}

void Input::InjectReleaseAll() {
    RawEvent e;
    e.kind = RawEvent::Kind::ReleaseAll;
    Push(std::move(e));
}

}  // namespace engine
