/*
 * Keeps versions of named downloads as folders below the cache root, one per version, at name/hash
 * with the hash as 32 hex digits. The folder names are the whole index: listing parses them back
 * with Hash128::Parse, and lookup, creation and removal rebuild them with ToString. Names pass
 * ValidName before they become part of a path.
 */
#include "engine/io/caching.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/io/paths.h"
#include "engine/log/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A name must be a single path component, since it is joined to the cache root. The explicit
// length 3 brings the NUL into the searched set; a plain literal would end before it.
bool ValidName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        Debug::LogError("Caching: refused download name '" + std::string(name) + "'");
        return false;
    }
    return true;
}
}  // namespace

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    Hash128 h;
    for (std::size_t i = 0; i < 16; ++i) {
        const int hi = HexValue(hex[2 * i]);
        const int lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The pair "a7" becomes 10 * 16 + 7 = 167. Both letter cases are read, but ToString writes
        // lower case.
        h.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return h;
}

std::string Hash128::ToString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string Caching::CacheRoot() { return (fs::path(Paths::TemporaryCachePath()) / "DownloadCache").string(); }

std::vector<Hash128> Caching::GetCachedVersions(std::string_view name) {
    std::vector<Hash128> out;
    if (!ValidName(name)) return out;
    std::error_code ec;
    const fs::path folder = fs::path(CacheRoot()) / std::string(name);
    // A download that was never cached has no folder: the iterator sets ec, the loop is skipped
    // and the list stays empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        if (auto h = Hash128::Parse(it->path().filename().string())) out.push_back(*h);
    }
    // Directory order is unspecified, so sorting makes the result repeatable. The order follows
    // the hash bytes and says nothing about age.
    std::sort(out.begin(), out.end(), [](const Hash128& a, const Hash128& b) { return a.bytes < b.bytes; });
    return out;
}

bool Caching::IsVersionCached(std::string_view name, const Hash128& version) {
    if (!ValidName(name)) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(CacheRoot()) / std::string(name) / version.ToString(), ec);
}

// Empty only for a refused name; when the folder cannot be made, the error is logged and the path
// is still returned.
std::string Caching::VersionFolder(std::string_view name, const Hash128& version) {
    if (!ValidName(name)) return {};
    const fs::path folder = fs::path(CacheRoot()) / std::string(name) / version.ToString();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Debug::LogError("Caching: cannot create " + folder.string() + ": " + ec.message());
    return folder.string();
}

bool Caching::ClearOtherCachedVersions(std::string_view name, const Hash128& version) {
    // One failed removal does not stop the others. With nothing to remove, which includes a
    // refused name, the result is true.
    bool all = true;
    for (const Hash128& h : GetCachedVersions(name)) {
        if (h == version) continue;
        const fs::path folder = fs::path(CacheRoot()) / std::string(name) / h.ToString();
        std::error_code ec;
        fs::remove_all(folder, ec);
        if (ec) {
            Debug::LogError("Caching: cannot remove " + folder.string() + ": " + ec.message());
            all = false;
        }
    }
    return all;
}

}  // namespace engine
