#pragma once

#include <optional>
#include <string>

#include "framework/scenes/SceneOfferBase.h"

namespace RateMePlugin {

/// The base of the rating prompt's scene offers: priority 50, empty off Android, with three hooks for
/// further conditions that a game's offer may override.
class RataMeBaseOffer : public Nuvik::SceneManagement::SceneOfferBase {
public:
    int priority() override { return 50; }
    /// Empty on every platform but Android; there the base rule.
    bool IsEmpty() override;
    bool CanBeShown(const std::string& current_scene) override;
    Nuvik::SceneManagement::OfferReply OnShow(const std::string& current_scene) override;

    /// True.
    virtual bool ExtraConditions(const std::string& current_scene, const std::string& target_scene);
    /// Does nothing.
    virtual void OnShowDialog(const std::string& current_scene, const std::string& target_scene);
    /// True.
    virtual bool IsCanBeShown(const std::string& current_scene);
};

/// The game's rating prompt offer: when a painting scene is left more than 240 s of game time after
/// start or after the last prompt, at most twice a run, it turns the scene change into a detour
/// through "RateMeScene" and, when the prompt closes, goes on to the scene first asked for.
class RateMeOffer : public RataMeBaseOffer {
public:
    /// Seconds between prompts.
    static constexpr float kInterval = 240.0f;

    /// Prompts in this run.
    int rate_us_counter = 0;
    Nuvik::SceneManagement::SceneNames rate_me_after_end{"Painter", "Painter_Clear", "Painter_Fun"};

    /// The first prompt comes no earlier than 240 s after start.
    RateMeOffer();
    ~RateMeOffer() override;

    const Nuvik::SceneManagement::SceneNames* ScenesList() override { return &rate_me_after_end; }
    std::optional<std::string> OfferScene() override { return std::string("RateMeScene"); }
    float Interval(const std::string& current_scene) override;
    bool CanBeShown(const std::string& current_scene) override;
    Nuvik::SceneManagement::OfferReply OnShow(const std::string& current_scene) override;
    Nuvik::SceneManagement::OfferReply OnClose() override;

    /// The prompt closed: goes on to the suspended scene.
    void OnCloseDialog(bool positive);

private:
    bool subscribed_ = false;
};

}  // namespace RateMePlugin
