#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/ui/selectable.h"

#include "framework/core/SceneInstance.h"
#include "framework/scenes/Scenes.h"

class ButtonMenuEvalible;
class MenuList;
class PlayerController;

/// The album menu's controller, one per scene: builds the album's pages from the colouring-page
/// templates in "Images filled" (four picture slots a page, copied from the page `srcList`), turns a
/// tap on a cover button or a picture into its scene switch, turns pages with the UI buttons
/// "ButtonNext" and "ButtonPrev", lets the guide "Tibbo" speak, and during the first visits runs an
/// idle hint that points at the four cover buttons in turn (its progress is the preference
/// "MenuTutorial").
///
/// The album starts closed (`none`, page 0, Prev and Next hidden, no picture tappable). Taps on world
/// colliders are read once a frame from the primary pointer and ignored while the idle hint runs; the
/// page-turn buttons are UI buttons and always work. Every routine belongs to this component and ends
/// with the scene.
/// @warning Main thread only.
class MenuController : public engine::Behaviour {
public:
    enum class MenuState : int { main = 0, pages = 1 };
    /// The direction of the last page turn.
    enum class LastButtonState : int { none = 0, next = 1, prev = 2 };

    /// Preference keys.
    static constexpr const char* kSpriteNameKey = "SpriteName";
    static constexpr const char* kMenuTutorialKey = "MenuTutorial";
    static constexpr const char* kFirstTutorialKey = "FIRSTTUTORIAL";
    /// The resource folder of the colouring-page templates.
    static constexpr const char* kPagesFolder = "Images filled";
    /// Picture slots on one page.
    static constexpr int kSlotsPerPage = 4;
    /// Seconds without a tap before the idle hint; on the very first visit.
    static constexpr float kHintDelay = 7.0f;
    static constexpr float kFirstHintDelay = 3.0f;
    /// The idle hint is done for good once "MenuTutorial" reaches this step.
    static constexpr int kHintSteps = 4;

    /// The scene's controller (empty when the scene has none).
    static inline Nuvik::SceneInstance<MenuController> instance;

    // ---- Fields; "scene" values are set in the scene data. ----

    /// Hidden on every tap on a collider (scene).
    engine::Ref<ButtonMenuEvalible> buttonEvalible;
    /// The page-turn buttons, the scene objects "ButtonNext" and "ButtonPrev".
    engine::Ref<engine::Button> ButtonNext;
    engine::Ref<engine::Button> ButtonPrev;
    MenuState currentMenuState = MenuState::main;
    /// The page every album page is copied from (scene; kept inactive there).
    engine::Ref<engine::GameObject> srcList;
    /// The album's pages, page 0 first.
    std::vector<engine::Ref<MenuList>> list_MenuList;
    /// The page lying open on the right, whose pictures are tappable.
    int currentCounter = 0;
    LastButtonState currentLastButtonState = LastButtonState::none;
    /// Counts the pages while their sorting orders are set; pages + 1 once the album is built.
    int totalLayerCounter = 0;
    engine::AudioClipPtr albumOpenSound;
    engine::AudioClipPtr buttonSound;
    /// The guide, the scene object "Tibbo".
    engine::Ref<PlayerController> tibboController;
    /// The idle-hint countdown is armed.
    bool tutorial = false;
    /// Seconds left of the idle-hint countdown.
    float tutorialTimer = kHintDelay;
    /// The idle hint runs; taps are ignored meanwhile.
    bool isTutorial = false;

    // ---- Operations ----

    void OnButtonNext();
    void OnButtonPrev();
    /// Records the state; `pages` shows Prev and Next and makes page 0's pictures tappable, `main`
    /// hides Prev and Next.
    void SetMenuState(MenuState state);
    /// Sets Prev's and Next's interactable flag.
    void SetIteractableButtons(bool interactable);
    /// Builds the album: one page per four templates, a picture in each slot, the pages' and the
    /// cover's sorting orders. An empty folder gives no page; templates beyond the pages' slots are
    /// left out; both are logged.
    void InitImages();

    /// Logs "Talking <clip>", waits `delay` seconds, then lets the guide speak the clip to its end.
    [[nodiscard]] engine::Routine TalkDelayed(std::string phrase, float delay);
    /// Waits `delay` seconds, then lets the guide speak each clip, each followed by 0.5 s.
    [[nodiscard]] engine::Routine TalkDelayed(std::vector<std::string> phrases, float delay);
    /// The cover buttons' and a picture's routines: a 0.3 s wait, then what the button does.
    [[nodiscard]] engine::Routine ButtonStoryMode();
    [[nodiscard]] engine::Routine ButtonFreeCreate();
    [[nodiscard]] engine::Routine ButtonFun();
    [[nodiscard]] engine::Routine ButtonGallery();
    [[nodiscard]] engine::Routine ButtonLoadPainter();
    /// The idle hint: from the step stored in "MenuTutorial", the hand over each cover button with the
    /// guide's line.
    [[nodiscard]] engine::Routine Tutorial();

    /// Reacts to a press on the world point: the cover buttons, a picture, and whatever it hit hides
    /// the `buttonEvalible` objects. Ignored while the idle hint runs.
    void PressAt(engine::Vector2 world);

    /// Registers "MenuController" with its scene fields and the page-turn methods.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    MenuList* Page(int index) const;
    void SetPageTappable(int index, bool tappable);
    static void ShowButton(const engine::Ref<engine::Button>& button, bool shown);
    void PlayClick() const;
    void PlayAlbumSound() const;
    [[nodiscard]] engine::Routine Talk(std::string clip);
    [[nodiscard]] engine::Routine HintStep(int step);
    [[nodiscard]] engine::Routine SwitchAfterTalk(std::string clip, Scenes scene);
};
