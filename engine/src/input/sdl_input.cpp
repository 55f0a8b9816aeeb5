/*
 * Translates SDL events into calls to Input's Inject functions. Poll drains SDL's input events and
 * hands each to HandleEvent, which can also be called directly, as window events need because Poll
 * does not fetch them. Mouse and touch positions become pixels with the origin at the bottom left,
 * while SDL counts from the top. Mouse events that SDL makes up from touches, and the reverse, are
 * dropped because Input does that simulation itself. Nothing shows in the queries until
 * Input::BeginFrame runs.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

namespace engine {

// The window may be null; sizes then come from SetScreenSize and the scale is 1.
SdlInput::SdlInput(SDL_Window* window) : window_(window) {}

void SdlInput::SetWindow(SDL_Window* window) { window_ = window; }

// Each side is kept at 1 or more.
void SdlInput::SetScreenSize(int width, int height) { fixedSize_ = {width > 0 ? width : 1, height > 0 ? height : 1}; }

Vector2Int SdlInput::screenSize() const {
    if (window_ != nullptr) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        // Falls back to the fixed size when SDL reports an empty window.
        if (w > 0 && h > 0) return {w, h};
    }
    return fixedSize_;
}

// Pixels per window unit. Mouse events come in window units, which differ from pixels on
// high-density displays: 2560 pixels across a 1280-unit window give 2. The size check avoids a
// division by zero.
Vector2 SdlInput::Scale() const {
    if (window_ == nullptr) return {1.0f, 1.0f};
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return {1.0f, 1.0f};
    return {static_cast<float>(pw) / static_cast<float>(ww), static_cast<float>(ph) / static_cast<float>(wh)};
}

KeyCode SdlInput::TranslateKey(int k) {
    // Printable keys share the game's numbers (lower-case ASCII).
    if (k >= 8 && k <= 127 && k != SDLK_CAPSLOCK) {
        // Below 32 only the named control keys pass. From 32 up the number is kept: the A key is
        // 97 on both sides.
        switch (k) {
            case SDLK_BACKSPACE:
            case SDLK_TAB:
            case SDLK_RETURN:
            case SDLK_ESCAPE:
            case SDLK_DELETE:
                return static_cast<KeyCode>(k);
            default:
                if (k >= 32) return static_cast<KeyCode>(k);
                return KeyCode::None;
        }
    }
    // Relies on each run being consecutive on both sides: SDLK_F5 becomes F1 + 4. SDL numbers F13
    // and up apart from F12, so they need a range of their own.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    if (k >= SDLK_F13 && k <= SDLK_F15) return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (k - SDLK_F13));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        // SDL places keypad 0 after keypad 9, so the range above cannot cover it.
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_MODE:
            return KeyCode::AltGr;
        case SDLK_HELP:
            return KeyCode::Help;
        case SDLK_PRINTSCREEN:
            return KeyCode::Print;
        case SDLK_SYSREQ:
            return KeyCode::SysReq;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the Android back key
        case SDLK_CLEAR:
            return KeyCode::Clear;
        default:
            // HandleEvent drops keys that end up here.
            return KeyCode::None;
    }
}

// Returns true when the event was input and needs no other handler, even if it was deliberately
// ignored.
bool SdlInput::HandleEvent(const SDL_Event& e) {
    const Vector2Int size = screenSize();
    const Vector2 scale = Scale();
    // Scales to pixels, then flips y. At height 1080 and scale 1, y 0 becomes 1079 and y 1079
    // becomes 0.
    auto mousePoint = [&](int x, int y) {
        return Vector2{static_cast<float>(x) * scale.x,
                       static_cast<float>(size.y) - 1.0f - static_cast<float>(y) * scale.y};
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL types no text for Return and Backspace; a text field reads them from the typed
            // text ("\n" submits, "\b" deletes), held Backspace repeating.
            if (e.type == SDL_KEYDOWN) {
                const SDL_Keycode sym = e.key.keysym.sym;
                if (sym == SDLK_BACKSPACE) Input::InjectText("\b");
                // The repeat test makes a held Return submit just once.
                if (e.key.repeat == 0 && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) Input::InjectText("\n");
            }
            // Must stay below the text handling, or a held Backspace would delete a single
            // character.
            if (e.key.repeat != 0) return true;
            KeyCode key = TranslateKey(e.key.keysym.sym);
            if (key != KeyCode::None) Input::InjectKey(key, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT:
            Input::InjectText(e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            // SDL made this event from a touch, which also arrives as a finger event and can drive
            // the mouse inside Input.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Input::InjectMousePosition(mousePoint(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int button = -1;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT:
                    button = 0;
                    break;
                case SDL_BUTTON_RIGHT:
                    button = 1;
                    break;
                case SDL_BUTTON_MIDDLE:
                    button = 2;
                    break;
                case SDL_BUTTON_X1:
                    button = 3;
                    break;
                case SDL_BUTTON_X2:
                    button = 4;
                    break;
                default:
                    break;
            }
            // Sent before the button, so that a touch simulated from the click starts at the
            // click's position. An unknown button still updates the position.
            Input::InjectMousePosition(mousePoint(e.button.x, e.button.y));
            if (button >= 0) Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // Undoes the reversal SDL flags for natural scrolling, so the sign means the same on
            // every setup.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::InjectMouseScroll({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: a touch SDL made from the mouse, already covered by the mouse
            // events.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            // Mixes the device into the id, so equal finger numbers on two devices stay apart:
            // finger 2 gives 2000011 on device 5 and 2000012 on device 6.
            const std::int64_t id =
                static_cast<std::int64_t>(e.tfinger.fingerId) * 1000003 + static_cast<std::int64_t>(e.tfinger.touchId);
            // Finger positions run from 0 to 1 over the window, so they scale by the full pixel
            // size. At height 1000, y 0.25 becomes 750.
            const Vector2 p{e.tfinger.x * static_cast<float>(size.x),
                            (1.0f - e.tfinger.y) * static_cast<float>(size.y)};
            TouchEvent kind = e.type == SDL_FINGERDOWN ? TouchEvent::Down
                              : e.type == SDL_FINGERUP ? TouchEvent::Up
                                                       : TouchEvent::Move;
            Input::InjectTouch(id, kind, p);
            return true;
        }
        case SDL_WINDOWEVENT:
            // Key releases made while another window has the focus do not arrive here, so without
            // this the keys would stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::InjectReleaseAll();
            return false;  // still the window's event
        default:
            return false;
    }
}

void SdlInput::Poll() {
    // SDL_PeepEvents does not gather events from the system by itself.
    SDL_PumpEvents();
    SDL_Event events[64];
    for (;;) {
        // Window and quit events lie outside this range and stay queued for other code. Events
        // inside it are removed even when HandleEvent has no use for them, such as joystick
        // events.
        int n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_MULTIGESTURE);
        // Batches of 64 repeat until the queue has no more input; a negative count, SDL's error
        // result, also stops the loop.
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) HandleEvent(events[i]);
    }
}

}  // namespace engine
