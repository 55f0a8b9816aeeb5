// The rewarded flow of the ads manager: one pending pair of callbacks, resolved by the ad's outcome.
#include <utility>

#include "engine/log/log.h"

#include "ads/AdsManager.h"
#include "framework/core/NextFrameCall.h"

namespace Nuvik {

namespace {

using ADS::Core::AdsInterop;

void Queue(void (*action)()) { NextFrameCall::Add(engine::Action(action)); }

// Calls a side of the pair and forgets it. The side is taken out first: callbacks that subscribe a
// new pair while they run land in a fresh one.
void Resolve(std::unique_ptr<SafeEvent<void()>> side) {
    // The parameter owns the event until the call ends, so a callback that replaces the static
    // field cannot destroy the event being run. It is null when nobody subscribed.
    if (side && *side) side->Invoke();
}

}  // namespace

// Stricter than `!IsAdsEnabled()`: with Rewarded alone in the mask this is false, so no reward is
// given without an ad.
bool AdsManager::IsEveryAdTypeOff() { return AdsInterop::GetEnabledAdTypes() == AdTypeFlags::None; }

void AdsManager::SubscribeRewardedPair(engine::Action successful, engine::Action fail) {
    // Adds to the callbacks already waiting, so requests that join an ad on screen share its
    // outcome. Both sides are filled together and later taken together.
    on_rewarded_successful += std::move(successful);
    on_rewarded_fail += std::move(fail);
}

void AdsManager::RewardedComplete() {
    auto success = std::move(on_rewarded_successful);
    // The fail side is taken and dropped, so the `RewardedClosed` that follows an earned reward
    // finds no callback left to call.
    auto fail = std::move(on_rewarded_fail);
    Resolve(std::move(success));
}

void AdsManager::RewardedClosed() {
    // Only an ad that was on screen restarts the interstitial interval; a failed load or show does
    // not. The flag must still be set here, hence the call before `AdsInterop::RewardedClosed`.
    if (AdsInterop::rewarded_shown()) ResetLastInterstitialTime();
    auto success = std::move(on_rewarded_successful);
    auto fail = std::move(on_rewarded_fail);
    Resolve(std::move(fail));
}

// Must be set before the closed event runs, since `CallRewardOnInterstitialClosed` reads it there.
// The interstitial requests clear it again before their next show.
void AdsManager::InterstitialShowFailed() { interstitialShowFailed_ = true; }

bool AdsManager::ShowRewardedVideoAd(bool not_used) {
    (void)not_used;
    WriteAdShows(AdType::Rewarded, true);
    if (AdsInterop::rewarded_shown()) {
        engine::Debug::LogError("Rewarded video ad already displayed");
        // Nothing is queued, as a closed event now would reach its listeners while the ad is still
        // on screen.
        return false;
    }
    if (AdsInterop::interstitial_shown()) {
        LogError("Interstitial video ad already displayed, and Rewarded skipped.");
        Queue(&AdsInterop::RewardedClosed);
        return false;
    }
    if (AdsInterop::ShowAd(AdType::Rewarded, {})) return true;
    Queue(&AdsInterop::RewardedClosed);
    return false;
}

bool AdsManager::TryShowRewardedVideoAd(engine::Action successful, engine::Action fail, bool successOnDisabled,
                                        bool not_used) {
    (void)not_used;
    WriteAdShows(AdType::Rewarded, true);
    if (AdsInterop::rewarded_shown()) {
        LogError("Rewarded video ad already displayed, subscribed to current shown.");
        SubscribeRewardedPair(std::move(successful), std::move(fail));
        return true;
    }
    if (successOnDisabled && IsEveryAdTypeOff()) {
        // The success callback is queued ahead of the two events, and an empty one is left out.
        // The fail callback is dropped.
        if (successful) NextFrameCall::Add(std::move(successful));
        Queue(&AdsInterop::RewardedCompleted);
        Queue(&AdsInterop::RewardedClosed);
        return true;
    }
    if (AdsInterop::interstitial_shown()) {
        LogError("Interstitial video ad already displayed, and Rewarded skipped.");
        Queue(&AdsInterop::RewardedClosed);
        return false;
    }
    if (AdsInterop::ShowAd(AdType::Rewarded, {})) {
        // Subscribed only once the show is accepted, so a refusal leaves no callbacks behind for a
        // later ad to resolve.
        SubscribeRewardedPair(std::move(successful), std::move(fail));
        return true;
    }
    Queue(&AdsInterop::RewardedClosed);
    return false;
}

bool AdsManager::ShowRewardedElseInterAd(engine::Action successful, engine::Action fail, bool successOnDisabled) {
    WriteAdShows(AdType::Rewarded, true);
    const engine::Action onClosed(&AdsManager::CallRewardOnInterstitialClosed);
    if (AdsInterop::rewarded_shown()) {
        Log("Rewarded video ad already displayed, subscribed to current shown.");
        SubscribeRewardedPair(std::move(successful), std::move(fail));
        return true;
    }
    // Unlike `TryShowRewardedVideoAd`, this joins the running interstitial, and it does so before
    // the test for disabled ads. The failure flag is not cleared, because it belongs to the ad
    // already requested.
    if (AdsInterop::interstitial_shown()) {
        Log("Interstitial ad already displayed, subscribed to current shown.");
        SubscribeRewardedPair(std::move(successful), std::move(fail));
        AdsInterop::OnInterstitialClosed += onClosed;
        return true;
    }
    if (successOnDisabled && IsEveryAdTypeOff()) {
        if (successful) NextFrameCall::Add(std::move(successful));
        Queue(&AdsInterop::RewardedCompleted);
        Queue(&AdsInterop::RewardedClosed);
        // The caller may be waiting for either kind of ad, so both closed events are queued.
        Queue(&AdsInterop::InterstitialClosed);
        return true;
    }
    if (AdsInterop::ShowAd(AdType::Rewarded, {})) {
        SubscribeRewardedPair(std::move(successful), std::move(fail));
        return true;
    }
    // The fallback: an interstitial at once, without the interval and without its own record.
    interstitialShowFailed_ = false;
    // Reached only after the rewarded show was refused. The pair then waits for the interstitial's
    // close instead of a rewarded outcome.
    if (AdsInterop::ShowAd(AdType::Interstitial, {})) {
        SubscribeRewardedPair(std::move(successful), std::move(fail));
        AdsInterop::OnInterstitialClosed += onClosed;
        return true;
    }
    Queue(&AdsInterop::RewardedClosed);
    Queue(&AdsInterop::InterstitialClosed);
    // Runs before this call returns, ahead of the two queued closed events.
    if (fail) fail();
    return false;
}

void AdsManager::CallRewardOnInterstitialClosed() {
    // Unsubscribes before any callback runs, so a callback that starts another request can
    // subscribe again without losing it.
    AdsInterop::OnInterstitialClosed -= engine::Action(&AdsManager::CallRewardOnInterstitialClosed);
    // Both sides leave the static fields first. If this handler was added twice for one close, the
    // second run finds them empty and calls nothing.
    auto success = std::move(on_rewarded_successful);
    auto fail = std::move(on_rewarded_fail);
    // Only a close that followed a real show counts as watched: a refused request (its closed event
    // finds the flag clear) and a show the back end reported as failed both fail.
    if (AdsInterop::interstitial_shown() && !interstitialShowFailed_) {
        if (success && *success) {
            Log("Rewarded succses after closed interstitial");
            success->Invoke();
        }
    } else if (fail && *fail) {
        Log("Rewarded fail after closed interstitial");
        fail->Invoke();
    }
}

}  // namespace Nuvik
