/*
 * Holds typed preferences in one process-wide table, backed by a JSON file that is read at first
 * use and written only by a save. Most calls go through WithState, which finds the default folder,
 * takes the lock, loads if needed, runs the caller's step and logs after unlocking. Setters and
 * deletions change memory and mark it dirty; Save and SaveIfChanged write the whole table.
 * UseFolder points the store elsewhere and drops what was in memory, so changes worth keeping must
 * be saved before it.
 */
#include "engine/io/player_prefs.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/date_time.h"
#include "engine/data/json.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/log/log.h"

namespace engine {

namespace {

constexpr const char* kFormat = "zundapaint-prefs";
constexpr int kVersion = 1;

using Value = std::variant<int, float, std::string>;

// The mutex guards every field. It is not recursive, so code running under it must not log or call
// back into PlayerPrefs.
struct PrefsState {
    std::mutex mutex;
    // Read without the lock to decide whether the folder must be found before locking.
    std::atomic<bool> loaded{false};
    // Set when the table may differ from the file, and cleared by a load, a successful save or
    // UseFolder.
    bool dirty = false;
    std::filesystem::path folder;  // empty: the persistent data folder
    std::map<std::string, Value, std::less<>> values;
    // Counts attempts to write, failed ones included, since the last UseFolder.
    std::int64_t saveCount = 0;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

// The file, in the folder set for the store or else in `defaultFolder` (the persistent data folder,
// found before the lock was taken); without one, the folder is named without being made.
std::filesystem::path FileIn(const PrefsState& s, const std::filesystem::path& defaultFolder = {}) {
    if (!s.folder.empty()) return s.folder / PlayerPrefs::kFileName;
    if (!defaultFolder.empty()) return defaultFolder / PlayerPrefs::kFileName;
    // Reached by FilePath, which passes no default, and when the store's folder is cleared between
    // the lookup and the lock. This variant of the path call neither makes folders nor logs, so it
    // can run under the lock.
    return std::filesystem::path(Paths::PersistentDataFolder()) / PlayerPrefs::kFileName;
}

// Why a stored float value is refused, or empty when `out` holds it.
std::string FloatFromJson(const nlohmann::json& j, float& out) {
    if (const std::string* number = OutOfRangeNumber(j)) return "the number " + *number + " is out of range";
    if (j.is_number()) {
        const double d = j.get<double>();
        const auto f = static_cast<float>(d);
        // Both tests are needed: 1e39 is a finite double but lies beyond the largest float, about
        // 3.4e38.
        if (!std::isfinite(d) || !std::isfinite(f)) return "the number " + j.dump() + " is out of the range of a float";
        out = f;
        return {};
    }
    // These texts are refused like any other; the branch only gives a clearer reason.
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN" || s == "Infinity" || s == "-Infinity") return "\"" + s + "\" is not a finite number";
    }
    return "not a number";
}

// Moves a corrupt file aside so that the next save does not overwrite what may still be rescued.
void MoveAside(const std::filesystem::path& file, std::vector<std::string>& errors) {
    const std::string stamp = DateTime::Now().ToString("yyyyMMdd-HHmmss");
    std::filesystem::path target = file;
    target += ".corrupt-" + stamp;
    std::error_code ec;
    // Files set aside within the same second share a stamp, so "-1", "-2" and so on are tried up
    // to "-999".
    for (int i = 1; std::filesystem::exists(target, ec) && i < 1000; ++i) {
        target = file;
        target += ".corrupt-" + stamp + "-" + std::to_string(i);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        errors.push_back("Preferences: cannot move the corrupt file '" + file.string() + "' aside: " + ec.message());
    } else {
        errors.push_back("Preferences: the corrupt file was kept as '" + target.string() + "'");
    }
}

// Loads the file into the state (lock held). Errors are collected to be logged after unlocking.
void LoadLocked(PrefsState& s, const std::filesystem::path& defaultFolder, std::vector<std::string>& errors) {
    if (s.loaded) return;
    // Set before reading, so a missing, refused or corrupt file counts as loaded with an empty
    // table and is not read again on each call.
    s.loaded = true;
    s.values.clear();
    s.dirty = false;
    const auto file = FileIn(s, defaultFolder);
    // Saves of killed processes leave their temporary files; none of this store is being written now.
    RemoveStaleTemporaries(file, &errors);
    // A FIFO, device or folder at the file's place is refused before it is opened (it could block).
    std::string readError;
    FileReadStatus status = FileReadStatus::Missing;
    // Passing readError makes the reader hand back its message instead of logging it, which must
    // not happen under the lock.
    auto text = ReadRegularFile(file, std::numeric_limits<std::uintmax_t>::max(), &status, &readError);
    if (!text) {
        // A missing file is the normal first run and stays silent.
        if (status == FileReadStatus::Refused)
            errors.push_back("Preferences: " + readError + "; starting with default preferences");
        return;
    }

    nlohmann::json root;
    std::string problem;
    JsonReadResult parseResult;
    if (auto parsed = JsonUtility::Parse(*text, file.string(), &parseResult, false)) {
        root = std::move(*parsed);
    } else {
        problem = parseResult.errors.empty() ? "it cannot be parsed" : parseResult.errors.front();
    }
    if (problem.empty()) {
        // The object test comes first because the key lookups below it need an object. A file
        // without "format" is accepted; a different one is taken for someone else's file and moved
        // aside.
        if (!root.is_object())
            problem = "the top level is not an object";
        else if (!root.contains("entries") || !root["entries"].is_object())
            problem = "it has no \"entries\" object";
        else if (root.contains("format") && root["format"] != kFormat)
            problem = "it is not a preferences file";
    }
    if (!problem.empty()) {
        errors.push_back("Preferences file '" + file.string() + "' is corrupt (" + problem +
                         "); starting with default preferences");
        MoveAside(file, errors);
        return;
    }

    // A bad entry is dropped alone and the rest still load. Skipping does not mark the table
    // dirty, so the entry stays in the file until the next write, which contains only the table.
    for (auto it = root["entries"].begin(); it != root["entries"].end(); ++it) {
        const auto& e = it.value();
        auto bad = [&](const std::string& why) {
            errors.push_back("Preferences file '" + file.string() + "': entry '" + it.key() + "' skipped: " + why);
        };
        if (!e.is_object() || !e.contains("type") || !e["type"].is_string() || !e.contains("value")) {
            bad("expected {\"type\": ..., \"value\": ...}");
            continue;
        }
        const auto& type = e["type"].get_ref<const std::string&>();
        const auto& v = e["value"];
        if (type == "int") {
            if (const std::string* number = OutOfRangeNumber(v)) {
                bad("the number " + *number + " is out of range");
                continue;
            }
            // The unsigned test must precede the signed reads: 18446744073709551615 read as a
            // signed 64-bit value would turn into -1 and pass both range checks.
            if (!v.is_number_integer() ||
                (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<int>::max()) ||
                v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                v.get<std::int64_t>() > std::numeric_limits<int>::max()) {
                bad("not a 32-bit integer");
                continue;
            }
            s.values[it.key()] = static_cast<int>(v.get<std::int64_t>());
        } else if (type == "float") {
            float f = 0;
            if (std::string why = FloatFromJson(v, f); !why.empty()) {
                bad(why);
                continue;
            }
            s.values[it.key()] = f;
        } else if (type == "string") {
            if (!v.is_string()) {
                bad("not a text");
                continue;
            }
            s.values[it.key()] = v.get<std::string>();
        } else {
            bad("unknown type \"" + type + "\"");
        }
    }
}

void LogAll(const std::vector<std::string>& errors) {
    for (const auto& e : errors) Debug::LogError(e);
}

// Finds the persistent data folder when the store uses it and `needed` (finding it may make it and log,
// so it is done before the lock is taken).
std::filesystem::path DefaultFolderBeforeLock(PrefsState& s, bool needed) {
    if (!needed) return {};
    {
        std::lock_guard lock(s.mutex);
        // A store with its own folder must not cause the default one to be made.
        if (!s.folder.empty()) return {};
    }
    return Paths::PersistentDataPath();
}

// Runs `f` on the loaded state under the lock; every error met is logged after unlocking, so a log
// listener may use the preferences. `f` may add errors of its own.
template <class F>
auto WithState(F&& f, bool writes = false) {
    std::vector<std::string> errors;
    auto& s = State();
    // Reads and setters on a loaded table need no folder, so they skip the lookup. A save needs it
    // even then, because the file is about to be written. The flag may be stale by the time the
    // lock is held; LoadLocked tests it again.
    const std::filesystem::path defaultFolder = DefaultFolderBeforeLock(s, writes || !s.loaded.load());
    // A void result cannot be stored in a variable, hence two branches with the same steps.
    if constexpr (std::is_void_v<decltype(f(s, defaultFolder, errors))>) {
        {
            std::lock_guard lock(s.mutex);
            LoadLocked(s, defaultFolder, errors);
            f(s, defaultFolder, errors);
        }
        LogAll(errors);
    } else {
        // Declared outside the lock's scope so that it outlives the lock while errors are logged.
        // The step's result type must therefore be default-constructible and assignable.
        decltype(f(s, defaultFolder, errors)) result;
        {
            std::lock_guard lock(s.mutex);
            LoadLocked(s, defaultFolder, errors);
            result = f(s, defaultFolder, errors);
        }
        LogAll(errors);
        return result;
    }
}

template <class T>
T GetTyped(const std::string& key, T defaultValue) {
    return WithState([&](PrefsState& s, const std::filesystem::path&, std::vector<std::string>&) -> T {
        auto it = s.values.find(key);
        if (it == s.values.end()) return defaultValue;
        // There is no conversion between types: a key stored as the int 3 and asked for as a float
        // gives the default.
        if (auto p = std::get_if<T>(&it->second)) return *p;
        return defaultValue;
    });
}

template <class T>
void SetTyped(const std::string& key, T value) {
    // WithState loads the file before this runs, so the new value joins the stored ones; otherwise
    // the next save would lose them. The value replaces an old one of any type, and the table
    // becomes dirty even if the value is the same.
    WithState([&](PrefsState& s, const std::filesystem::path&, std::vector<std::string>&) {
        s.values[key] = std::move(value);
        s.dirty = true;
    });
}

}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) { SetTyped<int>(key, value); }
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return GetTyped<int>(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    // JSON has no form for NaN or infinity, and loading refuses them, so they are stopped here and
    // the old value stays.
    if (!std::isfinite(value)) {
        Debug::LogError("Preferences: the float '" + key + "' is not set: " + std::to_string(value) +
                        " is not a finite number");
        return;
    }
    SetTyped<float>(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return GetTyped<float>(key, defaultValue); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { SetTyped<std::string>(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetTyped<std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return WithState([&](PrefsState& s, const std::filesystem::path&, std::vector<std::string>&) {
        // True for a value of any type, so a typed getter can still return its default for this
        // key.
        return s.values.find(key) != s.values.end();
    });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    WithState([&](PrefsState& s, const std::filesystem::path&, std::vector<std::string>&) {
        // Deleting an unknown key changes nothing and causes no later write.
        if (s.values.erase(key) > 0) s.dirty = true;
    });
}

void PlayerPrefs::DeleteAll() {
    WithState([&](PrefsState& s, const std::filesystem::path&, std::vector<std::string>&) {
        // Tested before clearing, since afterwards the table is empty either way.
        if (!s.values.empty()) s.dirty = true;
        s.values.clear();
    });
}

namespace {

// Writes the table (lock held); a failure's text goes to `errors`.
bool SaveLocked(PrefsState& s, const std::filesystem::path& defaultFolder, std::vector<std::string>& errors) {
    ++s.saveCount;
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : s.values) {
        nlohmann::json e;
        if (auto i = std::get_if<int>(&value)) {
            e["type"] = "int";
            e["value"] = *i;
        } else if (auto f = std::get_if<float>(&value)) {
            e["type"] = "float";
            e["value"] = static_cast<double>(*f);  // always finite: others are refused when set or loaded
        } else {
            e["type"] = "string";
            e["value"] = std::get<std::string>(value);
        }
        entries[key] = std::move(e);
    }
    nlohmann::json root = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(entries)}};
    std::string error;
    // The write goes through a temporary file and a rename, so a failure while writing leaves the
    // previous preferences intact.
    const bool ok = WriteFileAtomic(FileIn(s, defaultFolder), JsonUtility::Dump(root, 1) + "\n", &error);
    // After a failure the table stays dirty, so a later SaveIfChanged tries again.
    if (ok)
        s.dirty = false;
    else
        errors.push_back(error);
    return ok;
}

}  // namespace

// Writes even when nothing changed, which also creates the file on a first run. A first call loads
// the existing file before writing, so its entries are kept.
bool PlayerPrefs::Save() {
    return WithState([&](PrefsState& s, const std::filesystem::path& defaultFolder,
                         std::vector<std::string>& errors) { return SaveLocked(s, defaultFolder, errors); },
                     true);
}

bool PlayerPrefs::SaveIfChanged() {
    // With nothing to save the result is true and the file is not touched; false means a write
    // failed.
    return WithState([&](PrefsState& s, const std::filesystem::path& defaultFolder,
                         std::vector<std::string>& errors) { return !s.dirty || SaveLocked(s, defaultFolder, errors); },
                     true);
}

// Like the accessors below, this takes the lock directly instead of using WithState, so asking
// does not load the file.
std::int64_t PlayerPrefs::SaveCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.saveCount;
}

bool PlayerPrefs::HasUnsavedChanges() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.dirty;
}

std::filesystem::path PlayerPrefs::FilePath() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return FileIn(s);
}

std::filesystem::path PlayerPrefs::Folder() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Empty while the store uses the persistent data folder. Passing this value back to UseFolder
    // restores the setting, which is how a world's temporary override is undone.
    return s.folder;
}

void PlayerPrefs::UseFolder(const std::filesystem::path& folder) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        // Only resets the state; the next access through WithState loads from the new folder.
        // Pending changes are discarded even when the folder is the same as before.
        s.loaded = false;
        s.dirty = false;
        s.values.clear();
        s.folder = folder;
        s.saveCount = 0;
    }
    // Done after unlocking, because a failure here is logged and a log listener may read
    // preferences.
    if (!folder.empty()) EnsureDirectory(folder);
}

}  // namespace engine
