#pragma once

#include <optional>
#include <string>

#include "framework/scenes/ISceneOffer.h"

namespace Nuvik::SceneManagement {

/// The base of the offer that keeps the screen awake in listed scenes (`ScenesList`): at every
/// transition between two different scenes it sets the screen's sleep time-out to "never" when the
/// target is listed, else to 60 s, and passes. Priority 80; no scene of its own.
///
/// With `IsNeverSleepScreen` the screen never sleeps and the offer is not registered. With no
/// listed scene the offer turns invalid at the first walk: it sets the time-out to 60 s and the walk
/// removes it.
class SleeplessSceneBaseOffer : public ISceneOffer {
public:
    /// 80.
    int priority() override { return 80; }
    /// None.
    std::optional<std::string> OfferScene() override { return std::nullopt; }
    /// With `IsNeverSleepScreen`: the time-out becomes "never" and the offer is empty.
    bool IsEmpty() override;
    /// True while scenes are listed; otherwise the time-out becomes 60 s and the offer is invalid.
    bool IsValid() override;
    /// Between different scenes: "never" when the target is listed, else 60 s. Always Skipped.
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;

    /// False: the screen may sleep outside the listed scenes.
    virtual bool IsNeverSleepScreen() { return false; }
    /// Whether the listed scenes hold `target_scene`.
    virtual bool IsNotSleep(const std::string& target_scene);

    /// Sets the screen's sleep time-out to -1 (never sleep) when `neverSleep`, else to 60 s.
    static void SetSleepTimeout(bool neverSleep);
};

}  // namespace Nuvik::SceneManagement

/// The game's keep-awake offer. The game lists no scene, so the first scene change sets the screen's
/// sleep time-out to 60 s and the offer drops out of the registry.
class SleeplessSceneOffer : public Nuvik::SceneManagement::SleeplessSceneBaseOffer {
public:
    /// The scenes in which the screen must never sleep (empty in this game).
    Nuvik::SceneManagement::SceneNames slepless_scenes;

    const Nuvik::SceneManagement::SceneNames* ScenesList() override { return &slepless_scenes; }
};
