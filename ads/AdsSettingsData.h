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
    void CheckRanges(const std::string& source);

    void Fields(engine::JsonMapper& m);
};

}  // namespace Nuvik::ADS::Core
