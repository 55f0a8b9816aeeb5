/*
 * Fades a covering overlay by moving its canvas group's alpha, and tells registered receivers when
 * the screen begins to get dark or is fully visible again. FadeScreen makes the overlay from its
 * template if needed and passes on to Fade, which ends a running fade first, then sets the alpha
 * at once or starts a FadeJob that MoveNext advances step by step. The running job, the receiver
 * list and the walk counter are shared static state, cleared when a world starts or ends.
 * Receivers and callbacks may start another fade or change the list, so a job's own state is
 * cleared before they are called.
 */
#include "framework/screen/ServiceFade.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/core/Utils.h"

namespace Nuvik {

namespace {

constexpr const char* kInterruptWarning =
    "ServieFade \xE2\x96\xBA The current dimming operation is interrupted to start a new one.";
constexpr const char* kCallbackPrefix = "Service Fade Callback";
constexpr const char* kReceiverPrefix = "ServiceFade";

/// Runs a fade callback, logging what it throws.
void RunGuarded(const engine::Action& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (...) {
        Utils::LogException(std::current_exception(), kCallbackPrefix);
    }
}

/// The live service, or null.
ServiceFade* LiveAgent() { return ServiceFade::IsPresent(ServiceFade::agent) ? ServiceFade::agent : nullptr; }

/// Makes the service from its template when it does not exist yet; the instance, or null.
ServiceFade* EnsureService() {
    // The type has to be known before the template that names it is loaded; RegisterOnce allows
    // this line to run on every call.
    engine::TypeRegistry::Instance().RegisterOnce(&ServiceFade::Register);
    if (!ServiceFade::CheckUIAgent(ServiceFade::prefab_path, true)) return nullptr;
    return LiveAgent();
}

}  // namespace

// ---- FadeJob -----------------------------------------------------------------------------------

ServiceFade::FadeJob::FadeJob(engine::Ref<engine::CanvasGroup> target_, float alpha_, float multiplier_,
                              engine::Action callback_)
    : multiplier(multiplier_), alpha(alpha_), target(std::move(target_)), callback(std::move(callback_)) {}

// One step of the fade: true means call again, false means the job is over. The step that reaches
// the target still returns true, so the ending below runs on the following step. A missing group
// or a multiplier of 0 goes straight to the ending.
bool ServiceFade::FadeJob::MoveNext() {
    if (finished_) return false;
    engine::CanvasGroup* group = target.get();
    if (multiplier > 0.0f && group != nullptr && group->alpha() != alpha) {
        // Unscaled time keeps the fade moving while the game's time scale is 0. With a multiplier
        // of 0.5 and a frame of 0.02 s the alpha moves by 0.01.
        const float step = engine::Time::unscaledDeltaTime() * multiplier;
        group->SetAlpha(engine::Mathf::MoveTowards(group->alpha(), alpha, step));
        return true;
    }

    // The job ends. Everything that says "a fade runs" is cleared before anyone outside is called,
    // so a receiver or the callback may start the next fade.
    finished_ = true;
    // Only this job's own entry is cleared; a newer job stored there stays.
    if (ServiceFade::fadeJob.get() == this) ServiceFade::fadeJob.reset();
    job = {};
    // Only a fade to clear hides the overlay and reports visibility: a target of 0 does both,
    // while 0.5 leaves the overlay as it is and just runs the callback. The service is looked up
    // again because it may have gone while the job ran.
    if (alpha < 0.01f) {
        if (ServiceFade* service = LiveAgent()) service->SetOverlayActive(false);
        TellReceivers(false);
    }
    // Moved out of the job first, so that the callback cannot be run a second time through it.
    const engine::Action done = std::move(callback);
    callback = nullptr;
    RunGuarded(done);
    return false;
}

// ---- the service -------------------------------------------------------------------------------

void ServiceFade::Awake() {
    // An instance that does not get the agent role stops here and leaves its fields and overlay
    // untouched.
    if (!ClaimAgent()) return;
    engine::GameObject& overlay = gameObject();
    // References set in the template win; the lookup on the object only fills gaps.
    if (!fade_group) fade_group = GetComponent<engine::CanvasGroup>();
    if (!fade_group) {
        engine::Debug::LogError("ServiceFade \xE2\x96\xBA The overlay '" + overlay.Path() + "' (template \"" +
                                prefab_path + "\") has no canvas group (fade_group); one is added.");
        fade_group = overlay.AddComponent<engine::CanvasGroup>();
    }
    if (!background) background = GetComponent<engine::Graphic>();
    if (background) {
        // This becomes the colour that Fade uses when the caller gives none.
        default_color = background->color();
    } else {
        engine::Debug::LogWarning("ServiceFade \xE2\x96\xBA The overlay '" + overlay.Path() + "' (template \"" +
                                  prefab_path + "\") has no covering graphic (background); fade colours are ignored.");
    }
    if (children.empty()) {
        // With no list from the template, the overlay's direct children serve as the loading UI
        // that SetLoadingActive switches.
        const engine::Transform& t = overlay.transform();
        for (int i = 0; i < t.childCount(); ++i) children.emplace_back(&t.GetChild(i)->gameObject());
    }
    // The overlay starts hidden; Fade activates it for targets above 0.9.
    overlay.SetActive(false);
}

engine::CanvasGroup* ServiceFade::Group() const { return fade_group.get(); }

void ServiceFade::SetOverlayActive(bool active) { gameObject().SetActive(active); }

void ServiceFade::SetLoadingActive(bool active) {
    for (const engine::Ref<engine::GameObject>& child : children) {
        // Children destroyed since the list was made are skipped.
        if (engine::GameObject* go = child.get()) go->SetActive(active);
    }
}

// Color::clear() stands for "no colour given" and makes Fade use default_color.
engine::RoutineHandle ServiceFade::FadeScreen(float target_alpha, float duration, engine::Action callback) {
    return FadeScreen(target_alpha, duration, std::move(callback), engine::Color::clear());
}

engine::RoutineHandle ServiceFade::FadeScreen(float target_alpha, float duration, engine::Action callback,
                                              engine::Color background_color) {
    if (ServiceFade* service = EnsureService()) {
        return service->Fade(target_alpha, duration, std::move(callback), background_color);
    }
    // No overlay: only the events, so that whoever waits on the fade goes on at once.
    if (target_alpha > 0.99f) {
        TellReceivers(true);
    } else if (target_alpha < 0.1f) {
        TellReceivers(false);
    }
    if (callback) callback();
    // The empty handle says that nothing is left running: the callback has already run before this
    // return.
    return {};
}

engine::RoutineHandle ServiceFade::Fade(float target_alpha, float duration, engine::Action callback,
                                        engine::Color color) {
    // The interrupted fade's callback may itself start a fade; that one is finished as well, so only
    // the fade asked for here runs on.
    while (fadeJob) FinishJob();

    if (color == engine::Color::clear()) color = default_color;
    if (engine::Graphic* graphic = background.get()) graphic->SetColor(color);

    // The dark event comes at the start of a fade, before the overlay appears, whereas the visible
    // event waits for the end. A fade to 1 therefore reports here, and a fade to 0 reports from
    // MoveNext.
    if (target_alpha > 0.9f) {
        TellReceivers(true);
        SetOverlayActive(true);
    }

    engine::CanvasGroup* group = Group();
    if (duration > 0.0f) {
        const float target = engine::Mathf::Clamp01(target_alpha);
        // Without a group the start equals the target, and the job ends on its first step.
        const float current = group != nullptr ? group->alpha() : target;
        auto made = std::make_shared<FadeJob>(engine::Ref<engine::CanvasGroup>(group), target,
                                              Utils::CalcMultiplier(current, target, duration), std::move(callback));
        // Stored before the start because the job may finish inside it, and MoveNext clears
        // fadeJob only if it finds itself there. Stored afterwards, a finished job would look like
        // a running one.
        fadeJob = made;
        const engine::RoutineHandle handle = CoroutineHandler::Start(std::shared_ptr<engine::Enumerator>(made));
        // A job that is already over gets no handle, so neither it nor the caller holds on to an
        // ended routine.
        if (made->finished()) return {};
        made->job = handle;
        return handle;
    }

    if (group != nullptr) group->SetAlpha(target_alpha);
    // An immediate fade keeps the order of a job's ending: hide the overlay, tell the receivers,
    // then run the callback.
    if (target_alpha < 0.01f) {
        SetOverlayActive(false);
        TellReceivers(false);
    }
    if (callback) callback();
    return {};
}

// Ends the running fade early. The alpha stays where it had got to and the receivers are not told,
// but the callback still runs, so code waiting on the interrupted fade can go on.
void ServiceFade::FinishJob() {
    if (!fadeJob) return;
    engine::Debug::LogWarning(kInterruptWarning);
    // Clear the job and take its callback before the callback runs: a callback that starts another
    // fade must find no fade running, and must not be run a second time by it.
    const std::shared_ptr<FadeJob> running = std::move(fadeJob);
    fadeJob.reset();
    running->multiplier = 0.0f;
    // Makes any further MoveNext return false at once, even if the routine is stepped again.
    running->finished_ = true;
    const engine::Action done = std::move(running->callback);
    running->callback = nullptr;
    // Copied before the job's own handle is cleared, since Stop needs it; the local shared pointer
    // keeps the job alive meanwhile.
    const engine::RoutineHandle handle = running->job;
    running->job = {};
    CoroutineHandler::Stop(handle);
    RunGuarded(done);
}

// Sets the alpha directly, making the service if needed and ending running fades first so that
// they do not overwrite the value. It neither switches the overlay on or off nor tells receivers.
void ServiceFade::SetAlpha(float target_alpha) {
    ServiceFade* service = EnsureService();
    if (service == nullptr) return;
    while (fadeJob) FinishJob();
    if (engine::CanvasGroup* group = service->Group()) group->SetAlpha(target_alpha);
}

// Acts only on a service that already exists; unlike FadeScreen it does not make one.
void ServiceFade::ShowLoadingUI() {
    if (ServiceFade* service = LiveAgent()) service->SetLoadingActive(true);
}

void ServiceFade::HideLoadingUI() {
    if (ServiceFade* service = LiveAgent()) service->SetLoadingActive(false);
}

// Opening a scene fades the overlay to 0 and closing it fades to 1, in the default colour.
void ServiceFade::SceneTransition(bool open, engine::Action callback, float fade_time) {
    (void)FadeScreen(open ? 0.0f : 1.0f, fade_time, std::move(callback));
}

void ServiceFade::SceneTransition(bool open, engine::Action callback, engine::CanvasGroup* fade_group_,
                                  float fade_time) {
    (void)open;
    (void)callback;
    (void)fade_group_;
    (void)fade_time;
}

// ---- receivers ---------------------------------------------------------------------------------

void ServiceFade::AddReceiver(IFadeCallbackReceiver* receiver) {
    if (receiver == nullptr) return;
    for (const ReceiverEntry& entry : fade_receivers) {
        if (!entry.Alive()) continue;
        try {
            if (entry.receiver->Equals(*receiver)) return;
        } catch (...) {
            Utils::LogException(std::current_exception(), kReceiverPrefix);
        }
    }
    ReceiverEntry entry;
    entry.receiver = receiver;
    // For a life-tracked receiver the entry also keeps its life token. For others it holds just
    // the raw pointer, so such a receiver must be removed before it is destroyed.
    if (const auto* tracked = dynamic_cast<const engine::LifeTracked*>(receiver)) {
        entry.life = tracked->LifeToken();
        entry.tracked = true;
    }
    fade_receivers.push_back(std::move(entry));
    PurgeReceivers();
}

void ServiceFade::RemoveReceiver(IFadeCallbackReceiver* receiver) {
    if (receiver == nullptr) return;
    for (ReceiverEntry& entry : fade_receivers) {
        if (!entry.Alive()) continue;
        bool equal = false;
        try {
            equal = entry.receiver->Equals(*receiver);
        } catch (...) {
            Utils::LogException(std::current_exception(), kReceiverPrefix);
        }
        if (equal) {
            // Marked rather than erased, because this may be called by a receiver during a
            // TellReceivers walk; PurgeReceivers erases it when no walk is running. One match is
            // enough, since AddReceiver refuses equals.
            entry.removed = true;
            break;
        }
    }
    PurgeReceivers();
}

// Removes every live receiver that matches, not just the first. The test is called unguarded, so
// what it throws reaches the caller and the purge is skipped.
void ServiceFade::RemoveReceiversIf(bool (*match)(IFadeCallbackReceiver*)) {
    for (ReceiverEntry& entry : fade_receivers) {
        if (entry.Alive() && match(entry.receiver)) entry.removed = true;
    }
    PurgeReceivers();
}

// Returns a snapshot in the order of adding. The pointers are not owned and are valid only while
// their receivers live.
std::vector<IFadeCallbackReceiver*> ServiceFade::LiveReceivers() {
    std::vector<IFadeCallbackReceiver*> out;
    for (const ReceiverEntry& entry : fade_receivers) {
        if (entry.Alive()) out.push_back(entry.receiver);
    }
    return out;
}

void ServiceFade::PurgeReceivers() {
    if (walking_ > 0) return;  // the walk's saved successors must stay valid
    fade_receivers.remove_if([](const ReceiverEntry& e) { return !e.Alive(); });
}

void ServiceFade::TellReceivers(bool becameDark) {
    // A counter rather than a flag, because a receiver may start a fade that tells the receivers
    // again. The count then goes 1, 2, 1, 0, and entries are erased only after the outermost walk.
    ++walking_;
    // The successor is taken before each call; entries removed meanwhile are only marked, and
    // receivers added meanwhile are reached unless they were added while the last one was told.
    for (auto it = fade_receivers.begin(); it != fade_receivers.end();) {
        const auto next = std::next(it);
        if (it->Alive()) {
            try {
                if (becameDark) {
                    it->receiver->OnScreenBeganToGetDark();
                } else {
                    it->receiver->OnScreenBecameFullyVisible();
                }
            } catch (...) {
                // Catching here lets the remaining receivers hear the event and makes sure the
                // counter is lowered again; left above 0, it would stop PurgeReceivers from
                // erasing entries.
                Utils::LogException(std::current_exception(), kReceiverPrefix);
            }
        }
        it = next;
    }
    --walking_;
    PurgeReceivers();
}

// Drops the shared state without running the pending callback or telling receivers.
void ServiceFade::ResetForNewWorld() {
    fadeJob.reset();
    fade_receivers.clear();
    walking_ = 0;
}

void ServiceFade::Register(engine::TypeRegistry& registry) {
    // These names are the ones that template and scene files use, so renaming one breaks the files
    // that set it.
    registry.Register<ServiceFade>("Nuvik.ServiceFade")
        .Field("fade_group", &ServiceFade::fade_group)
        .Field("children", &ServiceFade::children)
        .Field("background", &ServiceFade::background)
        .Field("default_color", &ServiceFade::default_color);
}

namespace {
// Each world is one run of the app: no fade is running and no receiver is listening, from its start
// and again when it goes (before its objects are torn down).
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.ServiceFade", [] { ServiceFade::ResetForNewWorld(); });
// Neither constant is read; initialising them is what adds the handlers.
[[maybe_unused]] const int kResetAtEnd =
    engine::World::WorldDestroying().Add("Nuvik.ServiceFade", [] { ServiceFade::ResetForNewWorld(); });
}  // namespace

}  // namespace Nuvik
