/*
 * Static facade between the game and the current IAdsManager. It keeps the mask of enabled ad
 * kinds in the player preferences and passes it on to the manager, forwards requests to show or
 * hide ads, and raises events on the outcome. A full-screen ad spans two calls: ShowFullScreen
 * sets the shown flag and hides the ordered views, and the matching closed method raises the
 * closed event and undoes both. All state is static, so it is reset whenever a world is created.
 */
#include "framework/ads_facade/AdsInterop.h"

#include <exception>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"
#include "framework/screen/OrderedViewsManager.h"

namespace Nuvik::ADS::Core {

namespace {

constexpr const char* kLogPrefix = "AdsInterop";

// Raises a plain event; a throwing handler is logged and ends that raise.
template <class... A>
void RaisePlain(const AtomicEvent<A...>& event, A... args) {
    try {
        event.Invoke(args...);
    } catch (...) {
        Utils::LogException(std::current_exception(), kLogPrefix);
    }
}

// Each world is one run of the app: the facade starts afresh.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.ADS.Core.AdsInterop", [] { AdsInterop::ResetForNewWorld(); });

}  // namespace

// Reads the preference on first use and from then on answers from memory. It returns a reference
// so that EnableAdTypes can assign through it.
AdTypeFlags& AdsInterop::Mask() {
    if (!maskRead_) {
        maskRead_ = true;
        enabledAds_ = static_cast<AdTypeFlags>(
            engine::PlayerPrefs::GetInt(kEnabledAdsPref, static_cast<int>(AdTypeFlags::Everything)));
    }
    return enabledAds_;
}

AdTypeFlags AdsInterop::GetEnabledAdTypes() { return Mask(); }

bool AdsInterop::AllowAdditionalAd() {
    return HasFlag(Mask(), AdTypeFlags::Interstitial) && engine::Application::isMobilePlatform();
}

void AdsInterop::EnableAdTypes(AdTypeFlags types) {
    AdTypeFlags& mask = Mask();
    if (types != mask) {
        mask = types;
        engine::PlayerPrefs::SetInt(kEnabledAdsPref, static_cast<int>(types));
        NextFrameCall::SavePrefs();
    }
    // Runs even when the mask is unchanged, so a manager assigned later can still be brought in
    // line by repeating the call. The new mask must be stored before this, since the refresh reads
    // it.
    RefreshAdTypesStatus();
}

void AdsInterop::RefreshAdTypesStatus() {
    if (!manager) {
        engine::Debug::LogError("Manager is null");
        return;
    }
    // The manager may be replaced by a handler; keep the one this refresh started with.
    const std::shared_ptr<IAdsManager> current = manager;
    // A copy, so a handler that changes the mask during the loop does not alter the remaining
    // steps of this refresh. A mask of 5 asks for Small and Rewarded on, Interstitial and Native
    // off.
    const AdTypeFlags mask = Mask();
    static constexpr std::pair<AdTypeFlags, AdType> kinds[] = {{AdTypeFlags::Small, AdType::Small},
                                                               {AdTypeFlags::Interstitial, AdType::Interstitial},
                                                               {AdTypeFlags::Rewarded, AdType::Rewarded},
                                                               {AdTypeFlags::Native, AdType::Native}};
    for (const auto& [flag, type] : kinds) {
        const bool before = current->IsEnabled(type);
        current->SetEnabled(type, HasFlag(mask, flag));
        if (!adTypeEnabled) continue;
        // The manager is asked again because it may not follow the request; the event is raised
        // only for a real change, which makes !before the new state.
        const bool after = current->IsEnabled(type);
        if (after != before) adTypeEnabled->Invoke(type, !before);
    }
}

void AdsInterop::SetMutedAdSounds(bool muted) {
    if (muted == isAdMuted_) return;
    isAdMuted_ = muted;
    if (manager) manager->SetMutedAdSounds(muted);
}

bool AdsInterop::ShowAd(AdType type, const std::string& network) {
    switch (type) {
        case AdType::Small:
            return ShowBannerAd(network);
        case AdType::Interstitial:
            return ShowInterstitialAd(network);
        case AdType::Rewarded:
            return ShowRewarded(network);
        // Native and None have no show call here and count as not shown.
        default:
            return false;
    }
}

bool AdsInterop::ShowBannerAd(const std::string& network) {
    if (!manager) return false;
    if (!manager->ShowAd(AdType::Small, network)) return false;
    RaisePlain(OnShowBannerAd, false);
    return true;
}

bool AdsInterop::ShowInterstitialAd(const std::string& network) {
    return ShowFullScreen(AdType::Interstitial, interstitialShown_, OnInterstitialShown, &InterstitialClosed, network);
}

bool AdsInterop::ShowRewarded(const std::string& network) {
    return ShowFullScreen(AdType::Rewarded, rewardedShown_, OnRewardedShown, &RewardedClosed, network);
}

// Shared path of the two full-screen kinds; the caller supplies the flag, the shown event and the
// closed method that belong together. The local shared_ptr keeps the manager alive even if it is
// replaced during the request.
bool AdsInterop::ShowFullScreen(AdType type, std::atomic<bool>& flag, AtomicEvent<>& shown, void (*closed)(),
                                const std::string& network) {
    if (!manager) return false;
    const std::shared_ptr<IAdsManager> current = manager;
    // Set before the request: whatever the implementation does meanwhile already sees the ad on screen.
    flag.store(true);
    bool accepted = false;
    try {
        accepted = current->ShowAd(type, network);
    } catch (...) {
        // No ad comes after a failed request: clear the flag and let whoever waits for the closed
        // event hear it at the next frame, then let the caller see the failure.
        flag.store(false);
        // Queued, not called here, so the closed handlers do not run inside the failing request.
        NextFrameCall::Add(engine::Action(closed));
        throw;
    }
    // A refusal only takes the flag back: the views were not hidden yet, and neither event is
    // raised.
    if (!accepted) {
        flag.store(false);
        return false;
    }
    OrderedViewsManager::SetVisibility(false);
    // A throwing handler is caught in RaisePlain, so the caller still gets true for an ad that was
    // accepted.
    RaisePlain(shown);
    return true;
}

bool AdsInterop::HideAd(AdType type) {
    if (!manager) return false;
    const bool hidden = manager->HideAd(type);
    // Only the banner has a hide event, and only when the manager reports success.
    if (hidden && type == AdType::Small) RaisePlain(OnHideBannerAd);
    return hidden;
}

void AdsInterop::RefreshBannerAd(AdPosition ad_pos, AdSize ad_size) {
    if (OnRefreshBannerAd) OnRefreshBannerAd->Invoke(ad_pos, ad_size);
}

// The order matters to handlers: during the closed event the flag is still set and the views are
// still hidden. The event pointer may be null, and the rest is then done all the same.
void AdsInterop::CloseFullScreen(std::unique_ptr<SafeEvent<void()>>& closedEvent, std::atomic<bool>& flag) {
    if (closedEvent) closedEvent->Invoke();
    OrderedViewsManager::SetVisibility(true);
    flag.store(false);
}

void AdsInterop::InterstitialClosed() { CloseFullScreen(interstitialClosed, interstitialShown_); }

void AdsInterop::RewardedCompleted() { RaisePlain(OnRewardedCompleted); }

void AdsInterop::RewardedClosed() { CloseFullScreen(rewardedClosed, rewardedShown_); }

// Drops the manager and all handlers, which would otherwise outlive the world they were added in.
// Clearing maskRead_ makes the next Mask call read the preference again, so Everything is only a
// placeholder until then.
void AdsInterop::ResetForNewWorld() {
    interstitialShown_.store(false);
    rewardedShown_.store(false);
    manager.reset();
    enabledAds_ = AdTypeFlags::Everything;
    maskRead_ = false;
    isAdMuted_ = false;
    OnShowBannerAd.Clear();
    OnHideBannerAd.Clear();
    OnRefreshBannerAd.reset();
    OnInterstitialShown.Clear();
    OnRewardedShown.Clear();
    OnRewardedCompleted.Clear();
    adTypeEnabled.reset();
    interstitialClosed.reset();
    rewardedClosed.reset();
}

}  // namespace Nuvik::ADS::Core
