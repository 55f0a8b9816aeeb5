// The painting scenes as a child meets them, with their controls: the sticker lists, the colour
// picker, the Fun mode's tools and tutorials, driven by touch.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioStreamContainer.h"
#include "audio/ClipLookup.h"
#include "audio/StreamGroup.h"
#include "painting/Painter.h"
#include "screens/ScreensTypes.h"
#include "screens/painter/GameButtons.h"
#include "tests/audio/audio_fixture.h"
#include "tests/painting/painter_fixture.h"
#include "uikit/Helpers.h"
#include "uikit/PanelAlign.h"

namespace zp_tests {
namespace {

using engine::Input;
using engine::TouchEvent;
using engine::Vector2;

// Runs on the real scene files with drawing on. Taps are aimed at where an object appears on the
// screen, so they also test that nothing else lies in the way.
class PaintingScenesTest : public PainterSceneTest {
protected:
    void SetUp() override {
        PainterSceneTest::SetUp();
        RegisterScreensTypes();
        // Fixes the size of the screen, on which the pixel offsets used around the colour picker
        // depend.
        engine::EnableRendering(tw(), 1280, 720);
    }
    /// Loads the scene with every tutorial and hint done, and lets its panels settle.
    Painter& Open(const std::string& scene) {
        // Must happen before the scene loads and the first tap. A button whose tutorial is still
        // open would start it, and the controls would then ignore the taps that follow.
        for (const std::string& key : GameButtons::kTutorialKeys()) engine::PlayerPrefs::SetInt(key, 1);
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        StepSeconds(1.0);
        EXPECT_NE(Painter::instance, nullptr);
        return *Painter::instance;
    }
    /// Where an object is on the screen (origin bottom-left).
    static Vector2 ScreenOf(const std::string& name) {
        engine::GameObject* go = Helpers::Find(name);
        EXPECT_NE(go, nullptr) << name;
        // The check above records a failure but does not leave the function, so a missing object
        // has to be caught before it is used.
        if (go == nullptr) return {};
        engine::Vector3 w = go->transform().position();
        // A canvas element's position is its pivot, which need not be its middle. The midpoint of
        // two opposite corners is: (0, 0) and (4, 2) give (2, 1). Other objects are aimed at by
        // their position.
        if (engine::RectTransform* rt = go->rectTransform()) {
            engine::Vector3 corners[4];
            rt->GetWorldCorners(corners);
            w = (corners[0] + corners[2]) * 0.5f;
        }
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    void TapOn(const std::string& name) {
        engine::Tap(tw(), ScreenOf(name));
        // Gives a panel opened or closed by the tap time to finish sliding before the next tap is
        // aimed.
        StepSeconds(0.8);
    }
    static bool Shown(const char* panel) {
        // A panel that does not exist counts as not shown, so a misspelled name would pass an
        // EXPECT_FALSE. The names used that way are also expected to be shown somewhere in the
        // same test.
        PanelAlign* p = PanelAlign::GetPanel(panel);
        // A panel still on its way in counts as shown, too.
        return p != nullptr && (p->currentPanelState == PanelAlign::PanelState::shownNow ||
                                p->currentPanelState == PanelAlign::PanelState::show);
    }
};

// The parameter is the name of the scene, so every test written with TEST_P here runs once for
// each painting scene.
class PaintingScenesEachTest : public PaintingScenesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PaintingScenesEachTest, TheStickerButtonOffersTheWhiteAndTheColourfulStickers) {
    Painter& p = Open(GetParam());
    // Chooses the sticker tool directly, without going through the tool panels.
    p.SetToolSticker(true);
    StepFrames(1);
    TapOn("ButtonStickersColor");
    EXPECT_TRUE(Shown("Sticker_Panel_Items_Colorful"));
    ASSERT_TRUE(Shown("StickerTypePanel")) << "the choice of sticker kinds slides in with the list";
    TapOn("Button_StickerWhite");
    EXPECT_EQ(p.tool, Tool::Sticker);
    EXPECT_TRUE(Shown("Sticker_Panel_Items_White"));
    EXPECT_FALSE(Shown("Sticker_Panel_Items_Colorful"));
    EXPECT_FALSE(Shown("StickerTypePanel"));
    // The button that reopens the list follows the kind chosen: the white one replaces the
    // colourful one, which is why the next tap aims at "ButtonStickersWhite".
    ASSERT_TRUE(p.buttonStickersWhite);
    EXPECT_TRUE(p.buttonStickersWhite->activeSelf());
    EXPECT_FALSE(p.buttonStickersColor->activeSelf());
    TapOn("ButtonStickersWhite");
    EXPECT_TRUE(Shown("StickerTypePanel"));
    TapOn("Button_StickerColorful");
    EXPECT_TRUE(Shown("Sticker_Panel_Items_Colorful"));
    EXPECT_TRUE(p.buttonStickersColor->activeSelf());
}

TEST_P(PaintingScenesEachTest, TheColourPickerOpensOnItsPanelAndADragOnItLeavesThePanelOpen) {
    Painter& p = Open(GetParam());
    TapOn("ButtonSize");
    ASSERT_TRUE(Shown("Button_SizePanel"));
    TapOn("ButtonColorPicker");
    EXPECT_FALSE(Shown("Button_SizePanel")) << "the other panels make way";
    ASSERT_TRUE(Shown("ButtonColorPickerPanel"));
    const engine::Color before = p.col;
    const Vector2 picker = ScreenOf("ColorPicker");
    Input::InjectTouch(1, TouchEvent::Down, picker + Vector2(-50, 30));
    StepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 6 pixels right and 6 down lead from (-50, 30) to (10, -30), measured from
        // the picker's middle. The release comes at that same point, so lifting the finger adds no
        // movement.
        Input::InjectTouch(1, TouchEvent::Move, picker + Vector2(-50.0f + 6.0f * i, 30.0f - 6.0f * i));
        StepFrames(1);
    }
    StepSeconds(0.3);  // the finger rests before it is lifted
    Input::InjectTouch(1, TouchEvent::Up, picker + Vector2(10, -30));
    StepSeconds(0.5);
    EXPECT_NE(p.col, before) << "the picker chose a colour";
    EXPECT_TRUE(Shown("ButtonColorPickerPanel")) << "picking by dragging keeps the picker open";
    EXPECT_EQ(p.history.Count(), 0) << "and paints nothing on the picture under the panel";
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "ShowColorPicker"));
    // The plate around the picker lies over the undo button's edge and takes its touches.
    p.AddHistoryStep();
    // One step is in the history now, so an undo or a new dab would each show as a different
    // count.
    engine::Tap(tw(), picker + Vector2(98, -84));
    StepFrames(2);
    EXPECT_EQ(p.history.Count(), 1) << "no undo through the picker's panel";
    engine::Tap(tw(), picker + Vector2(-98, 84));
    StepFrames(2);
    EXPECT_EQ(p.history.Count(), 1) << "nor a dab on the picture under the plate";
    // A painting stroke closes it.
    engine::Drag(tw(), Over(100, 100), Over(300, 100), 8);
    StepSeconds(0.5);
    EXPECT_FALSE(Shown("ButtonColorPickerPanel"));
}

TEST_P(PaintingScenesEachTest, AMinuteInTheGuideShowsWhereThePictureIsSaved) {
    Open(GetParam());
    using Nuvik::Audio::AudioControllerBase;
    auto speaking = [](const char* clip) {
        return AudioControllerBase::GetGroup(static_cast<int>(Nuvik::StreamGroup::VOICE))->IsSoundPlaying(clip, false);
    };
    // The guide's voice lines as tones of a second (the languages' clips are found by the start-up).
    Nuvik::Audio::ClipLookup::SetResolver([](const std::string& name) -> engine::AudioClipPtr {
        // Only the guide's lines get a sound; any other name finds no clip.
        return name.rfind("qv-", 0) == 0 ? ToneClip(name, 1.0) : nullptr;
    });
    // Long frames make the minute cheap: 600 frames of 0.1 s cover 60 s.
    tw().SetDeltaTime(0.1);
    bool early = false;
    // Stops at 58 s on the game's clock, which includes the time spent opening the scene. The
    // limit on frames ends the loop even if the clock does not advance.
    for (int i = 0; i < 600 && engine::Time::timeAsDouble() < 58.0; ++i) {
        StepFrames(1);
        early = early || speaking("qv-66");
    }
    EXPECT_FALSE(early);
    bool save = false, gallery = false;
    // Six more seconds, from about 58 to 64, take in the minute mark and both lines.
    for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        save = save || speaking("qv-66");
        // Counts the gallery line only once the saving line has been heard, so the order is tested
        // as well.
        gallery = gallery || (save && speaking("qv-67"));
    }
    EXPECT_TRUE(save) << "\"Tap here to save your picture.\"";
    EXPECT_TRUE(gallery) << "\"Your picture goes to the gallery!\"";
}

INSTANTIATE_TEST_SUITE_P(Scenes, PaintingScenesEachTest, ::testing::Values("Painter", "Painter_Clear", "Painter_Fun"));

TEST_F(PaintingScenesTest, TheFunSceneHasTheMultiPencilItsPencilTutorialPointsAt) {
    for (const char* scene : {"Painter", "Painter_Fun"}) {
        SCOPED_TRACE(scene);
        Painter& p = Open(scene);
        for (const char* target : {"Button_Pencil", "Button_Multipencil", "Button_Line"}) {
            engine::GameObject* go = Helpers::Find(target);
            ASSERT_NE(go, nullptr) << target;
            // The argument includes inactive objects, so a hand that is hidden while no tutorial
            // runs is found as well.
            engine::Animator* hand = go->GetComponentInChildren<engine::Animator>(true);
            ASSERT_NE(hand, nullptr) << target;
            EXPECT_EQ(hand->gameObject().name(), "Hand");
        }
        // Brings out the panel that holds the multi-pencil, so that the next tap can reach it.
        TapOn("Button_Pencil_Line");
        TapOn("Button_Multipencil");
        EXPECT_EQ(p.tool, Tool::Multipencil);
        EXPECT_TRUE(p.paint);
        engine::Drag(tw(), Over(100, 200), Over(300, 200), 8);
        // The stroke runs from (100, 200) to (300, 200), so this pixel is its midpoint.
        EXPECT_NE(At(p, 200, 200), kWhitePixel) << "the multi-pencil paints";
    }
}

TEST_F(PaintingScenesTest, TheWaterPistolSplashesOneOfItsShots) {
    Painter& p = Open("Painter_Fun");
    ASSERT_EQ(p.pistolShots.size(), 6u);
    TapOn("Button_Spray_Katana");
    TapOn("Button_Pistol");
    ASSERT_EQ(p.tool, Tool::Pistol);
    engine::Tap(tw(), Over(400, 250));
    StepFrames(1);
    ASSERT_TRUE(p.pistolShot);
    // The bounds start inverted, so the first painted pixel sets both. If nothing is painted, x1 -
    // x0 stays negative and the width check fails.
    int painted = 0, x0 = p.xSize, x1 = -1, highlights = 0;
    // A square of 200 by 200 pixels centred on the tap at (400, 250).
    for (int y = 150; y < 350; ++y) {
        for (int x = 300; x < 500; ++x) {
            const engine::Color32 c = At(p, x, y);
            if (c == kWhitePixel) continue;
            ++painted;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            highlights += c.r > 240 && c.g > 240 && c.b > 240;
        }
    }
    EXPECT_GT(painted, 600) << "a splash, not a dot";
    EXPECT_GT(x1 - x0, 35) << "with its drops around it";
    // The whole splash is a single step, so one undo takes it back.
    EXPECT_EQ(p.history.Count(), 1);
}

}  // namespace
}  // namespace zp_tests
