#pragma once

#include <functional>
#include <optional>

#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"

namespace Nuvik::ADS {

/// What the scene loader asks of the ad layer's banner lifecycle: a one-shot override applied at the
/// next scene's banner refresh. The ad layer's banner lifecycle implements it.
class IBannerSettingsOverride {
public:
    virtual ~IBannerSettingsOverride() = default;
    /// Stores the override: visibility shown (true), hidden (false) or not overridden (none), and the
    /// position and size as given.
    virtual void OverrideSettings(std::optional<bool> visible, AdPosition pos, AdSize size) = 0;
};

/// The plug-in points through which the ad layer serves the framework without the framework knowing
/// it. The ad layer fills them from its registration function, before the first scene change; each
/// may stay empty while no ad layer is linked.
///
/// Process-wide (they name code, not state of a run).
/// @warning Main thread only.
struct AdsLayerHooks {
    AdsLayerHooks() = delete;

    /// The current small-banner lifecycle, or null while there is none.
    static inline std::function<IBannerSettingsOverride*()> smallBannerLifecycle;
    /// The ads manager's interstitial request between scenes, under its spacing rule (the
    /// parameterless `ShowInterstitial`). It answers whether an ad was shown; when none is, it queues
    /// `AdsInterop::InterstitialClosed` for the next frame, so a waiting scene change goes on.
    static inline std::function<bool()> showInterstitial;
    /// Restarts the interstitial interval of the ads manager's spacing rule from now (what a prompt of
    /// its own, such as the rating prompt, counts as an ad shown).
    static inline std::function<void()> resetInterstitialTime;

    /// The interstitial request of `showInterstitial`; without one installed, `InterstitialClosed` is
    /// queued for the next frame (no ad can come) and the result is false.
    static bool ShowInterstitial();
    /// Restarts the interstitial interval through `resetInterstitialTime`; nothing without one installed.
    static void ResetInterstitialTime();
    /// The current small-banner lifecycle (null without one).
    static IBannerSettingsOverride* SmallBannerLifecycle();
};

}  // namespace Nuvik::ADS
