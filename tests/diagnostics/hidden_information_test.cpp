/*
 * Covers the way into the diagnostics scene: counting taps on a spot, the row of six that opens
 * it, the scene swap with its fade, and the right code typed at the end. The first test uses real
 * taps, which have to hit something; the timed cases call Tap() directly, so that only the clock
 * and the count matter. The last two tests skip the taps and call ShowAccessWindow, with a
 * recorder installed beforehand because the banner is told to hide during that call.
 * EntranceTest's TearDown removes the recorder again.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "framework/screen/ServiceFade.h"
#include "tests/diagnostics/entrance_fixture.h"

namespace {

using zp_tests::EntranceTest;

TEST_F(EntranceTest, AClickOnTheGraphicAndATouchBeginningOnTheColliderAreTaps) {
    HiddenInformation* spot = AddSpot();
    engine::GameObject* target = engine::GameObject::Create("ColliderSpot");  // in the middle of the screen
    target->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
    HiddenInformation* touched = target->AddComponent<HiddenInformation>();

    // The middle of the spot: 100 x 100 in the corner of 1280 x 720 spans 1180..1280 x 620..720.
    engine::Tap(tw(), {1230, 670});
    engine::Tap(tw(), {640, 360});
    engine::Tap(tw(), {640, 360});
    EXPECT_EQ(spot->clicksInRow, 1);
    EXPECT_EQ(touched->clicksInRow, 2);
    engine::Tap(tw(), {400, 200});  // on neither
    // 1 + 2 = 3 as before; a stray tap counted by either spot would make it 4.
    EXPECT_EQ(spot->clicksInRow + touched->clicksInRow, 3);
}

struct GestureCase {
    const char* name;
    bool active;
    float timeScale;
    // Must not decrease, because the test steps by the difference between neighbours.
    std::vector<double> tapTimes;  // seconds from the first tap
    bool opens;
    int countAfter;  // when it does not open
};

// Printed by its name, so the test names stay the same from build to build.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class Gesture : public EntranceTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gesture, OpensOnlyForTheSixthTapWithinEightSecondsOfGameTime) {
    const GestureCase& c = GetParam();
    ASSERT_EQ(Nuvik::AdsManager::smallBannerLifecycle(), nullptr);  // the banner steps are skipped
    // A Ref turns false when its object is destroyed. A raw pointer could not be asked that after
    // the scene has gone.
    engine::Ref<HiddenInformation> spot(AddSpot());
    spot->active = c.active;
    engine::Time::SetTimeScale(c.timeScale);
    double now = 0;
    for (const double at : c.tapTimes) {
        // Steps just the gap: from the tap at 4 to the one at 7.9 that is 3.9 s. The first gap is
        // 0.
        StepSeconds(at - now);
        now = at;
        // Checked before each tap, so a spot that opened on the fifth of six would fail here.
        ASSERT_TRUE(spot) << "opened before the last tap";
        spot->Tap();
    }
    StepFrames(1);
    EXPECT_EQ(InDiagnostics(), c.opens);
    if (c.opens) {
        EXPECT_FALSE(spot);  // it ended with its scene
        EXPECT_NE(AccessCanvas(), nullptr);
    } else {
        ASSERT_TRUE(spot);
        EXPECT_EQ(spot->clicksInRow, c.countAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, Gesture,
    ::testing::Values(
        GestureCase{"SixTheLastAt7_9s", true, 1, {0, 1, 2, 3, 4, 7.9}, true, 0},
        GestureCase{"FiveAreNotEnough", true, 1, {0, 1, 2, 3, 4}, false, 5},
        GestureCase{"APauseOver8sStartsOver", true, 1, {0, 1, 2, 3, 4, 8.2}, false, 1},
        GestureCase{"TheNewRowCountsFromItsOwnFirstTap", true, 1, {0, 1, 2, 3, 4, 8.2, 9, 10, 11, 12, 16}, true, 0},
        GestureCase{"GameTimeStoppedNeverResets", true, 0, {0, 2, 4, 6, 8, 10}, true, 0},
        GestureCase{"InactiveIgnoresEveryTap", false, 1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}, false, 0}),
    [](const ::testing::TestParamInfo<GestureCase>& row) { return std::string(row.param.name); });

TEST_F(EntranceTest, TheEntranceSwapsTheSceneForTheDiagnosticsSceneBehindAFade) {
    auto banner = std::make_shared<zp_tests::OverrideRecorder>();
    Nuvik::AdsManager::small_banner_lifecycle = banner;
    engine::GameObject* kept = engine::GameObject::Create("Kept");
    engine::Object::DontDestroyOnLoad(kept);

    // No frame is stepped before the checks below, so the swap has to be complete when this call
    // returns.
    HiddenInformation::ShowAccessWindow();
    // The scene left is gone at once, the persistent objects stay, new objects go to "HiddenInfo".
    EXPECT_TRUE(InDiagnostics());
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_EQ(engine::GameObject::Find("Main Camera"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Kept"), kept);
    EXPECT_NE(engine::GameObject::Find("ServiceContainer"), nullptr);
    EXPECT_EQ(engine::GameObject::Create("Later")->scene().name(), "HiddenInfo");
    // The screen was covered and has begun to fade in (its first step ran); the banner is kept hidden.
    EXPECT_GT(Nuvik::ServiceFade::agent->fade_group->alpha(), 0.9f);
    // The recorder writes visibility, position and size: false reads "hidden", and an empty
    // optional reads "unset".
    EXPECT_EQ(banner->overrides, (std::vector<std::string>{"hidden Undefined (0 : 0)"}));

    engine::Camera* camera = engine::GameObject::Find("Camera")->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
    // Compared as bytes, so small rounding in the float colour does not matter.
    EXPECT_EQ(engine::Color32(camera->backgroundColor), engine::Color32(140, 57, 57, 255));

    engine::Canvas* canvas = AccessCanvas()->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder(), -500);
    // The canvas and the panel inside it share a name; the path picks the panel.
    engine::GameObject* window = engine::GameObject::Find("AccessWindow/AccessWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rectTransform()->anchorMin(), (engine::Vector2{0.2f, 0.2f}));
    EXPECT_EQ(window->rectTransform()->anchorMax(), (engine::Vector2{0.8f, 0.8f}));
    // The tap points of the fixture rest on these numbers. The anchors give a height of 144..576,
    // that is 432; less two gaps of 10 that leaves about 137.3 a row, with middles near 507, 360
    // and 213.
    EXPECT_EQ(window->GetComponent<engine::VerticalLayoutGroup>()->spacing(), 10.0f);
    auto* field = engine::GameObject::Find("AccessWindow/AccessWindow/InputField")->GetComponent<engine::InputField>();
    EXPECT_EQ(field->contentType(), engine::InputField::ContentType::Pin);
    EXPECT_EQ(field->characterValidation(), engine::InputField::CharacterValidation::Integer);

    StepSeconds(0.6);
    EXPECT_EQ(Nuvik::ServiceFade::agent->fade_group->alpha(), 0.0f);
    // Readable only once the fade is at 0, as its cover would change the colour.
    EXPECT_EQ(engine::ReadPixel(tw(), 20, 20), engine::Color32(140, 57, 57, 255));  // beside the window
}

TEST_F(EntranceTest, TheRightCodeOpensTheDiagnosticsWindowAndLiftsTheBannersHiding) {
    auto banner = std::make_shared<zp_tests::OverrideRecorder>();
    Nuvik::AdsManager::small_banner_lifecycle = banner;
    HiddenInformation::ShowAccessWindow();
    StepSeconds(0.6);
    engine::Tap(tw(), kField);
    // Has to be the code in the shipped settings, as this window is opened by the entrance itself
    // and not with a code of the test's own.
    engine::Input::InjectText("4827");
    StepFrames(1);
    engine::Tap(tw(), kEnter);
    StepFrames(1);
    EXPECT_EQ(AccessCanvas(), nullptr);
    EXPECT_NE(engine::GameObject::Find("HiddenInfo"), nullptr);
    EXPECT_TRUE(InDiagnostics());
    // The second entry is "unset", not "shown": the override is taken back and the banner is not
    // forced on.
    EXPECT_EQ(banner->overrides, (std::vector<std::string>{"hidden Undefined (0 : 0)", "unset Undefined (0 : 0)"}));
}

}  // namespace
