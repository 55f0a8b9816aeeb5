/*
 * Connects the promotion and rating code to the engine at start-up: one entry point registers the
 * component types, marks the rating offer, and hands the rating module a callback into the ads
 * layer, so that module needs no include of the ads code.
 */
#include "promo/PromoTypes.h"

#include "engine/core/startup.h"
#include "engine/core/type_registry.h"

#include "framework/ads_facade/AdsLayerHooks.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "promo/NotificationBuilder.h"
#include "promo/NotificationStandIn.h"
#include "promo/PromoModule.h"
#include "promo/PromoPanel.h"
#include "promo/RateMeComponents.h"
#include "promo/RateMeModule.h"
#include "promo/RateMeOffer.h"

namespace {
void RegisterEachPromoType(engine::TypeRegistry& registry) {
    RateMePlugin::PanelScript::Register(registry);
    RateMePlugin::StarScript::Register(registry);
    RateMePlugin::RateButtonScript::Register(registry);
    RateMePlugin::CloseButton::Register(registry);
    RateMePlugin::TextScript::Register(registry);
    NotificationBuilder::Register(registry);
}
}  // namespace

void RegisterPromoTypes() {
    engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachPromoType);
    RegisterPromoPanelTypes();
    Nuvik::SceneManagement::InitializeSceneOffer::Mark<RateMePlugin::RateMeOffer>();
    RegisterNotificationStandIn();
    // A prompt shown over the game restarts the interstitial interval, through whichever ads layer is linked.
    RateMePlugin::RateMeModule::reset_interstitial_time = &Nuvik::ADS::AdsLayerHooks::ResetInterstitialTime;
    // Nothing of the promo module runs here. The hook only stores the address of `StaticAwake` for
    // the phase after the first scene, so it has to be registered before start-up reaches that
    // phase.
    engine::StartupHooks::Register("PromoPlugin.PromoModule.StaticAwake", engine::StartupPhase::AfterFirstScene,
                                   &PromoPlugin::PromoModule::StaticAwake);
}
