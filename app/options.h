#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// A touch or a key given on the command line, for scripted runs: pressed at the start of frame
/// `frame` (counted from 0, the first frame of the run) and let go one frame later.
struct ScriptedInput {
    enum class Kind { Tap, Key };
    Kind kind = Kind::Tap;
    int frame = 0;
    /// Tap: the point in pixels from the left and from the TOP of the picture (as read off a
    /// screenshot).
    float x = 0;
    float y = 0;
    /// Key: the key's code in the game's numbering.
    int key = 0;
};

/// What the command line of the game asks for.
struct AppOptions {
    bool headless = false;
    /// Frames to run before quitting (0: until the window closes or the game quits).
    int frames = 0;
    /// Writes the last frame as PNG here at exit.
    std::string screenshot;
    /// Switches to this scene once the boot sequence reached the first scene.
    std::string scene;
    /// Overrides of the content and data folders.
    std::string contentDir;
    std::string dataDir;
    /// Text preferences set before the first scene (--pref KEY=VALUE), in order.
    std::vector<std::pair<std::string, std::string>> prefs;
    /// Taps and key presses at given frames (--tap, --key), in the order given.
    std::vector<ScriptedInput> inputs;
    int width = 1280;
    int height = 720;
    bool showHelp = false;
    /// Runs as this platform (--platform NAME), so that platform's branches run through the desktop
    /// stand-ins; empty: the desktop player.
    std::string platform;
};

/// Exit codes of the executable.
enum AppExit : int {
    kExitOk = 0,
    /// The run failed: errors were logged, the preferences or the picture were not written, the
    /// requested scene was not reached, or a folder it needs is missing or unusable.
    kExitFailed = 1,
    /// The command line is wrong (nothing was run).
    kExitUsage = 2,
};

/// Parses the arguments; an error text when they are wrong.
std::optional<std::string> ParseAppOptions(const std::vector<std::string>& args, AppOptions& out);
/// The usage text (the --help output).
std::string AppUsage();

/// Checks a screenshot file name: relative names count from the current working folder, the name
/// must end in ".png" and its folder must exist. Sets `resolved` to the absolute file; an error text
/// otherwise.
std::optional<std::string> CheckScreenshotPath(const std::string& given, std::filesystem::path& resolved);

/// The name of `names` closest to `name`: the same name in other letter case first, else the one
/// fewest single-letter edits away (letter case ignored; the first of equals). Empty when `names` is.
std::string ClosestName(const std::string& name, const std::vector<std::string>& names);

/// The one line for a --scene name that is not in the build: the scenes there and the closest one.
std::string UnknownSceneMessage(const std::string& name, const std::vector<std::string>& names);
