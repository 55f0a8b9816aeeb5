#pragma once

#include <string>

#include "framework/ads_facade/AdType.h"

namespace Nuvik::ADS::Core {

/// What the ad layer implements behind the ads facade (`AdsInterop::manager`). The facade calls these
/// on the main thread and does not catch their exceptions.
class IAdsManager {
public:
    virtual ~IAdsManager() = default;
    /// Asks for an ad of the kind; true when the request was accepted. `network` is empty for the app's
    /// own callers.
    virtual bool ShowAd(AdType type, const std::string& network) = 0;
    /// True when the ad was hidden.
    virtual bool HideAd(AdType type) = 0;
    /// Whether an ad of that kind is ready to show.
    virtual bool IsAdLoaded(AdType type) = 0;
    /// Whether that kind is enabled in the implementation.
    virtual bool IsEnabled(AdType type) = 0;
    virtual void SetEnabled(AdType type, bool enabled) = 0;
    virtual void SetMutedAdSounds(bool muted) = 0;
};

}  // namespace Nuvik::ADS::Core
