#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// A touch, a key, typed text, a drag or a pinch given on the command line, for scripted runs: pressed at the
/// start of frame `frame` (counted from 0, the first frame of the run) and let go one frame later;
/// a drag or a pinch moves over the `moveFrames` frames after `frame` and lets go one frame after
/// that.
struct ScriptedInput {
    enum class Kind { Tap, Key, Drag, Pinch, Text };
    Kind kind = Kind::Tap;
    int frame = 0;
    /// Tap and drag: the (first) point in pixels from the left and from the TOP of the picture (as
    /// read off a screenshot). Pinch: the point the two fingers are centred on.
    float x = 0;
    float y = 0;
    /// Drag: where the finger ends.
    float x2 = 0;
    float y2 = 0;
    /// Pinch: the fingers' distance at the start and at the end (they lie on a level).
    float distance1 = 0;
    float distance2 = 0;
    /// Drag and pinch: the frames the fingers take to move (at least 1).
    int moveFrames = 0;
    /// Key: the key's code in the game's numbering.
    int key = 0;
    /// Text: what is typed at `frame` (into the focused input field).
    std::string text;
};

/// A preference given on the command line (--pref KEY=VALUE): VALUE as "int:N", "float:X" or
/// "text:T" gives its type, anything else is text.
struct PrefOption {
    enum class Type { Text, Int, Float };
    std::string key;
    Type type = Type::Text;
    std::string text;
    int intValue = 0;
    float floatValue = 0;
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
    /// Preferences set before the first scene (--pref KEY=VALUE), in order.
    std::vector<PrefOption> prefs;
    /// Taps, key presses, typed text, drags and pinches at given frames (--tap, --key, --text, --drag,
    /// --pinch), in the
    /// order given.
    std::vector<ScriptedInput> inputs;
    /// Uses the testers' ads settings, whose rows name the test ad networks (--ads-test).
    bool adsTest = false;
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
