// The diagnostics overlay over a painting scene, drawn by the GUI pass after the scene and its UI.
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/ui/gui.h"

#include "diagnostics/DiagnosticsTypes.h"
#include "diagnostics/TestHelper.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/ServiceContainer.h"
#include "painting/PaintingTypes.h"
#include "screens/ScreensTypes.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/screen_types.h"
#include "uikit/UikitTypes.h"

namespace zp_tests {
namespace {

// Adds the screen and diagnostics types to the audio fixture's set-up, so they are registered
// before the test loads the scene and adds the helper.
class DiagnosticsOverlayScreenshot : public AudioLibraryTest {
protected:
    void SetUp() override {
        AudioLibraryTest::SetUp();
        RegisterScreenTypes();
        RegisterDiagnosticsTypes();
    }
};

TEST_F(DiagnosticsOverlayScreenshot, TheOverlayStandsOverThePaintingSceneWithItsErrorsButton) {
    // Screen and render target get the same size, so one GUI unit is one pixel of the picture.
    engine::Screen::SetSize(1280, 720);
    engine::EnableRendering(tw(), 1280, 720);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Painter"));
    StepSeconds(1.0);
    auto* helper = Nuvik::ServiceContainer::AddComponent<HiddenInformation::TestHelper>();
    // Hands the helper one error directly, which gives the errors button a known count of 1.
    helper->HandleLog("Missing sticker \"star\"", "Stickers.Load\nStickerPanel.Open", engine::LogType::Error);
    StepSeconds(1.5);
    const engine::Bitmap shot = engine::Screenshot(tw());
    // The main button's face, left of the screen halfway down (rows from the bottom).
    const engine::Rect m = helper->mainBtnRect;
    const engine::Color32 face(engine::GUI::skin().button.onNormal.background);
    // GUI rows count from the top and bitmap rows from the bottom, hence 720 minus the centre: a
    // centre at 300 is read at row 420. The 6 pixels step inside the left edge.
    EXPECT_EQ(shot.GetPixel(static_cast<int>(m.x + 6), static_cast<int>(720 - m.center().y)), face);
    bool drewErrors = false;
    bool drewInfo = false;
    // Labels are looked up among the draw commands, so the check does not depend on how glyphs are
    // rasterised.
    for (const engine::GUIDrawCommand& c : engine::GUI::drawnThisFrame()) {
        drewErrors = drewErrors || c.text == "ERRORS: 1";
        drewInfo = drewInfo || c.text == "Painter";
    }
    EXPECT_TRUE(drewErrors);
    EXPECT_TRUE(drewInfo);
    ASSERT_TRUE(engine::SaveScreenshot(tw(), engine::TestOutputFolder() / "diagnostics_overlay_painter.png"));

    // The errors button opens the list over the scene.
    engine::Tap(tw(), {m.x + 10, 720 - (m.yMax() + 3 + m.height / 2)});
    // The tap's height is the main button's lower edge plus a gap of 3 plus half a button. The
    // list is drawn only in a later frame, so one is stepped before the commands are read.
    StepFrames(1);
    EXPECT_TRUE(helper->openErrorsLog);
    bool drewList = false;
    for (const engine::GUIDrawCommand& c : engine::GUI::drawnThisFrame()) {
        // Matches only part of the text, as the row puts a prefix before the message and may carry
        // more after it.
        drewList = drewList || c.text.find("-- Missing sticker") != std::string::npos;
    }
    EXPECT_TRUE(drewList);
    ASSERT_TRUE(engine::SaveScreenshot(tw(), engine::TestOutputFolder() / "diagnostics_errors_painter.png"));
}

}  // namespace
}  // namespace zp_tests
