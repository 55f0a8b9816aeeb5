#include "engine/io/paths.h"

#include <cstdlib>
#include <mutex>

#include "engine/io/file.h"

namespace engine {

namespace {

constexpr const char* kAppFolder = "zundapaint";

struct PathState {
    std::mutex mutex;
    std::filesystem::path persistent;
    std::filesystem::path cache;
};

PathState& State() {
    static PathState s;
    return s;
}

std::filesystem::path FromEnv(const char* xdgVar, const char* homeSuffix) {
    if (const char* xdg = std::getenv(xdgVar); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / kAppFolder;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / homeSuffix / kAppFolder;
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / kAppFolder / homeSuffix;
}

std::string Ready(std::filesystem::path p) {
    EnsureDirectory(p);
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string Paths::PersistentDataPath() {
    std::filesystem::path p;
    {
        std::lock_guard lock(State().mutex);
        p = State().persistent;
    }
    if (p.empty()) p = FromEnv("XDG_DATA_HOME", ".local/share");
    return Ready(p);
}

std::string Paths::TemporaryCachePath() {
    std::filesystem::path p;
    {
        std::lock_guard lock(State().mutex);
        p = State().cache;
    }
    if (p.empty()) p = FromEnv("XDG_CACHE_HOME", ".cache");
    return Ready(p);
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    State().persistent = path;
}

void Paths::SetTemporaryCachePath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    State().cache = path;
}

void Paths::ResetForTests() {
    std::lock_guard lock(State().mutex);
    State().persistent.clear();
    State().cache.clear();
}

}  // namespace engine
