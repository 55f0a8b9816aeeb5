/*
 * Shows and hides a panel and its blocker by scaling the panel between 0 and 1, and builds a pause
 * screen on top of that. Requests end in ShowPannel, which records the wanted state, stops a
 * running tween, then either applies the end state at once or starts a coroutine. The pause
 * variant's key, blocker and application-pause inputs change PauseManager instead, and its OnPause
 * event leads back to ShowPannel, so panel and game state move together.
 */
#include "framework/ui/DialoguePanel.h"

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/ApplicationEventAgent.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SleeplessSceneBaseOffer.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/ui/DoSmoothInstruction.h"
#include "framework/ui/KeyListener.h"
#include "framework/ui/Linker.h"
#include "framework/ui/PauseManager.h"

namespace Nuvik {

namespace {
constexpr int kAwakeSleepTimeout = 60;
}  // namespace

// Has to run before OnEnable, which subscribes only when blocker_handler is set. Without a blocker
// it stays null and touch handling is skipped.
void DialoguePanel::Awake() {
    if (engine::GameObject* b = blocker.get()) {
        blocker_handler = b->GetComponent<PointerClickHandler>();
        if (blocker_handler == nullptr) blocker_handler = b->AddComponent<PointerClickHandler>();
    }
}

void DialoguePanel::Start() { ShowPannel(false, false); }

void DialoguePanel::OnEnable() {
    if (blocker_handler != nullptr) {
        blocker_handler->click += PointerClickHandler::ClickHandler::Bind<&DialoguePanel::OnBlockerTouched>(this);
    }
}

void DialoguePanel::OnDisable() {
    if (blocker_handler != nullptr) {
        blocker_handler->click -= PointerClickHandler::ClickHandler::Bind<&DialoguePanel::OnBlockerTouched>(this);
    }
    // A panel disabled while shown leaves the view order here, as no closing call does it.
    if (pannelVisible) DestroyLink();
}

void DialoguePanel::OnBlockerTouched(engine::PointerEventData&) {
    if (engine::Time::unscaledTime() <= timeAllowBlocker) return;
    OnBlockerClick();
}

void DialoguePanel::OnBlockerClick() { ShowPannel(false, true); }

void DialoguePanel::TogglePannel() { ShowPannel(!pannelVisible, true); }
// The same toggle as TogglePannel, so a second call closes the panel.
void DialoguePanel::OpenSettingsPannel() { ShowPannel(!pannelVisible, true); }

void DialoguePanel::ShowPannel(bool param, bool use_tween) {
    // Recorded before any early return, so a toggle during a tween reverses the latest request.
    pannelVisible = param;
    // Touches are ignored until the tween and one more frame have passed: at time 10 with a
    // duration of 0.3 and a frame of 0.02, the blocker reacts only after 10.32.
    timeAllowBlocker = engine::Time::unscaledTime() + anim_duration + engine::Time::unscaledDeltaTime();
    if (IsPendingDestroy()) return;
    // Two tweens at once would both write the panel's scale, so the old one is stopped first.
    if (showRoutine) {
        StopCoroutine(showRoutine);
        showRoutine = {};
    }
    if (!use_tween) {
        NoTweenAction(param);
        return;
    }
    if (param) {
        CreateLink();
        // Activation precedes the opening tween so that the growth is visible; closing deactivates
        // only in the completion callback, so that the shrinking is visible too.
        ActivatePanelObjects(true);
        TweenAnimation(true, nullptr);
    } else {
        // The callback runs later, when the panel may be gone, so it holds a Ref and checks it
        // instead of capturing this.
        engine::Ref<DialoguePanel> self(this);
        TweenAnimation(false, [self] {
            if (DialoguePanel* panel = self.get()) {
                panel->DestroyLink();
                panel->ActivatePanelObjects(false);
            }
        });
    }
}

void DialoguePanel::NoTweenAction(bool param) {
    if (IsPendingDestroy()) return;
    if (engine::RectTransform* rt = pannel.get()) {
        rt->SetLocalScale(param ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0});
    }
    if (param) {
        CreateLink();
    } else {
        DestroyLink();
    }
    ActivatePanelObjects(param);
}

void DialoguePanel::TweenAnimation(bool show, std::function<void()> complete) {
    engine::RectTransform* rt = pannel.get();
    if (IsPendingDestroy() || rt == nullptr) {
        // Without a panel transform there is nothing to animate, but the callback still runs, so
        // closing still unlinks the view and hides the blocker.
        if (complete) complete();
        return;
    }
    engine::Ref<engine::RectTransform> target(rt);
    // Starts from the current scale: a panel reversed at 0.5 shrinks from 0.5 to 0 without a jump,
    // still over the full anim_duration.
    auto step = std::make_shared<DoSmoothInstruction>(rt->localScale(),
                                                      show ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0},
                                                      anim_duration, [target](engine::Vector3 scale) {
                                                          if (engine::RectTransform* r = target.get())
                                                              r->SetLocalScale(scale);
                                                      });
    // Unscaled time keeps the tween moving while the game's time scale is 0.
    step->SetUnscaleTime(true);
    if (complete) step->OnComplete(std::move(complete));
    showRoutine = StartCoroutine(step, "DialoguePanel.TweenAnimation");
}

void DialoguePanel::ActivatePanelObjects(bool param) {
    if (engine::RectTransform* rt = pannel.get()) rt->gameObject().SetActive(param);
    if (engine::GameObject* b = blocker.get()) b->SetActive(param);
    // Raised on every call, even when the state is unchanged, and after both objects have been
    // switched.
    OnVisibleChanged.Invoke(param);
}

void DialoguePanel::CreateLink() {
    // The linked_ flag keeps repeated show calls from adding the view twice.
    if (!contains_external_links || linked_) return;
    linked_ = true;
    OrderedViewsManager::AddView(this, order_of_view);
}

void DialoguePanel::DestroyLink() {
    if (!contains_external_links) return;
    linked_ = false;
    // Runs even if the view was not linked, as when Start hides the panel, so RemoveView has to
    // accept an unknown view.
    OrderedViewsManager::RemoveView(this);
}

void DialoguePanel::OnVisibilityChanged(bool visible) {
    // By default an overlap only switches the objects, leaving pannelVisible and the link intact
    // so that the panel can come back. With disable_on_overlap_view it closes fully, and a later
    // true does not reopen it.
    if (!disable_on_overlap_view) {
        ActivatePanelObjects(visible);
    } else if (!visible) {
        ShowPannel(false, true);
    }
}

// ---- PausePanel -------------------------------------------------------------------------------------

void PausePanel::Start() {
    // Hiding before the lookup below means that this first call leaves the screen's sleep timeout
    // alone.
    ShowPannel(false, false);
    sleeplessScene = SceneManagement::SceneLoaderBase::FindOffer<SceneManagement::SleeplessSceneBaseOffer>();
}

void PausePanel::OnEnable() {
    DialoguePanel::OnEnable();
    // Picks up a pause that began before the subscription below, which reports later changes only.
    OnPause(PauseManager::IsPaused());
    PauseManager::OnPause += SafeEvent<void(bool)>::Handler::Bind<&PausePanel::OnPause>(this);
    if (show_on_esc) {
        KeyListener::AddKey(engine::KeyCode::Escape, KeyListener::Handler::Bind<&PausePanel::OnKey>(this));
    }
    ApplicationEventAgent::OnPause += ApplicationEventAgent::BoolHandler::Bind<&PausePanel::OnApplicationPause>(this);
}

void PausePanel::OnDisable() {
    DialoguePanel::OnDisable();
    PauseManager::OnPause -= SafeEvent<void(bool)>::Handler::Bind<&PausePanel::OnPause>(this);
    // Disabling the panel resumes a paused game. The handler is already removed, so this call does
    // not start a tween on the panel being disabled.
    if (PauseManager::IsPaused()) PauseManager::SetPause(false);
    // The flag must still hold its OnEnable value for the key handler's adding and removal to pair
    // up.
    if (show_on_esc) KeyListener::RemoveOnKeyPressed(KeyListener::Handler::Bind<&PausePanel::OnKey>(this));
    ApplicationEventAgent::OnPause -= ApplicationEventAgent::BoolHandler::Bind<&PausePanel::OnApplicationPause>(this);
}

void PausePanel::OnKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) PauseManager::TogglePause();
}

void PausePanel::OnPause(bool pause) {
    // While a full-screen ad is shown, pause changes in either direction leave the panel as it is.
    if (ADS::Core::AdsInterop::interstitial_shown() || ADS::Core::AdsInterop::rewarded_shown()) return;
    ShowPannel(pause, true);
}

// Clears the pause rather than hiding the panel directly; otherwise the game would stay paused
// behind a closed panel.
void PausePanel::OnBlockerClick() { PauseManager::SetPause(false); }

void PausePanel::ShowPannel(bool param, bool use_tween) {
    DialoguePanel::ShowPannel(param, use_tween);
    if (!sleeplessScene) return;
    if (param) {
        engine::Screen::SetSleepTimeout(kAwakeSleepTimeout);
    } else if (sleeplessScene->IsNotSleep(engine::SceneManager::GetActiveScene().name())) {
        engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    } else {
        engine::Screen::SetSleepTimeout(kAwakeSleepTimeout);
    }
}

void PausePanel::OnApplicationPause(bool pause) {
    // Returning to the application does not clear the pause; that is left to the player.
    if (pause && !ignore_application_pause) PauseManager::SetPause(true);
}

// ---- registration -------------------------------------------------------------------------------

namespace {

template <class T>
engine::TypeBuilder<T> RegisterDialogue(engine::TypeRegistry& registry, const char* name) {
    // Returns the builder so that RegisterPausePanel can append its own fields to the shared ones.
    return registry.Register<T>(name)
        .Field("pannel", &T::pannel)
        .Field("blocker", &T::blocker)
        .Field("anim_duration", &T::anim_duration)
        .Field("contains_external_links", &T::contains_external_links)
        .Field("disable_on_overlap_view", &T::disable_on_overlap_view)
        .Field("order_of_view", &T::order_of_view)
        .Method("TogglePannel", &T::TogglePannel)
        .Method("OpenSettingsPannel", &T::OpenSettingsPannel)
        .Method("OnBlockerClick", &T::OnBlockerClick)
        .Method("CreateLink", &T::CreateLink)
        .Method("DestroyLink", &T::DestroyLink)
        .Method("ActivatePanelObjects", &T::ActivatePanelObjects);
}

template <class T>
void RegisterPausePanel(engine::TypeRegistry& registry, const char* name) {
    RegisterDialogue<T>(registry, name)
        .Field("show_on_esc", &T::show_on_esc)
        .Field("ignore_application_pause", &T::ignore_application_pause)
        .Method("IgnoreApplicationPause", &T::IgnoreApplicationPause);
}

}  // namespace

void DialoguePanel::Register(engine::TypeRegistry& registry) {
    RegisterDialogue<DialoguePanel>(registry, "Nuvik.DialoguePanel");
    RegisterDialogue<SettingsPanel>(registry, "Nuvik.SettingsPanel");
    RegisterPausePanel<PausePanel>(registry, "Nuvik.PausePanel");
    // The older names stay loadable from scene data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    RegisterDialogue<Linker::DialoguePanel>(registry, "Nuvik.Linker.DialoguePanel");
    RegisterDialogue<Linker::SettingsPanel>(registry, "Nuvik.Linker.SettingsPanel");
    RegisterPausePanel<Linker::PausePanel>(registry, "Nuvik.Linker.PausePanel");
#pragma GCC diagnostic pop
}

}  // namespace Nuvik
