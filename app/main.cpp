// The game's executable: a window over SDL2, or headless for scripted runs and screenshots.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_hook.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_render_device.h"
#include "engine/render/window.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/texture2d.h"

#include "app/game_boot.h"
#include "app/options.h"

namespace {

bool WriteScreenshot(engine::RenderDevice& device, const std::string& file) {
    const auto size = device.OutputSize();
    engine::Bitmap image = device.ReadPixels(engine::RectInt{0, 0, size.x, size.y});
    engine::Texture2D texture(image.width, image.height);
    texture.SetPixels32(image.pixels);
    const auto png = engine::ImageConversion::EncodeToPNG(texture);
    if (png.empty() || !engine::WriteFileAtomic(file, png)) {
        engine::Debug::LogError("Screenshot could not be written to " + file);
        return false;
    }
    engine::Debug::Log("Screenshot written to " + file);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto error = ParseAppOptions(args, options)) {
        std::fprintf(stderr, "zundapaint: %s\n%s", error->c_str(), AppUsage().c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(AppUsage().c_str(), stdout);
        return 0;
    }

    if (options.headless) {
        // The software surface needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    engine::WorldConfig config;
    if (!options.contentDir.empty()) config.contentDir = options.contentDir;
    if (!options.dataDir.empty()) {
        config.persistentDataDir = std::filesystem::path(options.dataDir) / "data";
        config.temporaryCacheDir = std::filesystem::path(options.dataDir) / "cache";
    }

    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::RenderDevice> device;
    if (options.headless) {
        device = engine::SdlRenderDevice::ForSurface(options.width, options.height);
    } else {
        engine::WindowConfig wc;
        wc.width = options.width;
        wc.height = options.height;
        window = engine::SdlWindow::Create(wc);
        if (!window) {
            std::fprintf(stderr,
                         "zundapaint: no display could be opened; run headless instead: "
                         "zundapaint --headless --frames 300\n");
            return 1;
        }
        device = engine::SdlRenderDevice::ForWindow(window->native());
        // Sounds go to the sound card; without one the game logs that once and plays silently.
        engine::AudioDevice::OpenHardware();
    }
    if (!device) {
        std::fprintf(stderr, "zundapaint: no renderer could be created\n");
        return 1;
    }

    int exitCode = 0;
    {
        engine::World world(config);
        engine::RegisterEngineTypes();
        RegisterGameTypes();
        engine::RenderSystem renderSystem(*device);
        renderSystem.Attach(world);
        if (window) {
            window->PauseChanged += [](bool paused) { engine::Application::NotifyPause(paused); };
            window->FocusChanged += [](bool focused) { engine::Application::NotifyFocus(focused); };
        }
        // Input first, then the colliders' pointer callbacks that read it (the UI draws and takes its
        // pointer events by itself).
        engine::AttachInput(world);
        engine::AttachColliderMouseEvents(world);

        GameBoot boot(options.scene);
        world.Boot(GameBoot::kBootScene);

        const double fixedDelta = 1.0 / 60.0;
        auto last = std::chrono::steady_clock::now();
        for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
            if (window && !window->PumpEvents()) break;
            if (engine::Application::IsQuitRequested()) break;
            double delta = fixedDelta;
            if (!options.headless) {
                const auto now = std::chrono::steady_clock::now();
                delta = std::chrono::duration<double>(now - last).count();
                last = now;
            }
            world.Step(delta);
            boot.AfterFrame();
            if (!options.headless) {
                // Cap at about 60 frames a second when vsync is off.
                const auto spent = std::chrono::steady_clock::now() - last;
                const auto budget = std::chrono::microseconds(16600);
                if (spent < budget) std::this_thread::sleep_for(budget - spent);
            }
        }
        engine::Application::NotifyQuitting();
        engine::PlayerPrefs::Save();
        if (!options.screenshot.empty() && !WriteScreenshot(*device, options.screenshot)) exitCode = 1;
        if (engine::Application::IsQuitRequested()) exitCode = engine::Application::QuitExitCode();
        renderSystem.Detach();
    }
    return exitCode;
}
