#pragma once

#include <optional>
#include <string>
#include <vector>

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
    int width = 1280;
    int height = 720;
    bool showHelp = false;
};

/// Parses the arguments; an error text when they are wrong.
std::optional<std::string> ParseAppOptions(const std::vector<std::string>& args, AppOptions& out);
/// The usage text.
std::string AppUsage();
