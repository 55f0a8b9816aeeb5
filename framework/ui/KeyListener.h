#pragma once

#include <list>

#include "engine/input/key_code.h"

#include "framework/core/AgentObject.h"
#include "framework/core/SafeEvent.h"

namespace Nuvik {

/// Polls a list of keys every frame and raises `OnKeyPressed` with each listed key that went down.
/// The escape key (key code 27, the Android back key) is in the list from the start.
///
/// The component lives on the service object, created by the first subscription, and is enabled only
/// while it has work: a handler and at least one key. Handlers hear every listed key, not only the
/// one they registered, and filter by the code they are given. While a scene loads nothing is raised.
///
/// Each engine world is one run: the list starts again with the escape key alone and no handlers.
/// @warning Main thread only.
class KeyListener : public AgentObject<KeyListener> {
public:
    using Handler = SafeEvent<void(engine::KeyCode)>::Handler;

    KeyListener() = default;

    /// The key-pressed event.
    static inline SafeEvent<void(engine::KeyCode)> on_key_pressed;
    /// The keys checked each frame, in order of registration.
    static inline std::list<engine::KeyCode> keys_to_check{engine::KeyCode::Escape};

    /// Ensures the component on the service object, subscribes the handler and enables the component.
    static void AddOnKeyPressed(Handler handler);
    /// Unsubscribes (an equal handler: same function on the same target); when no handler is left,
    /// disables the component.
    static void RemoveOnKeyPressed(const Handler& handler);
    /// Key presses: `+=` and `-=` as the two operations above.
    static constexpr EventAccessor<void(engine::KeyCode)> OnKeyPressed{&AddOnKeyPressed, &RemoveOnKeyPressed};

    /// When the list is empty, the component exists and there is or will be a handler, enables the
    /// component. Appends the key unless it is listed. A given handler is subscribed as `OnKeyPressed`
    /// add does.
    static void AddKey(engine::KeyCode key, Handler on_pressed = nullptr);
    /// Removes the key (the escape key too); when the list becomes empty, disables the component.
    static void RemoveKey(engine::KeyCode key);

    /// Back to the start of a run (done for every new engine world).
    static void ResetForNewWorld();

protected:
    /// The single-instance rule; disables itself while nobody listens.
    void Awake() override;
    /// Raises the event for each listed key that went down this frame (nothing while a scene loads).
    void Update() override;
};

}  // namespace Nuvik
