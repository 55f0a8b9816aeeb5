#pragma once

namespace Nuvik {

/// Wires the pause, the back key and the tween set-up into the app; call once at start-up, before the
/// engine world boots (idempotent):
/// - the start-up hooks "Nuvik.PauseManager.StaticAwake" and "Nuvik.TweenInit.InitDefault" (after the
///   first scene);
/// - the scene component "SwitchBackToScene".
void RegisterPauseTypes();

}  // namespace Nuvik
