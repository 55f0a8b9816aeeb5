#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A 128-bit version hash, written as 32 lower-case hex digits.
struct Hash128 {
    std::array<std::uint8_t, 16> bytes{};

    /// Parses 32 hex digits (either case); null for anything else.
    static std::optional<Hash128> Parse(std::string_view hex);
    std::string ToString() const;
    bool operator==(const Hash128&) const = default;
};

/// The download cache of versioned downloads (asset bundles): one folder per cached version,
/// `<cache root>/<name>/<version hash>/`, under "DownloadCache" of the temporary cache folder.
/// Names are single file-name parts: a name with a path separator, "." or ".." is refused (logged).
/// @warning Main thread only.
class Caching {
public:
    /// The folder holding every cached download.
    static std::string CacheRoot();
    /// Versions cached for `name`, sorted.
    static std::vector<Hash128> GetCachedVersions(std::string_view name);
    /// Whether `version` of `name` is cached.
    static bool IsVersionCached(std::string_view name, const Hash128& version);
    /// Folder of a cached version (made on demand), or empty for a refused name.
    static std::string VersionFolder(std::string_view name, const Hash128& version);
    /// Drops every cached version of `name` except `version`; returns whether all of them went.
    static bool ClearOtherCachedVersions(std::string_view name, const Hash128& version);
};

}  // namespace engine
