/*
 * Runs the game's real scenes in a test world: it checks the build list against the Scenes
 * enumeration, loads each listed scene in turn, and drives the boot through the fade into later
 * scenes. The fixture registers the framework's component types before each test, so a scene
 * naming a type outside that set logs an error. The tests that load scenes declare those errors
 * after the loading and then require that UnexpectedErrors() is empty, so a newly unknown type or
 * a failed load shows up there.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/io/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/screen_clear.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/world_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/SceneRegistration.h"
#include "framework/scenes/SwitchBackToScene.h"
#include "framework/screen/ScreenHelpers.h"
#include "framework/screen/ScreenResizeLayout.h"
#include "framework/screen/ServiceFade.h"
#include "framework/ui/BackKeyButton.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/PauseManager.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/TweenInit.h"
#include "framework/ui/WarningPanel.h"
#include "tests/support/promo_types_unknown.h"

namespace zp_tests {
namespace {

using ::testing::IsEmpty;

/// A test world on the game's own content folder.
class GameContentTest : public engine::WorldTest {
protected:
    // The base set-up has to come first, and the types must be known before a test loads a scene,
    // because a component of an unknown type is logged as an error and not created silently.
    void SetUp() override {
        engine::WorldTest::SetUp();
        auto& registry = engine::TypeRegistry::Instance();
        Nuvik::SceneManagement::SceneLoaderBase::Register(registry);  // again after the marks are cleared
        // The static Register functions share one signature, so a list of function pointers can
        // hold them. A component type that the game scenes name needs an entry here or an expected
        // error in ExpectPaintingTypesUnknown(); with neither, the scene tests fail.
        for (auto* registerTypes :
             {&LoadingIndicator::Register, &LoadingPercent::Register, &LoadingProgressRect::Register,
              // the dialogs
              &Nuvik::BackKeyButton::Register, &Nuvik::DialoguePanel::Register, &Nuvik::PointerClickHandler::Register,
              &Nuvik::OpenURL::Register, &Nuvik::SceneManagement::GoToSceneButton::Register,
              &Nuvik::CanvasBlocker::Register, &Nuvik::PauseButton::Register, &Nuvik::PauseToggleButton::Register,
              &Nuvik::WarningPanel::Register,
              // the pause and the back key's scene switch
              &Nuvik::PauseManager::Register, &Nuvik::TweenInit::Register, &SwitchBackToScene::Register,
              &Nuvik::Alignment::Register, &Nuvik::SmartAspectRatio::Register,
              &Nuvik::QualitySettingsMenu::Register,  // the album's camera
              &Nuvik::ScreenResizeLayout::Register})  // the painting cameras
            registry.RegisterOnce(registerTypes);
    }
    // Offer marks are static and would outlive this world, so they are dropped once the base class
    // has taken it down.
    void TearDown() override {
        engine::WorldTest::TearDown();
        Nuvik::SceneManagement::InitializeSceneOffer::Clear();
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test: "Painter_Clear" passes, "MyPainter" does not.
    static bool IsPaintingScene(const std::string& name) { return name.rfind("Painter", 0) == 0; }
    /// The painting scenes name the canvas components, which this program does not link (the painting
    /// tests load those scenes with every type registered).
    void ExpectPaintingTypesUnknown() {
        // The closing quote in these texts pins the whole type name; without it the entry for
        // 'Entity' would also cover 'EntityController' and 'EntityPlayer' and could hide a missing
        // one.
        ExpectLog(engine::LogType::Error, "unknown component type 'Painter'");
        ExpectLog(engine::LogType::Error, "unknown component type 'PinchZoom'");
        ExpectLog(engine::LogType::Error, "unknown component type 'PanelAlign'");
        ExpectLog(engine::LogType::Error, "unknown component type 'LayersSetter'");
        for (const char* type : {"ButtonPanel", "ButtonAnimation", "ScrollBase", "ScrollItem", "MainPanelCheckmark",
                                 "HidePanels", "QuitPanelControll"})
            ExpectLog(engine::LogType::Error, std::string("unknown component type '") + type + "'");
        for (const char* type :
             {"PaintColorPanel", "ColorItem", "PainSizePanel", "PaintStampPanel", "PaintStampPanelItem",
              "EraserController", "PaintStickerPanel", "StickerItem", "StickerController"}) {
            ExpectLog(engine::LogType::Error, std::string("unknown component type '") + type + "'");
        }
        ExpectLog(engine::LogType::Error, "unknown component type 'PlayerController'");  // the characters
        ExpectLog(engine::LogType::Error, "unknown component type 'RandomAnim'");
        ExpectLog(engine::LogType::Error, "unknown component type 'GameButtons'");  // the controls
        for (const char* type :
             {"MainMenuController", "MenuMainController", "EntityController", "EntityPlayer", "Entity", "DressUpShelf",
              "DressUpPiece", "DressUpCloudEvents", "HiddenInformation"}) {  // the title scene
            ExpectLog(engine::LogType::Error, std::string("unknown component type '") + type + "'");
        }
        for (const char* type : {"MenuController", "MenuAlbum", "MenuList", "MenuImageParams", "ButtonMenuEvalible"})
            ExpectLog(engine::LogType::Error, std::string("unknown component type '") + type + "'");  // the album
        for (const char* type : {"GalleryController", "SceneElement", "PanelFirstMenu", "CameraController",
                                 "PanelImages", "GalleryImageParams", "PanelFrames", "FrameItemParams"})
            ExpectLog(engine::LogType::Error, std::string("unknown component type '") + type + "'");  // the gallery
        // This text stops after the dot with no closing quote, so it stands for any type whose
        // name begins that way.
        ExpectLog(engine::LogType::Error, "unknown component type 'RateMePlugin.");  // the rating prompt
        ExpectPromoTypesUnknown(tw());                                               // the title's badge and reminder
    }
};

TEST_F(GameContentTest, TheBuildListsTheBootSceneThenEveryGameSceneInOrder) {
    // The boot scene has no Scenes value, so it cannot come from the loop below and is put in by
    // hand. Order counts: the whole vector is compared, and index 0 is the boot scene.
    std::vector<std::string> expected{"InitScene"};
    for (Scenes s : engine::EnumNames<Scenes>::Values()) {
        // None is a value of the enumeration but not a scene, so the build list must not contain
        // it.
        if (s != Scenes::None) expected.emplace_back(engine::EnumNames<Scenes>::ToString(s));
    }
    expected.emplace_back("HiddenInfo");  // the testers' diagnostics, after the game's scenes
    EXPECT_EQ(engine::SceneManager::BuildSceneNames(), expected);
    EXPECT_EQ(engine::SceneManager::BuildIndexOf("InitScene"), 0);
}

TEST_F(GameContentTest, EverySceneLoadsWithACameraAndALabelWithItsName) {
    for (const std::string& name : engine::SceneManager::BuildSceneNames()) {
        // An assertion and not an expectation: after a failed load the checks below would look at
        // the scene loaded before it.
        ASSERT_TRUE(engine::SceneManager::LoadScene(name)) << name;
        EXPECT_EQ(Active(), name);
        const auto roots = engine::SceneManager::GetActiveScene().GetRootGameObjects();
        bool camera = false;
        std::string label;
        for (engine::GameObject* root : roots) {
            if (root->name() == "Main Camera" && root->GetComponent<engine::Camera>() != nullptr) camera = true;
            // Passing true includes inactive children. Each root with a text overwrites the label,
            // so the last such root decides the result.
            if (auto* text = root->GetComponentInChildren<engine::Text>(true)) label = text->text();
        }
        EXPECT_TRUE(camera) << name;
        // These scenes have content of their own, while the others must show their own name as a
        // label. A scene that gains real content has to join this list; the camera check above
        // applies to it either way.
        if (name != "InitScene" && name != "MainMenu" && name != "menu" && name != "gallery" && name != "RateMeScene" &&
            !IsPaintingScene(name)) {
            EXPECT_EQ(label, name);
        }
    }
    // Declared once, after the loop, because the errors of all the loaded scenes are judged
    // together.
    ExpectPaintingTypesUnknown();
    EXPECT_THAT(tw().UnexpectedErrors(), IsEmpty());
}

TEST_F(GameContentTest, TheGameBootsIntoTheFirstSceneThroughTheFadeAndSwitchesByName) {
    world().Boot(SceneLoader::zero_scene);
    // Boot itself clears the screen once; no frame has been stepped yet.
    EXPECT_EQ(engine::GL::ColorClearCount(), 1);
    StepFrames(2);
    ASSERT_TRUE(SceneLoader::IsLoadingLevel());
    StepFrames(5);
    // Stops the test if there is no fade, since the following lines dereference agent.
    ASSERT_NE(Nuvik::ServiceFade::agent, nullptr) << "the fade template is used";
    // Seven frames in, the overlay must already be partly visible while the transition is still
    // running.
    EXPECT_GT(Nuvik::ServiceFade::agent->fade_group->alpha(), 0.0f);
    StepSeconds(2.0);
    EXPECT_FALSE(SceneLoader::IsLoadingLevel());
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::MainMenu);

    ASSERT_NE(SceneLoader::SwitchToScene("Painter"), nullptr);
    StepSeconds(2.0);
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::Painter);
    // The overlay outlives the scene change, and its alpha must be back at exactly 0 or it would
    // tint the new scene.
    EXPECT_FLOAT_EQ(Nuvik::ServiceFade::agent->fade_group->alpha(), 0.0f);
    EXPECT_EQ(engine::Screen::sleepTimeout(), 60) << "the keep-awake offer ran at the first scene change";
    ExpectPaintingTypesUnknown();
    EXPECT_THAT(tw().UnexpectedErrors(), IsEmpty());
}

TEST_F(GameContentTest, ASceneNamedAtStartIsReachedAfterTheFirstScene) {
    std::vector<std::string> visited;
    // Subscribed before Boot so that the very first load is recorded too.
    SceneLoader::OnSceneLoaded += SceneLoader::OnSceneLoadedDelegate(
        &visited, [&](Scenes, Scenes to) { visited.emplace_back(engine::EnumNames<Scenes>::ToString(to)); });
    world().Boot(SceneLoader::zero_scene);
    // Asked for while the boot transition is still ahead, so the request has to wait: MainMenu is
    // visited first and gallery after it, not in its place.
    Nuvik::SceneManagement::SwitchToSceneWhenIdle("gallery");
    StepSeconds(4.0);
    EXPECT_EQ(Active(), "gallery");
    EXPECT_THAT(visited, ::testing::ElementsAre("None", "MainMenu", "gallery")) << "InitScene is no Scenes value";
    // The game's own component types (UI kit, painting) live above the framework and are not
    // registered here; the game scenes name them.
    tw().ExpectLog(engine::LogType::Error, "unknown component type");
    EXPECT_THAT(tw().UnexpectedErrors(), IsEmpty());
}

}  // namespace
}  // namespace zp_tests
