/*
 * Joins a root, optional platform and version folders, a lower-case language name and a postfix
 * into one path string. Path and the https tests take their root from GetRoot, while PathResource
 * takes its root from GetRootForResource, which shortens a local language's root instead of
 * dropping it. Both look up the settings asset on each call and cache nothing, so the same
 * PathInfo can give another path once the settings differ.
 */
#include "framework/settings/PathInfo.h"

#include <algorithm>
#include <functional>

#include "framework/core/Utils.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik {

namespace {
bool IsLocalLanguage(Languages::Language lang) {
    const auto& local = NuvikSettings::settings()->localized_local_storage;
    return std::find(local.begin(), local.end(), lang) != local.end();
}

bool StartsWithHttps(const std::optional<std::string>& root) {
    return root.has_value() && root->rfind("https://", 0) == 0;
}
}  // namespace

std::string PathInfo::LowerName(Languages::Language lang) {
    std::string name = engine::EnumNames<Languages::Language>::ToString(lang);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::optional<std::string> PathInfo::GetRoot(Languages::Language lang, bool allow_local_lang) const {
    // This test comes first, so a local language loses even an https root; Path then builds on its
    // local_root, and IsLocal returns true.
    if (allow_local_lang && IsLocalLanguage(lang)) return std::nullopt;
    if (prefix == main_project_folder) return NuvikSettings::settings()->global_bundle_storage_path;
    return prefix;
}

std::optional<std::string> PathInfo::GetRootForResource(Languages::Language lang, bool allow_local_lang,
                                                        bool force_local) const {
    std::string root;
    if (prefix == main_project_folder) {
        root = NuvikSettings::settings()->global_bundle_storage_path;
    } else if (prefix.empty()) {
        // Null is returned before the local-language test, so PathResource starts directly with
        // the language name.
        return std::nullopt;
    } else {
        root = prefix;
    }
    if (!force_local && (!allow_local_lang || !IsLocalLanguage(lang))) return root;
    // Keep the last two path components: a remote root ending in LanguageText/Text gives LanguageText/Text.
    const auto last = root.rfind('/');
    if (last != std::string::npos && last > 0) {
        const auto before = root.rfind('/', last - 1);
        if (before != std::string::npos) return root.substr(before + 1);
    }
    return root;
}

std::string PathInfo::PathResource(Languages::Language lang, bool allow_local_lang, bool force_local) const {
    std::string out = GetRootForResource(lang, allow_local_lang, force_local).value_or("");
    if (lang != Languages::Language::None) out += LowerName(lang);
    out += postfix;
    return out;
}

std::string PathInfo::Path(Languages::Language lang) const {
    return Path(lang, engine::Application::streamingAssetsPath(), GetPlatformFolderName(),
                NuvikSettings::settings()->global_assets_version_folder(), false, true);
}

std::string PathInfo::Path(Languages::Language lang, const std::string& platform, const std::string& version,
                           bool allow_editor_redirect) const {
    return Path(lang, engine::Application::streamingAssetsPath(), platform, version, allow_editor_redirect, true);
}

std::string PathInfo::Path(Languages::Language lang, const std::string& local_root, const std::string& platform,
                           const std::string& version, bool allow_editor_redirect, bool allow_local_lang) const {
    (void)allow_editor_redirect;
    // A null root and an empty one are treated alike from here on: both select the local_root
    // branch.
    const std::string root = GetRoot(lang, allow_local_lang).value_or("");
    std::string out;
    if (!root.empty()) {
        out += root;
        if (!platform.empty()) out += platform + separator;
        if (!version.empty()) out += version + separator;
    } else {
        if (!local_root.empty()) out += local_root + separator;
        if (!platform.empty()) out += platform + separator;
    }
    if (lang != Languages::Language::None) out += LowerName(lang);
    out += postfix;
    return out;
}

bool PathInfo::IsHttps(Languages::Language lang, bool allow_local_lang) const {
    return StartsWithHttps(GetRoot(lang, allow_local_lang));
}

bool PathInfo::IsLocal(Languages::Language lang, bool allow_local_lang) const {
    return !StartsWithHttps(GetRoot(lang, allow_local_lang));
}

// With the folder arguments empty no separator is added, and a "main" prefix appears as the
// storage path it resolves to.
std::string PathInfo::ToString() const { return Path(Languages::Language::None, "", "", "", false, true); }

bool PathInfo::Equals(const PathInfo* a, const PathInfo* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->Equals(*b);
}

std::size_t PathInfo::GetHashCode() const {
    const std::size_t h1 = std::hash<std::string>{}(prefix);
    const std::size_t h2 = std::hash<std::string>{}(postfix);
    // The shifts make the result depend on order, so swapping prefix and postfix normally gives
    // another hash.
    return h1 ^ (h2 + 0x9e3779b97f4a7c15ULL + (h1 << 6) + (h1 >> 2));
}

void PathInfo::ClearOtherCachedVersions(const std::string& bundle, const engine::Hash128& version) {
    const auto cut = bundle.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? bundle : bundle.substr(cut + 1);
    engine::Caching::ClearOtherCachedVersions(name, version);
}

std::string PathInfo::GetPlatformFolderName() { return GetPlatformFolderName(Utils::GetTargetPlatform()); }

std::string PathInfo::GetPlatformFolderName(engine::RuntimePlatform platform) {
    std::string name;
    switch (platform) {
        case engine::RuntimePlatform::OSXPlayer:
        case engine::RuntimePlatform::OSXEditor:
            name = osx_standalone_unified;
            break;
        case engine::RuntimePlatform::WindowsPlayer:
        case engine::RuntimePlatform::WindowsEditor:
            name = windows_standalone_unified;
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            name = ios_unified;
            break;
        case engine::RuntimePlatform::Android:
            name = android_unified;
            break;
        // Other platforms get a folder too, named after their enumerator, so the result is never
        // just the postfix.
        default:
            name = engine::EnumNames<engine::RuntimePlatform>::ToString(platform);
            break;
    }
    return name + postfix_bundles;
}

}  // namespace Nuvik
