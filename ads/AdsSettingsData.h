#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/data/json.h"

#include "ads/AdEnums.h"
#include "ads/MediationInfo.h"

namespace Nuvik::ADS::Core {

/// The ads settings record: which networks the waterfalls use and in which order, their
/// application identifiers, how the ads behave and what the store and the user require. Shipped
/// per platform as the resource "AdsSettings" + platform name; its JSON keys are the field names.
///
/// A fresh record carries the defaults below. The unset markers (5, -1, 255) are what a downloaded
/// record carries for a value the local record must fill.
class AdsSettingsData {
public:
    AdsSettingsData() = default;
    virtual ~AdsSettingsData() = default;
    AdsSettingsData(const AdsSettingsData&) = default;
    AdsSettingsData& operator=(const AdsSettingsData&) = default;

    /// The unset marker of the 8-bit fields.
    static constexpr std::uint8_t kUnsetByte = 5;
    /// The unset marker of the interval and the banner refresh.
    static constexpr int kUnsetNumber = -1;
    /// The unset marker of `loadingMode`.
    static constexpr int kUnsetLoadingMode = 255;
    /// The longest interstitial interval a record may hold, in seconds (one day).
    static constexpr float kMaxInterstitialDelay = 86400.0f;
    /// The longest banner refresh period, in seconds.
    static constexpr int kMaxBannerRefresh = 32767;
    /// The shortest banner refresh period the native SDK is given, in seconds.
    static constexpr int kMinBannerRefresh = 10;

    // Fields, in declaration order; the stored names are exactly these.
    /// The banner waterfall: indices into `providers`, in order.
    std::vector<std::int32_t> Banner;
    std::vector<std::int32_t> Interstitial;
    std::vector<std::int32_t> Rewarded;
    /// The rows.
    std::vector<Mediation::MediationInfo> providers;
    /// Returned by `AdsSettings::GetLocation`; sent nowhere.
    std::string Location;
    std::string admob_app_id;
    std::string applovin_app_id;
    std::string ironsource_app_id;
    /// The identifier that stands for the maker's own network "NuvikTarget".
    std::string target_ad_root;
    /// Stored and exchanged; read by nothing.
    std::int32_t allow_endless = 1;
    /// 1: every ad request is tagged as child-directed.
    std::uint8_t children_tagged = 1;
    /// 1: the app is designed for families.
    std::uint8_t for_families = 0;
    ContentRating ratingFilter = ContentRating::None;
    /// 0: no consent; 1: consent given; 2: wait: no ads manager until the app sets the consent.
    std::uint8_t ask_consent = 0;
    /// Passed to the native SDK at its start.
    bool analyticsCollection = true;
    /// The native SDK's debug mode and the switch of the ad layer's debug lines.
    bool debugMode = false;
    /// The interstitial interval, seconds (0: none; negative: never filled, allows every request).
    float interstitial_delay = 30.0f;
    /// The banner refresh period of the native SDK, seconds.
    std::int32_t banner_refresh = 30;
    LoadingManagerMode loadingMode = LoadingManagerMode::Optimal;
    /// Adaptive: the adaptive banner; any other value: Standard 320x50.
    AdSizeName banner_size = AdSizeName::Standard;

    /// Sets every field that has an unset marker to that marker.
    void SetEmptyForOverwrite();

    /// "OSX", "Windows", "IOS", "Android" for those players; empty for any other platform.
    static std::string GetPlatformName(engine::RuntimePlatform platform);
    /// The record of a platform: the resource "AdsSettings" + platform name read over the defaults, or,
    /// when it is missing or unreadable (one logged line), a record made in memory: demo rows on
    /// Android and iPhone (`SetDemoSettings`), no rows elsewhere.
    static std::shared_ptr<AdsSettingsData> GetForPlatform(engine::RuntimePlatform platform);
    /// Reads the resource at `path` over the defaults: a field of the wrong type is logged naming it
    /// and keeps its default, fields out of range are refused (`CheckRanges`). Null when there is no
    /// such resource or it is not a JSON object; `failure` then says why (nothing is logged).
    static std::shared_ptr<AdsSettingsData> LoadResource(const std::string& path, std::string* failure = nullptr);
    /// One "AdMob" row labelled and set "DEMO", used by the banner, interstitial and rewarded
    /// waterfalls, with the network's published test application identifier of the platform.
    void SetDemoSettings(engine::RuntimePlatform platform);

    /// Puts the default back into every field whose stored value is out of its range, each logged as
    /// an error naming `source` and the field: the 8-bit switches (0..1, consent 0..2), enumerations
    /// outside their members, an interval that is not finite or outside -1 and 0..86400 s, a banner
    /// refresh outside -1..32767 s, a row's loading mode outside its members, and a waterfall that
    /// names a row that does not exist.
    ///
    /// With `keepUnset` (a downloaded record) the unset markers are in range, and a refused value of a
    /// field the local record fills becomes its unset marker, so the local value serves.
    void CheckRanges(const std::string& source, bool keepUnset = false);

    // ---- downloaded records ----------------------------------------------------------------------

    /// The ads settings server's address for `platform`: base address + "/Scr/ovra.php?platform=" +
    /// digit ("1" iPhone, "0" Android, "9" elsewhere, logged as an error) + "&bundle=" + escaped store
    /// identifier + "&hash=" + MD5 of identifier + digit + salt + "&lang=" + the system language's
    /// name, then "&country=" + `location` when it is not empty. The base address and the salt come
    /// from the project settings.
    /// @throws std::out_of_range ("Alias") when the app has no store identifier on `platform`.
    static std::string BuildRemoteUrl(const std::string& location, engine::RuntimePlatform platform);
    /// Reads a downloaded answer over this record (keys it leaves out keep their values) and checks
    /// its ranges. When this record holds rows and the text names "providers", only the text's rows
    /// count. True when the record then holds a waterfall table (the text's "providers" array, or
    /// rows it held already); empty, unreadable or non-object text gives false (logged).
    bool Overwrite(const std::string& jsonData);
    /// Merges the current local record `data` into this downloaded one: empty row arguments from the
    /// local row of the same network and label, no waterfall of a type the local record has none of,
    /// the endless row where the maker's network ends a waterfall, then `OverwriteAdditional`. With
    /// no rows here and `overwriteOrderIfEmpty`, the local rows and waterfalls are taken.
    void Overwrite(const AdsSettingsData& data, bool overwriteOrderIfEmpty);
    /// Fills the application identifiers that are empty here and the unset values from `data`; the
    /// debug mode always comes from `data`. The child-directed switches may be tightened by this
    /// record but never loosened: a looser value is refused (one logged line) and `data`'s is kept.
    void OverwriteAdditional(const AdsSettingsData& data);
    /// Ends every waterfall that uses the maker's network "NuvikTarget" with its endless row,
    /// unless the rows hold one already.
    void AddTargetAdToEnd();

    void Fields(engine::JsonMapper& m);
};

}  // namespace Nuvik::ADS::Core
