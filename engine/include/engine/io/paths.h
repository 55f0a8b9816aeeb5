#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The app's writable data folders. Both are created on demand (at each read of the path) and have
/// no trailing separator.
/// - persistent data: $XDG_DATA_HOME/zundapaint, else ~/.local/share/zundapaint;
/// - temporary cache: $XDG_CACHE_HOME/zundapaint, else ~/.cache/zundapaint.
/// Without a home folder both fall back to the system temporary folder. Tests point them elsewhere.
/// `Application::persistentDataPath()` and `Application::temporaryCachePath()` read these.
class Paths {
public:
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();

    /// Overrides a folder (empty restores the default).
    static void SetPersistentDataPath(const std::filesystem::path& path);
    static void SetTemporaryCachePath(const std::filesystem::path& path);

    /// Back to the defaults.
    static void ResetForTests();
};

}  // namespace engine
