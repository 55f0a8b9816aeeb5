#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/events/delegate.h"
#include "engine/routines/routine.h"

#include "framework/core/AgentObject.h"
#include "framework/core/SceneInstance.h"

namespace Nuvik {

/// The host of routines that no scene component owns.
///
/// - On the persistent service (`bindOnScene` false) a routine survives scene loads and lives as long
///   as the app.
/// - On the per-scene host (`bindOnScene` true) it ends with the scene: the host is a component on an
///   object named "CoroutineOnScene", made in the active scene on first need; when that scene is
///   unloaded the host and its routines go, and the next per-scene start makes a new host.
///
/// Starting a routine runs its first step at once and returns its handle (see engine::RoutineRunner).
/// @warning Main thread only.
class CoroutineHandler : public AgentObject<CoroutineHandler> {
public:
    /// The per-scene host component, on the object "CoroutineOnScene".
    class ForThisScene : public engine::Behaviour {
    protected:
        void OnDestroy() override;
    };

    /// A routine that waits for `instruction`, then calls `callback`; a repeating one then restarts the
    /// instruction and waits again, for ever (until stopped).
    ///
    /// Steps: the first step yields `instruction`. Each later step calls `callback` (an exception from
    /// it is logged with the prefix "CoroutineHandler" and changes nothing), then ends, or, repeating,
    /// restarts the instruction (a nested step object is `Reset`, and an exception from that is
    /// ignored) and yields it again. `Reset` of the wait restarts the instruction and starts over.
    ///
    /// A nested step object that is already over when it is yielded would hand control straight back
    /// within the same frame; a repeating wait therefore calls back at most once a frame and otherwise
    /// waits for the next frame, so such an instruction cannot lock the frame in an endless loop.
    class Wait : public engine::Enumerator {
    public:
        Wait(engine::YieldValue instruction, engine::Action callback, bool repeating);
        /// A wait of `delay` seconds: real time (a `WaitRealtime`) when `realtime`, else game time
        /// (lengthens while the time scale is below 1 and stops at 0; every restart waits the whole
        /// delay again).
        Wait(float delay, engine::Action callback, bool repeating, bool realtime);

        bool MoveNext() override;
        engine::YieldValue Current() const override;
        void Reset() override;

        engine::YieldValue instruction;
        engine::Action callback;
        bool repeating = false;
        bool callAction = false;

    private:
        void RestartInstruction();

        int lastCallFrame_ = -1;
        bool yieldFrame_ = false;  // this step yields a plain next-frame wait, not the instruction
    };

    /// Waits `delay` seconds of unscaled time from its creation or its last `Reset`. It yields nothing
    /// while it waits (it is checked once a frame).
    class WaitRealtime : public engine::Enumerator {
    public:
        explicit WaitRealtime(float delay);
        bool MoveNext() override;
        void Reset() override;

        float delay = 0;
        float waitTime = 0;
    };

    CoroutineHandler() = default;

    /// The per-scene host, or null when the active scene has none yet.
    static inline SceneInstance<ForThisScene> coroutinesOnScene;

    /// Starts `routine` on the persistent service, or with `bindOnScene` on the per-scene host.
    static engine::RoutineHandle Start(engine::Routine routine, bool bindOnScene = false);
    static engine::RoutineHandle Start(std::shared_ptr<engine::Enumerator> routine, bool bindOnScene = false);
    /// Starts a new `Wait(instruction, callback, repeating)` as above.
    static engine::RoutineHandle Start(engine::YieldValue instruction, engine::Action callback, bool bindOnScene,
                                       bool repeating = false);
    /// `Start(routine, true)`.
    static engine::RoutineHandle StartOnScene(engine::Routine routine);
    static engine::RoutineHandle StartOnScene(std::shared_ptr<engine::Enumerator> routine);
    /// A new, unstarted `Wait`.
    static std::shared_ptr<Wait> InstructionCallback(engine::YieldValue instruction, engine::Action callback,
                                                     bool repeating);

    /// Stops the routine on the persistent service and on the per-scene host, where they exist. A null
    /// handle is ignored.
    static void Stop(engine::RoutineHandle handle);
    /// The same, addressed by the step object.
    static void Stop(const engine::Enumerator* routine);
    /// Stops every routine of the per-scene host, when it exists.
    static void StopAllOnScene();

    /// The per-scene host of the active scene, made when missing.
    static ForThisScene* SceneHost();

protected:
    void Awake() override;
    /// The component's own start call stays reachable beside the static `Start` operations.
    using engine::Behaviour::Start;

private:
    /// The host a routine goes to.
    static engine::Behaviour* Host(bool bindOnScene);
};

}  // namespace Nuvik
