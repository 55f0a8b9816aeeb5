#pragma once

#include <string>

#include "engine/core/core.h"

/// The testers' hidden entrance: a scene component that counts taps on its own graphic or collider;
/// the sixth tap within 8 s of the first leaves the current scene for the empty diagnostics scene
/// "HiddenInfo" and asks for the access code, and the right code opens the diagnostics window.
/// The nested types are the windows and the overlay of the diagnostics; each has its own header.
class HiddenInformation : public engine::Behaviour {
public:
    /// The access window (code field, "Enter", "Cancel"); see AccessWindow.h.
    class AccessWindow;
    /// The diagnostics window with its information text, test controls and waterfall inspector; see
    /// HiddenWindow.h.
    class HiddenWindow;
    /// The on-screen overlay drawn with the immediate-mode GUI; see TestHelper.h.
    class TestHelper;
    /// Raises `click` on a pointer click on its object; see PointerClickHandler.h.
    class PointerClickHandler;
};
