/*
 * Keeps one current transition and routes scene changes through it. The switch methods build
 * different handlers and hand them to ApplyTransition, which checks the handler, queues its start
 * and stores it in transition_handler_. Until CompleteTransition clears that pointer, it decides
 * whether new requests are refused, which target the queries report and what a closed ad resumes.
 * StaticAwake connects the ad events and leaves the boot scene. The state is static and outlives a
 * world, so ResetForNewWorld has to empty it for each run.
 */
#include "framework/scenes/SceneLoaderBase.h"

#include <exception>
#include <utility>

#include "engine/core/startup.h"
#include "engine/core/world.h"
#include "engine/data/enum_names.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/render/screen_clear.h"
#include "engine/scenes/scene_manager.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/AwakeStatic.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/Utils.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/SimulationTransitionHandler.h"
#include "framework/scenes/SleeplessSceneBaseOffer.h"
#include "framework/scenes/TransitionHandlerMain.h"
#include "framework/scenes/TransitionViaEmpty.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik::SceneManagement {

namespace {

// Each world is one run of the app: the loader starts afresh.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add(
    "Nuvik.SceneManagement.SceneLoaderBase", [] { SceneLoaderBase::ResetForNewWorld(); });

}  // namespace

// The function-local static is built on first use, so code that subscribes during static
// initialization finds a ready event.
SafeEvent<void()>& SceneLoaderBase::ScreenObscuredEvent() {
    static SafeEvent<void()> screenObscured;
    return screenObscured;
}

// ---- logging -------------------------------------------------------------------------------------

void SceneLoaderBase::LogDebug(const std::string& message) {
    // The setting is read on each call, so turning it on takes effect with the next message.
    // Callers have already built their text by then, even when nothing is written.
    if (NuvikSettings::settings()->scene_loader_debug) engine::Debug::Log(std::string(log_tag) + message);
}

void SceneLoaderBase::LogError(const std::string& message) { engine::Debug::LogError(std::string(log_tag) + message); }

// ---- switching -----------------------------------------------------------------------------------

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(const std::string& target_scene, float fade_duration,
                                                                  engine::LoadSceneMode scene_load_mode) {
    // The handler is built before ApplyTransition decides; a refused one is simply dropped with
    // its last reference.
    return ApplyTransition(std::make_shared<TransitionHandlerMain>(target_scene, fade_duration, scene_load_mode));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchToScene(const std::string& target_scene,
                                                                  TransitionMethod transition_type, float fade_duration,
                                                                  engine::LoadSceneMode scene_load_mode) {
    // Default must be resolved first, because the settings may themselves say None. With Default,
    // a fade of 0.5 and settings of None, the type becomes None and the fade 0; in the other order
    // the 0.5 would survive.
    if (transition_type == TransitionMethod::Default) transition_type = NuvikSettings::settings()->transition_method;
    if (transition_type == TransitionMethod::None) fade_duration = 0.0f;
    return SwitchToScene(target_scene, fade_duration, scene_load_mode);
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SwitchViaEmpty(const std::string& target_scene) {
    return ApplyTransition(std::make_shared<TransitionViaEmpty>(target_scene));
}

std::shared_ptr<TransitionHandler> SceneLoaderBase::SimulateTransition(engine::Action on_screen_obscured,
                                                                       engine::Action show_ads,
                                                                       float override_duration) {
    // Both actions are moved into the handler, so it owns whatever they capture.
    return ApplyTransition(std::make_shared<SimulationTransitionHandler>(std::move(on_screen_obscured),
                                                                         std::move(show_ads), override_duration));
}

// A result that is not null does not prove that the request was accepted: while another transition
// runs, the caller gets that one back. Compare the pointers to tell the two cases apart.
std::shared_ptr<TransitionHandler> SceneLoaderBase::ApplyTransition(std::shared_ptr<TransitionHandler> transition) {
    if (transition_handler_) {
        LogError("There is still a transition to the scene, so the next transition is impossible!");
        return transition_handler_;
    }
    // The null test comes first because the other two conditions read through the pointer.
    if (!transition || transition->target_scene.empty() || transition->target_scene == none_scene) {
        LogError("Switch to Null scene is impossible!");
        return nullptr;
    }
    // Either field being set marks a handler that has already been started. A handler serves one
    // transition, so a repeat needs a new object.
    if (transition->loadAction || transition->need_start_load) {
        LogError("The current transition is considered completed and cannot be reused.");
        return nullptr;
    }
    // Queued before it is stored: if queueing throws, transition_handler_ stays null and later
    // requests are not blocked.
    transition->QueueStart();
    transition_handler_ = transition;
    LogDebug("Apply " + transition->ClassName() + ": " + transition->target_scene);
    return transition;
}

void SceneLoaderBase::CompleteTransition(TransitionHandler& transition) {
    // Compares object identity, not the target name, so a handler left over from before a reset
    // cannot unregister its successor.
    if (transition_handler_.get() != &transition) return;
    LogDebug("Complete " + transition.ClassName() + ": " + transition.target_scene);
    // This may release the last owner of the handler, so nothing may read transition after this
    // line; the debug line is written first for that reason.
    transition_handler_.reset();
}

// ---- queries -------------------------------------------------------------------------------------

void SceneLoaderBase::SetTargetScene(const std::string& scene) {
    if (!transition_handler_) {
        LogError("You can set the target scene only when switching the scene transition.");
        return;
    }
    // The name is stored as given; the target checks of ApplyTransition run only at registration.
    transition_handler_->target_scene = scene;
}

std::string SceneLoaderBase::GetTargetSceneName() {
    if (transition_handler_) return transition_handler_->target_scene;
    return GetCurrentSceneName();
}

std::string SceneLoaderBase::GetCurrentSceneName() { return engine::SceneManager::GetActiveScene().name(); }

bool SceneLoaderBase::IsSceneActive(const std::string& scene_name) {
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    if (engine::detail::EqualsIgnoreCaseAscii(active.name(), scene_name)) return true;
    // The scene with build index 0 answers to two names: its own, matched above, and "None". In a
    // scene with another index, "None" matches only if the scene bears that name.
    if (active.IsValid() && active.buildIndex() == 0) {
        return engine::detail::EqualsIgnoreCaseAscii(scene_name, none_scene);
    }
    return false;
}

std::string SceneLoaderBase::first_scene() { return NuvikSettings::settings()->first_scene_name; }

float SceneLoaderBase::transition_duration() { return NuvikSettings::settings()->transition_duration; }

void SceneLoaderBase::ContinueLaodSceneAfterOffers() {
    // The local copy keeps the handler alive during ContinueLoad, even if that call leads to
    // CompleteTransition and clears the static pointer.
    if (std::shared_ptr<TransitionHandler> transition = transition_handler_) transition->ContinueLoad();
}

// ---- progress and events -------------------------------------------------------------------------

void SceneLoaderBase::ReportProgress(float progress) {
    // Caught here so that a failing progress listener cannot break the transition that is
    // reporting.
    try {
        OnLoadProgressChange.Invoke(progress);
    } catch (...) {
        Utils::LogException(std::current_exception(), std::string(log_tag) + "OnLoadProgressChange Error:");
    }
}

void SceneLoaderBase::RaiseScreenObscured() { ScreenObscuredEvent().Invoke(); }

// ---- start-up ------------------------------------------------------------------------------------

void SceneLoaderBase::StaticAwake() {
    AwakeStatic::Done<SceneLoaderBase>();
    // Both ad events share one handler. It does nothing without a registered transition, so ads
    // closed outside a scene change have no effect here.
    ADS::Core::AdsInterop::OnInterstitialClosed += engine::Action(&SceneLoaderBase::ContinueLaodSceneAfterOffers);
    ADS::Core::AdsInterop::OnRewardedClosed += engine::Action(&SceneLoaderBase::ContinueLaodSceneAfterOffers);
    // An app started in another scene stays there; only the boot scene moves on by itself.
    if (GetCurrentSceneName() == zero_scene) {
        engine::GL::Clear(false, true, engine::Color::black());
        // The switch is registered at the end of the frame, not here. If another transition is
        // registered before then, ApplyTransition refuses this one.
        CoroutineHandler::Start(engine::YieldValue(engine::EndOfFrame{}),
                                engine::Action(&SceneLoaderBase::SwithToFirstScene), false);
    }
}

void SceneLoaderBase::SwithToFirstScene() { SwitchToScene(first_scene(), -1.0f, engine::LoadSceneMode::Single); }

// ---- reset ---------------------------------------------------------------------------------------

void SceneLoaderBase::ResetForNewWorld() {
    // Dropped without CompleteTransition, so no "Complete" line is logged for a transition cut off
    // by a new world. A static field added to the loader needs its own line in this method.
    transition_handler_.reset();
    loaddable_list.clear();
    // Set to null rather than emptied: null is what makes EnsureOffers build the registry again
    // from the marked classes.
    offers_list.reset();
    suspended_scene_.clear();
    previous_scene_ = none_scene;
    OnLoadProgressChange.Clear();
    ScreenObscuredEvent().Clear();
}

void SceneLoaderBase::Register(engine::TypeRegistry&) {
    engine::StartupHooks::Register("Nuvik.SceneManagement.SceneLoaderBase.StaticAwake",
                                   engine::StartupPhase::AfterFirstScene, &SceneLoaderBase::StaticAwake);
    // Marking only records the class; the offer object is created by InitializeSceneOffers. The
    // mark must therefore be in place before the registry is first needed.
    InitializeSceneOffer::Mark<SleeplessSceneOffer>();
}

}  // namespace Nuvik::SceneManagement
