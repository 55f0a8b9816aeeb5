/*
 * Sits between the game and `AdsInterop`: picks and installs the ads manager, then turns show
 * requests into checks, an analytics record and a call to `AdsInterop::ShowAd`. An interstitial
 * request reads the remaining interval, writes its record, tests what is on screen and only then
 * asks for the ad; a refusal queues the closed event. Banner calls go to the current lifecycle
 * object, and status queries go to the installed manager through its internal interface. The
 * static fields carry the state between calls and are cleared for each new world.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "ads/AdsLog.h"
#include "ads/AdsPlugins.h"
#include "ads/AdsSettings.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/AwakeStatic.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik {

namespace {

using ADS::Core::AdsInterop;

// The shortest text that reads back as the same float ("29.95", "5").
std::string FloatText(float value) {
    char buffer[32];
    // `to_chars` writes no terminator, so the string is built from the range up to `end`. The
    // buffer is well above the longest shortest-form float.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

bool IsAndroid() { return Utils::GetTargetPlatform() == engine::RuntimePlatform::Android; }

// Defers the event, so its listeners run after the refused request has returned to its caller.
void Queue(void (*action)()) { NextFrameCall::Add(engine::Action(action)); }

// The initialiser registers the reset during static initialisation; the value itself is not read.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.AdsManager", [] { AdsManager::ResetForNewWorld(); });

}  // namespace

// ---- start-up -----------------------------------------------------------------------------------

void AdsManager::ForceInitialize() {
    AwakeStatic::Done<AdsManager>();
    // While consent is awaited nothing is installed, so the queries below answer false and a later
    // call can still install a manager.
    if (AdsInterop::manager || ADS::AdsSettings::IsWaitConsentToInitialize()) return;
    if (!IsAndroid()) {
        std::shared_ptr<ADS::Core::IAdsInternalManager> mediation;
        if (ADS::AdsPlugins::createMediationManager) mediation = ADS::AdsPlugins::createMediationManager();
        // An unset factory and a factory that returns null both end here, so a manager is in place
        // before the delayed provider load runs.
        if (!mediation) mediation = std::make_shared<ADS::IdleAdsManager>();
        AdsInterop::manager = std::move(mediation);
        (void)DelayedCallHandler::DelayedCall(engine::Action(&AdsManager::LoadProvidersInfo), 1.0f, true);
        return;
    }
    // The mask is read once, at installation, and handed to the bridge factory.
    const AdTypeFlags mask = AdsInterop::GetEnabledAdTypes();
    std::shared_ptr<ADS::Core::IAdsInternalManager> bridge;
    if (ADS::AdsPlugins::createNativeBridge) bridge = ADS::AdsPlugins::createNativeBridge(mask);
    if (!bridge) bridge = std::make_shared<ADS::IdleAdsManager>();
    AdsInterop::manager = std::move(bridge);
    // Handlers may subscribe before a manager exists, when `AddOnStatusChanged` cannot reach the
    // native listener. This catches up for them.
    if (statusChanged) SetNativeStatusListener(true);
}

void AdsManager::LoadProvidersInfo() {
    if (ADS::AdsPlugins::loadProvidersInfo) ADS::AdsPlugins::loadProvidersInfo();
}

bool AdsManager::IsAdsProcessing(AdType type) { return AdsInterop::manager && AdsInterop::manager->IsEnabled(type); }

bool AdsManager::IsAdReady(AdType type) { return AdsInterop::manager && AdsInterop::manager->IsAdLoaded(type); }

// ---- enabled ad types ---------------------------------------------------------------------------

bool AdsManager::IsAdsEnabled() {
    const AdTypeFlags mask = AdsInterop::GetEnabledAdTypes();
    return mask != AdTypeFlags::None && mask != AdTypeFlags::Rewarded;
}

bool AdsManager::IsAdsEnabled(AdTypeFlags types) { return ADS::Core::HasFlag(AdsInterop::GetEnabledAdTypes(), types); }

void AdsManager::SetAdsEnabled(bool enabled) {
    AdsInterop::EnableAdTypes(enabled ? AdTypeFlags::Everything : AdTypeFlags::Rewarded);
}

void AdsManager::EnableAdTypes(AdTypeFlags types) {
    // `AdsInterop` takes the whole mask, so the current flags are merged in; passing `types` alone
    // would switch the others off.
    AdsInterop::EnableAdTypes(AdsInterop::GetEnabledAdTypes() | types);
}

void AdsManager::DisableAdTypes(AdTypeFlags types) {
    AdsInterop::EnableAdTypes(AdsInterop::GetEnabledAdTypes() & ~types);
}

// ---- interstitial -------------------------------------------------------------------------------

float AdsManager::GetInterDelayLeft() {
    const float interval = ADS::AdsSettings::GetInterstitialInterval();
    if (interval == 0) return 0;
    // With an interval of 30 and the last time at 100, a call at 112 gives 30 - 12 = 18 seconds;
    // at 140 the result of -10 is clamped to 0.
    return std::max(0.0f, interval - (engine::Time::unscaledTime() - last_interstitial_time));
}

bool AdsManager::IsInterDelayPassed() { return GetInterDelayLeft() < 0.1f; }

void AdsManager::ResetLastInterstitialTime() {
    last_interstitial_time = engine::Time::unscaledTime();
    Log("Reset delay for next show Interstitial");
}

void AdsManager::SetInterDelayDone() {
    // Puts the start one full interval before time 0. With an interval of 30 at time 5, the rest
    // is 30 - (5 + 30) = -5, clamped to 0. The interval is read now, so a longer one set
    // afterwards can leave a wait again.
    last_interstitial_time = -ADS::AdsSettings::GetInterstitialInterval();
    Log("Clear delay for next show Interstitial");
}

bool AdsManager::IsDisplayedInterstitial() { return AdsInterop::interstitial_shown(); }

bool AdsManager::IsDisplayedRewardedVideo() { return AdsInterop::rewarded_shown(); }

bool AdsManager::ShowInterstitial(bool ignore_delay) {
    // The interval is read before anything else of this call (the record below may refresh it).
    const float left = ignore_delay ? 0.0f : GetInterDelayLeft();
    // Written before the checks, so refused attempts are recorded too. The limit of 0.1 matches
    // `IsInterDelayPassed`: 0.05 seconds left counts as due.
    WriteAdShows(AdType::Interstitial, left < 0.1f);
    if (left >= 0.1f) {
        Log("It not time to show interstitial, wait " + FloatText(left) + " seconds left");
    } else if (AdsInterop::interstitial_shown()) {
        LogError("Interstitial ad already displayed");
        // Returns past the queue call below, which would announce a close while the ad is still on
        // screen.
        return true;
    } else if (AdsInterop::rewarded_shown()) {
        LogError("Rewarded ad already displayed");
    } else {
        // Cleared before the request, not after it, so a failure reported during `ShowAd` is kept
        // for `CallRewardOnInterstitialClosed`.
        interstitialShowFailed_ = false;
        if (AdsInterop::ShowAd(AdType::Interstitial, {})) return true;
    }
    // Reached by all three refusals: too early, a rewarded ad on screen, and a show that `ShowAd`
    // turned down.
    Queue(&AdsInterop::InterstitialClosed);
    return false;
}

void AdsManager::ShowInterstitial() { (void)ShowInterstitial(false); }

bool AdsManager::Show(AdType type, const std::string& network) {
    if (network.empty()) {
        switch (type) {
            case AdType::Small:
                ShowSmallBanner(AdPosition::Undefined);
                // True means that the request was passed on. Without a lifecycle only a warning is
                // logged.
                return true;
            case AdType::Interstitial:
                return ShowInterstitial(true);
            case AdType::Rewarded:
                return ShowRewardedVideoAd(false);
            default:
                return false;
        }
    }
    // A named network bypasses the entry points above, so their preparation is repeated here by
    // type: the banner is refreshed for the scene, and the full-screen types write their record.
    if (type == AdType::Small) RefreshSmallBannerForCurrentScene();
    if (type == AdType::Rewarded) WriteAdShows(AdType::Rewarded, true);
    if (type == AdType::Interstitial) {
        WriteAdShows(AdType::Interstitial, true);
        interstitialShowFailed_ = false;
    }
    return AdsInterop::ShowAd(type, network);
}

void AdsManager::WriteAdShows(AdType type, bool allowed) {
    // Leaves the stored time alone too, so "lastTime" spans the gap between two written records,
    // not between two attempts.
    if (!ADS::AdsSettings::Remote::IsCollectAdAllowedInfo()) return;
    // A reference, so the assignment at the end updates the field of this ad type. Every type
    // other than Interstitial shares the rewarded field.
    float& last = type == AdType::Interstitial ? last_interstitial_allowed : last_rewarded_allowed;
    const float now = engine::Time::time();
    std::string valid;
    // The first match wins: an ad on screen hides a missing network, and a missing network hides
    // the interval. An interstitial that comes too early while offline is recorded as "noNet", not
    // "False".
    if (AdsInterop::interstitial_shown() || AdsInterop::rewarded_shown()) {
        valid = "already";
    } else if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        valid = "noNet";
    } else if (type == AdType::Interstitial) {
        valid = allowed ? "True" : "False";
    } else {
        valid = "True";
    }
    // Whole seconds since the previous record: 47.0 - 12.4 = 34.6 is written as 35. The first
    // record of a run counts from 0.
    const AnalyticsFields fields{{"lastTime", static_cast<std::int32_t>(std::nearbyint(now - last))},
                                 {"valid", valid},
                                 {"ad", engine::EnumNames<AdType>::ToString(type)},
                                 {"lastNet", GetInfoLastActiveAd(type)}};
    AnalyticsManager::Log(kAdShowsEvent, fields);
    last = now;
}

// ---- small banner -------------------------------------------------------------------------------

namespace {
// Warns on behalf of the commands, which then do nothing. The getters below test the pointer
// themselves, so asking for the banner's state without a lifecycle logs nothing. The returned
// pointer does not own the object.
ADS::ISmallBannerLifecycle* Lifecycle() {
    if (!AdsManager::small_banner_lifecycle) AdsManager::LogWarning("Small Banner Lifecycle not found");
    return AdsManager::small_banner_lifecycle.get();
}
}  // namespace

void AdsManager::ShowSmallBanner(AdPosition ad_pos) {
    if (auto* lifecycle = Lifecycle()) {
        (void)lifecycle->Refresh(ad_pos, AdSize(0, 0));
        // Follows the refresh, so the lifecycle has been given the requested position before it
        // shows the banner.
        lifecycle->Show();
    }
}

void AdsManager::HideSmallBanner() {
    if (auto* lifecycle = Lifecycle()) lifecycle->Hide();
}

void AdsManager::RefreshSmallBanner(AdPosition ad_pos, AdSize ad_size) {
    if (auto* lifecycle = Lifecycle()) (void)lifecycle->Refresh(ad_pos, ad_size);
}

void AdsManager::RefreshSmallBannerForCurrentScene() {
    if (auto* lifecycle = Lifecycle()) lifecycle->RefreshForCurrentScene();
}

bool AdsManager::GetBannerVisible() { return small_banner_lifecycle && small_banner_lifecycle->visible_now(); }

AdsManager::AdPosition AdsManager::GetAdPos() {
    return small_banner_lifecycle ? small_banner_lifecycle->position() : AdPosition::Bottom_Centered;
}

AdsManager::AdSize AdsManager::GetAdSize() {
    if (!small_banner_lifecycle) return AdSize::Standard_banner_320x50();
    const AdSize next = small_banner_lifecycle->next_show_size();
    // A next size of 0x0 means that no new size is waiting, so the current size is the answer.
    return next != AdSize(0, 0) ? next : small_banner_lifecycle->size();
}

engine::Vector2 AdsManager::GetBannerSizeInPX() {
    // A hidden banner or a disabled Small type takes up no room, whatever size the lifecycle
    // holds.
    if (!GetBannerVisible() || !IsAdsEnabled(AdTypeFlags::Small)) return engine::Vector2{0, 0};
    AdSize size = GetAdSize();
    // The marker sizes are no pixel sizes: the adaptive one is what the SDK makes of it.
    if (size == AdSize::Adaptive_banner() && ADS::AdsPlugins::adaptiveBannerSize)
        size = ADS::AdsPlugins::adaptiveBannerSize();
    // A side of 1 or less is no real banner size, so such a result is replaced before it is
    // converted to pixels.
    if (size.w <= 1 || size.h <= 1) size = AdSize::Standard_banner_320x50();
    return AdSize::ConvertToPixels(size);
}

// ---- status -------------------------------------------------------------------------------------

ADS::Core::IAdsInternalManager* AdsManager::InternalManager() {
    // Gives null both without a manager and for one that lacks the internal interface; callers
    // must test for it and then answer with an empty result.
    return dynamic_cast<ADS::Core::IAdsInternalManager*>(AdsInterop::manager.get());
}

std::string AdsManager::GetInfoLastActiveAd(AdType type) {
    auto* manager = InternalManager();
    return manager != nullptr ? manager->GetInfoLastActiveAd(type) : std::string();
}

std::vector<std::shared_ptr<ADS::IAdStatus>> AdsManager::GetAdStatus(AdType type) {
    auto* manager = InternalManager();
    return manager != nullptr ? manager->GetAdMediationStatus(type) : std::vector<std::shared_ptr<ADS::IAdStatus>>{};
}

std::vector<std::shared_ptr<ADS::IMediationInfo>> AdsManager::GetAdOrder(AdType type) {
    auto* manager = InternalManager();
    return manager != nullptr ? manager->GetAdMediationOrder(type)
                              : std::vector<std::shared_ptr<ADS::IMediationInfo>>{};
}

void AdsManager::SetNativeStatusListener(bool enabled) {
    auto* manager = InternalManager();
    if (manager != nullptr && ADS::AdsPlugins::setNativeStatusListener)
        ADS::AdsPlugins::setNativeStatusListener(*manager, enabled);
}

void AdsManager::AddOnStatusChanged(StatusHandler handler) {
    statusChanged += std::move(handler);
    // Without a manager there is nothing to listen to yet; `ForceInitialize` switches the listener
    // on when it installs the bridge.
    if (AdsInterop::manager && IsAndroid()) SetNativeStatusListener(true);
}

void AdsManager::RemoveOnStatusChanged(const StatusHandler& handler) {
    statusChanged -= handler;
    // Tested after the removal, so the native listener stays on while another handler remains.
    if (AdsInterop::manager && !statusChanged && IsAndroid()) SetNativeStatusListener(false);
}

void AdsManager::ChangeAdStatus(const std::shared_ptr<ADS::IAdStatus>& status) {
    if (statusChanged) statusChanged(status);
}

// ---- logging ------------------------------------------------------------------------------------

void AdsManager::Log(const std::string& message) { ADS::AdsLog::Log(message); }

void AdsManager::LogWarning(const std::string& message) { ADS::AdsLog::LogWarning(message); }

void AdsManager::LogError(const std::string& message) { ADS::AdsLog::LogError(message); }

void AdsManager::ResetForNewWorld() {
    // Pending reward callbacks are dropped here without being called, so none from the old world
    // runs in the new one. The installed manager is held by `AdsInterop` and is not touched here.
    small_banner_lifecycle.reset();
    statusChanged.Clear();
    last_interstitial_time = 0;
    last_interstitial_allowed = 0;
    last_rewarded_allowed = 0;
    on_rewarded_successful.reset();
    on_rewarded_fail.reset();
    interstitialShowFailed_ = false;
}

}  // namespace Nuvik
