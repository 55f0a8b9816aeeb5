#pragma once

#include <optional>
#include <string>

#include "framework/scenes/ISceneOffer.h"

namespace Nuvik::ADS::Core {

/// The scene offer that shows an interstitial between two scenes. It has the lowest priority
/// (-300), so it is asked only when every other offer skipped. Leaving a scene that its subclass
/// does not list, it asks the ads manager for an interstitial under the spacing rule and holds the
/// transition until the interstitial-closed event, which comes when the ad closes, or one frame
/// later when none is shown.
class InterstitialAdsBaseOffer : public SceneManagement::ISceneOffer {
public:
    /// True when `ScenesList()` gives no set or an empty one.
    bool IsEmpty() override;
    /// Always true.
    bool IsValid() override { return true; }
    /// -300.
    int priority() override { return -300; }
    /// Skipped when the scene left is listed; otherwise asks for an interstitial and answers
    /// ShowWithAds whether or not one was shown.
    SceneManagement::OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    /// None: the offer has no scene of its own.
    std::optional<std::string> OfferScene() override { return std::nullopt; }
    /// The names of the scenes after which no interstitial is shown.
    const SceneManagement::SceneNames* ScenesList() override = 0;

    /// True when there is no list, or it does not hold `current_scene`.
    virtual bool CanBeShown(const std::string& current_scene);
    /// Whether the interval rule is ignored after this scene: false.
    virtual bool IsForceShow(const std::string& current_scene);

protected:
    /// Called after an interstitial was shown; does nothing.
    virtual void OnShow(const std::string& current_scene);
};

}  // namespace Nuvik::ADS::Core

namespace Nuvik::SceneManagement {

/// The game's interstitial offer: no interstitial after None, MainMenu, RateMeScene and HomeADSBox.
class InterstitialAdsOffer : public ADS::Core::InterstitialAdsBaseOffer {
public:
    InterstitialAdsOffer();

    /// "None", "MainMenu", "RateMeScene", "HomeADSBox".
    SceneNames not_allowed_interstitial;

    const SceneNames* ScenesList() override { return &not_allowed_interstitial; }
};

}  // namespace Nuvik::SceneManagement
