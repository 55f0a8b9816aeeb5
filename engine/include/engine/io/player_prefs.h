#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

/// Player preferences: a table of int, float and text values by key, kept in one file,
/// "prefs.json" in the persistent data folder (a JSON object of typed entries:
/// {"format": "zundapaint-prefs", "version": 1, "entries": {"key": {"type": "int", "value": 3}}}).
///
/// - The file is loaded on first use. A file that cannot be parsed is logged as an error naming it,
///   renamed aside to "prefs.json.corrupt-<yyyyMMdd-HHmmss>" and the game starts with no preferences;
///   a single malformed entry is logged naming the key and skipped. Something that is not a regular
///   file at the file's place (a FIFO, a device, a folder) is refused before it is opened (logged) and
///   the game starts with no preferences.
/// - Loading also removes the temporary files that saves of killed processes left beside the file.
/// - Changes stay in memory until `Save`, which writes the whole table atomically (temporary file,
///   flush, sync, rename); a failed save is logged and leaves the previous file whole.
/// - The three kinds are distinct: `GetInt` of a key holding a float or a text gives the default, and
///   setting a key of another kind replaces the old value.
/// - Floats are finite: `SetFloat` of a NaN or an infinity is refused (logged, naming the key), and a
///   stored value that is not a finite float (1e400, 1e300, "NaN", "Infinity") is refused on loading
///   like any malformed entry, naming its key, while the rest of the file loads.
/// Thread-safe: every operation takes one lock; errors are logged after it is released, so a log
/// listener may use the preferences.
class PlayerPrefs {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    /// Whether the key holds a value of any kind.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Writes the table to the file; false when the write failed (logged). Every call counts in
    /// `SaveCount`, and every call writes (also when nothing changed).
    static bool Save();
    /// Saves only when there are unsaved changes (as at quit); true when there was nothing to save or
    /// the save succeeded, false when it failed (logged).
    static bool SaveIfChanged();

    /// How many times Save was called since the last reset.
    static std::int64_t SaveCount();
    /// Whether there are changes not yet saved.
    static bool HasUnsavedChanges();
    /// The file in use (naming it creates no folder).
    static std::filesystem::path FilePath();
    /// The folder set by UseFolder (empty: the persistent data folder).
    static std::filesystem::path Folder();

    /// Drops the in-memory table and points the preferences at `folder` (created on demand); the file
    /// there is loaded at the next use. An empty folder means the persistent data folder. Unsaved
    /// changes are lost. Also resets SaveCount. A world with its own data folder calls it when it is
    /// made and when it goes; tests call it to read the preferences again as a new run would.
    static void UseFolder(const std::filesystem::path& folder = {});

    /// The file name inside the folder.
    static constexpr const char* kFileName = "prefs.json";
};

}  // namespace engine
