/*
 * On leaving a scene, checks its name against the subclass's exclusion set and, when it is absent,
 * asks AdsManager for an interstitial and has the transition wait for it; the target scene plays
 * no part.
 */
#include "ads/InterstitialAdsOffer.h"

#include "engine/data/enum_names.h"

#include "ads/AdsManager.h"
#include "framework/scenes/Scenes.h"

namespace Nuvik::ADS::Core {

bool InterstitialAdsBaseOffer::IsEmpty() {
    const auto* list = ScenesList();
    return list == nullptr || list->empty();
}

SceneManagement::OfferReply InterstitialAdsBaseOffer::TryShow(const std::string& current_scene,
                                                              const std::string& target_scene) {
    (void)target_scene;
    if (!CanBeShown(current_scene)) return SceneManagement::OfferReply::Skipped;
    // OnShow runs only when the manager reports a real show, so a subclass can keep state there
    // without counting refused requests.
    if (AdsManager::ShowInterstitial(IsForceShow(current_scene))) OnShow(current_scene);
    return SceneManagement::OfferReply::ShowWithAds;
}

bool InterstitialAdsBaseOffer::CanBeShown(const std::string& current_scene) {
    const auto* list = ScenesList();
    return list == nullptr || !list->contains(current_scene);
}

bool InterstitialAdsBaseOffer::IsForceShow(const std::string& current_scene) {
    (void)current_scene;
    return false;
}

void InterstitialAdsBaseOffer::OnShow(const std::string& current_scene) { (void)current_scene; }

}  // namespace Nuvik::ADS::Core

namespace Nuvik::SceneManagement {

InterstitialAdsOffer::InterstitialAdsOffer() {
    // Stored as text because CanBeShown looks up the scene by name; the EnumNames spelling must
    // equal the name the caller passes.
    for (const ::Scenes scene : {::Scenes::None, ::Scenes::MainMenu, ::Scenes::RateMeScene, ::Scenes::HomeADSBox})
        not_allowed_interstitial.insert(engine::EnumNames<::Scenes>::ToString(scene));
}

}  // namespace Nuvik::SceneManagement
