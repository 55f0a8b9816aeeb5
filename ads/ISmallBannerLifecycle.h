#pragma once

#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"
#include "framework/ads_facade/AdsLayerHooks.h"

namespace Nuvik::ADS {

/// What the ads manager forwards its small-banner operations to: the current small-banner
/// lifecycle (it also takes the scene loader's one-shot override).
class ISmallBannerLifecycle : public IBannerSettingsOverride {
public:
    /// Applies a position (`Undefined` keeps the current one) and a size ((0, 0) keeps the current
    /// one); true when either changed.
    virtual bool Refresh(AdPosition ad_pos, AdSize ad_size) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Applies the current scene's banner rule now.
    virtual void RefreshForCurrentScene() = 0;
    /// Whether the banner is on screen now.
    virtual bool visible_now() const = 0;
    virtual AdPosition position() const = 0;
    virtual AdSize size() const = 0;
    /// The one-shot size of the next show; (0, 0) when none is pending.
    virtual AdSize next_show_size() const = 0;
};

}  // namespace Nuvik::ADS
