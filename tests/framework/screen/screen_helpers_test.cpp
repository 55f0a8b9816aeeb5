/*
 * Checks the screen helpers against worked numbers: camera fitting, alignment to view edges,
 * coordinate conversion, the quality menu, resolutions and screenshots. The expected positions
 * follow from one rule of orthographic cameras: half the view height is orthographicSize, and half
 * the width is that size times the screen's aspect ratio. Components that act on waking are put on
 * an inactive object, given their fields and then activated, so they see their final values. Work
 * that finishes later is checked after StepFrames.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/io/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/ui/text.h"

#include "../core/framework_world_test.h"
#include "framework/FrameworkTypes.h"
#include "framework/screen/ScreenHelpers.h"
#include "framework/ui/KeyListener.h"
#include "framework/ui/PointerClick.h"

namespace zp_tests {
namespace {

using Nuvik::Alignment;
using Nuvik::GetScreen;
using Nuvik::QualitySettingsMenu;
using Nuvik::SmartAspectRatio;
using Nuvik::Utility::ScreenResolution;
using Nuvik::Utility::ScreenShootTaker;
using H = Nuvik::Alignment::hAlignment;
using V = Nuvik::Alignment::vAlignment;

class ScreenHelpersTest : public FrameworkWorldTest {
protected:
    // The default name is the one GetScreen looks for first. Size 5 gives a view 10 units high,
    // which is 17.778 wide at 1280 x 720.
    engine::Camera* MakeCamera(const std::string& name = "Main Camera", float size = 5.0f) {
        auto* go = engine::GameObject::Create(name);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        return cam;
    }
};

TEST_F(ScreenHelpersTest, SmartAspectRatioFitsTheCameraToTheScreenShapeOnceAndRemovesItself) {
    struct Case {
        int width, height;
        float size;
    };
    // The fitted size is 5 x 16/9 divided by the aspect to fit. Half way for 4:3 is the mean of
    // 4/3 and 16/9, 1.5556, so 8.8889 / 1.5556 = 5.714. The full 1.6 gives 5.556, and the mean of
    // 13/6 and 16/9, 1.9722, gives 4.507.
    const Case cases[] = {
        {1024, 768, 5.716f},   // 4:3, half way
        {1280, 800, 5.556f},   // 16:10, the default width exactly
        {1280, 720, 5.0f},     // 16:9: no change
        {2340, 1080, 4.507f},  // 19.5:9 picks 13:6, half way: smaller
        {1100, 1000, 5.0f},    // 1.1: no entry
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        auto* go = engine::GameObject::Create("Cam");
        go->SetActive(false);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 5.0f;
        go->AddComponent<SmartAspectRatio>();
        // Waking applies the fit at once, so the screen size, the camera and its starting size
        // must be in place before this call.
        go->SetActive(true);
        EXPECT_NEAR(cam->orthographicSize, c.size, 2e-3) << c.width << "x" << c.height;
        StepFrames(1);
        EXPECT_EQ(go->GetComponent<SmartAspectRatio>(), nullptr);
    }
    EXPECT_NEAR(SmartAspectRatio::SizeForAspect(5, 4.0f / 3.0f, 1, 16.0f / 9.0f), 5.714f, 2e-3);
}

TEST_F(ScreenHelpersTest, AlignmentSnapsToEdgesAtSeveralWindowShapes) {
    struct Case {
        int width, height;
        H h;
        V v;
        float xOffset, yOffset;
        float x, y;
    };
    // Half the view is 5 high and 5 x aspect wide: 8.889, 6.667 and 2.8125 for these screens. Edge
    // modes add the offset in world units, so right with -0.5 gives 8.389. Relative modes multiply
    // it by the half extent, so 0.5 x 2.8125 = 1.406 and -0.5 x 5 = -2.5. With none, the starting
    // 0.25 and 0.75 remain.
    const Case cases[] = {
        {1280, 720, H::left, V::top, 1, -1, -8.889f + 1, 4},
        {1280, 720, H::right, V::bottom, -0.5f, 0.5f, 8.389f, -4.5f},
        {1024, 768, H::right, V::center, 0, 2, 6.667f, 2},
        {720, 1280, H::centerRelative, V::centerRelative, 0.5f, -0.5f, 1.406f, -2.5f},
        {720, 1280, H::none, V::none, 3, 3, 0.25f, 0.75f},
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        engine::Camera* cam = MakeCamera();
        auto* go = engine::GameObject::Create("Aligned");
        go->SetActive(false);
        go->transform().SetPosition({0.25f, 0.75f, 3});
        auto* a = go->AddComponent<Alignment>();
        a->hAlign = c.h;
        a->vAlign = c.v;
        a->xOffset = c.xOffset;
        a->yOffset = c.yOffset;
        go->SetActive(true);
        const engine::Vector3 p = go->transform().position();
        EXPECT_NEAR(p.x, c.x, 2e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(p.y, c.y, 2e-3) << c.width << "x" << c.height;
        EXPECT_EQ(p.z, 3.0f);
        // The way back: from the placed position the same modes must yield the offsets that were
        // put in, or 0 on an axis set to none.
        const engine::Vector2 back = Alignment::CalculateOffsetForPosition(p, cam, c.h, c.v);
        EXPECT_NEAR(back.x, c.h != H::none ? c.xOffset : 0.0f, 1e-4);
        EXPECT_NEAR(back.y, c.v != V::none ? c.yOffset : 0.0f, 1e-4);
        // Destroyed at once because the loop steps no frame; a camera left over could be the one
        // the next case measures.
        engine::Object::DestroyImmediate(&cam->gameObject());
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(ScreenHelpersTest, TheDeprecatedRelativeFlagAndAlignmentOnStart) {
    MakeCamera();
    auto* go = engine::GameObject::Create("Aligned");
    go->SetActive(false);
    auto* a = go->AddComponent<Alignment>();
    // Moves the work from waking to start, so activation leaves the position alone and the first
    // frame applies it.
    a->awakeApply = false;
    // This flag overrides hAlign: although that is left, x becomes +1 x 8.889, the centre-relative
    // result, and y becomes 1 x 5.
    a->relative = true;
    a->hAlign = H::left;
    a->xOffset = 1;
    a->yOffset = 1;
    go->SetActive(true);
    EXPECT_EQ(go->transform().position().x, 0.0f) << "not before start";
    StepFrames(1);
    EXPECT_NEAR(go->transform().position().x, 8.889f, 2e-3);
    EXPECT_NEAR(go->transform().position().y, 5.0f, 1e-4);
}

TEST_F(ScreenHelpersTest, TheScreenEdgesComeFromTheMainCameraOrTheFirstCamera) {
    EXPECT_EQ(GetScreen::FindCamera(), nullptr);
    EXPECT_EQ(GetScreen::width(), 0.0f);
    engine::Camera* first = MakeCamera("Other", 2);
    EXPECT_EQ(GetScreen::FindCamera(), first);
    // The name wins over the order of creation, so the earlier result must not be kept once this
    // camera exists.
    engine::Camera* named = MakeCamera("Main Camera", 5);
    EXPECT_EQ(GetScreen::FindCamera(), named);
    EXPECT_NEAR(GetScreen::left(), -8.889f, 2e-3);
    EXPECT_NEAR(GetScreen::top(), 5.0f, 1e-5);
    EXPECT_NEAR(GetScreen::width(), 17.778f, 2e-3);
    EXPECT_NEAR(GetScreen::height(), 10.0f, 1e-5);
    // The world origin lies in the middle of the view and maps to half of 1280 x 720. In reverse,
    // pixel 1280 is the right edge, half the view width.
    const engine::Vector2 screen = GetScreen::WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(screen.x, 640.0f, 0.5f);
    EXPECT_NEAR(screen.y, 360.0f, 0.5f);
    EXPECT_NEAR(GetScreen::ScreenToWorldPoint({1280, 720, 0}).x, 8.889f, 2e-3);
}

class QualityMenuTest : public ScreenHelpersTest {
protected:
    // The root stays inactive until the label, fill bar and click handlers are assigned, because
    // the menu uses them when activated. The text, upClick and downClick fields are replaced on
    // each call and so belong to the newest menu.
    QualitySettingsMenu* MakeMenu() {
        auto* root = engine::GameObject::CreateUI("Quality");
        root->SetActive(false);
        auto* fill = engine::GameObject::CreateUI("Fill");
        fill->transform().SetParent(&root->transform(), false);
        auto* name = engine::GameObject::CreateUI("Name");
        name->transform().SetParent(&root->transform(), false);
        text = name->AddComponent<engine::Text>();
        auto* up = engine::GameObject::CreateUI("Up");
        up->transform().SetParent(&root->transform(), false);
        auto* down = engine::GameObject::CreateUI("Down");
        down->transform().SetParent(&root->transform(), false);
        upClick = up->AddComponent<Nuvik::PointerClickHandler>();
        downClick = down->AddComponent<Nuvik::PointerClickHandler>();
        auto* menu = root->AddComponent<QualitySettingsMenu>();
        menu->levelName = text;
        menu->fillProgress = fill->rectTransform();
        menu->increaseLevel = upClick;
        menu->decreaseLevel = downClick;
        root->SetActive(true);
        return menu;
    }
    void Click(Nuvik::PointerClickHandler* h) {
        engine::PointerEventData data;
        h->OnPointerClick(data);
    }
    // The bar's length is its upper x anchor, the level divided by levelCount.
    float Fill(QualitySettingsMenu* m) { return m->fillProgress->anchorMax().x; }
    engine::Text* text = nullptr;
    Nuvik::PointerClickHandler* upClick = nullptr;
    Nuvik::PointerClickHandler* downClick = nullptr;
};

TEST_F(QualityMenuTest, TheSavedLevelIsAppliedCheaplyOnCreationAndTheChoiceWhenClosed) {
    engine::PlayerPrefs::SetInt("QualitySettingsLevel", 1);
    QualitySettingsMenu* menu = MakeMenu();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(engine::QualitySettings::LastApplyExpensiveChanges());
    // levelCount is the index of the highest level, not the number of levels, so level 1 fills 1 /
    // 5 = 0.2.
    EXPECT_EQ(menu->levelCount, 5);
    EXPECT_EQ(text->text(), "Low");
    EXPECT_NEAR(Fill(menu), 0.2f, 1e-6);

    // Four clicks lead from 1 to 5; the other three must change nothing.
    for (int i = 0; i < 7; ++i) Click(upClick);
    EXPECT_EQ(menu->targetLevel, 5) << "no step past the highest level";
    EXPECT_EQ(text->text(), "Ultra");
    EXPECT_NEAR(Fill(menu), 1.0f, 1e-6);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QualitySettingsLevel", -1), 5);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "applied only when the menu closes";
    Click(downClick);
    // Deactivating the object closes the menu. The last click took the target from 5 to 4, and
    // only now is it applied.
    menu->gameObject().SetActive(false);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 4);
    EXPECT_TRUE(engine::QualitySettings::LastApplyExpensiveChanges());
}

TEST_F(QualityMenuTest, ASavedLevelEqualToTheCurrentOneAppliesNothingAndASingleLevelFillsFully) {
    engine::PlayerPrefs::SetInt("QualitySettingsLevel", 3);
    // The true flag acts as a marker: a menu that applied its level on creation would do so
    // without expensive changes and turn it to false.
    engine::QualitySettings::SetQualityLevel(3, true);
    MakeMenu();
    EXPECT_TRUE(engine::QualitySettings::LastApplyExpensiveChanges()) << "nothing applied on creation";

    // One name makes the highest index 0, and level / levelCount would be 0 / 0. The bar must be
    // full instead.
    engine::QualitySettings::SetNames({"Only"});
    QualitySettingsMenu* single = MakeMenu();
    EXPECT_EQ(single->levelCount, 0);
    EXPECT_EQ(Fill(single), 1.0f);
    Click(upClick);
    Click(downClick);
    EXPECT_EQ(single->targetLevel, 0);
}

TEST_F(ScreenHelpersTest, ResolutionsNameTheirFilesAndRefuseAnotherShapeWhenLocked) {
    // The third number multiplies the size in the file name, 1280 x 2 by 720 x 2; ToString(false)
    // swaps the sides.
    const ScreenResolution r{1280, 720, 2};
    EXPECT_EQ(r.ToString(true), "(2560x1440)");
    EXPECT_EQ(r.ToString(false), "(1440x2560)");
    EXPECT_FALSE(r.SetScreen(4.0f / 3.0f, true, true));
    EXPECT_TRUE(
        ExpectLog(engine::LogType::Warning,
                  "The current aspect ratio[1.3333334] is too different from the required (1280x720)[1.7777778]"));
    // With both flags false the other shape is accepted and the sides are swapped. The multiplier
    // does not affect the screen, which becomes 720 x 1280.
    EXPECT_TRUE(r.SetScreen(4.0f / 3.0f, false, false));
    EXPECT_EQ(engine::Screen::width(), 720);
    EXPECT_EQ(engine::Screen::height(), 1280);
    EXPECT_EQ(ScreenResolution::GetResolutionIndex(), 0);
}

TEST_F(ScreenHelpersTest, TheScreenshotSeriesCapturesEachSizeOnceAndIgnoresASecondPress) {
    engine::EnableRendering(tw(), 64, 48);
    MakeCamera();
    auto taker = ScreenShootTaker::Create(engine::KeyCode::F12, engine::KeyCode::F11, true);
    // On a 4:3 screen of 64 x 48 the first and third entries fit, while 1280 x 720 is refused with
    // a warning. The third is saved at twice its size, 1280 x 960.
    taker->resolutions = {{64, 48, 1}, {1280, 720, 1}, {640, 480, 2}};
    std::vector<bool> shutter;
    taker->OnScreenShutter += engine::Delegate<void(bool)>(this, [&](bool v) { shutter.push_back(v); });
    taker->TakeScreenShot(engine::KeyCode::F11);  // not the series key
    EXPECT_TRUE(taker->canGetShot);
    taker->TakeScreenShot(engine::KeyCode::F12);
    EXPECT_FALSE(taker->canGetShot);
    // canGetShot is the lock: it stays false from the accepted press until the series ends, so
    // this press adds no files.
    taker->TakeScreenShot(engine::KeyCode::F12);  // ignored while it runs
    StepFrames(12);
    EXPECT_TRUE(taker->canGetShot);
    EXPECT_THAT(shutter, ::testing::ElementsAre(true, false));
    EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "Screen shot taken: Sccreenshot_"), 1);
    EXPECT_TRUE(ExpectLog(engine::LogType::Warning, "is too different from the required (1280x720)"));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(engine::Application::persistentDataPath())) {
        if (e.path().extension() == ".png") files.push_back(e.path().filename().string());
    }
    // directory_iterator has no defined order. With equal digits before the bracket, 1280x960
    // sorts ahead of 64x48 because '1' comes before '6'.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_THAT(files[0], ::testing::MatchesRegex("Sccreenshot_[0-9][0-9]-[0-9][0-9]-[0-9][0-9]\\(1280x960\\)\\.png"));
    EXPECT_THAT(files[1], ::testing::EndsWith("(64x48).png"));
    EXPECT_EQ(engine::Screen::width(), 64) << "the screen size is restored";
}

TEST_F(ScreenHelpersTest, ATakerLetGoLeavesNoHotkeyHandlerBehind) {
    engine::EnableRendering(tw(), 64, 48);
    MakeCamera();
    auto taker = ScreenShootTaker::Create(engine::KeyCode::F12, engine::KeyCode::F11, false);
    EXPECT_EQ(Nuvik::KeyListener::on_key_pressed.Count(), 2);
    taker.reset();
    EXPECT_EQ(Nuvik::KeyListener::on_key_pressed.Count(), 0);
    // A handler left behind would now react to the key and log a shot.
    engine::PressKey(tw(), engine::KeyCode::F11);
    StepFrames(2);
    EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "Screen shot taken"), 0);
}

// A scene whose aligned corner button comes before its camera in the file: the camera's aspect
// helper wakes first all the same, and a resized screen lays the scene out again.
TEST_F(ScreenHelpersTest, TheAspectHelperWakesFirstInAFileAndAResizeLaysTheSceneOutAgain) {
    // The template refers to components by type name, so the framework's types are registered
    // before it is used.
    Nuvik::RegisterFrameworkTypes();
    const auto tpl = engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Scene", "children": [
        {"name": "Corner", "components": [{"type": "Nuvik.Alignment",
            "fields": {"hAlign": "right", "vAlign": "top", "xOffset": -1, "yOffset": -1}}]},
        {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"orthographicSize": 5}},
            {"type": "Nuvik.SmartAspectRatio"}, {"type": "Nuvik.ScreenResizeLayout"}]}]})"),
                                                "inline");
    ASSERT_TRUE(tpl);
    struct Shape {
        int width, height;
        float size, right, top;
    };
    // Right and top edges of the adapted view (size × aspect, size).
    const Shape shapes[] = {
        {1024, 768, 5.716f, 7.621f, 5.716f},
        {2340, 1080, 4.507f, 9.765f, 4.507f},
        {1280, 720, 5.0f, 8.889f, 5.0f},
    };
    engine::Screen::SetSize(shapes[0].width, shapes[0].height);
    engine::GameObject* root = engine::Object::Instantiate(*tpl);
    ASSERT_NE(root, nullptr);
    const engine::Transform* corner = root->transform().Find("Corner");
    const auto* cam = root->transform().Find("Main Camera")->gameObject().GetComponent<engine::Camera>();
    // The first round keeps the starting size and checks the waking order; the later ones are real
    // resizes. Returning to 5.0 at the end shows that a fit starts from the original size, not
    // from the previous result.
    for (const Shape& s : shapes) {
        engine::Screen::SetSize(s.width, s.height);
        StepFrames(1);
        EXPECT_NEAR(cam->orthographicSize, s.size, 2e-3) << s.width << "x" << s.height;
        // At 4:3 the corner belongs at 7.621 - 1 = 6.621. Measured before the camera was adapted,
        // with size 5, it would land at 6.667 - 1 = 5.667.
        EXPECT_NEAR(corner->position().x, s.right - 1, 2e-3) << s.width << "x" << s.height;
        EXPECT_NEAR(corner->position().y, s.top - 1, 2e-3) << s.width << "x" << s.height;
    }
}

}  // namespace
}  // namespace zp_tests
