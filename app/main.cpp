// The game's executable: a window over SDL2, or headless for scripted runs and screenshots.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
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
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/scenes/scene_manager.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/texture2d.h"

#include "ads/AdsSettings.h"
#include "app/data_folders.h"
#include "app/frame_skipper.h"
#include "app/game_boot.h"
#include "app/options.h"
#include "app/scripted_input.h"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

// The first Ctrl-C ends the run at the next frame (saving as usual); a second one ends it at once.
extern "C" void OnStopSignal(int signal) {
    gStopSignal = signal;
    std::signal(signal, SIG_DFL);
}

// One line of the executable itself (not of the game's log), on stderr.
void Say(const std::string& line) { std::fprintf(stderr, "zundapaint: %s\n", line.c_str()); }

bool WriteScreenshot(engine::RenderDevice& device, const std::filesystem::path& file) {
    const auto size = device.OutputSize();
    engine::Bitmap image = device.ReadPixels(engine::RectInt{0, 0, size.x, size.y});
    engine::Texture2D texture(image.width, image.height);
    texture.SetPixels32(image.pixels);
    const auto png = engine::ImageConversion::EncodeToPNG(texture);
    if (png.empty() || !engine::WriteFileAtomic(file, png)) return false;
    engine::Debug::Log("Screenshot written to " + file.string());
    return true;
}

engine::Vector2 Pointer() {
    const engine::Vector3 p = engine::Input::mousePosition();
    return {p.x, p.y};
}

// Counts the errors and exceptions logged while it lives.
class ErrorCounter {
public:
    ErrorCounter()
        : id_(engine::Debug::AddListener([this](const engine::LogEntry& e) {
              if (e.type == engine::LogType::Error || e.type == engine::LogType::Assert ||
                  e.type == engine::LogType::Exception)
                  ++count_;
          })) {}
    ~ErrorCounter() { Stop(); }
    ErrorCounter(const ErrorCounter&) = delete;
    ErrorCounter& operator=(const ErrorCounter&) = delete;
    void Stop() {
        if (id_ != 0) engine::Debug::RemoveListener(id_);
        id_ = 0;
    }
    int count() const { return count_; }

private:
    int count_ = 0;
    int id_ = 0;
};

// What the command line asks for, once every option and folder it names has been checked.
struct RunPlan {
    AppOptions options;
    std::filesystem::path screenshot;
    std::filesystem::path content;
    DataFolders folders;
};

// Where the run draws: a window (with its frame skipper) or a headless surface.
struct Backends {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::RenderDevice> device;
    // The window's skipper, which `device` now is; null headless.
    FrameSkipper* skipper = nullptr;
};

// Reads the command line into `plan` and checks everything it names before anything runs. The exit
// code when the run ends here (help, a usage error, a missing folder).
std::optional<int> CheckOptionsAndFolders(int argc, char** argv, RunPlan& plan) {
    AppOptions& options = plan.options;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto error = ParseAppOptions(args, options)) {
        std::fprintf(stderr, "zundapaint: %s\n%s", error->c_str(), AppUsage().c_str());
        return kExitUsage;
    }
    if (options.showHelp) {
        std::fputs(AppUsage().c_str(), stdout);
        return kExitOk;
    }

    if (!options.screenshot.empty()) {
        if (auto error = CheckScreenshotPath(options.screenshot, plan.screenshot)) {
            Say(*error);
            return kExitUsage;
        }
    }
    plan.content =
        options.contentDir.empty() ? engine::Resources::ContentRoot() : std::filesystem::path(options.contentDir);
    if (std::error_code ec; !std::filesystem::is_directory(plan.content, ec)) {
        Say("no content folder at " + std::filesystem::absolute(plan.content).string() +
            (options.contentDir.empty() ? " (--content DIR names another)" : ""));
        return kExitFailed;
    }
    if (auto error = PrepareDataFolders(options.dataDir, plan.folders)) {
        Say(*error + (options.dataDir.empty() ? " (--data DIR names another)" : ""));
        return kExitFailed;
    }
    if (!plan.folders.notice.empty()) Say(plan.folders.notice);
    // Set before anything asks for them, so the defaults under the home folder are never made.
    engine::Paths::SetPersistentDataPath(plan.folders.data);
    engine::Paths::SetTemporaryCachePath(plan.folders.cache);
    return std::nullopt;
}

// Opens the window and its renderer, or the headless surface, and catches the stop signals of a
// headless run. The exit code when none can be had.
std::optional<int> BuildBackends(const AppOptions& options, Backends& backends) {
    if (options.headless) {
        // The software surface needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (options.frames == 0) Say("--headless without --frames runs until quit (Ctrl-C ends it)");
    }

    engine::RenderDeviceConfig deviceConfig;
    deviceConfig.width = options.width;
    deviceConfig.height = options.height;
    if (options.headless) {
        backends.device = engine::MakeRenderDevice("sdl-surface", deviceConfig);
    } else {
        engine::WindowConfig wc;
        wc.width = options.width;
        wc.height = options.height;
        backends.window = engine::SdlWindow::Create(wc);
        if (!backends.window) {
            std::fprintf(stderr,
                         "zundapaint: no display could be opened; run headless instead: "
                         "zundapaint --headless --frames 300\n");
            return kExitFailed;
        }
        deviceConfig.window = backends.window->native();
        backends.device = engine::MakeRenderDevice("sdl-window", deviceConfig);
        // Sounds go to the sound card; without one the game logs that once and plays silently.
        engine::AudioDevice::OpenHardware();
    }
    if (!backends.device) {
        std::fprintf(stderr, "zundapaint: no renderer could be created\n");
        return kExitFailed;
    }
    // A still picture is not drawn again: an idle window leaves the processor alone.
    if (backends.window) {
        auto skipping = std::make_unique<FrameSkipper>(std::move(backends.device));
        backends.skipper = skipping.get();
        backends.device = std::move(skipping);
    }

    if (options.headless) {
        // A window gets these as a quit event from SDL; a headless run stops at the next frame.
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
    }
    return std::nullopt;
}

engine::WorldConfig MakeWorldConfig(const RunPlan& plan) {
    engine::WorldConfig config;
    config.contentDir = plan.content;
    config.persistentDataDir = plan.folders.data;
    config.temporaryCacheDir = plan.folders.cache;
    return config;
}

// Registers the engine's and the game's types in the new world, checks the scene the command line
// asks for against the build's list, and applies the options that change the game's settings. The
// exit code when the scene cannot be run.
std::optional<int> BuildRegistrations(const AppOptions& options, const ErrorCounter& errors) {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    if (options.adsTest) Nuvik::ADS::AdsSettings::UseTesterSettings();
    if (!options.scene.empty()) {
        const int errorsBefore = errors.count();
        const auto names = engine::SceneManager::BuildSceneNames();
        if (std::find(names.begin(), names.end(), options.scene) == names.end()) {
            if (errors.count() > errorsBefore) {
                // The command line may well be right: the game's own scene list is broken.
                Say("--scene " + options.scene + ": the build's scene list could not be read whole (see above)");
                return kExitFailed;
            }
            Say(UnknownSceneMessage(options.scene, names));
            return kExitUsage;
        }
        if (!engine::SceneManager::CanLoad(options.scene)) {
            Say("--scene " + options.scene + ": the scene is in the build list but its file is missing");
            return kExitFailed;
        }
    }
    ApplyPrefOptions(options.prefs);
    if (!options.platform.empty())
        engine::Application::SetPlatform(*engine::EnumNames<engine::RuntimePlatform>::Parse(options.platform));
    return std::nullopt;
}

// Attaches drawing and input to the world and forwards the window's pause and focus.
void AttachBackends(engine::World& world, engine::RenderSystem& renderSystem, const Backends& backends) {
    // Whole device pixels: the characters' idle sway of a fraction of a pixel draws the same
    // frame again, which the window's frame skipper leaves out.
    renderSystem.pixelSnap = true;
    renderSystem.Attach(world);
    if (backends.window) {
        backends.window->PauseChanged += [](bool paused) { engine::Application::NotifyPause(paused); };
        backends.window->FocusChanged += [](bool focused) { engine::Application::NotifyFocus(focused); };
    }
    // Input first, then the colliders' pointer callbacks that read it (the UI draws and takes its
    // pointer events by itself).
    engine::AttachInput(world);
    engine::AttachColliderMouseEvents(world);
}

// Steps the world until the frames asked for have run, the window closes, a stop signal comes or
// the game quits. The number of frames run.
int RunFrameLoop(const AppOptions& options, const Backends& backends, engine::World& world, GameBoot& boot) {
    // Runs with a window, and headless runs until quit, keep to real time; headless runs of a
    // number of frames go as fast as they can.
    const bool paced = !options.headless || options.frames == 0;
    const double fixedDelta = 1.0 / 60.0;
    const auto budget = std::chrono::microseconds(16667);
    auto last = std::chrono::steady_clock::now();
    int frame = 0;
    MouseFingers mouseFingers;
    for (; options.frames == 0 || frame < options.frames; ++frame) {
        if (backends.window && !backends.window->PumpEvents()) break;
        if (gStopSignal != 0 || engine::Application::IsQuitRequested()) break;
        double delta = fixedDelta;
        const auto start = std::chrono::steady_clock::now();
        if (!options.headless) {
            delta = std::chrono::duration<double>(start - last).count();
            last = start;
        }
        FeedScriptedInput(options.inputs, frame, static_cast<float>(engine::Screen::height()));
        if (backends.window) mouseFingers.Feed(engine::Input::GetMouseButton(1), Pointer());
        world.Step(delta);
        boot.AfterFrame();
        if (paced) {
            // Waits out the rest of the frame's time (a dropped still frame leaves most of it).
            const auto spent = std::chrono::steady_clock::now() - start;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return frame;
}

// Ends the run after `frames` frames: lets the game save as it quits, writes the screenshot, and
// gives the exit code, naming on stderr every reason the run failed.
int ReportRun(const RunPlan& plan, const Backends& backends, ErrorCounter& errors, const GameBoot& boot, int frames) {
    int exitCode = kExitOk;
    auto fail = [&exitCode](const std::string& line) {
        Say(line);
        exitCode = kExitFailed;
    };
    errors.Stop();
    if (backends.skipper != nullptr)
        engine::Debug::Log("Window frames: " + std::to_string(backends.skipper->framesDrawn()) + " drawn, " +
                           std::to_string(backends.skipper->framesSkipped()) + " unchanged and left out");

    if (engine::Application::IsQuitRequested())
        engine::Debug::Log("The game quit after " + std::to_string(frames) + " frames");
    engine::Application::NotifyQuitting();
    if (errors.count() > 0)
        fail(std::to_string(errors.count()) + (errors.count() == 1 ? " error was" : " errors were") +
             " logged during the run (see above)");
    if (!boot.reached())
        fail("the run ended after " + std::to_string(frames) + " frames, before the scene " + boot.requested() +
             " was reached");
    // The quit saved what had changed; what is still unsaved failed to save (and was logged).
    if (engine::PlayerPrefs::HasUnsavedChanges())
        fail("the preferences could not be saved to " + engine::PlayerPrefs::FilePath().string());
    if (!plan.screenshot.empty() && !WriteScreenshot(*backends.device, plan.screenshot))
        fail("the picture could not be written to " + plan.screenshot.string());
    if (engine::Application::IsQuitRequested() && engine::Application::QuitExitCode() != 0)
        exitCode = engine::Application::QuitExitCode();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    RunPlan plan;
    if (auto exit = CheckOptionsAndFolders(argc, argv, plan)) return *exit;
    Backends backends;
    if (auto exit = BuildBackends(plan.options, backends)) return *exit;
    try {
        ErrorCounter errors;
        engine::World world(MakeWorldConfig(plan));
        if (auto exit = BuildRegistrations(plan.options, errors)) return *exit;
        engine::RenderSystem renderSystem(*backends.device);
        AttachBackends(world, renderSystem, backends);

        GameBoot boot(plan.options.scene);
        world.Boot(GameBoot::kBootScene);
        const int frames = RunFrameLoop(plan.options, backends, world, boot);
        const int exitCode = ReportRun(plan, backends, errors, boot, frames);
        renderSystem.Detach();
        return exitCode;
    } catch (...) {
        const auto info = engine::ExceptionInfo::From(std::current_exception());
        Say("stopped by an error: " + info.typeName + ": " + info.message);
        return kExitFailed;
    }
}
