#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsSettingsData.h"
#include "ads/IAdsInternalManager.h"
#include "ads/mediation/NetworkWrapper.h"

namespace Nuvik::ADS::Core {

class AdBaseManager;
class BannerManager;
class InterstitialManager;
class RewardedManager;

/// The ads manager installed off Android: it wraps one provider per ad network of the ads
/// settings' rows, builds the banner, interstitial and rewarded waterfalls and forwards every call
/// of the ads facade and the diagnostics window to the waterfall of the type asked for.
///
/// The state is static and shared by all instances (instances hold nothing); each settings load
/// replaces the managers and networks together, keeping the networks still named (with their
/// providers and initialisation) and moving the agents to the new managers. Each engine world is
/// one run: the state starts empty.
/// @warning Main thread only.
class MediationManager : public IAdsInternalManager {
public:
    static inline std::shared_ptr<BannerManager> banner_manager;
    static inline std::shared_ptr<InterstitialManager> interstitial_manager;
    static inline std::shared_ptr<RewardedManager> rewarded_manager;
    /// One wrapper per network of the current settings.
    static inline std::unique_ptr<std::map<std::string, std::shared_ptr<NetworkWrapper>>> networks;

    /// Loads the ads settings and builds providers and managers from them.
    static void LoadProvidersInfo();
    /// Builds providers and managers from `settings` (which become the current settings).
    /// @throws engine::ArgumentException naming "Settings" when `settings` is null.
    static void CreateOrUpdateProviders(const std::shared_ptr<AdsSettingsData>& settings);
    static std::shared_ptr<AdBaseManager> GetManager(AdType type);
    static std::shared_ptr<NetworkWrapper> FindProvider(const std::string& network);
    /// `UpdateStack` on each existing manager.
    static void CallUpdateManagers();

    std::string GetInfoLastActiveAd(AdType type) override;
    std::vector<std::shared_ptr<IAdStatus>> GetAdMediationStatus(AdType type) override;
    std::vector<std::shared_ptr<IMediationInfo>> GetAdMediationOrder(AdType type) override;
    bool ShowAd(AdType type, const std::string& network) override;
    bool HideAd(AdType type) override;
    bool IsAdLoaded(AdType type) override;
    bool IsEnabled(AdType type) override;
    void SetEnabled(AdType type, bool enabled) override;
    /// Does nothing: no ad is muted.
    void SetMutedAdSounds(bool) override {}

    /// Back to the start of a run (done for every new world).
    static void ResetForNewWorld();
};

/// Fills the ads layer's plug-in points with the managed waterfall and registers the test provider.
void RegisterMediation();

}  // namespace Nuvik::ADS::Core
