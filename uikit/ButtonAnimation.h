#pragma once

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"

#include "framework/core/SceneInstance.h"

class ButtonPanel;

/// The press feedback of a world-space button: a pulse toward 1.3 times its size and back, the click
/// sound ("Sounds/NonLanguage/Button - Click", VOICE group, volume 0.5) and a tick (the first object
/// named "imgOK" at or below the button, hidden on creation) that marks the selected tool.
///
/// Every frame the local scale moves toward the target (`scaleUp`) or back to the original
/// (`scaleDown`) by Lerp with factor 10 x frame time; at most one of the two is on.
class ButtonAnimation : public engine::Behaviour {
public:
    bool useCheckmark = true;
    bool scaleUp = false;
    bool scaleDown = false;
    engine::Ref<engine::GameObject> checkmark;
    engine::Ref<ButtonPanel> buttonPanel;
    engine::Vector3 originalScale{1, 1, 1};
    engine::Vector3 targetScale{1.3f, 1.3f, 1.3f};
    engine::AudioClipPtr buttonSound;
    /// Buttons whose ticks show whenever this one is pressed with a tick update (scene).
    std::vector<engine::Ref<ButtonAnimation>> list_RootMain;

    /// Touch went down on the button: grow.
    void ScaleUp();
    /// Press released: shrink back; with `withSound` the click; unless `scaleOnly` (and only with
    /// `useCheckmark`) every main-panel tick is cleared, the button's panel shows this button's tick
    /// only, and the root buttons show theirs.
    void ScaleDown(bool scaleOnly, bool withSound);
    /// Shrink back with the click; unless `scaleOnly` (and only with `useCheckmark`) the button's
    /// panel shows this button's tick only (main panels and root buttons untouched).
    void ScaleDown(bool scaleOnly);
    /// One press pulse: grows until the scale's x reaches 0.9 x the target's (checked at the end of
    /// each frame), then shrinks back.
    void Animate();
    /// Shows or hides the tick, when there is one.
    void Select(bool state);

    /// Registers "ButtonAnimation" with "useCheckmark" and "list_RootMain", and its methods.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine Pulse();
    void PlayClick();
    ButtonPanel* Panel();
};

/// A group of buttons of which only one shows its tick.
class ButtonPanel : public engine::Behaviour {
public:
    std::vector<engine::Ref<ButtonAnimation>> buttonAnimationList;

    /// Re-reads the buttons below the panel (active objects only) and shows `ba`'s tick only.
    void Select(ButtonAnimation* ba);
    /// Hides every listed button's tick.
    void DeselectAll();

    /// Registers "ButtonPanel" with the method "DeselectAll".
    static void Register(engine::TypeRegistry& registry);
};

/// The scene's one keeper of the main tool panels' ticks: clears them all at once.
class MainPanelCheckmark : public engine::Behaviour {
public:
    /// The scene's keeper (null when none).
    static inline Nuvik::SceneInstance<MainPanelCheckmark> instance;

    /// The main tool panels (scene).
    std::vector<engine::Ref<engine::Transform>> list_AllObjs;
    /// The buttons below this object (active ones), then below each panel of `list_AllObjs`
    /// (inactive ones included), each once.
    std::vector<engine::Ref<ButtonAnimation>> list_AllButtons;

    ~MainPanelCheckmark() override;

    /// Hides the ticks of every button of `list_AllButtons`.
    void Deselect();

    /// Registers "MainPanelCheckmark" with "list_AllObjs" and the method "Deselect".
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};
