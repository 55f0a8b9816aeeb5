/*
 * Keeps one process-wide table of text settings and turns an entry into an int, a bool or a string
 * when it is asked for. SetValues replaces the whole table without telling listeners;
 * NotifyUpdated raises the event as a separate step, so values must be set first for handlers to
 * read the new ones. Creating a world empties both the table and the event.
 */
#include "engine/app/remote_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>
#include <utility>

#include "engine/core/world.h"

namespace engine {

namespace {

struct RemoteState {
    std::map<std::string, std::string> values;
    Event<> updated;
};

RemoteState& State() {
    static RemoteState state;
    return state;
}

// Points into the live map, so the result holds only until SetValues or a reset; the getters use
// it at once.
const std::string* Find(const std::string& key) {
    const auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

// Each world is one run of the app: the service starts empty.
[[maybe_unused]] const int kResetPerRun =
    World::WorldCreated().Add("engine.RemoteSettings", [] { RemoteSettings::ResetForNewWorld(); });

}  // namespace

int RemoteSettings::GetInt(const std::string& key, int defaultValue) {
    const std::string* text = Find(key);
    if (text == nullptr) return defaultValue;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [p, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be a number that fits: "12" gives 12, while "12px", " 12", "" and
    // "99999999999" give the default.
    return ec == std::errc() && p == end ? value : defaultValue;
}

bool RemoteSettings::GetBool(const std::string& key, bool defaultValue) {
    const std::string* text = Find(key);
    if (text == nullptr) return defaultValue;
    // Lowercased in a copy, as the stored text must stay as it came for GetString.
    std::string lower = *text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    return defaultValue;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* text = Find(key);
    return text == nullptr ? defaultValue : *text;
}

bool RemoteSettings::HasKey(const std::string& key) { return Find(key) != nullptr; }

void RemoteSettings::SetValues(std::map<std::string, std::string> values) { State().values = std::move(values); }

void RemoteSettings::NotifyUpdated() { State().updated(); }

Event<>& RemoteSettings::Updated() { return State().updated; }

void RemoteSettings::ResetForNewWorld() {
    State().values.clear();
    State().updated.Clear();
}

}  // namespace engine
