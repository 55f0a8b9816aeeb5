#pragma once

#include <functional>
#include <memory>

#include "ads/AdEnums.h"
#include "ads/IAdsInternalManager.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdTypeFlags.h"

namespace Nuvik::ADS {

/// The plug-in points of the ad layer's back ends: the native ad SDK's bridge (Android) and the
/// managed waterfall (every other platform). Each back end fills its entries from its registration
/// function, before the first scene; an empty entry means that back end is not built in, and the
/// ads manager then installs an `IdleAdsManager`, which serves no ad.
///
/// Process-wide (they name code, not state of a run).
/// @warning Main thread only.
struct AdsPlugins {
    AdsPlugins() = delete;

    /// Makes the managed waterfall's manager.
    static inline std::function<std::shared_ptr<Core::IAdsInternalManager>()> createMediationManager;
    /// Loads the managed waterfall's providers (run 1 s of real time after it is installed).
    static inline std::function<void()> loadProvidersInfo;
    /// Asks the managed waterfall to rebuild its per-type managers.
    static inline std::function<void()> updateMediationManagers;

    /// Makes the native SDK's bridge with the enabled-ad mask.
    static inline std::function<std::shared_ptr<Core::IAdsInternalManager>(Core::AdTypeFlags)> createNativeBridge;
    /// Turns the bridge's native status listener on or off.
    static inline std::function<void(Core::IAdsInternalManager&, bool)> setNativeStatusListener;
    /// Passes the banner refresh period (seconds) to the native SDK's settings.
    static inline std::function<void(int)> setNativeRefreshBannerDelay;
    /// Passes the loading mode to the native SDK's settings.
    static inline std::function<void(Core::LoadingManagerMode)> setNativeLoadingMode;
    /// The size the native SDK gives the adaptive banner on this screen (density-independent units);
    /// without an entry, or when it gives no positive size, the adaptive banner counts as 320x50.
    static inline std::function<AdSize()> adaptiveBannerSize;
};

/// The ads manager installed while no ad back end is built in: it refuses every show and hide,
/// has nothing loaded, keeps the enabled states it is given and reports an empty waterfall.
class IdleAdsManager : public Core::IAdsInternalManager {
public:
    std::string GetInfoLastActiveAd(AdType) override { return {}; }
    std::vector<std::shared_ptr<IAdStatus>> GetAdMediationStatus(AdType) override { return {}; }
    std::vector<std::shared_ptr<IMediationInfo>> GetAdMediationOrder(AdType) override { return {}; }
    /// False: no ad comes (a debug line says so).
    bool ShowAd(AdType type, const std::string& network) override;
    bool HideAd(AdType) override { return false; }
    bool IsAdLoaded(AdType) override { return false; }
    bool IsEnabled(AdType type) override { return Core::HasFlag(enabled_, Core::FlagOf(type)) && type != AdType::None; }
    void SetEnabled(AdType type, bool enabled) override;
    void SetMutedAdSounds(bool) override {}

private:
    Core::AdTypeFlags enabled_ = Core::AdTypeFlags::None;
};

}  // namespace Nuvik::ADS
