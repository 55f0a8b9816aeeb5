/*
 * Turns resource paths such as "ui/menu" into files below one content folder, and reads or lists
 * them. A lookup checks the form of the path, then tries it with each ending and confines every
 * candidate after its links are resolved. Loading and existence tests share that lookup, while a
 * listing confines each entry it walks. The current root is process-wide state behind a mutex,
 * which world events set and put back. Refusals are logged, but a file that is merely missing
 * gives an empty result without a message.
 */
#include "engine/io/resources.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/io/content_file.h"
#include "engine/log/log.h"

namespace engine {

namespace {

struct ResourceState {
    std::mutex mutex;
    std::filesystem::path root;  // empty: default
};

ResourceState& State() {
    static ResourceState s;
    return s;
}

// A variable that is set but empty counts as unset. The environment is read on each call, not
// cached.
std::filesystem::path DefaultRoot() {
    if (const char* env = std::getenv("ZP_CONTENT_DIR"); env != nullptr && env[0] != '\0') return env;
#ifdef ZP_DEFAULT_CONTENT_DIR
    return ZP_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

// Accepts an ending with or without its dot: "json" and ".json" both give ".json". The empty
// ending stays empty and stands for the bare path.
std::string Ending(const std::string& ext) {
    if (ext.empty() || ext[0] == '.') return ext;
    return "." + ext;
}

// The canonical content folder, or empty when it does not exist.
std::filesystem::path CanonicalRoot() {
    std::error_code ec;
    auto canon = std::filesystem::canonical(Resources::ContentRoot(), ec);
    if (ec) return {};
    return canon;
}

// Compares whole components, not characters: with root /data/content, /data/content/a.png passes
// and /data/content2/a.png fails. The root itself passes, which listing the empty folder path
// relies on. Both paths must be canonical, since a link or '..' left in them would compare as an
// ordinary name.
bool IsUnder(const std::filesystem::path& canonical, const std::filesystem::path& root) {
    auto r = root.begin();
    auto c = canonical.begin();
    for (; r != root.end(); ++r, ++c) {
        if (c == canonical.end() || *r != *c) return false;
    }
    return true;
}

// Checks the form and logs a refusal. Empty folder paths are allowed where `allowEmpty`.
bool CheckPath(std::string_view path, bool allowEmpty, const char* what) {
    if (path.empty() && allowEmpty) return true;
    if (Resources::IsValidPath(path)) return true;
    Debug::LogError(std::string("Resources: refused ") + what + " path '" + std::string(path) +
                    "': resource paths are relative to the content folder, with no '..', '.', empty parts, "
                    "backslashes or absolute forms");
    return false;
}

// Files already reported in this run: a file refused once is not reported again each time it is
// looked up (a scene asks for the same file many times).
struct Reported {
    std::mutex mutex;
    std::set<std::string> files;
};
Reported& ReportedFiles() {
    static Reported r;
    return r;
}
// Registered during static initialisation; the returned value is not used. Emptying the set lets a
// file that is still bad be reported again for the new world.
[[maybe_unused]] const int kResetReported = World::WorldCreated().Add("engine.Resources.reported", [] {
    std::lock_guard lock(ReportedFiles().mutex);
    ReportedFiles().files.clear();
});

// The key is the file alone, so a second refusal of the same file is dropped even when its message
// differs.
void RefuseOnce(const std::filesystem::path& file, const std::string& message) {
    {
        // The lock ends before LogError: listeners run inside that call, and one that looks up a
        // resource could come back here, where this non-recursive mutex would deadlock.
        std::lock_guard lock(ReportedFiles().mutex);
        if (!ReportedFiles().files.insert(file.string()).second) return;
    }
    Debug::LogError(message);
}

// A file standing where a folder is expected, as in a.txt/b, also counts as plain absence.
bool IsNoSuchFile(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// The canonical location of a candidate file if it is a regular file inside the root; logs escapes and
// files that cannot be reached (a loop of links, no permission).
std::optional<std::filesystem::path> Confined(const std::filesystem::path& candidate, const std::filesystem::path& root,
                                              std::string_view resourcePath) {
    std::error_code ec;
    // False means either absence or a failed query, and only `ec` tells them apart. The error from
    // canonical() covers a file that disappears between the two calls.
    const bool there = std::filesystem::exists(candidate, ec);
    std::filesystem::path canon;
    if (there) canon = std::filesystem::canonical(candidate, ec);
    if (ec && !IsNoSuchFile(ec)) {
        RefuseOnce(candidate, "Resources: refused '" + std::string(resourcePath) + "': '" + candidate.string() +
                                  "' cannot be reached: " + ec.message());
        return std::nullopt;
    }
    if (!there || ec) return std::nullopt;
    // Tests the resolved path, so a link to another place inside the content folder passes.
    if (!IsUnder(canon, root)) {
        RefuseOnce(candidate, "Resources: refused '" + std::string(resourcePath) + "': '" + candidate.string() +
                                  "' leads outside the content folder");
        return std::nullopt;
    }
    return canon;
}

}  // namespace

const std::vector<std::string>& Resources::TextExtensions() {
    static const std::vector<std::string> v{".json", ".txt", ".xml", ".bytes"};
    return v;
}

const std::vector<std::string>& Resources::ImageExtensions() {
    static const std::vector<std::string> v{".png", ".jpg", ".jpeg"};
    return v;
}

std::filesystem::path Resources::ContentRoot() {
    std::lock_guard lock(State().mutex);
    if (!State().root.empty()) return State().root;
    return DefaultRoot();
}

// An empty path brings back the default root. The folder is not checked here; if it does not
// exist, lookups simply find nothing.
void Resources::SetContentRoot(const std::filesystem::path& root) {
    std::lock_guard lock(State().mutex);
    State().root = root;
}

void Resources::ResetForTests() { SetContentRoot({}); }

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty()) return false;
    if (path.front() == '/' || path.back() == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // drive-letter form
    std::size_t start = 0;
    while (start <= path.size()) {
        // For "ui/a" the first part ends at 2 and start becomes 3; find() then returns npos, which
        // min() turns into 4, giving "a". start becomes 5, past the size, and the loop ends. In
        // "ui//a" the second part is empty, so the path is refused.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        // A backslash is a separator on some platforms and would slip past the split above; a zero
        // byte would cut the name short in system calls.
        for (char c : part)
            if (c == '\\' || c == '\0') return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions) {
    if (!CheckPath(path, false, "resource")) return std::nullopt;
    const auto root = CanonicalRoot();
    if (root.empty()) return std::nullopt;
    const std::filesystem::path base = root / std::filesystem::path(std::string(path));
    std::vector<std::string> endings;
    for (const auto& e : extensions) endings.push_back(Ending(e));
    if (endings.empty()) endings.push_back("");
    // Order matters: the first ending with a regular file wins, so {".png", ".jpg"} prefers a.png
    // when both exist.
    for (const auto& ending : endings) {
        std::filesystem::path candidate = base;
        // Appends plain text and keeps dots in the name: "ui/v1.2" with ".png" becomes
        // ui/v1.2.png, where replace_extension would give ui/v1.png.
        candidate += ending;
        auto found = Confined(candidate, root, path);
        if (!found) continue;
        std::error_code ec;
        const auto type = std::filesystem::status(*found, ec).type();
        if (type == std::filesystem::file_type::regular) return found;
        // A FIFO, socket or device could block a reader for ever; a folder named like a file (with its
        // ending) is a mistake too. A folder at the bare path may be what the caller asks about.
        if (!ec && (type != std::filesystem::file_type::directory || !ending.empty())) {
            RefuseOnce(*found, "Resources: refused '" + std::string(path) + "': '" + found->string() +
                                   "' is not a regular file");
        }
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path, const std::vector<std::string>& extensions) {
    return Resolve(path, extensions).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view path, const std::vector<std::string>& extensions) {
    auto file = Resolve(path, extensions);
    if (!file) return std::nullopt;
    // The reader gets the canonical path that was checked, not the one the caller passed.
    return ReadRegularFile(*file, kMaxContentFileBytes);
}

std::optional<Bytes> Resources::LoadBytes(std::string_view path, const std::vector<std::string>& extensions) {
    auto file = Resolve(path, extensions);
    if (!file) return std::nullopt;
    return ReadRegularFileBytes(*file, kMaxContentFileBytes);
}

std::vector<std::string> Resources::ListFolder(std::string_view folder, const std::vector<std::string>& extensions,
                                               bool recursive) {
    if (!CheckPath(folder, true, "folder")) return {};
    const auto root = CanonicalRoot();
    if (root.empty()) return {};
    const std::filesystem::path dir = folder.empty() ? root : root / std::filesystem::path(std::string(folder));
    auto canonDir = Confined(dir, root, folder);
    std::error_code ec;
    if (!canonDir || !std::filesystem::is_directory(*canonDir, ec)) return {};

    std::set<std::string> endings;
    // With no endings every regular file is wanted; an empty ending selects files that have no
    // extension.
    for (const auto& e : extensions) endings.insert(Ending(e));
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";

    std::set<std::string> out;
    // Holds canonical folders, so a link back to a parent ends the recursion instead of looping.
    std::set<std::filesystem::path> visited;
    // Walks one folder; sub-folders are walked through their resource path, so every step is confined.
    auto walk = [&](auto&& self, const std::filesystem::path& canonicalFolder, const std::string& resPrefix) -> void {
        if (!visited.insert(canonicalFolder).second) return;  // a linked folder seen before
        std::error_code iterEc;
        // The error_code forms make an unreadable folder end its own walk without throwing; what
        // other folders gave is kept.
        for (std::filesystem::directory_iterator it(canonicalFolder, iterEc), end; !iterEc && it != end;
             it.increment(iterEc)) {
            const std::string name = it->path().filename().string();
            // Applies to folders too, so nothing below a dot folder is listed.
            if (name.empty() || name[0] == '.') continue;
            auto canon = Confined(it->path(), root, resPrefix + name);
            if (!canon) continue;
            std::error_code typeEc;
            if (std::filesystem::is_directory(*canon, typeEc)) {
                if (recursive) {
                    self(self, *canon, resPrefix + name + "/");
                } else if (!endings.empty() && endings.count(it->path().extension().string()) != 0) {
                    RefuseOnce(*canon, "Resources: skipped '" + resPrefix + name + "' in the listing of '" +
                                           std::string(folder) + "': '" + it->path().string() + "' is a folder");
                }
                continue;
            }
            // Taken from the entry's own name, not from a link's target: a.png linked to data.bin
            // still counts as ".png".
            const std::string ext = it->path().extension().string();
            if (!endings.empty() && endings.count(ext) == 0) continue;
            if (!std::filesystem::is_regular_file(*canon, typeEc)) {
                // Named like a file the listing wants, but a FIFO, socket or device: said once, as at a
                // named path.
                RefuseOnce(*canon, "Resources: skipped '" + resPrefix + name + "' in the listing of '" +
                                       std::string(folder) + "': '" + it->path().string() + "' is not a regular file");
                continue;
            }
            const std::string stem = ext.empty() ? name : name.substr(0, name.size() - ext.size());
            if (stem.empty()) continue;
            out.insert(resPrefix + stem);
        }
    };
    walk(walk, *canonDir, prefix);
    return {out.begin(), out.end()};
}

namespace {

// A world makes its content folder the content root while it lives (one without a folder keeps the
// current root); afterwards the previous root is back.
std::vector<std::pair<const World*, std::filesystem::path>>& SavedRoots() {
    static std::vector<std::pair<const World*, std::filesystem::path>> saved;
    return saved;
}

[[maybe_unused]] const int kConfigure = World::WorldConfiguring().Add("engine.Resources", [] {
    const World* w = World::Current();
    if (w == nullptr) return;
    // Must come before SetContentRoot, or the world's own folder would be saved as the previous
    // one. It is saved even when the world has no folder, so that kRestore finds its entry.
    SavedRoots().emplace_back(w, Resources::ContentRoot());
    if (!w->config().contentDir.empty()) Resources::SetContentRoot(w->config().contentDir);
});

[[maybe_unused]] const int kRestore = World::WorldDestroyed().Add("engine.Resources", [] {
    const World* w = World::Current();
    auto& saved = SavedRoots();
    // Searches from the newest entry back. A null current world matches nothing, since null is
    // never stored.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->first != w) continue;
        Resources::SetContentRoot(it->second);
        // base() points one past the reverse iterator's element, so next(it).base() is the element
        // itself: for the last of 3 entries, index 2 instead of 3. The erase invalidates `it`,
        // hence the return straight after.
        saved.erase(std::next(it).base());
        return;
    }
});

}  // namespace

}  // namespace engine
