#include "framework/settings/NuvikSettingsData.h"

#include "framework/core/ConstSettings.h"
#include "framework/core/Utils.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik {

NuvikSettingsData::NuvikSettingsData()
    : audio_groups{Audio::AudioGroupSettings(false, false, 0.8f), Audio::AudioGroupSettings(false, false, 1.0f),
                   Audio::AudioGroupSettings(true, true, 0.3f)},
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

std::uint32_t NuvikSettingsData::global_assets_version() const {
    if (custom_global_assets_version == PathInfo::without_version_folder) return 1;
    if (custom_global_assets_version == 0) return ConstSettings::GetVersionNumber();
    return custom_global_assets_version;
}

std::string NuvikSettingsData::global_assets_version_folder() const {
    if (custom_global_assets_version == PathInfo::without_version_folder) return "";
    return std::to_string(NuvikSettings::settings()->global_assets_version());
}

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
        "locking_capture_aspects", locking_capture_aspects)("encryption_key", encryption_key);
}

}  // namespace Nuvik
