#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/events/event.h"
#include "engine/input/sdl_input.h"
#include "engine/math/math.h"

struct SDL_Window;

namespace engine {

/// How to open the game's window.
struct WindowConfig {
    std::string title = "ZundaPaint";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    /// Not shown (tests, headless runs).
    bool hidden = false;
};

/// The game's SDL window: creation, the event pump and the notifications the app needs.
///
/// PumpEvents takes every pending SDL event: input events go to the window's SdlInput (and so to
/// Input at the next Input::BeginFrame); a quit request raises Quit; focus changes raise
/// FocusChanged; minimizing or restoring the window and the mobile background / foreground events
/// raise PauseChanged (true when paused); a size change updates Screen's size and raises Resized with
/// the drawable size in pixels. Works under SDL_VIDEODRIVER=dummy (no display needed).
/// @warning Main thread only. SDL's video system stays initialised while a window lives.
class SdlWindow {
public:
    /// Opens the window (initialising SDL's video and events); null (logged) on failure.
    static std::unique_ptr<SdlWindow> Create(const WindowConfig& config = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* native() const { return window_; }
    /// Drawable size in pixels.
    Vector2Int size() const;
    SdlInput& input() { return input_; }
    void SetTitle(std::string_view title);

    /// Handles every pending event; false once a quit was requested (now or before).
    bool PumpEvents();
    /// Handles one event (PumpEvents calls it for each).
    void HandleEvent(const union SDL_Event& event);
    bool quitRequested() const { return quit_; }

    Event<> Quit;
    Event<bool> FocusChanged;
    Event<bool> PauseChanged;
    Event<int, int> Resized;

private:
    explicit SdlWindow(SDL_Window* window);
    /// Tells Screen the window's size and its display's dpi.
    void ReportToScreen();
    void SetPaused(bool paused);

    SDL_Window* window_ = nullptr;
    int worldHook_ = 0;
    SdlInput input_;
    bool quit_ = false;
    bool paused_ = false;
};

}  // namespace engine
