#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core.h"
#include "engine/physics/physics2d.h"
#include "engine/routines/routine.h"
#include "engine/ui/event_data.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

/// The testers' hidden entrance: a scene component that counts taps on its own graphic or collider;
/// the sixth tap within 8 s of the first leaves the current scene for the empty diagnostics scene
/// "HiddenInfo" and asks for the access code, and the right code opens the diagnostics window.
/// The nested types are the windows and the overlay of the diagnostics; each has its own header.
///
/// A tap is a UI pointer click on the object's graphic or a touch that begins on its collider (a
/// target should have one of the two, else a touch on both counts twice). The 8-second reset runs
/// on game time, so it waits while the game is paused.
/// @warning Main thread only.
class HiddenInformation : public engine::Behaviour, public engine::IPointerClickHandler, public engine::MouseHandler {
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

    /// Describes the type to the type registry as "HiddenInformation" ("active", "clicksInRow").
    static void Register(engine::TypeRegistry& registry);

    // ---- fields, in declaration order --------------------------------------------------------------

    /// The name of the empty diagnostics scene.
    static inline const std::string sceneName = "HiddenInfo";
    /// The access code from the build's configuration: "passValue" of the settings resource
    /// `kSettingsResource`, four decimal digits. Loaded once a run; empty (no code opens the window,
    /// logged once) when the resource is missing or its value is not four digits.
    static const std::string& passValue();
    /// The taps before the one that opens the entrance (the sixth).
    static constexpr std::int32_t required_clicks = 5;
    /// Taps count only while true (scene data).
    bool active = true;
    /// Taps counted since the first tap of the current 8-second window.
    std::int32_t clicksInRow = 0;

    /// Where the build's configuration keeps the access code.
    static constexpr const char* kSettingsResource = "DiagnosticsSettings";
    /// Seconds of game time after the first tap of a row until the count starts over.
    static constexpr float kClickWindowSeconds = 8.0f;

    // ---- operations -------------------------------------------------------------------------------

    /// One tap: ignored while not `active`; the first of a row schedules `ClearCountClicks` 8 s later;
    /// the sixth cancels that, sets the count to 0 and runs `ShowAccessWindow` (at the end of the
    /// frame when called during one, since it unloads the scene this component belongs to).
    void Tap();
    /// Sets `clicksInRow` to 0 (the delayed call "ClearCountClicks").
    void ClearCountClicks();
    /// Leaves the active scene for the empty scene "HiddenInfo" behind a covered screen, with a
    /// camera clearing to (140, 57, 57), and shows the access window; the small banner, when there is
    /// a lifecycle, is kept hidden. Nothing (logged) while a "HiddenInfo" scene is loaded already.
    /// @warning Never from a call of an object of the active scene: the scene is freed at once.
    static void ShowAccessWindow();
    /// Builds the diagnostics window for going back to `backToSceneName`, lifts the banner's hiding
    /// and fades the screen in.
    static void ShowWindow(const std::string& backToSceneName);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnMouseDown() override;

protected:
    void OnDestroy() override;

private:
    /// The pending "ClearCountClicks", or none.
    engine::RoutineHandle clearCall_;
};
