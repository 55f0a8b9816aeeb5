/*
 * Hands the framework functions rather than objects, so that the ads manager and the banner are
 * looked up when the framework calls and need not exist yet at registration.
 */
#include "ads/AdsTypes.h"

#include "engine/core/startup.h"
#include "engine/core/type_registry.h"

#include "ads/AdsManager.h"
#include "ads/BannerLifecycle.h"
#include "ads/InterstitialAdsOffer.h"
#include "ads/mediation/MediationManager.h"
#include "ads/native/OvraBridge.h"
#include "ads/native/OvraStandIn.h"
#include "framework/ads_facade/AdsLayerHooks.h"
#include "framework/scenes/InitializeSceneOffer.h"

namespace Nuvik::ADS {

void RegisterAdsTypes() {
    engine::StartupHooks::Register("Nuvik.AdsManager.ForceInitialize", engine::StartupPhase::AfterFirstScene,
                                   &AdsManager::ForceInitialize);
    SceneManagement::InitializeSceneOffer::Mark<SceneManagement::InterstitialAdsOffer>();
    Core::RegisterMediation();
    AdsLayerHooks::showInterstitial = [] { return AdsManager::ShowInterstitial(false); };
    AdsLayerHooks::resetInterstitialTime = &AdsManager::ResetLastInterstitialTime;
    // Read anew at each call, because SmallBannerAdLifecycle::Link can put another lifecycle in
    // place. The pointer carries no ownership and is null while no lifecycle is linked.
    AdsLayerHooks::smallBannerLifecycle = []() -> IBannerSettingsOverride* {
        return AdsManager::small_banner_lifecycle.get();
    };
    engine::TypeRegistry::Instance().RegisterOnce(&RegisterBannerTypes);
    Android::RegisterOvraBridge();
    // No device build here: the SDK's classes are played by stand-ins.
    Android::RegisterOvraStandIns();
}

}  // namespace Nuvik::ADS
