/*
 * Puts the Scenes enum in front of the name-based SceneLoaderBase: values become names on the way
 * in, and names become values on the way out. It also relays the engine's active-scene change to
 * its own subscribers, staying hooked to the engine only while it has some. The hooked_ flag and
 * the subscriber list are static and are reset together for each new world.
 */
#include "framework/scenes/SceneLoader.h"

#include "engine/core/world.h"
#include "engine/scenes/scene_manager.h"

#include "framework/ads_facade/AdsLayerHooks.h"
#include "framework/core/Utils.h"

// Each world is one run of the app: no subscriptions are carried over.
struct SceneLoaderReset {
    static void Reset() {
        SceneLoader::onSceneLoaded.Clear();
        // Must be cleared along with the subscribers; otherwise the next AddSceneLoaded would take
        // the engine hook as already present.
        SceneLoader::hooked_ = false;
    }
};

namespace {
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("SceneLoader", [] { SceneLoaderReset::Reset(); });

Scenes SceneOf(const engine::Scene& scene) {
    // A change may have no valid scene on one side, which is reported as None without reading a
    // name.
    if (!scene.IsValid()) return Scenes::None;
    return Nuvik::Utils::ToEnum<Scenes>(scene.name(), Scenes::None);
}
}  // namespace

std::shared_ptr<Nuvik::SceneManagement::TransitionHandler> SceneLoader::SwitchToScene(
    Scenes target_scene, float fade_duration, engine::LoadSceneMode scene_load_mode) {
    return SceneLoaderBase::SwitchToScene(engine::EnumNames<Scenes>::ToString(target_scene), fade_duration,
                                          scene_load_mode);
}

std::shared_ptr<Nuvik::SceneManagement::TransitionHandler> SceneLoader::SwitchToScene(
    Scenes target_scene, Nuvik::SceneManagement::TransitionMethod transition_type, float fade_duration,
    engine::LoadSceneMode scene_load_mode) {
    return SceneLoaderBase::SwitchToScene(engine::EnumNames<Scenes>::ToString(target_scene), transition_type,
                                          fade_duration, scene_load_mode);
}

Scenes SceneLoader::GetCurrentScene() { return Nuvik::Utils::ToEnum<Scenes>(GetCurrentSceneName(), Scenes::None); }

std::shared_ptr<Nuvik::SceneManagement::TransitionHandler> SceneLoader::SimulateTransition(
    engine::Action on_screen_obscured, bool show_ads, float override_duration) {
    // Stays empty without show_ads, so the base receives no action to run.
    engine::Action ads;
    if (show_ads) ads = engine::Action([] { Nuvik::ADS::AdsLayerHooks::ShowInterstitial(); });
    return SceneLoaderBase::SimulateTransition(std::move(on_screen_obscured), std::move(ads), override_duration);
}

void SceneLoader::OverrideBannerSettings(std::optional<bool> visible, Nuvik::ADS::AdPosition pos,
                                         Nuvik::ADS::AdSize size) {
    if (auto* lifecycle = Nuvik::ADS::AdsLayerHooks::SmallBannerLifecycle()) {
        lifecycle->OverrideSettings(visible, pos, size);
    }
}

void SceneLoader::AddSceneLoaded(OnSceneLoadedDelegate handler) {
    // An empty handler is dropped before the hook, so it cannot leave the engine hooked with no
    // subscriber.
    if (!handler) return;
    onSceneLoaded += std::move(handler);
    // One engine hook serves all subscribers; a second one would deliver each change twice.
    if (!hooked_) {
        hooked_ = true;
        engine::SceneManager::activeSceneChanged() +=
            engine::Delegate<void(engine::Scene, engine::Scene)>(&SceneLoader::ActiveSceneChanged);
    }
}

void SceneLoader::RemoveSceneLoaded(const OnSceneLoadedDelegate& handler) {
    onSceneLoaded -= handler;
    // Also reached when the handler was not subscribed; Unhook then returns early if no hook is
    // present.
    if (onSceneLoaded.Count() == 0) Unhook();
}

void SceneLoader::Unhook() {
    if (!hooked_) return;
    hooked_ = false;
    engine::SceneManager::activeSceneChanged() -=
        engine::Delegate<void(engine::Scene, engine::Scene)>(&SceneLoader::ActiveSceneChanged);
}

void SceneLoader::ActiveSceneChanged(engine::Scene previous, engine::Scene next) {
    onSceneLoaded.Invoke(SceneOf(previous), SceneOf(next));
}
