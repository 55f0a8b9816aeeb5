#pragma once

#include "engine/core/fwd.h"
#include "engine/routines/routine.h"

#include "framework/core/SafeEvent.h"

namespace Nuvik {

/// The game pause. Pausing sets the engine's time scale to 0, keeps it there while the pause lasts and
/// raises `OnPause` with the new state on every change.
///
/// Three sources pause the game: the player (`SetPause(bool)`, `TogglePause`), full-screen ads
/// (`AdShown` / `AdClosed`, wired to the ads facade by the start-up hook) and the application going to
/// the background (`OnApplicationPause`). The player's pause wins over the other two:
/// - an ad pauses the game while it shows, unless the player paused before it, and resumes it when it
///   closes; a player's pause asked for while the ad already paused the game is not recorded (the
///   state did not change), so the game resumes when the ad closes;
/// - the background pauses and the return resumes, unless the player paused or an ad is on screen;
/// - a player's resume resumes whatever paused the game.
///
/// Each engine world is one run: the pause starts afresh with it (not paused, no subscriptions).
/// @warning Main thread only.
class PauseManager {
public:
    PauseManager() = delete;

    /// The pause event behind `OnPause`.
    static inline SafeEvent<void(bool)> pauseEvent;
    /// The player's pause (set only by player-initiated calls).
    static inline bool game_paused = false;
    /// The effective pause.
    static inline bool paused = false;

    /// Pause changes (safe-event rules: no duplicates, a throwing handler is logged and dropped).
    static constexpr EventAccessor<void(bool)> OnPause{
        [](SafeEvent<void(bool)>::Handler h) { pauseEvent += std::move(h); },
        [](const SafeEvent<void(bool)>::Handler& h) { pauseEvent -= h; }};

    /// The effective pause.
    static bool IsPaused() { return paused; }
    /// The player's pause: `SetPause(pause, true)`.
    static void SetPause(bool pause) { SetPause(pause, true); }
    /// The player's pause set to the opposite of `IsPaused()`.
    static void TogglePause() { SetPause(!IsPaused()); }
    /// The core step: nothing when `pause` equals the effective pause (no event, `game_paused` kept);
    /// otherwise sets the effective pause (and with `save_state` the player's pause), sets the time
    /// scale to 0 or 1, starts an `UpdateTimeScale` routine on the persistent routine host when pausing,
    /// and raises `OnPause(pause)`.
    static void SetPause(bool pause, bool save_state);

    /// A full-screen ad is shown: unless the player paused, `SetPause(true, false)`.
    static void AdShown();
    /// A full-screen ad closed: unless the player paused, `SetPause(false, false)`.
    static void AdClosed();
    /// The application went to the background (true) or came back. Ignored while the player paused or
    /// while an interstitial or a rewarded ad is on screen; otherwise `SetPause(pause, false)`.
    static void OnApplicationPause(bool pause);

    /// The start-up hook (after the first scene): checks the start-up switch, subscribes `AdShown` to
    /// the interstitial-shown and rewarded-shown events, `AdClosed` to the interstitial-closed and
    /// rewarded-closed events, and `OnApplicationPause` to the application's pause event.
    static void StaticAwake();
    /// Adds the start-up hook "Nuvik.PauseManager.StaticAwake" (after the first scene).
    static void Register(engine::TypeRegistry& registry);

    /// Holds the time scale at 0 while the game is paused: each step ends the routine when the game is
    /// no longer paused, else sets the time scale to 0 and waits for the next fixed (physics) step. Its
    /// first step runs when it starts. So code that raises the time scale during the pause sees it back
    /// at 0 after the next fixed step.
    class UpdateTimeScale : public engine::Enumerator {
    public:
        bool MoveNext() override;
        engine::YieldValue Current() const override { return fixedDelay; }
        void Reset() override {}

        /// The wait for the next fixed step.
        engine::YieldValue fixedDelay = engine::FixedStep{};
    };

    /// Back to the start of a run (done for every new engine world).
    static void ResetForNewWorld();
};

}  // namespace Nuvik
