#include "engine/io/paths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/io/file.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

namespace engine {

namespace {

constexpr const char* kAppFolder = "zundapaint";

struct PathState {
    std::mutex mutex;
    std::filesystem::path persistent;
    std::filesystem::path cache;
    // The private folder used without a usable home, once decided, and the temporary folder it is in.
    std::optional<std::filesystem::path> privateRoot;
    std::filesystem::path privateIn;
};

PathState& State() {
    static PathState s;
    return s;
}

bool Absolute(const char* value) { return value != nullptr && value[0] == '/'; }

std::filesystem::path TempRoot() {
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec || !tmp.is_absolute()) tmp = "/tmp";
    return tmp;
}

// The shared temporary folder is writable by every user: the private folder is only used when it is a
// real folder (no link) owned by this user and closed to everyone else.
bool IsPrivateFolder(const std::filesystem::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::filesystem::path PrivateRootName() {
    return TempRoot() / (std::string(kAppFolder) + "-" + std::to_string(::getuid()));
}

// Decides (once) and makes the private folder; returns it and the line to log (empty when nothing is
// to be said). Called with the state's lock held; the caller logs after unlocking.
std::filesystem::path MakePrivateRoot(PathState& s, std::string& notice) {
    if (s.privateRoot && s.privateIn == TempRoot()) return *s.privateRoot;
    std::filesystem::path root = PrivateRootName();
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) root.clear();
    if (!root.empty() && !IsPrivateFolder(root)) {
        // Taken by something else: a fresh folder of our own for this run.
        std::string pattern =
            (TempRoot() / (std::string(kAppFolder) + "-" + std::to_string(::getuid()) + "-XXXXXX")).string();
        root = ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    if (root.empty()) {
        notice = "No usable home folder (HOME is unset, empty or relative) and no private folder could be made in '" +
                 TempRoot().string() + "'; data cannot be kept";
        root = PrivateRootName();
    } else {
        notice = "No usable home folder (HOME is unset, empty or relative): data is kept in the private folder '" +
                 root.string() + "'";
    }
    s.privateRoot = root;
    s.privateIn = TempRoot();
    return root;
}

// The default folder; `create` makes the private folder when it is the one in use.
std::filesystem::path Default(PathState& s, const char* xdgVar, const char* homeSuffix, const char* privateName,
                              bool create, std::string& notice) {
    if (const char* xdg = std::getenv(xdgVar); Absolute(xdg)) return std::filesystem::path(xdg) / kAppFolder;
    if (const char* home = std::getenv("HOME"); Absolute(home))
        return std::filesystem::path(home) / homeSuffix / kAppFolder;
    const std::filesystem::path root =
        create ? MakePrivateRoot(s, notice)
               : (s.privateRoot && s.privateIn == TempRoot() ? *s.privateRoot : PrivateRootName());
    return root / privateName;
}

std::string Clean(const std::filesystem::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string Folder(std::filesystem::path PathState::*field, const char* xdgVar, const char* homeSuffix,
                   const char* privateName, bool create) {
    std::filesystem::path p;
    std::string notice;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        p = s.*field;
        if (p.empty()) p = Default(s, xdgVar, homeSuffix, privateName, create, notice);
    }
    if (!notice.empty()) Debug::LogWarning(notice);
    if (create) EnsureDirectory(p);
    return Clean(p);
}

}  // namespace

std::string Paths::PersistentDataPath() {
    return Folder(&PathState::persistent, "XDG_DATA_HOME", ".local/share", "data", true);
}

std::string Paths::TemporaryCachePath() { return Folder(&PathState::cache, "XDG_CACHE_HOME", ".cache", "cache", true); }

std::string Paths::PersistentDataFolder() {
    return Folder(&PathState::persistent, "XDG_DATA_HOME", ".local/share", "data", false);
}

std::string Paths::TemporaryCacheFolder() {
    return Folder(&PathState::cache, "XDG_CACHE_HOME", ".cache", "cache", false);
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    State().persistent = path;
}

void Paths::SetTemporaryCachePath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    State().cache = path;
}

std::filesystem::path Paths::PersistentDataOverride() {
    std::lock_guard lock(State().mutex);
    return State().persistent;
}

std::filesystem::path Paths::TemporaryCacheOverride() {
    std::lock_guard lock(State().mutex);
    return State().cache;
}

void Paths::ResetForTests() {
    std::lock_guard lock(State().mutex);
    State().persistent.clear();
    State().cache.clear();
    State().privateRoot.reset();
    State().privateIn.clear();
}

namespace {

// A world with its own data folders (the app's --data, every test world) points the paths and the
// preferences there while it lives, so it never touches the user's real folders; afterwards the
// previous folders are back.
struct SavedFolders {
    const World* world = nullptr;
    bool data = false;
    bool cache = false;
    std::filesystem::path previousData;
    std::filesystem::path previousPrefs;
    std::filesystem::path previousCache;
};

std::vector<SavedFolders>& Saved() {
    static std::vector<SavedFolders> saved;
    return saved;
}

[[maybe_unused]] const int kConfigure = World::WorldConfiguring().Add("engine.Paths", [] {
    const World* w = World::Current();
    if (w == nullptr) return;
    SavedFolders s;
    s.world = w;
    const WorldConfig& config = w->config();
    if (!config.persistentDataDir.empty()) {
        s.data = true;
        // The previous settings are kept as they were set, not resolved, which would create the
        // default folders.
        s.previousData = Paths::PersistentDataOverride();
        s.previousPrefs = PlayerPrefs::Folder();
        Paths::SetPersistentDataPath(config.persistentDataDir);
        PlayerPrefs::UseFolder(config.persistentDataDir);
    }
    if (!config.temporaryCacheDir.empty()) {
        s.cache = true;
        s.previousCache = Paths::TemporaryCacheOverride();
        Paths::SetTemporaryCachePath(config.temporaryCacheDir);
    }
    Saved().push_back(std::move(s));
});

[[maybe_unused]] const int kRestore = World::WorldDestroyed().Add("engine.Paths", [] {
    const World* w = World::Current();
    auto& saved = Saved();
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->world != w) continue;
        if (it->data) {
            Paths::SetPersistentDataPath(it->previousData);
            PlayerPrefs::UseFolder(it->previousPrefs);
        }
        if (it->cache) Paths::SetTemporaryCachePath(it->previousCache);
        saved.erase(std::next(it).base());
        return;
    }
});

}  // namespace

}  // namespace engine
