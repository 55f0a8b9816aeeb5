/*
 * Owns one SDL window and translates SDL's event queue into engine notifications. Create starts
 * the SDL subsystems, opens the window, reports its size and dpi to Screen, and hooks into world
 * creation and resolution changes. PumpEvents then drains the queue, offering an event to the
 * input object first and acting on it here only when input leaves it. The quit and paused flags
 * turn repeated SDL events into one notification per change. Both hooks capture a raw pointer to
 * the window, so the destructor has to detach them.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("SdlWindow: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    // With high dpi allowed, a window can have more pixels than screen units, which is why size()
    // asks SDL for pixels.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* w =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config.width > 0 ? config.width : 1280, config.height > 0 ? config.height : 720, flags);
    if (w == nullptr) {
        Debug::LogError(std::string("SdlWindow: cannot create the window: ") + SDL_GetError());
        // SDL counts subsystem starts, so this balances the one above; once an SdlWindow exists,
        // its destructor does it instead.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow(w));
    window->ReportToScreen();
    // A new world starts the screen from its defaults; the window tells it its size and dpi again.
    SdlWindow* self = window.get();
    window->worldHook_ = World::WorldCreated().Add("engine.SdlWindow", [self] { self->ReportToScreen(); });
    // Screen::SetResolution resizes the window (and switches full screen).
    Screen::SetResolutionHandler([self](int width, int height, bool fullScreen) {
        // Desktop full screen keeps the display's mode, so width and height are applied in
        // windowed mode only, and the real size is read back below.
        SDL_SetWindowFullscreen(self->window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullScreen) SDL_SetWindowSize(self->window_, width, height);
        self->ReportToScreen();
    });
    return window;
}

void SdlWindow::ReportToScreen() {
    Vector2Int s = size();
    Screen::SetSize(s.x, s.y);
    // The dpi of the display the window opened on; the current value stays when SDL reports none.
    const int display = SDL_GetWindowDisplayIndex(window_);
    Screen::UpdateDpiFromDisplay(display >= 0 ? display : 0);
}

SdlWindow::SdlWindow(SDL_Window* window) : window_(window), input_(window) {}

SdlWindow::~SdlWindow() {
    if (worldHook_ != 0) World::WorldCreated().Remove(worldHook_);
    Screen::SetResolutionHandler(nullptr);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2Int SdlWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    // A reported size of 0 becomes 1, so users of the size can divide by it, for instance for an
    // aspect ratio.
    return {w > 0 ? w : 1, h > 0 ? h : 1};
}

void SdlWindow::SetTitle(std::string_view title) { SDL_SetWindowTitle(window_, std::string(title).c_str()); }

void SdlWindow::SetPaused(bool paused) {
    // SDL sends a "will" and a "did" event for one background switch; only the first gets past
    // this check.
    if (paused == paused_) return;
    paused_ = paused;
    PauseChanged.Invoke(paused);
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
    if (input_.HandleEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Closing the last window makes SDL send both a close and a quit event; the flag lets
            // Quit fire once.
            if (!quit_) {
                quit_ = true;
                Quit.Invoke();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    FocusChanged.Invoke(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    FocusChanged.Invoke(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    break;
                // SDL sends this for resizes by the user and by code alike. Screen is updated
                // first, so Resized listeners already read the new size there.
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    Vector2Int s = size();
                    Screen::SetSize(s.x, s.y);
                    Resized.Invoke(s.x, s.y);
                    break;
                }
                case SDL_WINDOWEVENT_CLOSE: {
                    if (!quit_) {
                        quit_ = true;
                        Quit.Invoke();
                    }
                    break;
                }
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

bool SdlWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // Caught per event, so a throwing listener costs only its own event and the rest of the
        // queue is still handled.
        try {
            HandleEvent(e);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    return !quit_;
}

}  // namespace engine
