#pragma once

/// Wires the promotion, the rating prompt and the notifications into the app; call once at start-up,
/// before the engine world boots (idempotent): the rating prompt's scene components
/// ("RateMePlugin.PanelScript", "RateMePlugin.StarScript", "RateMePlugin.RateButtonScript",
/// "RateMePlugin.CloseButton", "RateMePlugin.TextScript"), the mark of its scene offer `RateMeOffer`,
/// the reminder component "NotificationBuilder" and the desktop stand-in of the native notification
/// class.
void RegisterPromoTypes();
