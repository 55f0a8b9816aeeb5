// The paint panels of the painting scenes: colour buttons and toggles, the size and stamp panels and
// the eraser cursor, on the game's own scenes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/testing/render_testing.h"
#include "engine/textures/sprite.h"
#include "engine/ui/ui.h"

#include "audio/AudioControllerBase.h"
#include "painting/ColorItem.h"
#include "painting/EraserController.h"
#include "painting/PainSizePanel.h"
#include "painting/PaintColorPanel.h"
#include "painting/PaintStampPanel.h"
#include "painting/Palette.h"
#include "painting/ScallingObj.h"
#include "tests/painting/painter_fixture.h"

namespace zp_tests {
namespace {

using engine::Color;
using engine::Color32;
using engine::Input;
using engine::TouchEvent;
using engine::Vector2;

class PaintPanelsTest : public RenderedPainterSceneTest {
protected:
    // Gives null when the path or the component is not found. The whole path from the canvas is
    // used, so a button of the same name elsewhere is not picked up.
    static ColorItem* Button(const std::string& colour) {
        engine::GameObject* go = engine::GameObject::Find("Canvas/ColorPanel/Colors/Button_Color_" + colour);
        return go != nullptr ? go->GetComponent<ColorItem>() : nullptr;
    }
    // An item without an animator counts as not selected, so a false result alone does not prove
    // that a highlight was removed.
    static bool Selected(ColorItem* item) { return item->anim && item->anim->GetBool("selected"); }
};

TEST_F(PaintPanelsTest, SelectingAColourButtonPaintsInItsColourHighlightsOnlyItAndClicks) {
    Painter& p = Load("Painter_Clear");
    ColorItem* red = Button("Red");
    ColorItem* blue = Button("Blue");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(p.colorItems.size(), 12u) << "the canvas gathers the colour buttons on start";
    auto* panel = engine::Object::FindObjectOfType<PaintColorPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->list_ColorItem.size(), 12u);
    // Its crayon takes the button's colour on the first frame.
    auto* crayon = red->gameObject().transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
    EXPECT_EQ(crayon->color(), red->col);

    p.dragEnd = {5, 5};
    // Blue goes first so that selecting red has a highlight to take away; red alone could not show
    // that only one button stays lit.
    blue->Select(true, false);
    red->Select(true, false);
    EXPECT_EQ(p.col, red->col);
    EXPECT_EQ(p.dragEnd, Vector2(0, 0));
    EXPECT_TRUE(p.paint) << "an ordinary colour button leaves painting on";
    EXPECT_TRUE(Selected(red));
    EXPECT_FALSE(Selected(blue));
    EXPECT_TRUE(Nuvik::Audio::AudioControllerBase::IsSoundPlaying("Button - Click", false));

    // Deselecting still hands the colour over; a colour-picker button switches painting off.
    blue->Select(false, true);
    EXPECT_EQ(p.col, blue->col);
    EXPECT_FALSE(Selected(red));
    blue->colorPicker = true;
    blue->Select(true, false);
    EXPECT_FALSE(p.paint);

    // A click of the UI button selects it too.
    red->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(p.col, red->col);
}

TEST_F(PaintPanelsTest, WithTheStickerToolAColourButtonLeavesThePaintColour) {
    Painter& p = Load("Painter_Fun");
    p.tool = Tool::Sticker;
    // Blue matches neither button pressed below, so a colour handed over by mistake would show.
    // The highlight still moves from one button to the other, and each Select logs once, giving
    // two lines.
    p.col = Color(0, 0, 1, 1);
    Button("Red")->Select(true, false);
    Button("Green")->Select(true, false);
    EXPECT_EQ(p.col, Color(0, 0, 1, 1));
    EXPECT_TRUE(Selected(Button("Green")));
    EXPECT_FALSE(Selected(Button("Red")));
    EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "Set Sticker color"), 2);
}

TEST_F(PaintPanelsTest, TheSizePanelShowsTheTickOfTheSizeInUseOnly) {
    Load("Painter");
    // The true argument lets the search find the panel even while its object is inactive.
    auto* panel = engine::Object::FindObjectOfType<PainSizePanel>(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->list_PainSizePanelParam.size(), 3u);
    // Reads the ticks afresh on each call, in list order; an entry without a tick object reads as
    // hidden.
    auto ticks = [&] {
        std::vector<bool> shown;
        for (const auto& e : panel->list_PainSizePanelParam) shown.push_back(e.goOK && e.goOK->activeSelf());
        return shown;
    };
    EXPECT_EQ(panel->list_PainSizePanelParam[0].size, 10.0f);
    EXPECT_EQ(panel->list_PainSizePanelParam[1].size, 17.0f);
    EXPECT_EQ(panel->list_PainSizePanelParam[2].size, 25.0f);
    // The panel shows the first tick when it is created, and each size button, created after its
    // panel, hides its own tick: the scene starts without one until the controls select a size.
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false}));
    panel->Select(10);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false}));
    panel->Select(17);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false}));
    // Only an exact size matches: 12 lies between 10 and 17 but belongs to no entry, so every tick
    // is hidden and the nearest one is not chosen.
    panel->Select(12);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false}));
}

// Thumbnails and stamps are matched by position here, but a thumbnail selects its stamp by name,
// so both the order and the names have to agree.
TEST_F(PaintPanelsTest, TheStampPanelHoldsOneThumbnailPerStampInTemplateOrder) {
    Painter& p = Load("Painter_Clear");
    auto* panel = engine::Object::FindObjectOfType<PaintStampPanel>(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->list_PaintStampPanelItem.size(), p.stamps.size());
    ASSERT_GE(p.stamps.size(), 6u);
    // The first thumbnail is the source item itself, not a copy of it, so the list has as many
    // entries as there are stamps and no spare template.
    EXPECT_EQ(panel->list_PaintStampPanelItem[0], panel->src_pspi);
    for (std::size_t i = 0; i < p.stamps.size(); ++i) {
        PaintStampPanelItem* item = panel->list_PaintStampPanelItem[i].get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->stampName, p.stamps[i]->name());
        // The picture must be the first child of the thumbnail, because it is looked up by
        // position and its name is checked only afterwards.
        engine::GameObject* picture = item->gameObject().transform().GetChild(0) != nullptr
                                          ? &item->gameObject().transform().GetChild(0)->gameObject()
                                          : nullptr;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->name(), "StampItemIMG");
        EXPECT_TRUE(picture->GetComponent<engine::SpriteRenderer>()->sprite) << item->stampName;
    }
    // The name a thumbnail carries chooses that stamp on the canvas.
    p.SetStampImage(panel->list_PaintStampPanelItem[3]->stampName);
    EXPECT_EQ(p.stamp, p.stamps[3]);
}

TEST_F(PaintPanelsTest, AColourToggleTakesTheCentrePixelOfItsSpritesAreaAndPaintsInIt) {
    Painter& p = Load("Painter_Clear");
    auto texture = std::make_shared<engine::Texture2D>(256, 64);
    std::vector<Color32> px(256 * 64, Color32(255, 255, 255, 255));
    // The sprite covers x from 128 to 191 and y from 0 to 63, so its centre is (128 + 32, 0 + 32)
    // = (160, 32). This is the only pixel that is not white: reading the centre of the whole
    // texture, (128, 32), or a corner of the sprite would give white.
    px[static_cast<std::size_t>(32) * 256 + 160] = Color32(10, 200, 30, 255);
    texture->SetPixels32(px);
    engine::GameObject* go = engine::GameObject::CreateUI("Toggle");
    go->transform().SetParent(&engine::GameObject::Find("Canvas")->transform(), false);
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprite::Create(texture, {128, 0, 64, 64}, {0.5f, 0.5f}));
    go->SetActive(false);  // the palette reads its toggle when it wakes
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(image);
    auto* palette = go->AddComponent<Palette>();
    go->SetActive(true);
    EXPECT_EQ(Color32(palette->color), Color32(10, 200, 30, 255));
    // Switching off first makes the next call a real change to on, whatever state the toggle
    // started in.
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    EXPECT_EQ(Color32(p.col), Color32(10, 200, 30, 255));
    // Choosing a colour through the toggle leaves painting off, as a colour-picker button does and
    // an ordinary colour button does not.
    EXPECT_FALSE(p.paint);
}

TEST_F(PaintPanelsTest, TheEraserCursorIsHiddenAtStartFollowsTheFingerWhileErasingAndHidesAtTheRelease) {
    Painter& p = Load("Painter_Clear");
    ASSERT_TRUE(p.eraserObj);
    EraserController* cursor = p.eraserObj.get();
    EXPECT_FALSE(cursor->gameObject().activeSelf()) << "its first frame hid it";
    EXPECT_TRUE(cursor->currentImg);
    p.tool = Tool::Eraser;
    const Vector2 at{500, 300};
    // The finger goes down at x = 500 and moves to 520, so the position checked below shows that
    // the cursor follows the finger and does not stay where the touch began.
    Input::InjectTouch(1, TouchEvent::Down, at);
    StepFrames(1);
    Input::InjectTouch(1, TouchEvent::Move, {520, 300});
    StepFrames(2);
    EXPECT_TRUE(cursor->gameObject().activeSelf());
    EXPECT_TRUE(cursor->CanDrag());
    // On its overlay canvas the cursor's world units are screen pixels.
    EXPECT_NEAR(cursor->transform().position().x, 520.0f, 1e-3);
    EXPECT_NEAR(cursor->transform().position().y, 300.0f, 1e-3);
    // The depth stays at 7 while x and y follow the finger.
    EXPECT_FLOAT_EQ(cursor->transform().position().z, 7.0f);
    Input::InjectTouch(1, TouchEvent::Up, {520, 300});
    StepFrames(1);
    EXPECT_FALSE(cursor->gameObject().activeSelf());
    // The release has already made the object inactive. These two calls switch only the image
    // component, so they are checked through its enabled flag and not through the object.
    cursor->DeativEraser();
    EXPECT_FALSE(cursor->currentImg->enabled());
    cursor->ActiveEraser();
    EXPECT_TRUE(cursor->currentImg->enabled());
}

TEST_F(PaintPanelsTest, OutsidePageModeTheMultiPencilPaintsInAColourDrawnFromTheColourButtons) {
    Painter& p = Load("Painter_Clear");
    ASSERT_EQ(p.colorItems.size(), 12u);
    p.tool = Tool::Multipencil;
    // Replacing the random draw with a fixed 7 makes the choice predictable: the tap must take the
    // colour of the button at index 7 of the twelve.
    p.draws.Int = [](int, int) { return 7; };
    engine::Tap(tw(), {500, 300});
    EXPECT_EQ(p.randomColor, p.colorItems[7]->col);
    // With no buttons left to draw from, the previous colour is kept. Two taps give a single
    // warning, so it is logged once and not for every tap.
    p.colorItems.clear();
    p.randomColor = Color(0, 1, 0, 1);
    engine::Tap(tw(), {500, 300});
    engine::Tap(tw(), {520, 300});
    EXPECT_EQ(p.randomColor, Color(0, 1, 0, 1)) << "no palette: the colour stays";
    EXPECT_EQ(tw().CountLogs(engine::LogType::Warning, "there are no colour buttons"), 1);
}

// The timeline is one second of rest, then four legs of half a second (1 to 2, back to 1, to 2,
// back to 1), then rest again. The samples fall at the end of each leg, where the scale should be
// at its turning point.
TEST_F(PaintPanelsTest, TheAttentionPulseRestsThenScalesOutAndBackTwice) {
    engine::GameObject* go = engine::GameObject::Create("Hint");
    auto* pulse = go->AddComponent<ScallingObj>();
    pulse->maxScle = 2.0f;
    pulse->defaultScale = 1.0f;
    pulse->offenScaling = 0.5f;
    pulse->timerToScale = 1.0f;
    auto scale = [&] { return go->transform().localScale().x; };
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "resting";
    const float expected[] = {2.0f, 1.0f, 2.0f, 1.0f};
    for (float e : expected) {
        StepSeconds(0.5);
        // The tolerance covers a leg ending a frame or so away from the sampled moment.
        EXPECT_NEAR(scale(), e, 0.05f);
    }
    // This stops 0.1 s before the second rest ends, so the scale must still be 1. The 0.6 s step
    // after it then reaches about half a second into the next pulse, well past 1.2.
    StepSeconds(0.9);
    EXPECT_NEAR(scale(), 1.0f, 1e-4f) << "resting again";
    StepSeconds(0.6);
    EXPECT_GT(scale(), 1.2f) << "the next pulse";
}

}  // namespace
}  // namespace zp_tests
