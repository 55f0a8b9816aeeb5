#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/textures/sprite.h"
#include "engine/ui/event_data.h"
#include "engine/ui/fwd.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// Tints of a selectable's target graphic per state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    /// Multiplies the state colour (1..5).
    float colorMultiplier = 1.0f;
    /// Seconds (unscaled) of the cross-fade between states.
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
    bool operator==(const ColorBlock&) const = default;
};

/// Sprites of a selectable's target image per state (SpriteSwap).
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

/// How a selectable takes part in keyboard navigation; only `mode` None matters here: a selectable
/// with navigation None is not selected by a press.
struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    ENGINE_ENUM_NAMES_IN_CLASS(Mode, {Mode::None, "None"}, {Mode::Horizontal, "Horizontal"},
                               {Mode::Vertical, "Vertical"}, {Mode::Automatic, "Automatic"},
                               {Mode::Explicit, "Explicit"})
    Mode mode = Mode::Automatic;
};

/// Base of interactive controls: hover, press and selection states shown through a transition on
/// its target graphic.
///
/// It is interactable when its own flag is on and no enabled CanvasGroup above it has
/// `interactable` false (up to one ignoring parent groups). A press selects it (unless navigation is
/// None). States: Disabled when not interactable, else Pressed while pressed with the pointer inside,
/// Highlighted while hovered, Selected while selected, else Normal.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    ENGINE_ENUM_NAMES_IN_CLASS(Transition, {Transition::None, "None"}, {Transition::ColorTint, "ColorTint"},
                               {Transition::SpriteSwap, "SpriteSwap"}, {Transition::Animation, "Animation"})

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    /// The target graphic as an Image (null when it is not one).
    Image* image() const;
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    const SpriteState& spriteState() const { return spriteState_; }
    void SetSpriteState(SpriteState s) { spriteState_ = std::move(s); }
    const Navigation& navigation() const { return navigation_; }
    void SetNavigation(Navigation n) { navigation_ = n; }

    /// Own flag and canvas groups allow interaction.
    bool IsInteractable() const;
    /// Enabled and active in the hierarchy.
    bool IsActive() const { return isActiveAndEnabled(); }
    /// Makes it the event system's selection.
    virtual void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    /// Adds the fields and methods every registered type derived from this class shares.
    static void RegisterFields(TypeBuilder<Selectable> type);

    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable() = default;
    void OnEnable() override;
    void OnDisable() override;
    /// Follows changes of the canvas groups above (their interactable flag) in the shown state.
    void LateUpdate() override;
    void OnTransformParentChanged() override;

    SelectionState currentSelectionState() const;
    /// Shows `state` through the transition (instant: no cross-fade).
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState(bool instant = false);
    bool isPointerInside() const { return isPointerInside_; }
    bool isPointerDown() const { return isPointerDown_; }
    bool hasSelection() const { return hasSelection_; }

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    SpriteState spriteState_;
    Navigation navigation_;

private:
    void InstantClearState();

    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;
    bool shownInteractable_ = true;
};

/// A push button: `onClick` runs on a left-button click (press and release over it without a drag
/// in between) while it is active and interactable, and on submit.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    /// Describes the type to the type registry as "Button" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    Button() = default;

    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    /// Clicks it from code (does nothing when inactive or not interactable).
    void Press();
};

/// An on/off switch: a click flips `isOn`. `graphic` (the check mark) is shown while on (faded when
/// `toggleTransition` is Fade). In a ToggleGroup at most one toggle is on; switching the last one off
/// is refused unless the group allows it.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    /// Describes the type to the type registry as "Toggle" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class ToggleTransition { None = 0, Fade = 1 };
    ENGINE_ENUM_NAMES_IN_CLASS(ToggleTransition, {ToggleTransition::None, "None"}, {ToggleTransition::Fade, "Fade"})

    Toggle() = default;

    bool isOn() const { return isOn_; }
    /// Sets the state; a change runs `onValueChanged` (and the group's rules, see above).
    void SetIsOn(bool value);
    /// Sets the state without running `onValueChanged`.
    void SetIsOnWithoutNotify(bool value);

    ToggleTransition toggleTransition() const { return toggleTransition_; }
    void SetToggleTransition(ToggleTransition t) { toggleTransition_ = t; }
    Graphic* graphic() const;
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const;
    /// Moves the toggle into `group` (null: out of any group).
    void SetGroup(ToggleGroup* group);

    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    void InternalToggle();
    void PlayEffect(bool instant);

    bool isOn_ = false;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

/// Keeps at most one of its toggles on.
class ToggleGroup final : public Behaviour {
public:
    /// Describes the type to the type registry as "ToggleGroup" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    ToggleGroup() = default;

    /// Whether every toggle may be off (false: switching the on toggle off is refused).
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }

    /// Switches every other toggle off because `toggle` went on.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    /// The toggles that are on.
    std::vector<Toggle*> ActiveToggles() const;
    /// The first toggle that is on, or null.
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    /// With switching off not allowed and none on, turns the first toggle on.
    void EnsureValidState();

protected:
    void Start() override;
    void OnEnable() override;

private:
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
