#pragma once

#include <optional>
#include <string>

#include "engine/events/delegate.h"
#include "engine/events/event.h"
#include "engine/scenes/scene_manager.h"

#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"
#include "framework/core/SafeEvent.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/Scenes.h"

/// The game's scene loader: `SceneLoaderBase` with scenes named by `Scenes`, active-scene changes
/// reported as `Scenes` values, and banner overrides passed on to the ad layer.
///
/// Scene names work as well (`SceneLoader::SwitchToScene("Painter")`), as in the base.
/// @warning Main thread only.
class SceneLoader : public Nuvik::SceneManagement::SceneLoaderBase {
public:
    using OnSceneLoadedDelegate = engine::Delegate<void(Scenes from, Scenes to)>;

private:
    // Declared first: the event accessor below names them.
    static void AddSceneLoaded(OnSceneLoadedDelegate handler);
    static void RemoveSceneLoaded(const OnSceneLoadedDelegate& handler);

public:
    SceneLoader() = delete;

    using SceneLoaderBase::SimulateTransition;
    using SceneLoaderBase::SwitchToScene;

    /// `SceneLoaderBase::SwitchToScene` with the value's name.
    static std::shared_ptr<Nuvik::SceneManagement::TransitionHandler> SwitchToScene(
        Scenes target_scene, float fade_duration = -1.0f,
        engine::LoadSceneMode scene_load_mode = engine::LoadSceneMode::Single);
    /// The `TransitionMethod` form with the value's name.
    static std::shared_ptr<Nuvik::SceneManagement::TransitionHandler> SwitchToScene(
        Scenes target_scene, Nuvik::SceneManagement::TransitionMethod transition_type, float fade_duration,
        engine::LoadSceneMode scene_load_mode);

    /// The active scene as a `Scenes` value (None for a name outside the list).
    static Scenes GetCurrentScene();

    /// `SceneLoaderBase::SimulateTransition`; with `show_ads` the show-ads action is the ads manager's
    /// interstitial request between scenes (`ADS::AdsLayerHooks::ShowInterstitial`).
    static std::shared_ptr<Nuvik::SceneManagement::TransitionHandler> SimulateTransition(
        engine::Action on_screen_obscured, bool show_ads, float override_duration);

    /// Passes a one-shot banner override to the ad layer's small-banner lifecycle, when there is one;
    /// otherwise nothing.
    static void OverrideBannerSettings(std::optional<bool> visible, Nuvik::ADS::AdPosition pos,
                                       Nuvik::ADS::AdSize size);

    /// Active-scene changes as (previous, new) `Scenes` values (None for unknown or missing names).
    /// A plain event: a handler that throws ends that delivery. The first subscription hooks the
    /// engine's active-scene-changed notification; removing the last subscriber unhooks it.
    static constexpr Nuvik::EventAccessor<void(Scenes, Scenes)> OnSceneLoaded{&AddSceneLoaded, &RemoveSceneLoaded};

    /// The subscribers of `OnSceneLoaded`.
    static inline engine::Event<Scenes, Scenes> onSceneLoaded;

private:
    static void ActiveSceneChanged(engine::Scene previous, engine::Scene next);
    static void Unhook();

    static inline bool hooked_ = false;
    friend struct SceneLoaderReset;
};
