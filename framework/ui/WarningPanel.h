#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/events/delegate.h"
#include "engine/input/key_code.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/textures/sprite.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "framework/core/AgentObject.h"
#include "framework/screen/IOrderedView.h"

namespace engine {
class Animator;
class TypeRegistry;
}  // namespace engine

namespace Nuvik {

/// The framework's message box, made from the template "WarningPanel" on the service canvas and built
/// fluently: `Show` makes a new panel and returns it; each setter adds a part and returns the panel.
///
/// Every `Show` makes a new panel and it becomes the current panel (`agent`); ordered panels stack, so
/// only the newest is visible and hiding it brings the previous one back. A panel hides on request,
/// after a delay (unscaled time), or when one of its buttons or its background is touched: it plays
/// "Hide" and destroys itself 0.5 s later (on the persistent host, so also across a scene change).
/// Hiding is one-way. Without the template the panel is an invisible stand-alone component whose
/// setters do nothing.
/// @warning Main thread only.
class WarningPanel : public AgentObject<WarningPanel>, public IOrderedView, public engine::IPointerClickHandler {
public:
    static constexpr const char* kTemplatePath = "WarningPanel";
    static constexpr float kNoTimer = -10.0f;
    static constexpr float kDestroyDelay = 0.5f;

    /// Animates the progress indicator while the length of a wait is unknown: the fill follows a
    /// triangle wave of unscaled time (up for 1 s, down for 1 s) and the indicator mirrors near each
    /// turn. Never ends by itself.
    class EndlessIndicatorAction : public engine::Enumerator {
    public:
        explicit EndlessIndicatorAction(engine::Ref<engine::Image> image) : fillImage(std::move(image)) {}
        bool MoveNext() override;
        void Reset() override {}
        engine::Ref<engine::Image> fillImage;
    };

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::Text> tigle_text;
    engine::Ref<engine::Text> warning_text;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Text> toggle_text;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> process_indicator;
    engine::Ref<engine::Button> accept_button;
    engine::Ref<engine::Button> cancel_button;
    /// Called when the panel's own background is touched.
    std::vector<engine::Action> click_on_fade;
    /// The template was missing: nothing is shown and the setters do nothing.
    bool is_empty_panel = false;
    bool endless_process_enabled = false;
    /// Seconds left before the panel hides itself; -10 or less: no timer.
    float close_delay = -20.0f;
    bool disposed = false;

    /// Registers the warning panel, the endless rotation and the quit menu (also under their older names).
    static void Register(engine::TypeRegistry& registry);

    /// A current panel exists.
    static bool IsShown();
    /// A new current panel, drawn above the overlays of the service canvas (the fade) when
    /// `layer_above_fade`, else beneath them; with `isOrderedView` (and not above the fade) it joins the
    /// ordered view stack on top.
    static WarningPanel* Show(bool layer_above_fade = false, bool isOrderedView = true);
    static WarningPanel* Show(const std::string& message, bool layer_above_fade = false, bool isOrderedView = true);
    /// A text literal is a message, never the first flag.
    static WarningPanel* Show(const char* message, bool layer_above_fade = false, bool isOrderedView = true) {
        return Show(std::string(message), layer_above_fade, isOrderedView);
    }
    /// The update message in the current language, with an accept button that opens the store.
    static WarningPanel* ShowUpdateApplication();
    /// The current panel when there is one, else a new "try again later" message.
    static WarningPanel* ShowWarningTryLater(bool layer_above_fade = false, bool isOrderedView = true);
    /// "Please wait" in the current language, with the endless indicator; a background touch hides it.
    static WarningPanel* ShowPleaseWait(bool layer_above_fade = false, bool externalLink = true);
    /// Hides the current panel, when there is one.
    static void Hide();
    /// The "Please wait" text of a language ("Please wait" for languages without their own).
    static std::string PleaseWaitText(int language);

    WarningPanel* SetTitle(const std::string& message);
    WarningPanel* SetMessage(const std::string& message);
    WarningPanel* SetToggle(const std::string& toggle_message, engine::Delegate<void(bool)> on_toggle = nullptr,
                            bool def_value = false);
    bool TryGetToggleValue(bool& value) const;
    /// Shows the picture; a touch on it acts as a touch on the accept button (each call adds one more).
    WarningPanel* SetImage(std::shared_ptr<engine::Sprite> sprite);
    WarningPanel* OnAccept(engine::Action on_accept = nullptr, bool close_on_accept = true);
    WarningPanel* OnCancel(engine::Action on_cancel = nullptr, bool cloase_on_cancel = true);
    WarningPanel* OnFadeClick(engine::Action on_fade_click = nullptr, bool close_on_click = true);
    WarningPanel* SetEndlessProgress(bool with_rotation = true);
    void HideProgressIndicator();
    void SetProgress(float percent);
    /// Hides the panel after `delay` seconds of unscaled time; -10 or less cancels the timer.
    WarningPanel* HideMessage(float delay);
    /// Hides the panel (see the class comment); further calls do nothing.
    void HideMessage();
    /// On Android opens the app's store page; elsewhere hides the panel.
    void OnAcceptUpdate();

    void OnVisibilityChanged(bool param) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void StopEndless();
    void StartEndless();
    void SetTrigger(const char* trigger);
    void DestroySelf();
    engine::Action HideAction();
    bool cancelHides_ = false;
    bool orderedView_ = false;
};

/// Spins its object by a fixed turn per frame (`current_speed`, Euler degrees), whatever the frame's
/// length.
class EndlessRotation : public engine::Behaviour {
public:
    engine::Vector3 current_speed{0, 0, 1};
    engine::Quaternion rotate_per_frame = engine::Quaternion::identity();

    engine::Vector3 speed() const { return current_speed; }
    void SetSpeed(engine::Vector3 value);

protected:
    void Awake() override;
    void Update() override;
};

/// Opens the quit question on the back key; a second press hides it.
class QuitMenu : public engine::Behaviour {
public:
    std::string localizationKey = "quit_dialogue";
    std::string defaultMessage = "Do you want to quit ?";
    engine::Ref<WarningPanel> panel;

    void ShowQuitDialogue();
    void HideDialogue();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnKey(engine::KeyCode key);
};

}  // namespace Nuvik
