#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/events/delegate.h"
#include "engine/events/guarded_event.h"
#include "engine/ui/fwd.h"

#include "diagnostics/HiddenInformation.h"
#include "framework/screen/CanvasConstructor.h"

/// The access window of the hidden entrance: the overlay canvas "AccessWindow" (sorting order -500)
/// with the window "AccessWindow" over its middle (0.2 to 0.8 of the screen each way), holding a
/// digits-only masked code field, "Enter" and "Cancel". The end of editing of the field and "Enter"
/// check the code; the right one raises `OnSuccses` with `succsesArg`, "Cancel" loads the scene
/// `succsesArg` directly.
///
/// Wrong codes: a text that differs from the code in any character, or an empty one, does nothing
/// more than count. The first three wrong codes of a run cost nothing; after them each wrong code
/// makes the window ignore every try for 1 s, 2 s, 4 s and so on (real time), so four digits are not
/// guessed by hand in minutes. The same wrong text sent again without a change (the end of editing
/// followed by "Enter") counts once. The count lasts the run, across windows.
///
/// Ownership: `Open` puts the window into a holder component on its canvas, so it ends with the
/// canvas (`DestroyWindow`, the scene ending). Constructed directly, the caller owns it; destroying
/// it then destroys the canvas too, and its controls do nothing meanwhile.
/// @warning Main thread only.
class HiddenInformation::AccessWindow : public Nuvik::CanvasConstructor {
public:
    using SuccessHandler = engine::Delegate<void(const std::string&)>;

    /// Builds the window (see the class comment); `OnSuccses` gets `onSuccses` as its handler.
    AccessWindow(std::string password, SuccessHandler onSuccses, std::string succsesArg, bool destroyWindowOnSuccses);
    ~AccessWindow() override;

    /// Builds a window owned by its canvas; the result lives until the canvas ends.
    static AccessWindow* Open(std::string password, SuccessHandler onSuccses, std::string succsesArg,
                              bool destroyWindowOnSuccses);

    // ---- fields, in declaration order --------------------------------------------------------------

    /// Raised with `succsesArg` when the typed text equals the code.
    engine::GuardedEvent<const std::string&> OnSuccses;
    /// The code field.
    const engine::Ref<engine::InputField> passwordInput;
    /// The code to compare with; an empty one matches nothing.
    const std::string targetValue;
    /// Destroy the access window's canvas before raising `OnSuccses`.
    bool destroyWindowOnSuccses;
    /// The argument of `OnSuccses`; also the scene that "Cancel" loads.
    std::string succsesArg;

    /// Wrong codes that count towards the waits before another try is taken.
    static constexpr int kFreeWrongTries = 3;

    // ---- operations -------------------------------------------------------------------------------

    /// Compares `content` with the code, exactly (no trimming); on a match destroys the canvas when
    /// `destroyWindowOnSuccses` and raises `OnSuccses`. Nothing without a handler, during a wait,
    /// after a success, or once the window is going.
    void CheckValidPassword(const std::string& content);
    /// The same with the field's current text ("Enter").
    void CheckValidPassword();
    /// Destroys the canvas object that holds the window, with everything in it (at the end of the
    /// frame).
    void DestroyWindow();
    /// "Cancel": restarts the interstitial interval and loads the scene `succsesArg` directly, in
    /// single mode, without the scene loader, its fade or its offers.
    void LoadFirstScene();

    /// Seconds of real time until a try is taken again (0: now).
    static double WaitLeft();

private:
    AccessWindow(engine::RectTransform* canvasRect, std::string password, SuccessHandler onSuccses,
                 std::string succsesArg, bool destroyWindowOnSuccses);
    bool Going() const;

    engine::Ref<engine::GameObject> canvas_;
    bool succeeded_ = false;
    /// False once the window is gone; its controls' listeners check it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
