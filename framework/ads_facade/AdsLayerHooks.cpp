/*
 * Runs the function installed in each hook and falls back to a fixed answer while the slot is
 * empty.
 */
#include "framework/ads_facade/AdsLayerHooks.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/NextFrameCall.h"

namespace Nuvik::ADS {

bool AdsLayerHooks::ShowInterstitial() {
    if (showInterstitial) return showInterstitial();
    // Queued rather than raised here, so the caller gets its false before the closed handlers run.
    NextFrameCall::Add(engine::Action(&Core::AdsInterop::InterstitialClosed));
    return false;
}

void AdsLayerHooks::ResetInterstitialTime() {
    if (resetInterstitialTime) resetInterstitialTime();
}

IBannerSettingsOverride* AdsLayerHooks::SmallBannerLifecycle() {
    return smallBannerLifecycle ? smallBannerLifecycle() : nullptr;
}

}  // namespace Nuvik::ADS
