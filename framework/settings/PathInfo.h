#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/application.h"
#include "engine/data/json.h"
#include "engine/io/caching.h"

#include "framework/settings/Languages.h"

namespace Nuvik {

/// A prefix and postfix from which the per-language paths of localized text files and downloadable
/// assets are built. `prefix` is a root: a resources path, a web address beginning "https://", empty,
/// or the marker "main" (meaning the settings' `global_bundle_storage_path`); `postfix` follows the
/// language.
///
/// Reads the loaded settings asset (`NuvikSettings::settings()`) where the root or the local
/// languages matter.
class PathInfo {
public:
    static constexpr const char* postfix_bundles = "Bundles";
    static constexpr const char* osx_standalone_unified = "StandaloneOSX";
    static constexpr const char* windows_standalone_unified = "StandaloneWindows";
    static constexpr const char* android_unified = "Android";
    static constexpr const char* ios_unified = "iOS";
    static constexpr const char* separator = "/";
    static constexpr const char* main_project_folder = "main";
    static constexpr std::uint32_t without_version_folder = 4294967295u;

    std::string prefix;
    std::string postfix;

    PathInfo() = default;
    /// Sets both fields.
    PathInfo(std::string prefix_, std::string postfix_) : prefix(std::move(prefix_)), postfix(std::move(postfix_)) {}
    /// `prefix` "" when `unique`, else "main".
    /// (Only a real bool selects this form, so two texts never turn into a postfix and a flag.)
    template <class B>
    requires std::same_as<B, bool> PathInfo(std::string postfix_, B unique)
        : prefix(unique ? "" : main_project_folder), postfix(std::move(postfix_)) {}

    /// `prefix` is not "main".
    bool IsUnique() const { return prefix != main_project_folder; }
    /// `prefix` "" when `unique`, else "main".
    void SetUnique(bool unique) { prefix = unique ? "" : main_project_folder; }

    /// Null when `allow_local_lang` and the language is one of the settings' `localized_local_storage`;
    /// else the settings' `global_bundle_storage_path` when `prefix` is "main"; else `prefix`.
    std::optional<std::string> GetRoot(Languages::Language lang, bool allow_local_lang) const;

    /// The root for a resources path: the settings' `global_bundle_storage_path` for "main", null for an
    /// empty prefix, else the prefix; when `force_local`, or the language is local
    /// (`allow_local_lang` and listed in `localized_local_storage`), cut to its last two path
    /// components ("https://host/LanguageText/Text" gives "LanguageText/Text").
    std::optional<std::string> GetRootForResource(Languages::Language lang, bool allow_local_lang,
                                                  bool force_local) const;

    /// `GetRootForResource(...)` (null as empty), the language's name in lower case unless None, then
    /// `postfix`. With the default settings, English gives "LanguageText/Textenglish".
    std::string PathResource(Languages::Language lang, bool allow_local_lang, bool force_local) const;

    /// `Path(lang, streaming assets folder, GetPlatformFolderName(), settings' global_assets_version_folder,
    /// false, true)`.
    std::string Path(Languages::Language lang) const;
    /// `Path(lang, streaming assets folder, platform, version, allow_editor_redirect, true)`.
    std::string Path(Languages::Language lang, const std::string& platform, const std::string& version,
                     bool allow_editor_redirect) const;
    /// The full path: a non-empty root, then platform + "/" and version + "/" when given; an empty root
    /// is replaced by `local_root` + "/" (when given) and platform + "/" (when given), without version;
    /// then the lower-case language name unless None, then `postfix`. `allow_editor_redirect` has no
    /// effect outside the editor.
    std::string Path(Languages::Language lang, const std::string& local_root, const std::string& platform,
                     const std::string& version, bool allow_editor_redirect, bool allow_local_lang) const;

    /// `GetRoot` is not null and begins with "https://".
    bool IsHttps(Languages::Language lang, bool allow_local_lang) const;
    /// `GetRoot` is null or does not begin with "https://".
    bool IsLocal(Languages::Language lang, bool allow_local_lang) const;

    /// The root (when not empty) followed by `postfix`.
    std::string ToString() const;

    /// Equal when both texts are equal.
    bool Equals(const PathInfo& other) const { return prefix == other.prefix && postfix == other.postfix; }
    /// Null-aware equality: two nulls are equal, a null and a non-null are not.
    static bool Equals(const PathInfo* a, const PathInfo* b);
    friend bool operator==(const PathInfo& a, const PathInfo& b) { return a.Equals(b); }
    friend bool operator!=(const PathInfo& a, const PathInfo& b) { return !a.Equals(b); }
    /// Equal PathInfos hash alike (a combination of both texts' hashes).
    std::size_t GetHashCode() const;

    /// `GetPlatformFolderName(running platform)`.
    static std::string GetPlatformFolderName();
    /// "StandaloneOSX" (macOS player and editor), "StandaloneWindows" (Windows player and editor), "iOS",
    /// "Android", or the platform's enumeration name; followed by "Bundles".
    static std::string GetPlatformFolderName(engine::RuntimePlatform platform);
    /// Asks the engine's download cache to drop every cached version of the bundle named by the
    /// file-name part of `bundle` (after the last '/' or '\\') except `version`.
    static void ClearOtherCachedVersions(const std::string& bundle, const engine::Hash128& version);

    void Fields(engine::JsonMapper& m) { m("prefix", prefix)("postfix", postfix); }

    /// The language's name in lower case ("english").
    static std::string LowerName(Languages::Language lang);
};

}  // namespace Nuvik

template <>
struct std::hash<Nuvik::PathInfo> {
    std::size_t operator()(const Nuvik::PathInfo& p) const noexcept { return p.GetHashCode(); }
};
