#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/input/key_code.h"
#include "engine/render/camera.h"
#include "engine/routines/routine.h"
#include "engine/ui/selectable.h"

#include "framework/core/SceneInstance.h"
#include "screens/gallery/GalleryImageParams.h"

class FrameItemParams;
class PlayerController;
class SceneElement;

/// The gallery screen: an endless row of picture stands, 20 world units apart. Prev and Next move the
/// camera and the guide one stand along; a tap on a stand opens its first menu (pictures, frames,
/// close); a tap on the extra stand at the end of the row turns it into an ordinary stand and puts a
/// new extra stand behind it. The guide greets the child, explains the first menu and the frame
/// chooser once each and praises every new frame; after 10 s at one stand two visitors walk up.
///
/// The row's size and each stand's picture and frame are kept in the preferences and saved when they
/// change. The back key closes an open chooser or first menu, and otherwise leaves for `menu` like
/// "ButtonMenu".
/// @warning Main thread only; every routine of the screen ends with its scene.
class GalleryController : public engine::Behaviour {
public:
    enum class SceneState { main = 0, PanelFirstMenu = 1, PanelImages = 2, PanelFrames = 3 };
    enum class LastDir { next = 0, prev = 1, none = 2 };

    static Nuvik::SceneInstance<GalleryController> instance;

    /// World units between neighbouring places of the row.
    static constexpr int kStep = 20;
    /// The y of stands that are out of sight below the row.
    static constexpr float kBelowRowY = -30.0f;
    /// Stands of a first visit.
    static constexpr int kFirstStandCount = 4;
    /// Seconds at one stand until the visitors come.
    static constexpr float kIdleSeconds = 10.0f;
    /// Camera speeds, world units a second.
    static constexpr float kSpeedNext = 4.0f;
    static constexpr float kSpeedPrev = 6.0f;
    /// The camera counts as arrived this close to the shown stand.
    static constexpr float kArrivedX = 0.5f;
    /// Where busy visitors are parked after a step, and how long after it.
    static constexpr float kParkDelay = 5.0f;
    static constexpr const char* kCountKey = "CountSceneElements";
    static constexpr const char* kGalleryTutorialKey = "GalleryTutorial";
    static constexpr const char* kFramesImagesTutorialKey = "FramesImagesTutorial";
    static constexpr const char* kFramesTutorialKey = "FramesTutorial";

    SceneState currentSceneState = SceneState::main;
    LastDir currentLastDir = LastDir::none;
    /// The stand template every stand is copied from (scene data; an inactive scene object).
    engine::Ref<engine::GameObject> srcSceneElement;
    /// The saved pictures, listed once when the screen starts.
    std::vector<std::shared_ptr<GalleryImageParams>> list_GalleryImageParams;
    /// The stands in creation order; a stand's index is its number.
    std::vector<engine::Ref<SceneElement>> list_SceneElement;
    engine::Ref<engine::Button> ButtonPrev;
    engine::Ref<engine::Button> ButtonNext;
    /// x of the place where the shown stand stands.
    int currentPosX = 0;
    /// Index of the shown stand.
    int currentActiveElement = 0;
    /// The guide, "Tibbo".
    engine::Ref<PlayerController> player;
    /// The click, "Button - Click".
    engine::AudioClipPtr buttonSound;
    float idleTimer = kIdleSeconds;
    /// The visitors have been called since the last step.
    bool idleState = false;
    /// The greeting, later the first-menu tutorial.
    engine::RoutineHandle tutorialRoutine;
    engine::Ref<engine::Camera> mainCamera;

    void OnButtonNext();
    void OnButtonPrev();
    void OnButtonCommon();
    /// "ButtonMenu" and the back key with nothing open: back to the album.
    void OnButtonMenu();
    void SetSceneState(SceneState _ss) { currentSceneState = _ss; }
    /// Waits `delay` s, then the guide speaks `phrase` to its end.
    [[nodiscard]] engine::Routine TalkDelayed(std::string phrase, float delay);
    /// Waits `delay` s, then the guide speaks each phrase to its end, 0.5 s after each.
    [[nodiscard]] engine::Routine TalkDelayed(std::vector<std::string> phrases, float delay);
    /// Builds the row from "CountSceneElements" (4 on a first visit) and the extra stand.
    void InitFrames();
    /// Creates ordinary stand `_num`.
    SceneElement* CreateSceneElement(int _num);
    /// Creates the extra stand `_num`.
    SceneElement* DropAdditionalElement(int _num);
    /// Drops every stand but the shown one below the row.
    void UpdateFrames();
    /// The shown stand (null when the row is empty).
    SceneElement* ActiveElement() const;
    /// A picture was deleted from the gallery folder: every stand that showed it falls back to its
    /// template's image and forgets it.
    void OnImageDeleted(const std::string& path);

    /// Registers "GalleryController" (field "srcSceneElement").
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    SceneElement* MakeStand(int _num);
    void StoreStandCount();
    void Tap(engine::Vector2 world);
    void Click();
    void StopTutorial();
    void OnKey(engine::KeyCode key);
    void OnSelectImage(GalleryImageParams& gip);
    void OnSelectFrame(FrameItemParams& fip);
    void OnCloseNoChoice();
    [[nodiscard]] engine::Routine Talk(std::string phrase);
    [[nodiscard]] engine::Routine Greeting();
    [[nodiscard]] engine::Routine FirstMenuTutorial();
    [[nodiscard]] static engine::Routine Park(engine::Ref<PlayerController> character);
    [[nodiscard]] static engine::Routine TurnBack(engine::Ref<PlayerController> guide);

    bool started_ = false;
};
