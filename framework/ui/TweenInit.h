#pragma once

#include <optional>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/core/fwd.h"

namespace Nuvik {

/// The start-up set-up of the tweening library and its link to the pause: tweens stop while the game
/// is paused and play again when it resumes, also those their owners had paused before.
///
/// Each engine world is one run: the list of paused tweens starts empty with it.
/// @warning Main thread only.
class TweenInit {
public:
    TweenInit() = delete;

    /// The tweens that were paused when the game paused; null (nullopt) while the game runs.
    static inline std::optional<std::vector<engine::TweenHandle>> paused_tweens;

    /// The start-up hook (after the first scene): checks the start-up switch; initialises the library
    /// (no recycling, safe mode on, verbose logging, capacity for 200 tweens and 10 sequences);
    /// subscribes `OnPause` to `PauseManager::OnPause`.
    static void InitDefault();
    /// Adds the start-up hook "Nuvik.TweenInit.InitDefault" (after the first scene).
    static void Register(engine::TypeRegistry& registry);
    /// Pausing: pauses every running tween, then keeps every tween now paused in `paused_tweens`.
    /// Resuming: nothing without a list; otherwise plays every tween of it in order and drops it.
    static void OnPause(bool paused);

    /// Back to the start of a run (done for every new engine world).
    static void ResetForNewWorld() { paused_tweens.reset(); }
};

}  // namespace Nuvik
