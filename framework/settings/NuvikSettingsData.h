#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/json.h"
#include "engine/input/key_code.h"

#include "framework/settings/AudioGroupSettings.h"
#include "framework/settings/Languages.h"
#include "framework/settings/PathInfo.h"
#include "framework/settings/TextFormat.h"
#include "framework/settings/TransitionMethod.h"

namespace Nuvik {

/// Marks a field that holds a bundle index, for the editor. No behaviour in the app.
struct BundleIndexAttribute {};

/// The project settings asset, shipped as the resource "ProjectSettings" (a JSON object whose keys are
/// the field names below). A fresh object carries the defaults; a stored asset overrides the keys it
/// holds. Readers take fields directly from `NuvikSettings::settings()`; nothing writes it at run time.
class NuvikSettingsData {
public:
    NuvikSettingsData();
    virtual ~NuvikSettingsData() = default;
    NuvikSettingsData(const NuvikSettingsData&) = default;
    NuvikSettingsData& operator=(const NuvikSettingsData&) = default;

    // Fields, in declaration order; the stored names are exactly these.
    std::string click_btn_sound = "Button - Click";
    bool audio_controller_debug = false;
    Languages::Language audio_standard_lang = Languages::Language::Russian;
    std::vector<Audio::AudioGroupSettings> audio_groups;
    std::string android_analytics_id;
    std::string ios_analytics_id;
    std::string ads_target_group;
    bool scene_loader_debug = false;
    /// Seconds.
    float transition_duration = 0.5f;
    std::string first_scene_name = "MainMenu";
    std::string video_player_scene_name = "VideoPlayer";
    TransitionMethod transition_method = TransitionMethod::Tween;
    std::vector<Languages::Language> available_languages;
    std::vector<Languages::Language> localized_local_storage;
    TextFormat locale_text_format = TextFormat::none;
    PathInfo localized_text_path{"LanguageText/Text", ""};
    bool asset_bundle_storage_enabled = false;
    std::string global_bundle_storage_path;
    /// 4294967295: no version folder; 0: the app's version number; anything else: the version.
    std::uint32_t custom_global_assets_version = PathInfo::without_version_folder;
    std::vector<PathInfo> asssetbundle_pathes;
    std::uint8_t popul_notify_style = 1;
    std::string popul_notify_background_res;
    bool experimental_logic = false;
    bool portrait_orientation_only = false;
    /// Copied into `AwakeStatic::enabled` when the asset loads.
    bool static_awake_initialization = true;
    engine::KeyCode resized_capture_hotkey = engine::KeyCode::F12;
    bool locking_capture_aspects = false;
    /// The key of the string encryption helper (`Utility::EncryptionTool`): 32 ASCII characters.
    std::string encryption_key;
    /// The web host of the public app store whose app page the version check reads (scheme and host,
    /// no trailing slash).
    std::string store_page_host = "https://play.google.com";
    /// The maker's ads-settings server (https scheme and host, no trailing slash); empty: the remote
    /// ads settings are not requested.
    std::string ads_settings_host;
    /// The text that signs the ads-settings request (13 ASCII letters shared with the server); empty:
    /// the request is not sent. Never logged.
    std::string ads_settings_salt;

    /// `ios_analytics_id` on iOS, `android_analytics_id` on Android, "" elsewhere.
    std::string analytics_id() const;
    /// 1 when `custom_global_assets_version` is 4294967295; the app's version number when it is 0; else
    /// the value.
    std::uint32_t global_assets_version() const;
    /// "" when this asset's `custom_global_assets_version` is 4294967295; else the loaded asset's
    /// `global_assets_version` as decimal text.
    std::string global_assets_version_folder() const;

    /// Visits the stored fields (JSON mapping).
    void Fields(engine::JsonMapper& m);

    /// Sensible ranges of the stored values a reader relies on.
    static constexpr float kMaxTransitionDuration = 10.0f;  ///< seconds; 0 and up
    static constexpr float kMaxVolumeMultiplier = 10.0f;    ///< 0 and up
    static constexpr std::size_t kMaxAudioGroups = 64;
    static constexpr std::size_t kMaxLanguages = 64;
    /// Puts the default back into every field whose stored value is out of its range (a transition
    /// duration that is negative, not finite or longer than kMaxTransitionDuration; a group volume
    /// multiplier outside 0..kMaxVolumeMultiplier; more groups or languages than the limits), each
    /// logged as an error naming `source` and the field. Called once the asset is read.
    void CheckRanges(const std::string& source);
};

namespace Linker {
/// The game's asset type for "ProjectSettings"; read as a NuvikSettingsData.
class ProjectSettingsContainer : public NuvikSettingsData {};
}  // namespace Linker

}  // namespace Nuvik
