#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/ui/selectable.h"

#include "framework/core/SceneInstance.h"

class ColorItem;
class Painter;
class PlayerController;

/// The controls of the three painting scenes, one per scene: reads the primary pointer (the first
/// touch, or the left mouse button) once a frame, tells a press, a drag and a tap apart by
/// `touchDistance`, and turns a tap on a world-space button (a 2D collider found by its object name)
/// into a tool, brush size, stamp or sticker choice on the scene's `Painter`; opens and closes the
/// sliding panels, switches painting off while a panel is in use and on again afterwards, wakes the
/// family character of a tool group, and runs the guide's first-use tutorials and one-line hints.
///
/// Tutorials and hints run once per device: each has an integer player preference that is set to 1
/// when it is done (see `kTutorialKeys`). While a tutorial runs (`isTutorial`) every press and release
/// is ignored; the skip button (`skipButton`) ends it through `StopTutorial`.
///
/// Every routine and delayed call of this component (the delayed `EnablePaint`, the tutorials, the
/// hints' talks) is owned by it and ends with its scene.
/// @warning Main thread only.
class GameButtons : public engine::Behaviour {
public:
    /// One voice line of a tutorial spoken with the hand pointer over `object`.
    struct PointedLine {
        std::string_view object;
        std::string_view clip;
    };
    /// The scene's controls (empty when the scene has none).
    static inline Nuvik::SceneInstance<GameButtons> instance;

    // ---- Fields, in declaration order; "scene" values are set in the scene data only. ----

    /// Tutorials and hints may start in this scene (scene).
    bool isTutorialsEnabled = false;
    /// Only its name is written in the log line of `SetColor` (scene).
    engine::Ref<engine::GameObject> currentSelectedPaintColorPanel;
    /// Carries the size panel's tick component `PainSizePanel` (scene).
    engine::Ref<engine::GameObject> currentSelectedSizePanel;
    /// The guide; the scene object "Tibbo" when the scene starts (empty when there is none).
    engine::Ref<PlayerController> tibboController;
    /// The skip buttons' animator, states "SkipIn" and "SkipOut" (scene).
    engine::Ref<engine::Animator> menuSkipButtons;
    /// The skip button; its click runs `StopTutorial` (scene).
    engine::Ref<engine::Button> skipButton;
    /// The family characters that present the tool groups (scene).
    engine::Ref<engine::Animator> zundaAnim;
    engine::Ref<engine::Animator> bramelAnim;
    engine::Ref<engine::Animator> zundaMathersAnim;
    engine::Ref<engine::Animator> zundaFatherAnim;
    /// World units; a release this far or farther from its press is a drag (scene may change it).
    float touchDistance = 0.5f;
    /// An endless list is being dragged.
    bool isDragNow = false;
    /// The colour picker is in use (a drag ends without hiding panels).
    bool isColorPanel = false;
    /// The quit dialog is open (a drag ends without hiding panels).
    bool isQuitDialog = false;
    /// A tutorial runs; press and release handling is off.
    bool isTutorial = false;
    /// The running tutorial routine (null before the first tutorial of the visit).
    engine::RoutineHandle currentRoutine;
    /// Preference key of the last tutorial started in this visit ("" before the first).
    std::string currentTutorialName;
    /// Skips in this scene visit.
    int skipCount = 0;
    /// World point of the last press.
    engine::Vector2 clickPos{};

    /// The twenty once-per-device keys: the nine tutorials, then the hints (the Spray hint shares
    /// "EraserTutorial").
    static const std::vector<std::string>& kTutorialKeys();

    // ---- Operations bound to scene controls and animations. ----

    /// Logs "ShowColorPicker"; hides all panels; shows "ButtonColorPickerPanel".
    void ShowColorPicker();
    /// Hides all panels; shows "Button_SizePanel".
    void ShowSizePicker();
    /// Colour buttons off; hides all panels; shows "Stamp_Panel_Items".
    void ShowStampsPanel();
    /// Colour buttons off; hides all panels; shows "Sticker_Panel_Items_White".
    void ShowStickersWhitePanel();
    /// Colour buttons off; hides all panels; shows "Sticker_Panel_Items_Colorful".
    void ShowStickersColorPanel();
    /// The colour picker is in use: a drag ends without hiding panels until `EnablePaint`.
    void OnColorPicker();
    /// The quit dialog is open: the same until `EnablePaint`.
    void OnQuitDialog();
    /// Clears the drag, colour-picker and quit-dialog flags; painting on; the drag end cleared.
    void EnablePaint();
    /// With the Sticker tool the item recolours the edited sticker; otherwise its colour becomes the
    /// paint colour. In scene data the argument is the colour button's object name or path.
    void SetColor(ColorItem* item);
    /// The guide's greeting: "qv-15" after 1 s, then "qv-17" and "qv-18" after 1 s more.
    void StartPhrases();
    /// The guide's lines after a save: "qv-66" and "qv-67" after 0.1 s.
    void SaveTutorial();
    /// The skip: ends the running tutorial and every voice line, marks the tutorial done; a second
    /// skip in the same visit marks every tutorial and hint done.
    void StopTutorial();

    // ---- Internal operations (public for the scene's other scripts and for tests). ----

    /// Colour buttons on or off: every `ColorItem`'s button interactable or not, and the scroll view
    /// of the scene object "ColorPanel" enabled or not.
    void ColorPanelStatus(bool status);
    /// `Painter::SetBrushSize(size)`, then the drag end cleared.
    void SetSize(float size);
    /// Resets the four family animators to their initial state and disables them, then enables
    /// `current` (which may be empty).
    void ResetAnimations(engine::Animator* current);
    /// An endless list's drag began: `isDragNow`, painting off.
    void ScrollItem_OnDoDrag_Start();
    /// An endless list's drag ended: `EnablePaint` 0.1 s later (game time).
    void ScrollItem_OnDoDrag_End();

    // ---- Tutorials and guide lines (routines owned by this component). ----

    [[nodiscard]] engine::Routine PencilLineTutorial();
    [[nodiscard]] engine::Routine BucketEraserTutorial();
    [[nodiscard]] engine::Routine SprayKatanaTutorial();
    [[nodiscard]] engine::Routine StampStickerTutorial();
    [[nodiscard]] engine::Routine ColorPickTutorial();
    [[nodiscard]] engine::Routine MultipencilTutorial();
    [[nodiscard]] engine::Routine LineTutorial();
    [[nodiscard]] engine::Routine StickerTutorial();
    [[nodiscard]] engine::Routine StampTutorial();
    /// Waits `delay` s (game time), then the guide speaks `phrase` to its end.
    [[nodiscard]] engine::Routine TalkDelayed(std::string phrase, float delay);
    /// Waits `delay` s, then speaks each phrase to its end followed by 0.5 s (also after the last).
    [[nodiscard]] engine::Routine TalkDelayed(std::vector<std::string> phrases, float delay);

    /// Registers "GameButtons" with its scene fields and its scene-bound methods.
    static void Register(engine::TypeRegistry& registry);

    /// One row of the tap dispatch table: the button's object name, the panel whose sliding in
    /// refuses the row ("" for none), the effect, and what follows once (a tutorial or a hint).
    struct Row {
        using Effect = void (*)(GameButtons&);
        using Tutorial = engine::Routine (GameButtons::*)();
        std::string_view name;
        std::string_view refusedWhile;
        Effect effect = nullptr;
        /// Preference key of the follow-up ("" for none).
        std::string_view key;
        /// A tutorial routine, or null for a hint.
        Tutorial tutorial = nullptr;
        /// The hint's voice line (hints only).
        std::string_view hintClip;
    };
    /// The rows by object name, in table order.
    static const std::vector<Row>& DispatchTable();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    /// The pointer's current press was handled, so its release is too.
    bool pressHandled_ = false;
    void Press(engine::Vector2 screen, engine::Vector2 world);
    void Release(engine::Vector2 world);
    void Tap(engine::Vector2 world);
    void Dispatch(engine::GameObject& hit);
    void DispatchComponents(engine::GameObject& hit);
    void FollowUp(const Row& row);
    void StartTutorial(std::string_view key, Row::Tutorial routine);
    void StartHint(std::string_view key, std::string_view clip);
    void EnablePaintLater();
    static bool SlidingIn(std::string_view panel);

    // Tutorial steps (GameButtonsTutorials.cpp).
    [[nodiscard]] engine::Routine Talk(std::string clip);
    /// A tutorial's opening: the skip buttons in, `isTutorial`, 0.5 s, every voice line stopped.
    [[nodiscard]] engine::Routine Opening();
    [[nodiscard]] engine::Routine PointAndTalk(std::span<const PointedLine> lines);
    /// A tutorial's end: its key done, `isTutorial` off, the skip buttons out.
    void Closing(const char* key);
    [[nodiscard]] engine::Routine DelayedEnablePaint();
    [[nodiscard]] engine::Routine StartPhrasesRoutine();
    void Hand(std::string_view object, std::string_view state);
    void PlayOn(std::string_view object, std::string_view state);
    void PlaySkipButtons(std::string_view state);
};
