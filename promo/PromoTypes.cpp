#include "promo/PromoTypes.h"

#include "engine/core/startup.h"
#include "engine/core/type_registry.h"

#include "framework/scenes/InitializeSceneOffer.h"
#include "promo/NotificationBuilder.h"
#include "promo/NotificationStandIn.h"
#include "promo/PromoModule.h"
#include "promo/PromoPanel.h"
#include "promo/RateMeComponents.h"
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
    engine::StartupHooks::Register("PromoPlugin.PromoModule.StaticAwake", engine::StartupPhase::AfterFirstScene,
                                   &PromoPlugin::PromoModule::StaticAwake);
}
