#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/routines/routine.h"

#include "ads/AdEnums.h"
#include "ads/AdsSettingsData.h"
#include "ads/IMediationInfo.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"

namespace Nuvik::ADS {

/// The current ads settings record and its listeners. The record is loaded at the first use in a
/// run for the running platform (`AdsSettingsData::GetForPlatform`) and stays current until a
/// remote load replaces it as a whole. `Content` holds the child-directed settings, `Remote` the
/// keys of the engine's remote-settings service that override the record.
///
/// Nothing here is stored in the preferences: the consent given through `SetConsent` lasts for the
/// run, in the current record. Each engine world is one run: the record is loaded again, the
/// listener lists are empty and `Remote` subscribes again at its first use.
/// @warning Main thread only. Listeners are not owned: remove one before it goes.
class AdsSettings {
public:
    AdsSettings() = delete;

    static constexpr const char* resources_main_path = "AdsSettings";
    static constexpr const char* settings_local_cache_file_name = "AdsRemoteOrder";
    static constexpr const char* time_stamp_remote_update_prefs = "adsremotelasttime";
    static constexpr const char* last_info_prefs = "lastadsinfoshowmediation";
    /// The ad layer's log tag.
    static constexpr const char* log_tag = "Ovra ";
    /// The resource of the testers' settings (`UseTesterSettings`).
    static constexpr const char* tester_resource_path = "AdsSettingsTester";

    /// Told about consent, debug-mode and ad-sound changes.
    class IOptionsListener {
    public:
        virtual ~IOptionsListener() = default;
        virtual void OnConsentChanged(bool consent) = 0;
        virtual void OnNativeDebugChanged(bool debug) = 0;
        virtual void OnMuteAdSoundsChanged(bool muted) = 0;
    };

    /// The current record (loaded on first use; never null once loaded).
    static std::shared_ptr<Core::AdsSettingsData>& settings();
    /// The managed waterfall's prepare-all-networks mode; false at start.
    static inline bool prepare_all_networks = false;

    /// Replaces the current record with the testers' settings "AdsSettingsTester", whose rows name
    /// the test networks. A missing or unreadable resource is logged and the current record stays.
    static void UseTesterSettings();
    /// Replaces the current record (a remote load, tests).
    static void SetSettings(std::shared_ptr<Core::AdsSettingsData> record);

    static std::string GetLocation();
    /// Stores the consent (1 or 0) in the record, tells the options listeners and, when the consent
    /// was being awaited (`ask_consent` 2), queues the ads manager's start for the next frame.
    static void SetConsent(bool consent);
    /// `ask_consent` is 2: no ads manager is installed until the app sets the consent.
    static bool IsWaitConsentToInitialize();
    /// `ask_consent` is 1.
    static bool GetConsent();

    static int GetBannerRefreshDelay();
    static int BannerRefreshDelay() { return GetBannerRefreshDelay(); }
    /// Changes the banner refresh (clamped to 10..32767 s) unless the remote "refresh_banner" holds a
    /// value above 0, which is then kept with a warning.
    static void BannerRefreshDelay(int value);

    /// Sets the debug mode (the native SDK's and the ad layer's debug lines) and tells the listeners.
    static void SetNativeDebug(bool debug);
    static bool IsNativeDebugEnabled();
    /// The ads facade's ad-mute flag.
    static void SetMutedAdSounds(bool muted);
    static bool IsMutedAdSounds();
    /// Logs the change and tells the options listeners (nothing calls it: muting ad sounds only sets
    /// the facade's flag).
    static void OnMuteAdSoundsChanged(bool muted);

    static Core::LoadingManagerMode loadingMode();
    /// Stores the mode; on Android the native SDK's settings get it too.
    static void loadingMode(Core::LoadingManagerMode mode);
    static bool forcePrepareAllNetworksMode() { return prepare_all_networks; }
    /// Stores the mode and asks the managed waterfall to update its managers.
    static void forcePrepareAllNetworksMode(bool prepare);

    /// Sets the interstitial interval unless the remote "delay_ad_intertitial" holds a value of 0 or
    /// more, which is then kept with a warning.
    static void SetInterstitialInterval(float seconds);
    static float GetInterstitialInterval();
    /// Rewarded ads have no interval: these do nothing and give 0.
    static void SetRewardedVideoInterval(float) {}
    static float GetRewardedVideoInterval() { return 0; }

    /// Appends a listener unless it is there already.
    static void AddOptionsListener(IOptionsListener* listener);
    static void RemoveOptionsListener(IOptionsListener* listener);

    /// The record's application identifier of "AdMob", "AppLovin", "IronSource" or (the maker's
    /// own) "NuvikTarget"; empty for any other name.
    static std::string FindAppIDForNetwork(const std::string& network);
    /// Writes the identifier of one of those four networks; other names do nothing.
    static void SetAppIdForNetwork(const std::string& network, const std::string& appId);
    /// The network's published test application identifier ("AdMob" on Android and iPhone); other
    /// pairs log an error and give the empty text.
    static std::string FindDemoAppIDForNetwork(const std::string& network, engine::RuntimePlatform platform);
    /// Adaptive when the record asks for it, else Standard 320x50.
    static AdSize GetDefaultBannerSize();
    /// The first row whose identifier is `identifier`; null when there is none.
    static const Mediation::MediationInfo* FindMediationInfo(const std::string& identifier);

    /// The child-directed settings.
    class Content {
    public:
        Content() = delete;

        /// Told about changes of the child-directed settings.
        class IListener {
        public:
            virtual ~IListener() = default;
            virtual void OnTaggedForChildrenChanged(bool forChildren) = 0;
            virtual void OnDesignedForFamiliesChanged(bool forFamilies) = 0;
            virtual void OnRatingFilterChanged(ContentRating rating) = 0;
        };

        /// `children_tagged` is 1: every request is tagged as child-directed.
        static bool IsTaggedForChildren();
        static void SetTaggedForChildren(bool forChildren);
        /// `for_families` is 1.
        static bool IsDesignedForFamilies();
        static void SetDesignedForFamilies(bool forFamilies);
        static ContentRating GetContentRating();
        static void SetContentRating(ContentRating rating);
        static void AddFiltersListener(IListener* listener);
        static void RemoveFiltersListener(IListener* listener);

    private:
        friend class AdsSettings;
        static inline std::list<IListener*> listeners;
    };

    /// The engine's remote-settings keys. The first use in a run subscribes `UpdateRemoteSettings` to
    /// the service's update event and runs `Refresh` once.
    class Remote {
    public:
        Remote() = delete;

        static constexpr const char* remote_key_rewarded_ad_enabled = "use_ad_rewarded";
        static constexpr const char* remote_key_interstitial_ad_enabled = "use_ad_interstitial";
        static constexpr const char* remote_key_banner_ad_enabled = "use_ad_banner";
        static constexpr const char* remote_key_interstitial_delay = "delay_ad_intertitial";
        static constexpr const char* remote_key_refresh_banner = "refresh_banner";
        static constexpr const char* remote_key_blacklist_providers = "blacklist_ads";
        static constexpr const char* remote_key_collect_response_info = "analytics_response_info";
        static constexpr const char* remote_key_collect_ad_allowed_info = "analytics_ad_allowed";
        static constexpr const char* remote_key_allow_ad_no_network = "allow_ad_no_net";

        /// Copies the interval (cut to whole seconds when the key is absent), the banner refresh
        /// (clamped) and the network black list from the service into the current record.
        static void Refresh();
        /// The service's update: `Refresh`, then the enabled-ad mask is applied to the installed
        /// manager again.
        static void UpdateRemoteSettings();
        static int GetInterstitialInterval(int defaultValue);
        static int GetRefreshBannerDelay(int defaultValue);
        /// The network black list; none when the key is empty.
        static const std::optional<std::vector<std::string>>& networksBlacklist();
        /// Small: "use_ad_banner", Interstitial: "use_ad_interstitial", Rewarded: "use_ad_rewarded";
        /// any other type: `defaultValue`.
        static bool IsAdTypeEnabled(AdType type, bool defaultValue);
        static bool IsCollectResponseInfo();
        /// Whether the "Nuvik_AdShows" record is written.
        static bool IsCollectAdAllowedInfo();
        static bool IsAllowedAdNoNetwork();

        /// Forgets the subscription and the black list (done for every new world).
        static void ResetForNewWorld();

    private:
        static void EnsureSubscribed();
        static inline bool subscribed_ = false;
        static inline std::optional<std::vector<std::string>> blacklist_networks;
    };

    // ---- remote settings --------------------------------------------------------------------------

    /// Receives the record a waterfall is built from.
    using LoadHandler = std::function<void(std::shared_ptr<Core::AdsSettingsData>)>;
    /// Seconds of the wait between two downloads of the remote settings (game time).
    static constexpr double kRemoteRetrySeconds = 300.0;
    /// How long a download may be served from the cache after it was made.
    static constexpr int kRemoteCacheHours = 1;
    /// The largest answer (and cache file) that is read, in bytes.
    static constexpr std::int64_t kMaxRemoteAnswerBytes = 256 * 1024;
    /// Seconds one download may take before it counts as failed.
    static inline int remote_request_timeout = 30;

    /// Gives `complete` the record to build the managed waterfall from, possibly twice. Off iPhone
    /// and Android the current record at once (the managed waterfall never runs on Android, so the
    /// request goes out on iPhone only). Within the hour after a good download the cached answer
    /// merged with the local record; else the download runs on the persistent routine host: it
    /// waits for the network, a failed first attempt serves the cache of any age or the local
    /// record, and it tries again every 300 s until an answer is usable, which serves once more.
    static void Load(LoadHandler complete);

    /// Back to the start of a run (done for every new world).
    static void ResetForNewWorld();

private:
    static bool LoadFromChache(const std::string& local_path, std::shared_ptr<Core::AdsSettingsData> result,
                               const LoadHandler& complete);
    static engine::Routine LoadRemoteAction(LoadHandler complete, std::shared_ptr<Core::AdsSettingsData> result);
    static void SaveRemoteToCache(const std::string& json_data);
    static std::string RemoteCachePath();
    static void CompleteWithLocal(const LoadHandler& complete);
    static void SetBannerRefreshDelay(int value);
    static inline std::shared_ptr<Core::AdsSettingsData> settings_;
    static inline std::list<IOptionsListener*> listeners;
};

}  // namespace Nuvik::ADS
