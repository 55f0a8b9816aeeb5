/*
 * Supplies the default settings, maps them to JSON keys, derives values from them and checks what
 * was loaded. The constructor fills in the defaults first, Fields lets a stored asset overwrite
 * them key by key, and CheckRanges then puts a default back wherever a number or list size is out
 * of bounds. The version methods turn one custom setting, with two special values, into a number
 * and a folder name.
 */
#include "framework/settings/NuvikSettingsData.h"

#include <cmath>
#include <sstream>

#include "engine/log/log.h"

#include "framework/core/ConstSettings.h"
#include "framework/core/Utils.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik {

// The constant group table is copied into a vector, so a loaded asset can change or extend the
// groups without touching the shared defaults.
NuvikSettingsData::NuvikSettingsData()
    : audio_groups(Audio::kDefaultAudioGroups.begin(), Audio::kDefaultAudioGroups.end()),
      available_languages{Languages::Language::English, Languages::Language::Russian} {}

std::string NuvikSettingsData::analytics_id() const {
    switch (Utils::GetTargetPlatform()) {
        case engine::RuntimePlatform::IPhonePlayer:
            return ios_analytics_id;
        case engine::RuntimePlatform::Android:
            return android_analytics_id;
        default:
            return "";
    }
}

// The no-folder marker is tested first and counts as version 1; 0 means the number from
// ConstSettings, and any other value is used as it is, so 7 gives 7.
std::uint32_t NuvikSettingsData::global_assets_version() const {
    if (custom_global_assets_version == PathInfo::without_version_folder) return 1;
    if (custom_global_assets_version == 0) return ConstSettings::GetVersionNumber();
    return custom_global_assets_version;
}

std::string NuvikSettingsData::global_assets_version_folder() const {
    if (custom_global_assets_version == PathInfo::without_version_folder) return "";
    return std::to_string(NuvikSettings::settings()->global_assets_version());
}

// The strings are the keys of the stored JSON. Renaming one means existing assets no longer fill
// that field, which then silently keeps its default.
void NuvikSettingsData::Fields(engine::JsonMapper& m) {
    m("click_btn_sound", click_btn_sound)("audio_controller_debug", audio_controller_debug)(
        "audio_standard_lang", audio_standard_lang)("audio_groups", audio_groups)(
        "android_analytics_id", android_analytics_id)("ios_analytics_id", ios_analytics_id)(
        "ads_target_group", ads_target_group)("scene_loader_debug", scene_loader_debug)(
        "transition_duration", transition_duration)("first_scene_name", first_scene_name)(
        "video_player_scene_name", video_player_scene_name)("transition_method", transition_method)(
        "available_languages", available_languages)("localized_local_storage", localized_local_storage)(
        "locale_text_format", locale_text_format)("localized_text_path", localized_text_path)(
        "asset_bundle_storage_enabled", asset_bundle_storage_enabled)("global_bundle_storage_path",
                                                                      global_bundle_storage_path)(
        "custom_global_assets_version", custom_global_assets_version)("asssetbundle_pathes", asssetbundle_pathes)(
        "popul_notify_style", popul_notify_style)("popul_notify_background_res", popul_notify_background_res)(
        "experimental_logic", experimental_logic)("portrait_orientation_only", portrait_orientation_only)(
        "static_awake_initialization", static_awake_initialization)("resized_capture_hotkey", resized_capture_hotkey)(
        "locking_capture_aspects", locking_capture_aspects)("encryption_key", encryption_key)(
        "store_page_host", store_page_host)("ads_settings_host", ads_settings_host)("ads_settings_salt",
                                                                                    ads_settings_salt);
}

namespace {

// Stream formatting keeps log messages short: 0.3 prints as "0.3", where std::to_string would give
// "0.300000".
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Both ends are accepted, so 0 is valid; negative values, NaN and infinities are not.
bool InRange(float v, float max) { return std::isfinite(v) && v >= 0.0f && v <= max; }

}  // namespace

// On first load this runs from NuvikSettings::Init before the asset is stored, so nothing here may
// call NuvikSettings::settings(), which would enter Init again. The fallbacks come from a freshly
// constructed object instead.
void NuvikSettingsData::CheckRanges(const std::string& source) {
    const NuvikSettingsData defaults;
    // Only logs; each caller assigns the fallback itself, and does so afterwards because the
    // message quotes the refused value.
    auto refuse = [&](const std::string& field, const std::string& what, const std::string& fallback) {
        engine::Debug::LogError(source + ": field '" + field + "' " + what + "; the default " + fallback + " is used");
    };
    if (!InRange(transition_duration, kMaxTransitionDuration)) {
        refuse("transition_duration",
               "holds " + Number(transition_duration) + " s, outside 0.." + Number(kMaxTransitionDuration) + " s",
               Number(defaults.transition_duration));
        transition_duration = defaults.transition_duration;
    }
    // The size is checked before the loop below, so an oversized list is replaced whole and its
    // entries are never examined or logged one by one.
    if (audio_groups.size() > kMaxAudioGroups) {
        refuse("audio_groups",
               "lists " + std::to_string(audio_groups.size()) + " groups, more than " + std::to_string(kMaxAudioGroups),
               "of " + std::to_string(defaults.audio_groups.size()) + " groups");
        audio_groups = defaults.audio_groups;
    }
    for (std::size_t i = 0; i < audio_groups.size(); ++i) {
        float& v = audio_groups[i].volume_multiplier;
        if (InRange(v, kMaxVolumeMultiplier)) continue;
        // A group with a default entry gets that entry's factor, for example 0.3 at index 2; a
        // group past the end of the defaults gets the plain struct default, 1.0.
        const float fallback = i < defaults.audio_groups.size() ? defaults.audio_groups[i].volume_multiplier
                                                                : Audio::AudioGroupSettings().volume_multiplier;
        refuse("audio_groups[" + std::to_string(i) + "].volume_multiplier",
               "holds " + Number(v) + ", outside 0.." + Number(kMaxVolumeMultiplier), Number(fallback));
        v = fallback;
    }
    // Only the length is checked: an empty list passes, and so do repeated entries. A list that is
    // too long is replaced as a whole, not cut short.
    auto languages = [&](const char* field, std::vector<Languages::Language>& list,
                         const std::vector<Languages::Language>& fallback) {
        if (list.size() <= kMaxLanguages) return;
        refuse(field, "lists " + std::to_string(list.size()) + " languages, more than " + std::to_string(kMaxLanguages),
               "list");
        list = fallback;
    };
    languages("available_languages", available_languages, defaults.available_languages);
    languages("localized_local_storage", localized_local_storage, defaults.localized_local_storage);
}

}  // namespace Nuvik
