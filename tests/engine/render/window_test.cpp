/*
 * Runs SdlWindow without a display, using SDL's dummy video driver. Tests push events into SDL's
 * own queue, let PumpEvents drain it, and then look at the window's callbacks and at the Input
 * state, which becomes readable after Input::BeginFrame. The last test draws through the
 * "sdl-window" device and reads the pixels back. Input is global state, so the fixture resets it
 * before and after each test.
 */
#include "engine/render/window.h"

#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/render/render_device.h"
#include "engine/render/sdl_render_device.h"

#include "tests/support/headless.h"
#include "tests/support/next_run.h"

using namespace engine;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver has to be chosen before the window is created, because SDL picks it when
        // video starts.
        zp_tests::UseDummyVideoDriver();
        Input::Reset();
        window_ = SdlWindow::Create({"test", 64, 48, true, true});
        ASSERT_TRUE(window_);
    }
    void TearDown() override {
        window_.reset();
        Input::Reset();
        zp_tests::StartNextRun();
    }
    std::unique_ptr<SdlWindow> window_;
};

// The window ID ties the event to this window, as in the events SDL itself sends.
SDL_Event WindowEvent(SDL_Window* w, Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = kind;
    return e;
}

}  // namespace

TEST_F(WindowTest, OpensHeadlessAndSetsTheScreenSize) {
    EXPECT_EQ(window_->size(), (Vector2Int{64, 48}));
    EXPECT_EQ(Screen::width(), 64);
    EXPECT_EQ(Screen::height(), 48);
}

TEST_F(WindowTest, PumpsQuitFocusPauseAndInputEvents) {
    int quits = 0;
    std::vector<bool> focus, pause;
    window_->Quit += [&] { ++quits; };
    window_->FocusChanged += [&](bool f) { focus.push_back(f); };
    window_->PauseChanged += [&](bool p) { pause.push_back(p); };

    // All four events are queued before a single pump, so the key goes down and is released by the
    // focus loss within one frame.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event lost = WindowEvent(window_->native(), SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&lost);
    SDL_Event minimized = WindowEvent(window_->native(), SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&minimized);
    SDL_Event restored = WindowEvent(window_->native(), SDL_WINDOWEVENT_RESTORED);
    SDL_PushEvent(&restored);
    EXPECT_TRUE(window_->PumpEvents());
    // Moves the pumped input into the current frame; the key queries below read that frame.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "focus loss released it";
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_EQ(pause, (std::vector<bool>{true, false}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window_->PumpEvents());
    // The queue holds no second quit event, so the window itself must remember it, and the
    // callback must not fire again.
    EXPECT_FALSE(window_->PumpEvents()) << "stays quit";
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, TheWindowDeviceDrawsThroughTheSameCalls) {
    RenderDeviceConfig config;
    config.window = window_->native();
    auto device = MakeRenderDevice("sdl-window", config);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Name(), "sdl-window");
    EXPECT_EQ(device->OutputSize(), (Vector2Int{64, 48}));
    DrawList list;
    list.clear = true;
    list.clearColor = Color::black();
    // The quad covers pixels 0 to 7 in both directions, so (1, 1) lies inside it and (10, 10)
    // shows the clear colour.
    list.Add(DrawItem::Quad({}, {}, Rect(0, 0, 8, 8), {0, 255, 0, 255}));
    device->Execute(list);
    // Read before Present, because SDL does not promise the back buffer's contents afterwards.
    Bitmap img = device->ReadPixels({0, 0, 64, 48});
    ASSERT_EQ(img.width, 64);
    EXPECT_EQ(img.GetPixel(1, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(img.GetPixel(10, 10), Color32(0, 0, 0, 255));
    device->Present();
}
