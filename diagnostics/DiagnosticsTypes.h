#pragma once

/// Wires the testers' diagnostics into the app; call once at start-up, before the engine world boots
/// (idempotent): the hidden entrance component "HiddenInformation", the inspector's row click handler
/// "HiddenInformation.PointerClickHandler" and the overlay "HiddenInformation.TestHelper".
void RegisterDiagnosticsTypes();
