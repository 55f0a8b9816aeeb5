#pragma once

#include <memory>
#include <string>

#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/scenes/scene_manager.h"

namespace Nuvik::SceneManagement {

/// One scene transition, run by `SceneLoaderBase` one at a time and used once: built, registered
/// (its start queued for the next frame; the setters still take effect), started (covering the
/// screen), covered (`OnScreenObscured`; offers asked), optionally held (an ad; resumed by the
/// ad-closed event), loading (`loadAction`: loadables, scene load, wait until it is active),
/// completed (unregistered; the screen uncovers).
///
/// The setters return the transition, so a caller can adjust it right after the switch request:
///
///     SceneLoaderBase::SwitchToScene("Painter")->FadeColor(engine::Color::white()).VisibleLoading(false);
///
/// @warning Transitions hand out shared references to themselves: create them with `std::make_shared`.
/// Main thread only.
class TransitionHandler : public std::enable_shared_from_this<TransitionHandler> {
public:
    /// `duration` < 0 takes the settings' `transition_duration`; both fade durations take it.
    TransitionHandler(std::string scene, float duration);
    virtual ~TransitionHandler() = default;
    TransitionHandler(const TransitionHandler&) = delete;
    TransitionHandler& operator=(const TransitionHandler&) = delete;

    /// Seconds of the fade that uncovers the screen at the end.
    float fade_out_duration = 0;
    /// Seconds of the fade that covers the screen at the start.
    float fade_in_duration = 0;
    /// Show the fade's loading elements while loading.
    bool visible_loading_ui = true;
    /// Finish the waiting loadables before loading.
    bool handle_loadables = true;
    /// Raise `OnScreenObscured` once covered.
    bool allow_screen_obscured_event = true;
    /// The fade colour; transparent black stands for the fade template's own colour.
    engine::Color fade_color{0.0f, 0.0f, 0.0f, 0.0f};
    /// The scene to load; offers may change it.
    std::string target_scene;
    /// Set when the transition has started (the frame after registration).
    bool need_start_load = false;
    /// The running load routine, once started (null before).
    engine::RoutineHandle loadAction;

    // ---- steps (overridden by each kind of transition) -------------------------------------------

    /// Starts covering the screen.
    virtual void PrepareTransition() = 0;
    /// The load routine (started by `ContinueLoad`).
    virtual engine::Routine LoadAction() = 0;
    /// Uncovers the screen and unregisters the transition.
    virtual void Complete();

    // ---- setters ---------------------------------------------------------------------------------

    /// Sets `fade_in_duration` (negative: the settings' duration).
    TransitionHandler& FadeInDuration(float in_fade);
    /// Sets `fade_out_duration` (negative: the settings' duration).
    TransitionHandler& FadeOutDuration(float out_fade);
    TransitionHandler& VisibleLoading(bool visible);
    TransitionHandler& FadeColor(engine::Color color);
    TransitionHandler& HandleILoadable(bool handle);
    TransitionHandler& AllowScreenObscuredEvent(bool allow);

    // ---- flow ------------------------------------------------------------------------------------

    /// Runs at the next frame after registration: sets `need_start_load` and calls
    /// `PrepareTransition` (a second call is ignored with its debug line).
    void NextFrameInit();
    /// Queues `NextFrameInit` for the next frame (through `NextFrameCall`).
    void QueueStart();
    /// Continues after the offers: ignored once the load has started; when the transition has not
    /// started yet (an ad closed before that) the start is queued again; otherwise starts
    /// `LoadAction` on the persistent routine host.
    void ContinueLoad();
    /// Stops the registered transition, if any: debug line "Stop transition action", stops its
    /// routines, sets its fade-out duration to 0 and completes it.
    static void Stop();

    /// The class name used in log lines ("TransitionHandlerMain").
    std::string ClassName() const;

protected:
    /// Stops the routines this transition runs (its load routine and any of its own).
    virtual void StopRoutines();
    /// The uncovering fade and unregistration shared by every kind.
    void CompleteCommon();
    /// Raises `OnScreenObscured` when allowed (debug line "Call Screen Obscured event").
    void ScreenObscured();
    /// The offers for a covered screen: asks nothing while an ad is on screen (the transition then
    /// waits for its closed event); otherwise runs the offer walk and records the previous scene.
    /// Returns true when the walk ended in ShowWithAds.
    bool AskOffers(const std::string& current_scene);
    /// The routine that loads `target_scene` in `mode`, reporting min(progress x scale + offset, 1)
    /// each frame until the engine is done. When the target cannot be loaded (not in the build, or
    /// its file cannot be built) the settings' first scene is loaded instead and becomes the target.
    /// `*loaded` tells at the end whether a scene was loaded.
    static engine::Routine LoadTarget(std::shared_ptr<TransitionHandler> self, engine::LoadSceneMode mode, float scale,
                                      float offset, std::shared_ptr<bool> loaded);
    /// The end of a transition that can load neither its scene nor the first scene: reports 1, logs
    /// the error and completes, so later switches are not refused for ever.
    void EndWithoutScene(const std::string& requested);
    /// The routine that waits until the target scene is active, then completes.
    static engine::Routine WaitActiveAndComplete(std::shared_ptr<TransitionHandler> self);
    /// True while this transition is the registered one and has not completed: fade callbacks of a
    /// stopped transition do nothing.
    bool IsCurrent() const;
    /// A shared reference to this transition.
    template <class T>
    std::shared_ptr<T> Self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    /// Set when `Complete` begins.
    bool completed_ = false;
    /// Set when `ContinueLoad` starts the load routine.
    bool loadStarting_ = false;
};

}  // namespace Nuvik::SceneManagement
