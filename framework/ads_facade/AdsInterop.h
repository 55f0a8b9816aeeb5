#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"
#include "framework/ads_facade/AdTypeFlags.h"
#include "framework/ads_facade/IAdsManager.h"
#include "framework/core/AtomicEvent.h"
#include "framework/core/SafeEvent.h"

namespace Nuvik::ADS::Core {

/// The framework's door to advertising: shows and hides ads through the implementation that the ad
/// layer installs (`manager`), tells whether an interstitial or a rewarded ad is on screen, raises the
/// ad events, and keeps the enabled-ad mask in the integer preference "typesadsavailable" (default 15).
///
/// The facade never creates or clears `manager` and has no logic of its own for choosing, spacing or
/// loading ads. The ad layer calls `InterstitialClosed`, `RewardedCompleted` and `RewardedClosed`
/// (queued to the main thread) when an ad ends, also to tell that an ad will not come.
///
/// Events: `OnShowBannerAd`, `OnHideBannerAd`, `OnInterstitialShown`, `OnRewardedShown` and
/// `OnRewardedCompleted` are plain events (duplicates allowed; a throwing handler is logged with the
/// prefix "AdsInterop" and ends that raise; subscribing is safe from any thread). `OnAdsEnabled`,
/// `OnInterstitialClosed` and `OnRewardedClosed` go over safe events (duplicate-free; a throwing
/// handler is logged and dropped); `OnRefreshBannerAd` is a safe-event variable the ad layer
/// subscribes to directly.
///
/// Each engine world is one run: the facade starts afresh with it (no manager, flags clear, mask read
/// again from the preferences on first use, no subscriptions).
/// @warning Main thread only, except the shown flags (readable from any thread) and subscribing to
/// the plain events.
class AdsInterop {
private:
    // State first: the event accessors below name it.
    static bool ShowFullScreen(AdType type, std::atomic<bool>& flag, AtomicEvent<>& shown, void (*closed)(),
                               const std::string& network);
    static void CloseFullScreen(std::unique_ptr<SafeEvent<void()>>& closedEvent, std::atomic<bool>& flag);
    static AdTypeFlags& Mask();

    static inline std::atomic<bool> interstitialShown_{false};
    static inline std::atomic<bool> rewardedShown_{false};
    static inline AdTypeFlags enabledAds_ = AdTypeFlags::Everything;
    static inline bool maskRead_ = false;
    static inline bool isAdMuted_ = false;
    static inline std::unique_ptr<SafeEvent<void(AdType, bool)>> adTypeEnabled;
    static inline std::unique_ptr<SafeEvent<void()>> interstitialClosed;
    static inline std::unique_ptr<SafeEvent<void()>> rewardedClosed;

public:
    AdsInterop() = delete;

    /// The preference that stores the enabled-ad mask.
    static constexpr const char* kEnabledAdsPref = "typesadsavailable";

    // ---- flags, mask and mute -------------------------------------------------------------------

    /// True from just before an interstitial show is requested until the interstitial-closed
    /// handling has finished. Any thread.
    static bool interstitial_shown() { return interstitialShown_.load(); }
    /// The same for the rewarded ad. Any thread.
    static bool rewarded_shown() { return rewardedShown_.load(); }

    /// The implementation installed by the ad layer; null until it installs one.
    static inline std::shared_ptr<IAdsManager> manager;

    /// The enabled-ad mask.
    static AdTypeFlags GetEnabledAdTypes();
    /// True when the mask has the `Interstitial` flag and the platform is a mobile device.
    static bool AllowAdditionalAd();
    /// Stores a changed mask (preference plus one queued save) and, in every case, applies the mask
    /// to the implementation (`RefreshAdTypesStatus`).
    static void EnableAdTypes(AdTypeFlags types);
    /// Sets the enabled state of Small, Interstitial, Rewarded and Native in the implementation from
    /// the mask, raising `OnAdsEnabled` for each kind whose state there changed. Without a manager it
    /// logs the error "Manager is null".
    static void RefreshAdTypesStatus();
    static bool IsMutedAdSounds() { return isAdMuted_; }
    /// Stores a changed value and hands it to the manager when one is installed (an equal value does
    /// nothing; without a manager the value is only stored).
    static void SetMutedAdSounds(bool muted);

    // ---- showing and hiding ---------------------------------------------------------------------

    /// `Small`, `Interstitial` and `Rewarded` run `ShowBannerAd`, `ShowInterstitialAd` and
    /// `ShowRewarded`; any other kind gives false without calling the manager.
    static bool ShowAd(AdType type, const std::string& network = {});
    /// False without a manager or when the manager refuses; otherwise raises `OnShowBannerAd(false)`
    /// and gives true.
    static bool ShowBannerAd(const std::string& network = {});
    /// Without a manager: false, the flag untouched. Otherwise sets `interstitial_shown`, asks the
    /// manager, and on refusal clears the flag again and gives false; on acceptance hides every
    /// ordered view, raises `OnInterstitialShown` and gives true.
    /// When the manager throws, the flag is cleared, `InterstitialClosed` is queued for the next
    /// frame (so whoever waits for the closed event hears it) and the exception goes on to the caller.
    static bool ShowInterstitialAd(const std::string& network = {});
    /// The same for the rewarded ad (`rewarded_shown`, `OnRewardedShown`, `RewardedClosed`).
    static bool ShowRewarded(const std::string& network = {});
    /// False without a manager; otherwise the manager's answer. When true for `Small`,
    /// `OnHideBannerAd` is raised (before returning).
    static bool HideAd(AdType type);
    /// Raises `OnRefreshBannerAd` with both values when that event exists.
    static void RefreshBannerAd(AdPosition ad_pos, AdSize ad_size);

    // ---- calls the ad layer makes when an ad ends -------------------------------------------------

    /// Raises `OnInterstitialClosed` (the flag still set and the views still hidden while its handlers
    /// run), makes the ordered views visible again, then clears `interstitial_shown`.
    static void InterstitialClosed();
    /// Raises `OnRewardedCompleted`.
    static void RewardedCompleted();
    /// As `InterstitialClosed`, for the rewarded ad.
    static void RewardedClosed();

    // ---- events -----------------------------------------------------------------------------------

    /// A banner show was accepted (the value is always false).
    static inline AtomicEvent<bool> OnShowBannerAd;
    /// The banner was hidden.
    static inline AtomicEvent<> OnHideBannerAd;
    /// The banner's position or size is to be applied (the ad layer subscribes with `+=`).
    static inline std::unique_ptr<SafeEvent<void(AdPosition, AdSize)>> OnRefreshBannerAd;
    /// An interstitial show was accepted.
    static inline AtomicEvent<> OnInterstitialShown;
    /// A rewarded show was accepted.
    static inline AtomicEvent<> OnRewardedShown;
    /// The rewarded ad granted its reward.
    static inline AtomicEvent<> OnRewardedCompleted;

    /// An ad kind was switched on or off in the implementation (kind, new state).
    static constexpr EventAccessor<void(AdType, bool)> OnAdsEnabled{
        [](SafeEvent<void(AdType, bool)>::Handler h) { adTypeEnabled += std::move(h); },
        [](const SafeEvent<void(AdType, bool)>::Handler& h) { adTypeEnabled -= h; }};
    /// The interstitial ended, or none will be shown.
    static constexpr EventAccessor<void()> OnInterstitialClosed{
        [](SafeEvent<void()>::Handler h) { interstitialClosed += std::move(h); },
        [](const SafeEvent<void()>::Handler& h) { interstitialClosed -= h; }};
    /// The rewarded ad ended, or none will be shown.
    static constexpr EventAccessor<void()> OnRewardedClosed{
        [](SafeEvent<void()>::Handler h) { rewardedClosed += std::move(h); },
        [](const SafeEvent<void()>::Handler& h) { rewardedClosed -= h; }};

    /// Puts the facade back to the start of a run (done for every new engine world).
    static void ResetForNewWorld();
};

}  // namespace Nuvik::ADS::Core
