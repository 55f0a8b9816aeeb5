#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/events/delegate.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/ui/fwd.h"

#include "framework/core/AgentObject.h"
#include "framework/screen/IFadeCallbackReceiver.h"

namespace Nuvik {

/// The full-screen fade overlay on the service canvas.
///
/// One instance, made from the resource template "FadeScreen" as the first child of the service
/// canvas (so the other service overlays draw above it) on the first `FadeScreen` or `SetAlpha`
/// call, and kept for the whole run. The template's root carries a canvas group (`fade_group`,
/// whose alpha is the fade level: 0 clear, 1 covered), a graphic covering the screen
/// (`background`) and the loading elements as child objects (`children`). On creation the
/// instance takes those from its object when the template does not name them, remembers the
/// graphic's colour as `default_color` and deactivates its object, so the overlay starts hidden.
///
/// Fades run as a `FadeJob` on the persistent routine host and move the alpha at a rate fixed at
/// their start, per second of real time, so they take their duration whatever the time scale.
/// At most one fade runs: a new fade first finishes the running one (see `FadeScreen`).
///
/// Receivers (`IFadeCallbackReceiver`) hear when the screen begins to get dark (a fade towards a
/// level above 0.9) and when it is fully visible again (a fade that ends below 0.01).
///
/// Without the template the service does not exist; fades then only raise the receivers' events
/// (above 0.99 dark, below 0.1 visible) and run their callbacks at once, so scene changes still go
/// through.
/// @warning Main thread only.
class ServiceFade : public AgentObject<ServiceFade> {
public:
    /// Describes the type to the type registry as "Nuvik.ServiceFade".
    static void Register(engine::TypeRegistry& registry);

    /// One fade in progress: a step object run on the persistent routine host.
    ///
    /// Each step, while `multiplier` > 0 and the alpha differs from `alpha`, moves the alpha of
    /// `target` towards `alpha` by at most (real frame duration × `multiplier`), never past it, and
    /// waits for the next frame. The next step ends the job: `fadeJob` and `job` are cleared; when
    /// `alpha` is below 0.01 the overlay is deactivated and the receivers hear that the screen is
    /// fully visible; then the callback runs once (an exception from it is logged with the prefix
    /// "Service Fade Callback" and ends nothing else). So the callback runs one frame after the
    /// alpha arrives.
    ///
    /// Its current value is always null (wait for the next frame) and its reset does nothing.
    class FadeJob : public engine::Enumerator {
    public:
        FadeJob(engine::Ref<engine::CanvasGroup> target, float alpha, float multiplier, engine::Action callback);

        bool MoveNext() override;
        engine::YieldValue Current() const override { return {}; }
        void Reset() override {}

        /// Alpha change per second of real time; 0 stops the job at its next step.
        float multiplier = 0;
        /// The target level, 0..1, fixed at creation.
        float alpha = 0;
        /// The canvas group being faded, fixed at creation.
        engine::Ref<engine::CanvasGroup> target;
        /// Runs once when the job ends (or when a new fade interrupts it), then is cleared.
        engine::Action callback;
        /// The routine handle, or null once the job has ended.
        engine::RoutineHandle job;

        /// True once the job has ended (by itself or by interruption).
        bool finished() const { return finished_; }

    private:
        friend class ServiceFade;
        bool finished_ = false;
    };

    /// Resource path of the overlay template.
    static inline const std::string prefab_path = "FadeScreen";

    // ---- fields (set from the template; see the class comment) -----------------------------------

    /// The overlay's canvas group; its alpha is the fade level.
    engine::Ref<engine::CanvasGroup> fade_group;
    /// The loading elements: the overlay's child objects, in child order.
    std::vector<engine::Ref<engine::GameObject>> children;
    /// The graphic covering the screen.
    engine::Ref<engine::Graphic> background;
    /// The graphic's colour at creation (the template's own fade colour).
    engine::Color default_color = engine::Color::black();

    /// The running fade, or null.
    static inline std::shared_ptr<FadeJob> fadeJob;

    ServiceFade() = default;

    // ---- fades -----------------------------------------------------------------------------------

    /// `FadeScreen` in the template's own colour (transparent black stands for it).
    static engine::RoutineHandle FadeScreen(float target_alpha, float duration, engine::Action callback = nullptr);
    /// Fades the overlay towards `target_alpha` over `duration` seconds of real time, in
    /// `background_color` (transparent black (0, 0, 0, 0): the template's own colour).
    ///
    /// With the service (made from the template on first use):
    /// 1. A running fade is interrupted: the warning "ServieFade ► The current dimming operation is
    ///    interrupted to start a new one." is logged, the job is stopped and cleared, then its
    ///    callback runs (an exception is logged with the prefix "Service Fade Callback"). The alpha
    ///    stays where it was; no receiver is told. A fade that this callback starts is finished the
    ///    same way, so only the fade asked for here runs on.
    /// 2. The graphic takes the colour.
    /// 3. When `target_alpha` > 0.9 the receivers hear `OnScreenBeganToGetDark`, then the overlay is
    ///    activated. (Only here does the overlay become active: a fade to 0.9 or less over a hidden
    ///    overlay changes the alpha without showing anything.)
    /// 4. With `duration` > 0 a `FadeJob` starts (its first step runs at once); the result is its
    ///    handle, or null when it already ended in that step.
    /// 5. Otherwise the alpha is set at once; below 0.01 the overlay is deactivated and the
    ///    receivers hear `OnScreenBecameFullyVisible`; the callback runs before this returns (an
    ///    exception from it reaches the caller); the result is null.
    ///
    /// Without the template: above 0.99 the receivers hear `OnScreenBeganToGetDark`, else below 0.1
    /// `OnScreenBecameFullyVisible`; then the callback runs; the result is null.
    static engine::RoutineHandle FadeScreen(float target_alpha, float duration, engine::Action callback,
                                            engine::Color background_color);

    /// Interrupts a running fade (as step 1 of `FadeScreen`) and sets the overlay's alpha at once.
    /// The overlay's active state does not change and no receiver is told. Nothing without the
    /// template.
    static void SetAlpha(float target_alpha);

    /// Activates every loading element, when the service exists.
    static void ShowLoadingUI();
    /// Deactivates every loading element, when the service exists.
    static void HideLoadingUI();

    /// Fades towards 0 when `open`, else towards 1, over `fade_time`, then calls `callback`.
    static void SceneTransition(bool open, engine::Action callback, float fade_time);
    /// Kept for callers of the former per-group transition: does nothing.
    static void SceneTransition(bool open, engine::Action callback, engine::CanvasGroup* fade_group, float fade_time);

    // ---- receivers -------------------------------------------------------------------------------

    /// Appends `receiver` unless an equal one (`Equals`) is registered already. An exception thrown
    /// while comparing is logged with the prefix "ServiceFade" and the comparison goes on with the
    /// next receiver. Null is ignored.
    static void AddReceiver(IFadeCallbackReceiver* receiver);
    /// Removes the first registered receiver equal to `receiver`; nothing when there is none.
    static void RemoveReceiver(IFadeCallbackReceiver* receiver);
    /// Removes every registered receiver that is a T.
    template <class T>
    static void RemoveReceiver() {
        RemoveReceiversIf([](IFadeCallbackReceiver* r) { return dynamic_cast<T*>(r) != nullptr; });
    }
    /// The first registered receiver that is a T, or null.
    template <class T>
    static T* FindReceiver() {
        for (IFadeCallbackReceiver* r : LiveReceivers()) {
            if (auto* t = dynamic_cast<T*>(r)) return t;
        }
        return nullptr;
    }
    /// The registered receivers, in registration order.
    static std::vector<IFadeCallbackReceiver*> LiveReceivers();

    /// Forgets the receivers and the running fade (tests, between worlds).
    static void ResetForNewWorld();

protected:
    void Awake() override;

private:
    struct ReceiverEntry {
        IFadeCallbackReceiver* receiver = nullptr;
        std::weak_ptr<const void> life;  // set when the receiver is an engine object
        bool tracked = false;
        bool removed = false;
        bool Alive() const { return !removed && (!tracked || !life.expired()); }
    };

    /// Interrupts the running fade (step 1 of `FadeScreen`).
    static void FinishJob();
    /// Tells every receiver, in registration order; a receiver may unregister itself (or others)
    /// while it is told.
    static void TellReceivers(bool becameDark);
    static void RemoveReceiversIf(bool (*match)(IFadeCallbackReceiver*));
    static void PurgeReceivers();
    /// The overlay's canvas group, or null.
    engine::CanvasGroup* Group() const;
    /// Shows or hides the overlay object.
    void SetOverlayActive(bool active);
    void SetLoadingActive(bool active);
    /// The fade with the service present (steps 1 to 5 of `FadeScreen`).
    engine::RoutineHandle Fade(float target_alpha, float duration, engine::Action callback, engine::Color color);

    /// The registered receivers; entries removed while the list is walked are only marked until the
    /// walk is over.
    static inline std::list<ReceiverEntry> fade_receivers;
    static inline int walking_ = 0;
};

}  // namespace Nuvik
