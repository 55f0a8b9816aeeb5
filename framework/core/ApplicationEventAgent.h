#pragma once

#include <memory>

#include "framework/core/AgentObject.h"
#include "framework/core/SafeEvent.h"

namespace Nuvik {

/// The application's pause, focus and quit notifications as safe events.
///
/// The agent listens to the engine's application events: a pause or resume invokes `applicationPause`
/// with the pause state (true when pausing), a focus change invokes `applicationFocus` with the focus
/// state, and quitting invokes `applicationQuit` and then saves the player preferences at once (the
/// engine itself also saves unsaved preferences after a pause and at quit). An event no one has
/// subscribed to is null and nothing is invoked.
/// @warning Main thread only.
class ApplicationEventAgent : public AgentObject<ApplicationEventAgent> {
public:
    using BoolHandler = SafeEvent<void(bool)>::Handler;
    using QuitHandler = SafeEvent<void()>::Handler;

    ApplicationEventAgent() = default;

    static inline std::unique_ptr<SafeEvent<void(bool)>> applicationPause;
    static inline std::unique_ptr<SafeEvent<void(bool)>> applicationFocus;
    static inline std::unique_ptr<SafeEvent<void()>> applicationQuit;

    static void AddOnPause(BoolHandler handler);
    static void RemoveOnPause(const BoolHandler& handler);
    static void AddOnFocus(BoolHandler handler);
    static void RemoveOnFocus(const BoolHandler& handler);
    static void AddOnQuit(QuitHandler handler);
    static void RemoveOnQuit(const QuitHandler& handler);

    /// Pause changes: `+=` first ensures the agent (`CheckAgent`), then subscribes; `-=` unsubscribes.
    static constexpr EventAccessor<void(bool)> OnPause{&AddOnPause, &RemoveOnPause};
    /// Focus changes, as `OnPause`.
    static constexpr EventAccessor<void(bool)> OnFocus{&AddOnFocus, &RemoveOnFocus};
    /// Quitting, as `OnPause`.
    static constexpr EventAccessor<void()> OnQuit{&AddOnQuit, &RemoveOnQuit};

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);
    void OnApplicationQuit();
};

}  // namespace Nuvik
