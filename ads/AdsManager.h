#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/events/delegate.h"
#include "engine/events/event.h"
#include "engine/math/math.h"

#include "ads/IAdStatus.h"
#include "ads/IAdsInternalManager.h"
#include "ads/IMediationInfo.h"
#include "ads/ISmallBannerLifecycle.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"
#include "framework/ads_facade/AdTypeFlags.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/SafeEvent.h"

namespace Nuvik {

/// The ad layer's facade for the game, the framework and the diagnostics window, over the
/// framework's `AdsInterop`. It installs the ads manager at start-up (the native SDK bridge on
/// Android, the managed waterfall elsewhere; nothing while the settings wait for consent), keeps the
/// interstitial spacing rule, runs the rewarded flow, forwards the small banner's operations to the
/// current small-banner lifecycle, writes the "Nuvik_AdShows" record of every interstitial and
/// rewarded attempt and answers the diagnostics window's status queries.
///
/// Time bases: the interstitial interval counts unscaled time (it runs on while the game is paused);
/// the analytics record's "lastTime" counts game time. Every refused interstitial or rewarded request
/// queues the matching closed event for the next frame, so whoever waits for it (a held scene
/// change) always hears it.
///
/// All static. Each engine world is one run: the state starts again (interval and analytics times at
/// 0, nothing pending, no status subscribers).
/// @warning Main thread only.
class AdsManager {
public:
    AdsManager() = delete;

    using AdType = ADS::AdType;
    using AdTypeFlags = ADS::Core::AdTypeFlags;
    using AdPosition = ADS::AdPosition;
    using AdSize = ADS::AdSize;
    using StatusHandler = engine::Delegate<void(const std::shared_ptr<ADS::IAdStatus>&)>;

    // ---- state ------------------------------------------------------------------------------------

    /// The current small-banner lifecycle; null until the banner lifecycle is built in and made.
    static inline std::shared_ptr<ADS::ISmallBannerLifecycle> small_banner_lifecycle;
    /// Raised with each changed status of a waterfall row.
    static inline engine::Event<const std::shared_ptr<ADS::IAdStatus>&> statusChanged;
    /// Unscaled seconds from which the interstitial interval is counted.
    static inline float last_interstitial_time = 0;
    /// Game-time seconds of the previous interstitial record.
    static inline float last_interstitial_allowed = 0;
    /// Game-time seconds of the previous rewarded record.
    static inline float last_rewarded_allowed = 0;
    /// The rewarded flow's pending success callbacks (null when none).
    static inline std::unique_ptr<SafeEvent<void()>> on_rewarded_successful;
    /// The rewarded flow's pending fail callbacks (null when none).
    static inline std::unique_ptr<SafeEvent<void()>> on_rewarded_fail;

    /// The analytics record of every interstitial and rewarded attempt.
    static constexpr const char* kAdShowsEvent = "Nuvik_AdShows";

    // ---- start-up ---------------------------------------------------------------------------------

    /// The start-up hook: installs the ads manager unless one is installed or the settings wait for
    /// consent. Off Android the managed waterfall (its providers load 1 s of real time later), on
    /// Android the native SDK's bridge with the enabled-ad mask; an `IdleAdsManager` when that back
    /// end is not built in. The installed manager stays for the whole run.
    static void ForceInitialize();
    /// Whether the installed manager has the type enabled; false without a manager.
    static bool IsAdsProcessing(AdType type);
    /// Whether the installed manager has an ad of the type loaded; false without a manager.
    static bool IsAdReady(AdType type);
    static bool IsInterstitialReady() { return IsAdReady(AdType::Interstitial); }
    static bool IsRewardedReady() { return IsAdReady(AdType::Rewarded); }

    // ---- enabled ad types -------------------------------------------------------------------------

    /// The mask is neither 0 nor Rewarded alone.
    static bool IsAdsEnabled();
    /// Every flag of `types` is in the mask.
    static bool IsAdsEnabled(AdTypeFlags types);
    /// Everything (true) or Rewarded alone (false).
    static void SetAdsEnabled(bool enabled);
    static void EnableAdTypes(AdTypeFlags types);
    static void DisableAdTypes(AdTypeFlags types);
    static constexpr EventAccessor<void(AdType, bool)> OnAdsEnabled{
        [](SafeEvent<void(AdType, bool)>::Handler h) { ADS::Core::AdsInterop::OnAdsEnabled += std::move(h); },
        [](const SafeEvent<void(AdType, bool)>::Handler& h) { ADS::Core::AdsInterop::OnAdsEnabled -= h; }};

    // ---- showing ----------------------------------------------------------------------------------

    /// The interstitial rule: too early (unless `ignore_delay`), a rewarded ad on screen or a refused
    /// show queue the interstitial-closed event and give false; an interstitial already on screen
    /// gives true with nothing queued; an accepted show gives true.
    static bool ShowInterstitial(bool ignore_delay);
    /// `ShowInterstitial(false)`, result dropped (the scene loader's ad action).
    static void ShowInterstitial();
    /// Without a network: Small shows the banner (true), Interstitial ignores the interval,
    /// Rewarded is the plain rewarded request, other types give false. With a network: the show goes
    /// straight to the facade (the record written first), with no interval and no checks.
    static bool Show(AdType type, const std::string& network);

    /// The plain rewarded request (no callbacks); true when a rewarded ad was requested.
    static bool ShowRewardedVideoAd(bool not_used);
    /// A rewarded ad whose outcome calls `successful` (watched to the end) or `fail` (closed early).
    /// True when an ad is on screen for this call, or when `successOnDisabled` and every ad type is
    /// off (success is then queued without an ad). A refusal calls neither.
    static bool TryShowRewardedVideoAd(engine::Action successful, engine::Action fail, bool successOnDisabled,
                                       bool not_used);
    /// As `TryShowRewardedVideoAd`, falling back to an interstitial (shown at once, without the
    /// interval) when no rewarded ad can be shown; a closed interstitial that really showed counts
    /// as watched. When neither can be shown `fail` runs at once and both closed events are queued.
    static bool ShowRewardedElseInterAd(engine::Action successful, engine::Action fail, bool successOnDisabled);
    /// The installed manager's report that the reward was earned.
    static void RewardedComplete();
    /// The installed manager's report that the rewarded ad closed, failed to show or failed to load
    /// while it was the active request (called before `AdsInterop::RewardedClosed`).
    static void RewardedClosed();
    /// The installed manager's report that an interstitial failed to show (made before it queues
    /// `AdsInterop::InterstitialClosed`): that close grants no reward of `ShowRewardedElseInterAd`.
    static void InterstitialShowFailed();

    // ---- interstitial interval --------------------------------------------------------------------

    /// Seconds until the next interstitial is allowed: 0 with an interval of 0, else
    /// max(0, interval - (unscaled time - `last_interstitial_time`)).
    static float GetInterDelayLeft();
    /// `GetInterDelayLeft()` below 0.1.
    static bool IsInterDelayPassed();
    /// Restarts the interval now (a full-screen ad closed).
    static void ResetLastInterstitialTime();
    /// Lets the next interstitial through at once.
    static void SetInterDelayDone();
    static bool IsDisplayedInterstitial();
    static bool IsDisplayedRewardedVideo();
    /// Rewarded ads have no interval.
    static bool IsRewardedDelayPassed() { return true; }
    static float GetRewardedDelayLeft() { return 0; }
    static void ResetLastRewardedTime() {}
    static void SetRewardedDelayDone() {}

    // ---- events (forwarded to AdsInterop) ---------------------------------------------------------

    static constexpr EventAccessor<void()> OnInterstitialShown{
        [](engine::Action h) { ADS::Core::AdsInterop::OnInterstitialShown += std::move(h); },
        [](const engine::Action& h) { ADS::Core::AdsInterop::OnInterstitialShown -= h; }};
    static constexpr EventAccessor<void()> OnInterstitialClosed{
        [](engine::Action h) { ADS::Core::AdsInterop::OnInterstitialClosed += std::move(h); },
        [](const engine::Action& h) { ADS::Core::AdsInterop::OnInterstitialClosed -= h; }};
    static constexpr EventAccessor<void()> OnRewardedShown{
        [](engine::Action h) { ADS::Core::AdsInterop::OnRewardedShown += std::move(h); },
        [](const engine::Action& h) { ADS::Core::AdsInterop::OnRewardedShown -= h; }};
    static constexpr EventAccessor<void()> OnRewardedClosed{
        [](engine::Action h) { ADS::Core::AdsInterop::OnRewardedClosed += std::move(h); },
        [](const engine::Action& h) { ADS::Core::AdsInterop::OnRewardedClosed -= h; }};
    static constexpr EventAccessor<void()> OnRewardedComplete{
        [](engine::Action h) { ADS::Core::AdsInterop::OnRewardedCompleted += std::move(h); },
        [](const engine::Action& h) { ADS::Core::AdsInterop::OnRewardedCompleted -= h; }};

    // ---- small banner -----------------------------------------------------------------------------

    static const std::shared_ptr<ADS::ISmallBannerLifecycle>& smallBannerLifecycle() { return small_banner_lifecycle; }
    static void ShowSmallBanner(AdPosition ad_pos);
    static void HideSmallBanner();
    static void RefreshSmallBanner(AdPosition ad_pos, AdSize ad_size);
    static void RefreshSmallBannerForCurrentScene();
    static bool GetBannerVisible();
    static AdPosition GetAdPos();
    static AdSize GetAdSize();
    static engine::Vector2 GetBannerSizeInPX();

    // ---- status for the diagnostics window --------------------------------------------------------

    static std::string GetInfoLastActiveAd(AdType type);
    static std::vector<std::shared_ptr<ADS::IAdStatus>> GetAdStatus(AdType type);
    static std::vector<std::shared_ptr<ADS::IMediationInfo>> GetAdOrder(AdType type);
    /// Subscribes to `statusChanged` (on Android this turns the bridge's native status listener on).
    static void AddOnStatusChanged(StatusHandler handler);
    /// Unsubscribes (on Android the last one out turns the native status listener off).
    static void RemoveOnStatusChanged(const StatusHandler& handler);
    static constexpr EventAccessor<void(const std::shared_ptr<ADS::IAdStatus>&)> OnStatusChanged{
        [](StatusHandler h) { AddOnStatusChanged(std::move(h)); },
        [](const StatusHandler& h) { RemoveOnStatusChanged(h); }};
    /// Raises `statusChanged` when it has subscribers.
    static void ChangeAdStatus(const std::shared_ptr<ADS::IAdStatus>& status);

    // ---- logging ----------------------------------------------------------------------------------

    /// Tag + message, only while the settings' `debugMode` is on.
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);

    /// Back to the start of a run (done for every new world).
    static void ResetForNewWorld();

private:
    static void WriteAdShows(AdType type, bool allowed);
    static void CallRewardOnInterstitialClosed();
    static void SubscribeRewardedPair(engine::Action successful, engine::Action fail);
    static bool IsEveryAdTypeOff();
    static void LoadProvidersInfo();
    static void SetNativeStatusListener(bool enabled);
    static ADS::Core::IAdsInternalManager* InternalManager();
    static inline bool interstitialShowFailed_ = false;
};

/// The older calling form of the ads manager; its first argument is ignored throughout.
class ManagerGoogle : public AdsManager {
public:
    static bool IsAdmobEnabled() { return IsAdsEnabled(); }
    static void HideSmallBanner(bool) { AdsManager::HideSmallBanner(); }
    static void ShowSmallBanner(bool, AdPosition ad_pos) { AdsManager::ShowSmallBanner(ad_pos); }
    static bool ShowInterstitial(bool, bool ignore_delay) { return AdsManager::ShowInterstitial(ignore_delay); }
    static void ShowFullscreenBanner(bool, bool ignore_delay) { (void)AdsManager::ShowInterstitial(ignore_delay); }
    static bool ShowRewardedVideoAd(bool, bool) { return AdsManager::ShowRewardedVideoAd(false); }
};

}  // namespace Nuvik
