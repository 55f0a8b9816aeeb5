#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The app's writable data folders. Both are created on demand (at each read of the path) and have
/// no trailing separator.
/// - persistent data: $XDG_DATA_HOME/zundapaint, else ~/.local/share/zundapaint;
/// - temporary cache: $XDG_CACHE_HOME/zundapaint, else ~/.cache/zundapaint.
/// Only absolute values of XDG_DATA_HOME, XDG_CACHE_HOME and HOME count. Without a usable home (HOME
/// unset, empty or relative) both live in a private folder of this user, "zundapaint-<uid>" in the
/// system temporary folder, made with mode 0700 (if that name is taken by something that is not this
/// user's private folder, a fresh private folder is made instead); this is logged once (per temporary
/// folder), in one line.
/// An override (the app's --data, tests) replaces the default entirely: nothing is created at the
/// default place while an override is set.
/// `Application::persistentDataPath()` and `Application::temporaryCachePath()` read these.
class Paths {
public:
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();

    /// The folders the two above name, without creating anything or logging.
    static std::string PersistentDataFolder();
    static std::string TemporaryCacheFolder();

    /// Overrides a folder (empty restores the default).
    static void SetPersistentDataPath(const std::filesystem::path& path);
    static void SetTemporaryCachePath(const std::filesystem::path& path);
    /// The overrides as set (empty when the default is in use).
    static std::filesystem::path PersistentDataOverride();
    static std::filesystem::path TemporaryCacheOverride();

    /// Back to the defaults.
    static void ResetForTests();
};

}  // namespace engine
