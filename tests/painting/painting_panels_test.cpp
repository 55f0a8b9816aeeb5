/*
 * Loads each painting scene and checks that the panels its controls look up by name exist, start
 * hidden, and slide in and out. The test is parameterized by scene name: the list of names depends
 * on the scene, then two panels are shown, the screen is sampled, and all panels are hidden at
 * once. Panel states are read after about a second, because showing and hiding take time. Expected
 * log lines are claimed at the end, so that any other error fails the test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"

#include "framework/FrameworkTypes.h"
#include "framework/screen/ScreenHelpers.h"
#include "framework/screen/ScreenResizeLayout.h"
#include "painting/TextureRotation.h"
#include "tests/support/headless.h"
#include "uikit/PanelAlign.h"
#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

// Initialized with the program's static objects, so the driver is chosen before a test's SetUp
// turns rendering on.
const bool kHeadless = zp_tests::UseDummyVideoDriver();

using State = PanelAlign::PanelState;

class PaintingPanelsTest : public engine::WorldTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The types must be registered before the test body loads a scene, because a scene names its
    // components and an unknown name is logged as an error.
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUikitTypes();
        RegisterPaintingTypes();
        Nuvik::RegisterFrameworkTypes();  // the back key's button, the screen-shape helpers
        engine::EnableRendering(tw(), 640, 360);
    }
};

// Every panel the painting scene's controls show, hide or ask about by name, in each scene.
TEST_P(PaintingPanelsTest, TheSceneHasEveryNamedPanelAndTheyShowAndHide) {
    const std::string scene = GetParam();
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    StepFrames(2);
    std::vector<std::string> names = {"Stamp_Panel",
                                      "StickerTypePanel",
                                      "Button_SizePanel",
                                      "ButtonColorPickerPanel",
                                      "Stamp_Panel_Items",
                                      "Sticker_Panel_Items_White",
                                      "Sticker_Panel_Items_Colorful"};
    // Painter_Clear keeps its tools in one panel; Painter and Painter_Fun spread them over three.
    if (scene == "Painter_Clear") {
        names.push_back("All_Tools_Panel");
    } else {
        names.insert(names.end(), {"Pencil_Line_Panel", "Bucket_Eraser_Panel", "Spray_Katana_Panel"});
    }
    for (const std::string& name : names) {
        PanelAlign* p = PanelAlign::GetPanel(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->currentPanelState, State::hiddenNow) << name;
    }
    PanelAlign* tools = PanelAlign::GetPanel("Tools_Panel");
    ASSERT_NE(tools, nullptr);
    // This flag is why the tools panel is still shown after HideAllPanels below.
    EXPECT_TRUE(tools->isNeverHide);

    PanelAlign* stamps = PanelAlign::ShowPanel("Stamp_Panel");
    StepSeconds(1.0);
    EXPECT_EQ(stamps->currentPanelState, State::shownNow);
    PanelAlign::ShowPanel("Button_SizePanel");
    StepSeconds(1.0);
    // Two screen points that differ show that something is drawn at the left edge; a blank frame
    // would give equal pixels.
    EXPECT_NE(engine::ReadPixel(tw(), 10, 180), engine::ReadPixel(tw(), 500, 60));  // the tools column is drawn
    PanelAlign::HideAllPanels();
    StepSeconds(1.0);
    EXPECT_EQ(stamps->currentPanelState, State::hiddenNow);
    EXPECT_EQ(tools->currentPanelState, State::shownNow);
    // Claims the matching lines as expected. The results are not checked, so a scene that logs
    // none of them passes too, but the calls must come before the list of unexpected errors is
    // read.
    ExpectLog(engine::LogType::Error, "ReturnDefault__OrderInLayer");  // the panels' own trace lines
    // The scene's characters are screen components, which this program does not link.
    ExpectLog(engine::LogType::Error, "unknown component type 'PlayerController'");
    ExpectLog(engine::LogType::Error, "unknown component type 'RandomAnim'");
    ExpectLog(engine::LogType::Error, "unknown component type 'GameButtons'");
    EXPECT_TRUE(tw().UnexpectedErrors().empty()) << ::testing::PrintToString(tw().UnexpectedErrors());
}

INSTANTIATE_TEST_SUITE_P(Scenes, PaintingPanelsTest, ::testing::Values("Painter", "Painter_Clear", "Painter_Fun"));

}  // namespace
}  // namespace zp_tests
