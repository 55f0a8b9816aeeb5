#pragma once

#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/fwd.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/scenes/scene_manager.h"

#include "framework/core/SafeEvent.h"
#include "framework/scenes/ILoadable.h"
#include "framework/scenes/ISceneOffer.h"
#include "framework/scenes/TransitionMethod.h"

namespace Nuvik::SceneManagement {

class TransitionHandler;

/// The framework's scene-change service. Every scene change goes through it:
///
/// 1. A switch request builds a transition and registers it (`ApplyTransition`); only one transition
///    runs at a time, and a request made meanwhile is refused with an error. The transition starts on
///    the next frame.
/// 2. It covers the screen with the service fade, raises `OnScreenObscured`, and asks the scene
///    offers from the highest priority down (`CheckAllOffers`). An offer may pass, turn the load to
///    a scene of its own (the scene asked for becomes the suspended scene) or hold the load until an
///    ad closes. While an interstitial or a rewarded ad is on screen no offer is asked and the load
///    waits for that ad's closed event.
/// 3. It finishes the waiting loadables with a progress bar (the loadables pass), loads the target
///    scene asynchronously (the settings' first scene when the target cannot be loaded), waits until
///    it is active, hides the loading elements and uncovers the screen.
///
/// Progress goes out through `OnLoadProgressChange`. Log lines start with "SceneLoader ► "; errors
/// are always written, debug lines only while the settings' `scene_loader_debug` is on.
///
/// Each engine world is one run: the loader starts afresh with it (no transition, no registry, no
/// waiting loadables, no subscriptions).
/// @warning Main thread only.
class SceneLoaderBase {
    // Declared first: the event accessor below names it.
    static SafeEvent<void()>& ScreenObscuredEvent();

public:
    SceneLoaderBase() = delete;

    /// The boot scene.
    static constexpr const char* zero_scene = "InitScene";
    /// The name that means no scene, and the name of the empty scene.
    static constexpr const char* none_scene = "None";
    /// The target name of a simulated transition.
    static constexpr const char* transition_simulation = "Simulation-Scene";
    /// The tag every log line of the loader starts with.
    static constexpr const char* log_tag = "SceneLoader ► ";

    using OfferList = std::vector<std::shared_ptr<ISceneOffer>>;

    // ---- state --------------------------------------------------------------------------------

    /// Loadables the next transition must finish, in arrival order (the same one may be listed
    /// twice).
    static inline std::list<std::shared_ptr<ILoadable>> loaddable_list;
    /// Registered scene offers sorted by ascending priority; among equal priorities the one
    /// registered first sits nearer the end (so it is asked first). Null until first needed.
    static inline std::unique_ptr<OfferList> offers_list;

    /// Load progress reports (plain event: duplicates allowed; a handler that throws is logged with
    /// the prefix "SceneLoader ► OnLoadProgressChange Error:" and the later handlers miss that
    /// report).
    static inline engine::Event<float> OnLoadProgressChange;
    /// Raised when a transition's fade has covered the screen (safe event).
    static constexpr EventAccessor<void()> OnScreenObscured{
        [](SafeEvent<void()>::Handler h) { ScreenObscuredEvent() += std::move(h); },
        [](const SafeEvent<void()>::Handler& h) { ScreenObscuredEvent() -= h; }};

    // ---- switching ----------------------------------------------------------------------------

    /// Builds a `TransitionHandlerMain` and applies it. `fade_duration` < 0 takes the settings'
    /// `transition_duration`. Returns the registered transition; the running one when refused because
    /// one runs; null when the target is invalid.
    static std::shared_ptr<TransitionHandler> SwitchToScene(
        const std::string& target_scene, float fade_duration = -1.0f,
        engine::LoadSceneMode scene_load_mode = engine::LoadSceneMode::Single);
    /// As above; Default takes the settings' `transition_method`, None makes the duration 0.
    static std::shared_ptr<TransitionHandler> SwitchToScene(const std::string& target_scene,
                                                            TransitionMethod transition_type, float fade_duration,
                                                            engine::LoadSceneMode scene_load_mode);
    /// Builds and applies a `TransitionViaEmpty` with the settings' duration.
    static std::shared_ptr<TransitionHandler> SwitchViaEmpty(const std::string& target_scene);
    /// Builds and applies a `SimulationTransitionHandler`: the screen fades out and in without a scene
    /// change; `show_ads` (when set) runs once the screen is covered and the transition waits for an
    /// ad-closed event; `on_screen_obscured` runs after the screen has begun to uncover.
    static std::shared_ptr<TransitionHandler> SimulateTransition(engine::Action on_screen_obscured,
                                                                 engine::Action show_ads, float override_duration);
    /// Registers a built transition (see the class comment). Refused with an error while another
    /// runs (the running one is returned); an invalid target ("Switch to Null scene is impossible!")
    /// or an already started transition ("The current transition is considered completed and cannot
    /// be reused.") gives null.
    static std::shared_ptr<TransitionHandler> ApplyTransition(std::shared_ptr<TransitionHandler> transition);

    // ---- queries ------------------------------------------------------------------------------

    /// True while a transition is registered.
    static bool IsLoadingLevel() { return transition_handler_ != nullptr; }
    /// The registered transition or null.
    static std::shared_ptr<TransitionHandler> GetTransitionHandler() { return transition_handler_; }
    /// Changes the registered transition's target; without one logs the error "You can set the
    /// target scene only when switching the scene transition.".
    static void SetTargetScene(const std::string& scene);
    /// The registered transition's target, else the active scene's name.
    static std::string GetTargetSceneName();
    /// The scene asked for by the last transition whose offer walk ended in a redirect; empty after
    /// any other walk.
    static std::string GetSuspendedSceneName() { return suspended_scene_; }
    /// The last scene left that is not the scene of a registered offer ("None" at start).
    static std::string GetPreviousSceneName() { return previous_scene_; }
    /// The active scene's name.
    static std::string GetCurrentSceneName();
    static std::string GetStringCurrentScene() { return GetCurrentSceneName(); }
    /// True when the active scene's name equals `scene_name` ignoring case; also true for "None"
    /// (ignoring case) while the build's first scene is active.
    static bool IsSceneActive(const std::string& scene_name);
    /// The settings' `first_scene_name`.
    static std::string first_scene();
    /// The settings' `transition_duration`.
    static float transition_duration();

    /// Continues the registered transition after the offers (its `ContinueLoad`); nothing without
    /// one. Subscribed to the ads facade's interstitial-closed and rewarded-closed events at start-up.
    static void ContinueLaodSceneAfterOffers();

    /// The loader's start-up hook (after the first scene has loaded): checks the start-up switch,
    /// subscribes `ContinueLaodSceneAfterOffers` to the ad-closed events and, in the boot scene
    /// "InitScene", clears the screen to black and switches to the settings' first scene at the end of
    /// the current frame.
    static void StaticAwake();
    /// Wires the loader into the app: the start-up hook "Nuvik.SceneManagement.SceneLoaderBase.StaticAwake"
    /// (after the first scene) and the mark of the game's keep-awake offer `SleeplessSceneOffer`
    /// (`InitializeSceneOffer`). Calling it again marks the offer again (tests clear the marks).
    static void Register(engine::TypeRegistry& registry);
    /// `SwitchToScene(first_scene(), -1, single)`.
    static void SwithToFirstScene();

    // ---- scene offers -------------------------------------------------------------------------

    /// Creates the registry from the marked offer classes (`InitializeSceneOffer`).
    static void InitializeSceneOffers();
    /// Registers an offer: an empty one is ignored, one already registered is not added again.
    static void AddOffer(const std::shared_ptr<ISceneOffer>& offer);
    /// Removes an offer (nothing for null or without a registry).
    static void RemoveOffer(const std::shared_ptr<ISceneOffer>& offer);
    /// The first offer of type T in list order (lowest priority first), or null.
    template <class T>
    static std::shared_ptr<T> FindOffer() {
        EnsureOffers();
        for (const auto& offer : *offers_list) {
            if (auto typed = std::dynamic_pointer_cast<T>(offer)) return typed;
        }
        return nullptr;
    }
    /// Removes every offer of type T.
    template <class T>
    static void RemoveOffers() {
        if (!offers_list) return;
        for (auto i = offers_list->size(); i-- > 0;) {
            if (i < offers_list->size() && std::dynamic_pointer_cast<T>((*offers_list)[i])) RemoveOfferAt(i);
        }
    }
    /// Ascending priority: negative when `a` comes first, positive when `b` does, 0 when equal.
    static int SortByPriority(const std::shared_ptr<ISceneOffer>& a, const std::shared_ptr<ISceneOffer>& b);
    /// The offer walk; returns the reply that ended it.
    static OfferReply CheckAllOffers(const std::string& current_scene, const std::string& target_scene);
    /// False when `scene` is the offer scene of a registered offer; otherwise records it as the
    /// previous scene.
    static bool TrySetPreviousSceneName(const std::string& scene);

    // ---- loadables ----------------------------------------------------------------------------

    /// The loadables pass: finishes every waiting loadable, reporting progress and showing a download
    /// message while a download runs. A step object run by a transition.
    class LoadResources;

    /// Appends a loadable that is not null and not done.
    static void AddLoadable(const std::shared_ptr<ILoadable>& loadable);
    /// `RemoveLoadable(identifier)` for a loadable that is not null and not done.
    static void RemoveLoadable(const std::shared_ptr<ILoadable>& loadable);
    /// Disposes and removes every waiting loadable with that identifier (nothing for an empty one).
    static void RemoveLoadable(const std::string& identifier);
    /// The first waiting loadable of type T, or null.
    template <class T>
    static std::shared_ptr<T> FindLoadable() {
        for (const auto& l : loaddable_list) {
            if (auto typed = std::dynamic_pointer_cast<T>(l)) return typed;
        }
        return nullptr;
    }
    /// True when some waiting loadable is not done; otherwise empties the list.
    static bool IsResourcesAreWaiting();
    /// A new loadables pass, or null (with the debug line "Not found waiting respurces for target
    /// scene") when nothing waits.
    static std::shared_ptr<LoadResources> LoadResourcesAction();
    /// The routine that runs one loadable within a pass.
    static std::shared_ptr<engine::Enumerator> HandleLoadable(std::shared_ptr<ILoadable> loadable,
                                                              std::shared_ptr<LoadResources> loader);

    // ---- for transitions ----------------------------------------------------------------------

    /// Sends a progress report (a throwing handler is logged, see `OnLoadProgressChange`).
    static void ReportProgress(float progress);
    /// Raises `OnScreenObscured`.
    static void RaiseScreenObscured();
    /// Unregisters `transition` when it is the registered one (debug line "Complete <class>: <target>").
    static void CompleteTransition(TransitionHandler& transition);
    /// Writes a debug line (with the tag) when the settings' `scene_loader_debug` is on.
    static void LogDebug(const std::string& message);
    /// Writes an error line with the tag.
    static void LogError(const std::string& message);

    /// Puts the loader back to the start of a run (done for every new engine world).
    static void ResetForNewWorld();

private:
    static void EnsureOffers();
    static void RemoveOfferAt(std::size_t index);
    static void SortOffers();
    static std::string Describe(ISceneOffer& offer);

    static inline std::shared_ptr<TransitionHandler> transition_handler_;
    static inline std::string suspended_scene_;
    static inline std::string previous_scene_ = "None";
};

}  // namespace Nuvik::SceneManagement
