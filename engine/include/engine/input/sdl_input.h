#pragma once

#include "engine/input/input.h"
#include "engine/math/math.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

/// Feeds Input from SDL events.
///
/// Positions: a mouse on window pixel (x, y) counted from the top-left reads (x, height - 1 - y); a
/// finger at normalized window position (fx, fy) reads (fx * width, (1 - fy) * height), in the
/// window's drawable pixels. Mouse events that SDL makes up from touches, and touches it makes up
/// from the mouse, are ignored: Input does its own mouse/touch emulation. The Android back key
/// reads as Escape. Losing window focus releases everything (Input::InjectReleaseAll).
class SdlInput final : public InputBackend {
public:
    explicit SdlInput(SDL_Window* window = nullptr);

    /// The window whose size flips y and scales window points to pixels.
    void SetWindow(SDL_Window* window);
    /// Fixed screen size when there is no window (pixels).
    void SetScreenSize(int width, int height);
    Vector2Int screenSize() const;

    /// Translates one SDL event into Input injections; true when it was an input event.
    bool HandleEvent(const SDL_Event& event);
    /// Takes only input events from SDL's queue (window and quit events stay queued for the window).
    void Poll() override;

    /// The game's key code for an SDL key code (KeyCode::None when it has none).
    static KeyCode TranslateKey(int sdlKeycode);

private:
    Vector2 Scale() const;

    SDL_Window* window_ = nullptr;
    Vector2Int fixedSize_{1280, 720};
};

}  // namespace engine
