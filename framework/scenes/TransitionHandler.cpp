/*
 * Drives a transition from its queued start to its end, while subclasses supply the covering and
 * the loading. QueueStart leads to NextFrameInit a frame later, which has the screen covered;
 * ContinueLoad then starts the load routine, which ends in Complete. Three flags keep this order:
 * need_start_load for the start, loadStarting_ for the load and completed_ for the end. Each is
 * set before the work it guards, so repeated calls fall through.
 */
#include "framework/scenes/TransitionHandler.h"

#include <algorithm>
#include <utility>

#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceFade.h"
#include "framework/settings/NuvikSettings.h"

namespace Nuvik::SceneManagement {

namespace {
// Zero is a real duration and is kept: 0 stays 0 and the fade is immediate, while -1 becomes the
// settings' value.
float SettingsDurationIfNegative(float duration) {
    return duration < 0.0f ? NuvikSettings::settings()->transition_duration : duration;
}
}  // namespace

TransitionHandler::TransitionHandler(std::string scene, float duration) : target_scene(std::move(scene)) {
    const float d = SettingsDurationIfNegative(duration);
    fade_out_duration = d;
    fade_in_duration = d;
}

TransitionHandler& TransitionHandler::FadeInDuration(float in_fade) {
    fade_in_duration = SettingsDurationIfNegative(in_fade);
    return *this;
}

TransitionHandler& TransitionHandler::FadeOutDuration(float out_fade) {
    fade_out_duration = SettingsDurationIfNegative(out_fade);
    return *this;
}

TransitionHandler& TransitionHandler::VisibleLoading(bool visible) {
    visible_loading_ui = visible;
    return *this;
}

TransitionHandler& TransitionHandler::FadeColor(engine::Color color) {
    fade_color = color;
    return *this;
}

TransitionHandler& TransitionHandler::HandleILoadable(bool handle) {
    handle_loadables = handle;
    return *this;
}

TransitionHandler& TransitionHandler::AllowScreenObscuredEvent(bool allow) {
    allow_screen_obscured_event = allow;
    return *this;
}

std::string TransitionHandler::ClassName() const { return engine::ShortTypeName(typeid(*this)); }

bool TransitionHandler::IsCurrent() const {
    // Both tests are needed: completed_ is set before the loader is told of the end, and another
    // transition may be registered while a callback of this one is still pending.
    return !completed_ && SceneLoaderBase::GetTransitionHandler().get() == this;
}

void TransitionHandler::QueueStart() {
    std::shared_ptr<TransitionHandler> self = shared_from_this();
    // The lambda's own reference keeps the transition alive until the next frame, even if the
    // loader drops it before then.
    NextFrameCall::Add(engine::Action(self.get(), [self] { self->NextFrameInit(); }));
}

void TransitionHandler::NextFrameInit() {
    // ContinueLoad can queue the start a second time, so this may run twice; only the first run
    // may cover the screen.
    if (need_start_load) {
        SceneLoaderBase::LogDebug("The call init the scene transition, was ignored since init already started.");
        return;
    }
    // A transition stopped before its start stays stopped.
    if (!IsCurrent()) return;
    // Set before the covering starts, so a ContinueLoad made from within PrepareTransition starts
    // the load instead of queueing another start.
    need_start_load = true;
    PrepareTransition();
}

void TransitionHandler::ContinueLoad() {
    // The load may complete (and unregister this transition) within its first step.
    const std::shared_ptr<TransitionHandler> keepAlive = shared_from_this();
    if (loadAction || loadStarting_) {
        SceneLoaderBase::LogDebug(
            "The call to continue loading the scene, after processing the Scene Offers, was ignored since the load "
            "already started.");
        return;
    }
    if (!need_start_load) {
        QueueStart();
        return;
    }
    SceneLoaderBase::LogDebug("Continue transition after check offers");
    // The routine's first step runs inside Start, before its handle is known: a continue call made
    // meanwhile is ignored as well.
    loadStarting_ = true;
    loadAction = CoroutineHandler::Start(LoadAction());
}

void TransitionHandler::Stop() {
    std::shared_ptr<TransitionHandler> transition = SceneLoaderBase::GetTransitionHandler();
    if (!transition) return;
    SceneLoaderBase::LogDebug("Stop transition action");
    // The routine is stopped first so that it cannot go on after completion, and the fade-out is
    // zeroed before Complete, which passes it to the fade.
    transition->StopRoutines();
    transition->fade_out_duration = 0.0f;
    transition->Complete();
}

void TransitionHandler::StopRoutines() {
    if (loadAction) CoroutineHandler::Stop(loadAction);
}

void TransitionHandler::Complete() { CompleteCommon(); }

void TransitionHandler::CompleteCommon() {
    // Both Stop and the load routine can lead here; only the first call counts, so the screen is
    // uncovered and the loader told once.
    if (completed_) return;
    completed_ = true;
    if (visible_loading_ui) ServiceFade::HideLoadingUI();
    ServiceFade::FadeScreen(0.0f, fade_out_duration, nullptr, fade_color);
    SceneLoaderBase::CompleteTransition(*this);
}

void TransitionHandler::ScreenObscured() {
    if (!allow_screen_obscured_event) return;
    SceneLoaderBase::LogDebug("Call Screen Obscured event");
    SceneLoaderBase::RaiseScreenObscured();
}

// False also covers an ad that is already on screen, so it must not be read as leave to start
// loading.
bool TransitionHandler::AskOffers(const std::string& current_scene) {
    // An ad already on screen: its closed event continues the transition.
    if (ADS::Core::AdsInterop::interstitial_shown() || ADS::Core::AdsInterop::rewarded_shown()) return false;
    const OfferReply reply = SceneLoaderBase::CheckAllOffers(current_scene, target_scene);
    SceneLoaderBase::TrySetPreviousSceneName(current_scene);
    return reply == OfferReply::ShowWithAds;
}

engine::Routine TransitionHandler::LoadTarget(std::shared_ptr<TransitionHandler> self, engine::LoadSceneMode mode,
                                              float scale, float offset, std::shared_ptr<bool> loaded) {
    *loaded = false;
    const std::string first = SceneLoaderBase::first_scene();
    std::shared_ptr<engine::AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(self->target_scene, mode);
    // A null operation means the load did not begin. If the target already is the first scene
    // there is nothing left to try: the loop below is skipped and the flag stays false.
    if (!operation && self->target_scene != first) {
        self->target_scene = first;
        operation = engine::SceneManager::LoadSceneAsync(first, mode);
    }
    while (operation) {
        while (!operation->isDone()) {
            // The cap is needed because the offset can push the sum past 1 before the load is
            // done.
            SceneLoaderBase::ReportProgress(std::min(operation->progress() * scale + offset, 1.0f));
            co_await engine::WaitNextFrame();
        }
        if (operation->scene().IsValid()) {
            *loaded = true;
            co_return;
        }
        // The scene is in the build but could not be built: the first scene instead.
        if (self->target_scene == first) co_return;
        // There is at most one fallback: the target now equals the first scene, so a second
        // failure leaves through the check above.
        self->target_scene = first;
        operation = engine::SceneManager::LoadSceneAsync(first, mode);
    }
}

void TransitionHandler::EndWithoutScene(const std::string& requested) {
    SceneLoaderBase::ReportProgress(1.0f);
    SceneLoaderBase::LogError("Neither the scene " + requested + " nor the first scene " +
                              SceneLoaderBase::first_scene() + " can be loaded; the transition ends.");
    Complete();
}

// The wait has no time limit. It relies on LoadTarget having stored the fallback's name in
// target_scene; with the old name it would wait for a scene that was not loaded.
engine::Routine TransitionHandler::WaitActiveAndComplete(std::shared_ptr<TransitionHandler> self) {
    while (!SceneLoaderBase::IsSceneActive(self->target_scene)) co_await engine::WaitNextFrame();
    self->Complete();
}

}  // namespace Nuvik::SceneManagement
