#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/events/delegate.h"

#include "framework/core/AgentObject.h"

namespace Nuvik {

/// The one hand-off between threads: any thread may queue an action, and queued actions run on the
/// main thread, in the order they were queued, in the service's next per-frame run, each guarded by
/// its own exception handler (a throwing action is logged with the prefix "NextFramecall" and the
/// next one still runs).
///
/// Actions queued while the run calls actions (by those actions or by other threads) wait for the
/// following frame. The queue lock is held only to move the queue into the run's buffer, never while
/// actions run; an idle frame costs one atomic read. Queued actions survive scene loads; they are
/// dropped when the engine world itself ends.
///
/// The service lives on the persistent service object; `Add` creates it when it is missing. From a
/// thread other than the main thread the service cannot be created: that failure is logged with the
/// prefix "NextFrameCall" and the action stays queued until the service exists.
class NextFrameCall : public AgentObject<NextFrameCall> {
public:
    NextFrameCall() = default;

    /// Queues `action` for the next frame. Any thread. A null action logs the error
    /// "NextFrameCall Add empty Action" and is dropped. The same action may be queued several times
    /// and then runs several times.
    static void Add(engine::Action action);
    /// As `Add`, but queues the action only when no equal action (same function on the same target)
    /// is queued already. Any thread.
    static void AddOneTimeCall(engine::Action action);
    /// Whether an equal action is queued (and has not been taken by a run yet). Any thread.
    static bool Contains(const engine::Action& action);
    /// Queues one save of the player preferences for the next frame: however often it is called before
    /// that frame's run, the preferences are written once. Any thread.
    static void SavePrefs();

    /// Actions waiting in the queue (tests and diagnostics). Any thread.
    static int QueuedCount();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void Enqueue(engine::Action action, bool once);
    static void EnsureService();
    static void SavePrefsNow();
    static void DropQueued();
    static bool RegisterWorldHooks();

    static inline std::mutex lock_;
    /// Actions queued since the last run (guarded by `lock_`).
    static inline std::vector<engine::Action> queue = [] {
        std::vector<engine::Action> v;
        v.reserve(8);
        return v;
    }();
    /// The actions of the run in progress (main thread only).
    static inline std::vector<engine::Action> buffer = [] {
        std::vector<engine::Action> v;
        v.reserve(8);
        return v;
    }();
    /// True when `queue` may hold actions.
    static inline std::atomic<bool> pending{false};
    /// True while a service instance exists (readable from any thread).
    static inline std::atomic<bool> serviceReady_{false};
    /// The thread the service was created on.
    static inline std::atomic<std::thread::id> mainThread_{};
    /// True while the engine world tears down: no service is created then.
    static inline std::atomic<bool> worldEnding_{false};
    static inline int liveWorlds_ = 0;
    static const bool worldHooks_;
};

}  // namespace Nuvik
