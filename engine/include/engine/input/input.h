#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/enum_names.h"
#include "engine/input/key_code.h"
#include "engine/math/math.h"

namespace engine {

/// Stage of a touch in the current frame (values are the game's).
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
ENGINE_ENUM_NAMES(TouchPhase, {TouchPhase::Began, "Began"}, {TouchPhase::Moved, "Moved"},
                  {TouchPhase::Stationary, "Stationary"}, {TouchPhase::Ended, "Ended"},
                  {TouchPhase::Canceled, "Canceled"})

/// What produced a touch (values are the game's).
enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

/// One finger on the screen in the current frame.
struct Touch {
    /// Small number, unique among the touches alive at once: the lowest free one at the touch's
    /// start (0 for a lone finger).
    int fingerId = 0;
    /// Screen pixels, origin bottom-left, y up.
    Vector2 position;
    Vector2 rawPosition;
    /// Movement since the previous frame (0 in the frame the touch began).
    Vector2 deltaPosition;
    /// Kept as data (0).
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    float pressure = 1.0f;
};

/// What an injected touch event says.
enum class TouchEvent { Down, Move, Up, Cancel };

/// The frame's input: touches, mouse and keys.
///
/// Frame model: events are injected at any time (by SdlInput from SDL events, by tests directly)
/// and take effect at the next BeginFrame, in the order they were injected. BeginFrame, called once
/// at the start of every frame, rolls the state:
/// - GetKeyDown / GetKeyUp (and the mouse-button forms) are true for the frame in which the press or
///   release was applied; a press and release inside one frame make both true and GetKey false.
/// - Touches that were Ended or Canceled in the previous frame are gone. A touch reports Began in
///   its first frame (even if it also moved or lifted before that frame began: then it reports
///   Ended in the next frame, so a quick tap is never lost), then Moved when its position changed
///   since the previous frame, else Stationary, and Ended or Canceled in its last frame.
///   Touches are listed in the order they began.
/// - Mouse as touch (mouseActsAsTouch, on by default; the desktop case): while no real touch is
///   alive, pressing the left mouse button starts a touch at the mouse position, which follows the
///   mouse and ends when the button is released. It is listed like any touch (fingerId 0 when it
///   is alone). A touch started this way lives until the button is released.
/// - Touch as mouse (simulateMouseWithTouches, on by default; the device case): while the real
///   left mouse button is up, the first real touch drives mouse button 0 (down when it begins, up
///   when it ends) and mousePosition follows it.
/// - Losing focus (InjectReleaseAll) releases every key and button and cancels every touch.
/// Positions are screen pixels with the origin at the bottom-left and y up.
/// @warning Main thread only.
class Input {
public:
    // --- Queries (the current frame) ---
    static int touchCount();
    /// The touch at `index` (0..touchCount-1); out of range is a logged error and a default touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool mousePresent() { return true; }
    /// Mouse position in screen pixels (z is 0).
    static Vector3 mousePosition();
    /// Scroll wheel movement this frame.
    static Vector2 mouseScrollDelta();
    /// Buttons 0 (left), 1 (right), 2 (middle); others read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Any key or mouse button held / pressed this frame.
    static bool anyKey();
    static bool anyKeyDown();
    /// Text typed this frame (UTF-8).
    static const std::string& inputString();

    // --- Settings ---
    static bool mouseActsAsTouch();
    static void SetMouseActsAsTouch(bool enabled);
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool enabled);

    // --- Frame ---
    /// Applies the events injected since the last call and rolls the per-frame states.
    static void BeginFrame();
    /// Forgets every state and queued event and restores the default settings (tests).
    static void Reset();

    // --- Injection (applied at the next BeginFrame) ---
    static void InjectKey(KeyCode key, bool down);
    /// Button 0 left, 1 right, 2 middle, 3..6 extra.
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(Vector2 position);
    static void InjectMouseScroll(Vector2 delta);
    /// A finger event; `id` tells fingers apart (any value, e.g. the platform's finger id).
    static void InjectTouch(std::int64_t id, TouchEvent event, Vector2 position);
    static void InjectText(std::string_view utf8);
    /// Releases every held key and button and cancels every touch (focus lost).
    static void InjectReleaseAll();
};

/// A source of raw input for Input. The runner calls Poll once a frame, before Input::BeginFrame.
/// SdlInput is the platform's; tests need none and inject into Input directly.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    /// Takes the platform's pending input events and injects them into Input.
    virtual void Poll() = 0;
};

}  // namespace engine
