#include "engine/io/player_prefs.h"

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

struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    std::filesystem::path folder;  // empty: the persistent data folder
    std::map<std::string, Value, std::less<>> values;
    std::int64_t saveCount = 0;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

std::filesystem::path FileIn(const PrefsState& s) {
    std::filesystem::path folder = s.folder.empty() ? std::filesystem::path(Paths::PersistentDataPath()) : s.folder;
    return folder / PlayerPrefs::kFileName;
}

nlohmann::json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

bool FloatFromJson(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        out = static_cast<float>(j.get<double>());
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

// Moves a corrupt file aside so that the next save does not overwrite what may still be rescued.
void MoveAside(const std::filesystem::path& file, std::vector<std::string>& errors) {
    const std::string stamp = DateTime::Now().ToString("yyyyMMdd-HHmmss");
    std::filesystem::path target = file;
    target += ".corrupt-" + stamp;
    std::error_code ec;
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
void LoadLocked(PrefsState& s, std::vector<std::string>& errors) {
    if (s.loaded) return;
    s.loaded = true;
    s.values.clear();
    s.dirty = false;
    const auto file = FileIn(s);
    auto text = ReadFile(file);
    if (!text) return;

    nlohmann::json root;
    std::string problem;
    try {
        root = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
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
            if (!v.is_number_integer() || v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                v.get<std::int64_t>() > std::numeric_limits<int>::max()) {
                bad("not a 32-bit integer");
                continue;
            }
            s.values[it.key()] = static_cast<int>(v.get<std::int64_t>());
        } else if (type == "float") {
            float f = 0;
            if (!FloatFromJson(v, f)) {
                bad("not a number");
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

template <class F>
auto WithState(F&& f) {
    std::vector<std::string> errors;
    auto& s = State();
    if constexpr (std::is_void_v<decltype(f(s))>) {
        {
            std::lock_guard lock(s.mutex);
            LoadLocked(s, errors);
            f(s);
        }
        LogAll(errors);
    } else {
        decltype(f(s)) result;
        {
            std::lock_guard lock(s.mutex);
            LoadLocked(s, errors);
            result = f(s);
        }
        LogAll(errors);
        return result;
    }
}

template <class T>
T GetTyped(const std::string& key, T defaultValue) {
    return WithState([&](PrefsState& s) -> T {
        auto it = s.values.find(key);
        if (it == s.values.end()) return defaultValue;
        if (auto p = std::get_if<T>(&it->second)) return *p;
        return defaultValue;
    });
}

template <class T>
void SetTyped(const std::string& key, T value) {
    WithState([&](PrefsState& s) {
        s.values[key] = std::move(value);
        s.dirty = true;
    });
}

}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) { SetTyped<int>(key, value); }
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return GetTyped<int>(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { SetTyped<float>(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return GetTyped<float>(key, defaultValue); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { SetTyped<std::string>(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetTyped<std::string>(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return WithState([&](PrefsState& s) { return s.values.find(key) != s.values.end(); });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    WithState([&](PrefsState& s) {
        if (s.values.erase(key) > 0) s.dirty = true;
    });
}

void PlayerPrefs::DeleteAll() {
    WithState([&](PrefsState& s) {
        if (!s.values.empty()) s.dirty = true;
        s.values.clear();
    });
}

bool PlayerPrefs::Save() {
    return WithState([&](PrefsState& s) {
        ++s.saveCount;
        nlohmann::json entries = nlohmann::json::object();
        for (const auto& [key, value] : s.values) {
            nlohmann::json e;
            if (auto i = std::get_if<int>(&value)) {
                e["type"] = "int";
                e["value"] = *i;
            } else if (auto f = std::get_if<float>(&value)) {
                e["type"] = "float";
                e["value"] = FloatToJson(*f);
            } else {
                e["type"] = "string";
                e["value"] = std::get<std::string>(value);
            }
            entries[key] = std::move(e);
        }
        nlohmann::json root = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(entries)}};
        const bool ok = WriteFileAtomic(FileIn(s), JsonUtility::Dump(root, 1) + "\n");
        if (ok) s.dirty = false;
        return ok;
    });
}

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

void PlayerPrefs::UseFolder(const std::filesystem::path& folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
    s.folder = folder;
    s.saveCount = 0;
    if (!folder.empty()) EnsureDirectory(folder);
}

}  // namespace engine
