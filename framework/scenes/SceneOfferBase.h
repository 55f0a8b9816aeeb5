#pragma once

#include <limits>
#include <optional>
#include <string>

#include "framework/scenes/ISceneOffer.h"

namespace Nuvik::SceneManagement {

/// The base of offers that show a scene of their own (`OfferScene`) at most once per interval, when
/// a transition leaves one of the listed scenes (`ScenesList`).
///
/// - `TryShow`: a transition to the offer's own scene is refused with an error (the offer passes);
///   a transition that leaves the offer's scene records the time (`OnClose`) and passes; otherwise,
///   unless the transition stays on the same scene (see `allowOnSameScene`), the offer is shown once
///   the interval since its scene was last left has passed and `CanBeShown` holds: `OnShow` turns the
///   transition to the offer's scene (ShownNoAds).
/// - Empty (never registered) without listed scenes, or when its scene is not loadable; in a debug
///   build the latter logs "<class>: scene <scene> in build not found and offer logic is disabled.".
///
/// The offer's scene goes back to the scene first asked for by switching to
/// `SceneLoaderBase::GetSuspendedSceneName()` when it is done.
class SceneOfferBase : public ISceneOffer {
public:
    /// Seconds.
    static constexpr int default_interval = 120;

    /// Game time (seconds) at which the offer's scene was last left; the lowest float at start, so the
    /// first show is not delayed.
    float last_show_time = std::numeric_limits<float>::lowest();
    /// When false the offer never shows for a transition whose target equals the current scene.
    bool allowOnSameScene = false;

    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    /// Always true.
    bool IsValid() override { return true; }
    bool IsEmpty() override;

    /// False without network reachability; otherwise whether the listed scenes hold `current_scene`.
    virtual bool CanBeShown(const std::string& current_scene);
    /// Seconds between shows: 120.
    virtual float Interval(const std::string& current_scene);
    /// Turns the transition to the offer's scene; ShownNoAds.
    virtual OfferReply OnShow(const std::string& current_scene);
    /// Records the time the offer's scene was left; Skipped.
    virtual OfferReply OnClose();

    /// Game time now > `last_show_time` + `Interval(current_scene)`.
    bool IsDelayShowPassed(const std::string& current_scene);
    /// The running transition's target, else the active scene.
    static std::string target_scene();
};

}  // namespace Nuvik::SceneManagement
