/*
 * Picks the data and cache folders of a run, creates them and checks that they can be written.
 * PrepareDataFolders tries an explicit folder, then the environment, then a private temporary
 * folder, and whichever it picks goes through the same final check. Errors travel back as optional
 * text, where an empty optional means success.
 */
#include "app/data_folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "zundapaint";

// An empty variable is refused by the same test as a relative one, since its first character is
// the terminating null.
std::optional<fs::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

std::optional<fs::path> UsableHome() {
    auto home = AbsoluteEnv("HOME");
    std::error_code ec;
    if (!home || !fs::is_directory(*home, ec)) return std::nullopt;
    return home;
}

// Creates the folder (and its parents) and checks that it can be written.
std::optional<std::string> Ready(const fs::path& folder) {
    // The error code keeps create_directories from throwing. The folder test after it decides, so
    // a folder that already exists passes.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        const std::string why = ec ? ec.message() : std::string("something else is in the way");
        return "the data folder " + folder.string() + " cannot be created: " + why;
    }
    // Adding entries to a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "the data folder " + folder.string() + " cannot be written: " + std::strerror(errno);
    }
    return std::nullopt;
}

// Whether `folder` is a real folder (not a link) of this user that nobody else may enter.
bool IsOwnPrivateFolder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    // Any group or other permission bit disqualifies the folder: 0750 & 077 leaves 050, so it is
    // refused, while 0700 leaves 0.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::optional<std::string> PrivateFolder(fs::path& out) {
    std::error_code ec;
    fs::path tmp = AbsoluteEnv("TMPDIR").value_or(fs::path("/tmp"));
    const std::string base = std::string(kAppFolder) + "-" + std::to_string(::getuid());
    const fs::path fixed = tmp / base;
    // mkdir both makes and claims the name in one step. An existing folder is reused only after
    // the ownership check, so user 1000 gets the same /tmp/zundapaint-1000 on the next run.
    if (::mkdir(fixed.c_str(), 0700) == 0 || (errno == EEXIST && IsOwnPrivateFolder(fixed))) {
        out = fixed;
        return std::nullopt;
    }
    // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
    // holds the real path.
    std::string pattern = (tmp / (base + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return "no private data folder can be made in " + tmp.string() + ": " + std::strerror(errno);
    }
    out = pattern;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PrepareDataFolders(const std::string& dataDir, DataFolders& out) {
    if (!dataDir.empty()) {
        // Made absolute now, so a later change of working directory cannot move the folders.
        const fs::path root = fs::absolute(fs::path(dataDir));
        out.data = root / "data";
        out.cache = root / "cache";
    } else {
        const auto home = UsableHome();
        const auto xdgData = AbsoluteEnv("XDG_DATA_HOME");
        const auto xdgCache = AbsoluteEnv("XDG_CACHE_HOME");
        // Both folders need a place. With XDG_DATA_HOME set but neither XDG_CACHE_HOME nor a home,
        // data and cache both go to the private folder.
        if ((xdgData || home) && (xdgCache || home)) {
            out.data = xdgData ? *xdgData / kAppFolder : *home / ".local/share" / kAppFolder;
            out.cache = xdgCache ? *xdgCache / kAppFolder : *home / ".cache" / kAppFolder;
        } else {
            fs::path own;
            if (auto error = PrivateFolder(own)) return error;
            out.data = own / "data";
            out.cache = own / "cache";
            out.notice = "no usable home folder (HOME is unset, empty, relative or missing); keeping the data in " +
                         own.string();
        }
    }
    if (auto error = Ready(out.data)) return error;
    if (auto error = Ready(out.cache)) return error;
    return std::nullopt;
}
