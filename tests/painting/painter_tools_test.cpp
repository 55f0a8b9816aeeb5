// The canvas's tool dispatcher driven by touches in a painting scene, and its compositing and
// resampling. The picture is 960 x 576 screen pixels in the middle of a 1280 x 720 screen, over an
// 853 x 512 canvas.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/testing/render_testing.h"
#include "engine/ui/ui.h"

#include "audio/AudioControllerBase.h"
#include "painting/Drawing.h"
#include "painting/PageRecords.h"
#include "painting/PinchZoom.h"
#include "tests/painting/painter_fixture.h"
#include "uikit/ButtonAnimation.h"

namespace zp_tests {
namespace {

using engine::Color;
using engine::Color32;
using engine::Input;
using engine::TouchEvent;
using engine::Vector2;

// The blank canvas colour. The tests find paint by exact comparison with it, alpha included, so a
// stroke that is to be counted needs a different colour.
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color kRed{1, 0, 0, 1};

// The touch tests on this fixture go through the running scene instead of calling a tool directly,
// then read the canvas arrays back. Over takes canvas pixels, so the same numbers serve for the
// touch and for the At check.
class PainterToolsTest : public RenderedPainterSceneTest {
protected:
    // Loads the scene first and sets tool, colour and brush afterwards, because a loaded scene
    // comes with its own starting tool. With red at hardness 1 the middle of a stroke can be
    // compared with kRed exactly. A test that needs another width or hardness sets it after this
    // call.
    Painter& Open(const std::string& scene, Tool t) {
        Painter& p = Load(scene);
        p.tool = t;
        p.col = kRed;
        p.brush.width = 6.0f;
        p.brush.hardness = 1.0f;
        return p;
    }
};

// Pins the rounding, the vertical flip and the clamping of the mapping. The y offset runs the
// other way from the canvas rows: 512 lands on row 0, while 0 would give row 512 and is held at
// 511.
TEST(PainterMapping, PointerOffsetsMapToCanvasPixelsWithinTheLastColumnAndRow) {
    // The rectangle is as large as the canvas, so the scale is one and the expected values show
    // rounding, flip and clamping alone.
    const engine::Rect R{0, 0, 1024, 512};
    const struct {
        Vector2 L;
        Vector2 expected;
    } cases[] = {
        {{100.5f, 256}, {100, 256}},                              // halves go to the even neighbour
        {{101.5f, 256}, {102, 256}}, {{1024, 256}, {1023, 256}},  // the right edge is the last column
        {{1023.7f, 0}, {1023, 511}},                              // the top edge is the last row
        {{0, 512}, {0, 0}},
    };
    for (const auto& c : cases) {
        const Vector2 got = Painter::MapToCanvas(R, c.L, 1024, 512, 1.0f);
        EXPECT_EQ(got.x, c.expected.x) << c.L.x << ", " << c.L.y;
        EXPECT_EQ(got.y, c.expected.y) << c.L.x << ", " << c.L.y;
    }
    // At zoom 2 an offset of 200 covers 100 canvas pixels.
    EXPECT_EQ(Painter::MapToCanvas(R, {200, 312}, 1024, 512, 2.0f).x, 100.0f) << "zoom divides";
    EXPECT_NEAR(Painter::AngleBetweenVector2({0, 0}, {1, 1}), 45.0f, 1e-4f);
    // Both differences are negative here, which tells a full-circle angle from one taken from the
    // plain ratio: that would give 45 again.
    EXPECT_NEAR(Painter::AngleBetweenVector2({0, 0}, {-1, -1}), -135.0f, 1e-4f);
    // Two equal points have no direction; the result must still be a number, and it is zero.
    EXPECT_EQ(Painter::AngleBetweenVector2({3, 3}, {3, 3}), 0.0f);
}

TEST_F(PainterToolsTest, ABrushStrokeDabsAtThePressPaintsTheDragAndTakesOneSnapshot) {
    Painter& p = Open("Painter_Clear", Tool::Brush);
    const int steps = p.steps;
    engine::Drag(tw(), Over(100, 100), Over(300, 100), 10);
    // The whole drag is one undo step, however many moves it is made of; a snapshot per move would
    // show here as a higher count.
    EXPECT_EQ(p.history.Count(), 1);
    EXPECT_EQ(p.steps, steps + 1);
    // The points between the two ends matter most: a stroke that dabbed at the press and the
    // release alone would fail at 150, 200 and 250.
    for (int x : {100, 150, 200, 250, 300}) EXPECT_EQ(At(p, x, 100), Color32(kRed)) << x;
    // Thirty rows off the path is far outside a brush 6 wide, so paint here would mean a wrong row
    // or width.
    EXPECT_EQ(At(p, 200, 130), kWhite);
    EXPECT_EQ(p.dragEnd, Vector2(0, 0)) << "the release ends the stroke";

    // One undo has to clear the canvas completely, which also shows that the snapshot was taken
    // before the first dab and not after it.
    p.Undo();
    EXPECT_EQ(Painted(p), 0);
}

// The picture starts at screen x 160, so a press at x 80 lies to its left. The brush is decided by
// where the press lands, the bucket by where the finger lifts, so the same path gives opposite
// results.
TEST_F(PainterToolsTest, APressOutsideThePicturePaintsNothingButTheBucketStillFillsWhereItIsReleased) {
    Painter& p = Open("Painter_Clear", Tool::Brush);
    engine::Drag(tw(), {80, 300}, Over(300, 200), 8);
    EXPECT_EQ(Painted(p), 0);
    EXPECT_EQ(p.history.Count(), 0);

    p.tool = Tool::Bucket;
    engine::Drag(tw(), {80, 300}, Over(300, 200), 4);
    EXPECT_TRUE(ExpectLog(engine::LogType::Log, "Bucket!"));
    EXPECT_EQ(p.history.Count(), 1);
    // This count relies on the brush part above having left the canvas blank; a stray stroke would
    // split it into areas and the fill would stop short.
    EXPECT_EQ(Painted(p), p.xSize * p.ySize) << "a blank canvas is one area";
}

TEST_F(PainterToolsTest, ATouchOnAControlLyingOverThePicturePaintsNothingThere) {
    Painter& p = Open("Painter_Clear", Tool::Brush);
    // A tool button of a panel that slid in over the picture's edge.
    const Vector2 onButton = Over(100, 100);
    // Touches are in screen pixels but colliders live in world units, so the position goes through
    // the camera. The z it returns is dropped below, which puts the button on the plane z = 0.
    const engine::Vector3 world = engine::Camera::main()->ScreenToWorldPoint({onButton.x, onButton.y, 0});
    engine::GameObject* button = engine::GameObject::Create("Button_SizeBig");
    button->transform().SetPosition({world.x, world.y, 0});
    button->AddComponent<engine::BoxCollider2D>()->size = {0.5f, 0.5f};
    button->AddComponent<ButtonAnimation>();
    // Gives the new object a frame in the scene before the first touch looks for it.
    StepFrames(1);

    engine::Drag(tw(), onButton, Over(300, 100), 10);
    // The drag leaves the button and crosses open canvas up to x 300, yet nothing may appear there
    // either: a press on a control rules out the whole stroke, not just the part under the
    // control.
    EXPECT_EQ(Painted(p), 0) << "a stroke begun on the button";
    EXPECT_EQ(p.history.Count(), 0);
    p.tool = Tool::Bucket;
    // The bucket acts at the release, so a tap is used to put the release itself on the button.
    engine::Tap(tw(), onButton);
    EXPECT_EQ(Painted(p), 0) << "a bucket released on the button";

    p.tool = Tool::Brush;
    // The counter-check: the same brush 200 rows higher does paint, so the zeros above come from
    // the button and not from a dead dispatcher.
    engine::Drag(tw(), Over(100, 300), Over(300, 300), 10);
    EXPECT_EQ(At(p, 200, 300), Color32(kRed)) << "away from the button the pencil paints";
}

TEST_F(PainterToolsTest, TheBucketOnAPageStopsAtTheOutline) {
    // Has to be stored before the scene is loaded, since the page is chosen while the scene sets
    // itself up.
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = Open("Painter", Tool::Bucket);
    // A pixel of the mask inside an area (not outline): the first transparent one near the middle.
    int x = p.xSize / 2, y = p.ySize / 2;
    while (p.contourImage.colors[static_cast<std::size_t>(y) * p.xSize + x].a == 255 && x < p.xSize - 1) ++x;
    // A copy taken before the tap, so the outline check below compares with the mask as it was
    // before the fill.
    const std::vector<Color32> mask = p.contourImage.colors;
    engine::Tap(tw(), Over(static_cast<float>(x), static_cast<float>(y)));
    EXPECT_EQ(At(p, x, y), Color32(kRed));
    const int painted = Painted(p);
    // The lower bound rules out a fill that stopped at once, the upper bound one that leaked
    // through the outline over the whole canvas.
    EXPECT_GT(painted, 100);
    EXPECT_LT(painted, p.xSize * p.ySize) << "the fill stayed inside its outline";
    int outlinePainted = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // Mask and canvas share one size and row order, so one index addresses the same pixel in
        // both. Opaque black marks the outline, and those canvas pixels must still be white.
        if (mask[i] == Color32(0, 0, 0, 255) && p.currentTex->pixels()[i] != kWhite) ++outlinePainted;
    }
    EXPECT_EQ(outlinePainted, 0);
}

// The first tap just stores a starting point: it counts to 1 and leaves canvas and history alone.
// The second one draws, takes the single snapshot and sets the count back to 0, ready for the next
// line.
TEST_F(PainterToolsTest, TwoTapsWithTheLineToolDrawOneLineBetweenTheReleasePoints) {
    Painter& p = Open("Painter_Clear", Tool::Line);
    engine::Tap(tw(), Over(100, 300));
    EXPECT_EQ(p.lineTapCount, 1);
    EXPECT_EQ(Painted(p), 0);
    engine::Tap(tw(), Over(500, 300));
    EXPECT_EQ(p.lineTapCount, 0);
    EXPECT_EQ(p.history.Count(), 1);
    for (int x : {100, 200, 300, 400, 500}) EXPECT_EQ(At(p, x, 300), Color32(kRed)) << x;
    EXPECT_EQ(At(p, 300, 320), kWhite);
    EXPECT_TRUE(ExpectLog(engine::LogType::Log, "lineTapCount: 2"));
}

TEST_F(PainterToolsTest, TheLineToolShowsItsMarkersAndPreviewBarAndPutsThemAwayWithTheLine) {
    Painter& p = Open("Painter_Clear", Tool::Line);
    // These references are followed further down, so a scene without one of them must end the test
    // here instead of crashing it.
    ASSERT_TRUE(p.stars[0]);
    ASSERT_TRUE(p.stars[1]);
    ASSERT_TRUE(p.lineTransform);
    ASSERT_TRUE(p.finger);
    auto in = [](const engine::Ref<engine::GameObject>& star, const char* state) {
        return star->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(state);
    };
    // Reads the rendered screen, not the canvas, because the markers are objects lying over the
    // picture. The three limits separate gold from its surroundings: white fails on blue (255 is
    // not below 120) and the red paint fails on green (0 is not above 150).
    auto gold = [&](Vector2 at) {
        const Color32 c = engine::ReadPixel(tw(), static_cast<int>(at.x), static_cast<int>(at.y));
        return c.r > 200 && c.g > 150 && c.b < 120;
    };
    // Without this reading the later check could pass on something gold that had been there from
    // the start.
    EXPECT_FALSE(gold(Over(200, 200)));
    Input::InjectTouch(1, TouchEvent::Down, Over(200, 200));
    StepFrames(1);
    EXPECT_TRUE(in(p.stars[0], "StarFadeIn"));
    Input::InjectTouch(1, TouchEvent::Up, Over(200, 200));
    // Two frames let the animator handle the release and move on to its next state.
    StepFrames(2);
    EXPECT_TRUE(in(p.stars[0], "Idle")) << "settles where the line starts";
    // The state name changes before the picture does, so the fade needs this time before the
    // screen is read.
    StepSeconds(0.3);
    EXPECT_TRUE(gold(Over(200, 200))) << "the first marker is seen where the finger was";

    Input::InjectTouch(1, TouchEvent::Down, Over(500, 200));
    StepFrames(1);
    EXPECT_TRUE(in(p.stars[1], "StarFadeIn"));
    // Five moves, from x 520 to 600, drag the second marker away from where it was pressed; the
    // line must end at the release point, not at the press.
    for (int x = 520; x <= 600; x += 20) {
        Input::InjectTouch(1, TouchEvent::Move, Over(static_cast<float>(x), 300));
        StepFrames(1);
    }
    StepSeconds(0.3);
    // The move is repeated at the same point so that the frame measured below has touch input
    // after the wait.
    Input::InjectTouch(1, TouchEvent::Move, Over(600, 300));
    StepFrames(1);
    // The bar runs from the second marker back to the first, as wide as the brush.
    const engine::Vector3 a = p.stars[0]->transform().localPosition();
    const engine::Vector3 b = p.stars[1]->transform().localPosition();
    // Both ends are local positions, so their distance is in the same kind of units as the bar's
    // size; half a unit is left for rounding.
    EXPECT_NEAR(p.lineTransform->sizeDelta().x, Vector2::Distance({a.x, a.y}, {b.x, b.y}), 0.5f);
    EXPECT_EQ(p.lineTransform->sizeDelta().y, p.brush.width);
    EXPECT_TRUE(gold(Over(600, 300)));
    // (400, 250) is halfway between the markers at (200, 200) and (600, 300), so it lies on the
    // bar and clear of both stars.
    const Color32 bar = engine::ReadPixel(tw(), static_cast<int>(Over(400, 250).x), static_cast<int>(Over(400, 250).y));
    EXPECT_GT(bar.r, 200);
    EXPECT_LT(bar.g, 120) << "the preview bar in the paint colour lies along the line to come";
    // The preview is a separate object over the picture; the canvas stays blank until the finger
    // lifts.
    EXPECT_EQ(Painted(p), 0);

    Input::InjectTouch(1, TouchEvent::Up, Over(600, 300));
    StepFrames(2);
    EXPECT_TRUE(in(p.stars[0], "Hide"));
    EXPECT_TRUE(in(p.stars[1], "Hide"));
    EXPECT_EQ(At(p, 400, 250), Color32(kRed)) << "the line is drawn";
    // The markers are in their hiding state already, but they stay visible until that animation
    // has run, hence the wait before the pixels are read.
    StepSeconds(0.5);
    EXPECT_FALSE(gold(Over(200, 200)));
    EXPECT_FALSE(gold(Over(600, 300)));
}

// A tap is counted by its release. When that falls outside the picture the count goes back by one
// step, not to zero, so a first point that is already set survives a failed second tap.
TEST_F(PainterToolsTest, ALineTapReleasedOutsideThePictureIsTakenBackAndTheToolKeepsWorking) {
    Painter& p = Open("Painter_Clear", Tool::Line);
    // (1200, 700) is beyond the picture's right edge at 1120 and its top edge at 648. Four
    // failures in a row would show a count that drifts, upwards or below zero.
    for (int i = 0; i < 4; ++i) engine::Drag(tw(), Over(100, 300), {1200, 700}, 3);
    EXPECT_EQ(p.lineTapCount, 0);
    engine::Tap(tw(), Over(100, 200));
    engine::Drag(tw(), Over(400, 200), {1200, 700}, 3);  // the second tap goes outside
    EXPECT_EQ(p.lineTapCount, 1);
    engine::Tap(tw(), Over(400, 200));
    EXPECT_EQ(p.lineTapCount, 0);
    // The point lies midway between (100, 200) and (400, 200), so the line started at the tap made
    // before the failed one.
    EXPECT_EQ(At(p, 250, 200), Color32(kRed));
}

// The spray scatters pixels, so the test bounds their share instead of naming them. The band is 31
// rows by 561 columns, 17391 pixels: the count must lie between 347 and 8695. A solid stroke 20
// rows high would cover about 65 percent of the band and fail.
TEST_F(PainterToolsTest, SprayWritesAboutOnePixelInTenAlongItsPath) {
    Painter& p = Open("Painter_Clear", Tool::Spray);
    p.brush.width = 20.0f;
    engine::Drag(tw(), Over(100, 200), Over(700, 200), 30);
    EXPECT_EQ(p.history.Count(), 1);
    int inBand = 0, painted = 0;
    for (int y = 185; y <= 215; ++y) {
        // The band stops 20 pixels short of both ends of the path, where the scatter thins out.
        for (int x = 120; x <= 680; ++x) {
            ++inBand;
            painted += At(p, x, y) != kWhite ? 1 : 0;
        }
    }
    EXPECT_GT(painted, inBand / 50);
    EXPECT_LT(painted, inBand / 2);
}

// The spray's sound is checked after a first move, the brush's right after the press. Each loop
// must end with its own release, or it would go on playing under the next tool.
TEST_F(PainterToolsTest, LoopingToolSoundsPlayWhileTheFingerIsDownAndStopAtTheRelease) {
    using Nuvik::Audio::AudioControllerBase;
    Painter& p = Open("Painter_Clear", Tool::Spray);
    Input::InjectTouch(1, TouchEvent::Down, Over(100, 100));
    StepFrames(1);
    Input::InjectTouch(1, TouchEvent::Move, Over(150, 100));
    StepFrames(1);
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("spray", false));
    Input::InjectTouch(1, TouchEvent::Up, Over(150, 100));
    StepFrames(1);
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("spray", false));

    // The tool is changed between two strokes, with no finger down, so the new press starts the
    // brush from a clean state.
    p.tool = Tool::Brush;
    Input::InjectTouch(1, TouchEvent::Down, Over(100, 200));
    StepFrames(1);
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("shovel_loop3", false));
    Input::InjectTouch(1, TouchEvent::Up, Over(100, 200));
    StepFrames(1);
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("shovel_loop3", false));
}

// Erasing is painting in white: the pixels must equal opaque white again, not become transparent.
// It is a stroke like the others, so it adds a second snapshot.
TEST_F(PainterToolsTest, TheEraserPaintsWhiteOverEarlierStrokes) {
    Painter& p = Open("Painter_Clear", Tool::Brush);
    engine::Drag(tw(), Over(100, 100), Over(400, 100), 10);
    p.tool = Tool::Eraser;
    p.brush.width = 12.0f;
    p.brush.hardness = 10.0f;
    // The path is wider than the red stroke and overshoots it by 10 pixels at each end, so the
    // stroke's rim cannot be what decides the result.
    engine::Drag(tw(), Over(90, 100), Over(410, 100), 20);
    EXPECT_EQ(p.history.Count(), 2);
    for (int x : {150, 250, 350}) EXPECT_EQ(At(p, x, 100), kWhite) << x;
}

TEST_F(PainterToolsTest, TheMultiPencilRevealsThePagesReferenceColours) {
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = Open("Painter", Tool::Multipencil);
    p.brush.width = 10.0f;
    p.brush.hardness = 10.0f;
    engine::Drag(tw(), Over(200, 250), Over(600, 250), 20);
    EXPECT_EQ(p.history.Count(), 1);
    int matching = 0, checked = 0;
    for (int x = 220; x <= 580; x += 20) {
        // Canvas and reference share one grid, stored row by row, so row 250 starts at 250 times
        // the canvas width.
        const Color32 ref = p.contourTexture->pixels()[static_cast<std::size_t>(250) * p.xSize + x];
        // A reference pixel that is not fully opaque has no plain colour to compare with and is
        // left out.
        if (ref.a != 255) continue;
        ++checked;
        matching += At(p, x, 250) == ref ? 1 : 0;
    }
    // Of the 19 sampled points more than five must have been compared; otherwise the equality
    // below could hold with nothing checked.
    EXPECT_GT(checked, 5);
    EXPECT_EQ(matching, checked);
}

// This tool works on the page's own colour record, not on the painted canvas, so its result is
// looked for there and the undo history stays empty.
TEST_F(PainterToolsTest, TheFillToolFillsThePagesColoursAndTakesNoSnapshot) {
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = Open("Painter", Tool::Fill);
    p.borderColor = Color32(0, 0, 0, 204);
    auto* page = engine::Object::FindObjectOfType<ImagePropertiesComponent>();
    ASSERT_NE(page, nullptr);
    // A reference to the live record, which the fill changes; the state before the tap therefore
    // needs the separate copy on the next line.
    const ImageProperties& colours = page->properties;
    const std::vector<Color32> before = colours.colors;
    // A point of an area (not of the outline) near the middle of the page.
    int x = colours.width / 2;
    const int y = colours.height / 2;
    while (x < colours.width - 1 && colours.colors[static_cast<std::size_t>(y) * colours.width + x].r < 40) ++x;
    // Turns a record pixel into a screen point: 160 and 72 are the margins around the picture, and
    // the added half aims at the pixel's centre. With a record 960 wide, x = 480 would give 160 +
    // 480.5 = 640.5.
    engine::Tap(tw(), {160.0f + (static_cast<float>(x) + 0.5f) * 960.0f / static_cast<float>(colours.width),
                       72.0f + (static_cast<float>(y) + 0.5f) * 576.0f / static_cast<float>(colours.height)});
    EXPECT_NE(page->properties.colors, before);
    EXPECT_EQ(p.history.Count(), 0);
    const auto* image = page->GetComponent<engine::Image>();
    ASSERT_TRUE(image->sprite());
    // The displayed sprite must carry the changed colours too; a record changed alone would leave
    // the old picture on screen.
    EXPECT_EQ(image->sprite()->texture()->GetPixels32(), page->properties.colors);
}

TEST_F(PainterToolsTest, TheVectorToolAddsAKnotAndDrawsTheChainOnTheBackground) {
    Painter& p = Open("Painter_Clear", Tool::Vector);
    p.lineTool.width = 3.0f;
    // Drops whatever knots the scene starts with, so the two counted below come from the two taps.
    p.BezierPoints.clear();
    engine::Tap(tw(), Over(100, 100));
    engine::Tap(tw(), Over(500, 300));
    ASSERT_EQ(p.BezierPoints.size(), 2u);
    int drawn = 0;
    // The chain goes to the background texture, not to the layer the brush paints on. The knots
    // are about 447 pixels apart, so even a thin chain passes the limit of 100.
    for (Color32 c : p.baseTex->pixels()) drawn += c != kWhite ? 1 : 0;
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(p.history.Count(), 0);
}

TEST_F(PainterToolsTest, ASecondFingerStartingAPinchLeavesNoDotAndNoSnapshot) {
    Painter& p = Open("Painter_Clear", Tool::Brush);
    const int steps = p.steps;
    Input::InjectTouch(1, TouchEvent::Down, Over(300, 300));
    StepFrames(1);
    // Proves that there is a dab to take back; without it the zero at the end would say nothing
    // about the pinch.
    EXPECT_GT(Painted(p), 0) << "the first finger dabbed";
    Input::InjectTouch(2, TouchEvent::Down, Over(400, 300));
    StepFrames(1);
    Input::InjectTouch(1, TouchEvent::Move, Over(320, 300));
    Input::InjectTouch(2, TouchEvent::Move, Over(420, 300));
    StepFrames(1);
    // The first finger lifts while the second is still moving. The finger left over must not be
    // taken for a new stroke.
    Input::InjectTouch(1, TouchEvent::Up, Over(320, 300));
    StepFrames(1);
    Input::InjectTouch(2, TouchEvent::Move, Over(450, 300));
    StepFrames(1);
    Input::InjectTouch(2, TouchEvent::Up, Over(450, 300));
    StepFrames(1);
    EXPECT_EQ(Painted(p), 0);
    EXPECT_EQ(p.history.Count(), 0);
    // The step counter is compared as well as the history, since the two are kept separately and
    // both must ignore the abandoned stroke.
    EXPECT_EQ(p.steps, steps);

    engine::Drag(tw(), Over(100, 100), Over(200, 100), 4);  // painting goes on afterwards
    EXPECT_GT(Painted(p), 0);
}

TEST_F(PainterToolsTest, NothingIsPaintedWhilePaintingIsOffOrZoomModeIsOn) {
    Painter& p = Open("Painter_Clear", Tool::Brush);
    p.paint = false;
    engine::Drag(tw(), Over(100, 100), Over(300, 100), 5);
    // Painting is switched on again before the second drag, so zoom mode alone can be what blocks
    // that one.
    p.paint = true;
    ASSERT_NE(PinchZoom::instance, nullptr);
    PinchZoom::instance->inputEnabled = true;
    engine::Drag(tw(), Over(100, 200), Over(300, 200), 5);
    PinchZoom::instance->inputEnabled = false;
    EXPECT_EQ(Painted(p), 0);
    EXPECT_EQ(p.history.Count(), 0);
}

// ---- Resampling and merging ----

std::shared_ptr<engine::Texture2D> Numbered(int w, int h) {
    // Builds a picture whose colours tell their own position: red is 40 times the column, green 40
    // times the row, so (2, 1) is (80, 40, 0). From column or row 7 on, 280 no longer fits in 8
    // bits and would wrap.
    auto t = std::make_shared<engine::Texture2D>(w, h);
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px[static_cast<std::size_t>(y) * w + x] =
                Color32(static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40), 0, 255);
        }
    }
    t->SetPixels32(px);
    return t;
}

TEST(PainterResize, AverageTakesTheWindowAroundEachCentreAndNeverReadsPastTheEdge) {
    auto src = Numbered(4, 4);
    // Halving 4 x 4 gives 2 x 2. Output column 1 averages source columns 1 and 2, so red is (40 +
    // 80) / 2 = 60; output column 0 would reach left of the picture and keeps column 0 alone.
    auto out = Painter::ResizeTexture(*src, Painter::ImageFilterMode::Average, 0.5f, 0.5f);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->width(), 2);
    ASSERT_EQ(out->height(), 2);
    EXPECT_EQ(out->GetPixels32()[0], Color32(0, 0, 0, 255));    // source (0, 0) alone
    EXPECT_EQ(out->GetPixels32()[1], Color32(60, 0, 0, 255));   // mean of (1, 0) and (2, 0)
    EXPECT_EQ(out->GetPixels32()[3], Color32(60, 60, 0, 255));  // columns 1-2, rows 1-2
    // The last output column falls at 6 / 1.75 = 3.43, whose right-hand neighbour would be column
    // 4. There is none, so column 3 with red 120 must be used.
    for (auto mode : {Painter::ImageFilterMode::Nearest, Painter::ImageFilterMode::Biliner}) {
        auto up = Painter::ResizeTexture(*src, mode, 1.75f, 1.75f);  // 7 x 7: centres up to 3.43
        ASSERT_TRUE(up);
        EXPECT_EQ(up->width(), 7);
        EXPECT_EQ(up->GetPixels32().back().r, 120) << "the last column is the source's last";
    }
    const struct {
        float factor;
        int size;
    } sizes[] = {{0.625f, 2}, {0.875f, 4}};  // 2.5 gives 2, 3.5 gives 4
    for (const auto& s : sizes) {
        // Rounding halves up would make 2.5 into 3, and cutting off would make 3.5 into 3, so the
        // pair of sizes admits just rounding to the even neighbour.
        EXPECT_EQ(Painter::ResizeTexture(*src, Painter::ImageFilterMode::Nearest, s.factor, 1.0f)->width(), s.size);
    }
    ImageProperties record(src->GetPixels32(), 4, 4);
    const ImageProperties small = Painter::ResizeTexture(record, Painter::ImageFilterMode::Average, 0.5f, 0.5f);
    EXPECT_EQ(small.colors, out->GetPixels32()) << "the 8-bit record resamples alike";
    // Has to exist before the failing call, or the error would be logged with nobody listening.
    engine::LogCapture logs;
    // 4 x 0.1 is 0.4, which rounds to no column at all: the result is null with an error, not an
    // empty texture.
    EXPECT_EQ(Painter::ResizeTexture(*src, Painter::ImageFilterMode::Nearest, 0.1f, 1.0f), nullptr);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "give no pixel"));
}

TEST_F(PainterToolsTest, MergingAddsOrLaysAPictureOverTheTargetAtItsPlaceCutAtTheEdge) {
    Painter& p = Open("Painter_Clear", Tool::None);
    // A 2 x 2 sprite of half-transparent red, placed as a stamp 2 x 2 canvas pixels large.
    auto stampTex = std::make_shared<engine::Texture2D>(2, 2);
    stampTex->SetPixels32(std::vector<Color32>(4, Color32(255, 0, 0, 128)));
    engine::GameObject* go = engine::GameObject::CreateUI("Stamp");
    go->transform().SetParent(&p.image->transform(), false);
    auto* stamp = go->AddComponent<engine::Image>();
    stamp->SetSprite(engine::Sprite::Create(stampTex, {0, 0, 2, 2}, {0.5f, 0.5f}));
    engine::RectTransform* rt = go->rectTransform();
    // Anchors and pivot in the lower left corner make the anchored position the distance from the
    // picture's corner to the stamp's corner.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    // The rectangle is measured in screen units, so two canvas pixels become 2 x 960 / 853 wide
    // and 2 x 1.125 high.
    rt->SetSizeDelta({2.0f * 960.0f / 853.0f, 2.0f * 1.125f});

    struct Case {
        const char* name;
        Painter::MergeMode mode;
        Color32 under;
        Color32 expected;
    };
    // Add blends all four channels by the stamp's alpha: over white, green is 255 x 0.498 = 127
    // and alpha 0.498 + 0.502 x 0.502 = 0.75, or 191. Multiply composes alpha: over half blue it
    // is 0.502 + 0.502 x 0.498 = 0.752, or 192, and red is 0.502 / 0.752 of 255 = 170. Over
    // nothing both give the stamp's own colour.
    const Case cases[] = {
        {"add over white", Painter::MergeMode::Add, {255, 255, 255, 255}, {255, 127, 127, 191}},
        {"add over nothing", Painter::MergeMode::Add, {0, 0, 0, 0}, {255, 0, 0, 128}},
        {"multiply over white", Painter::MergeMode::Multiply, {255, 255, 255, 255}, {255, 127, 127, 255}},
        {"multiply over half blue", Painter::MergeMode::Multiply, {0, 0, 255, 128}, {170, 0, 85, 192}},
        {"multiply over nothing", Painter::MergeMode::Multiply, {0, 0, 0, 0}, {255, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        auto target = std::make_shared<engine::Texture2D>(p.xSize, p.ySize);
        // A new target for each case, since merging writes into the texture it is given.
        target->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(p.xSize) * p.ySize, c.under));
        // The half pixel keeps the position away from a whole number, where float error in 960 /
        // 853 could tip it into the next column.
        rt->SetAnchoredPosition({10.5f * 960.0f / 853.0f, 20.5f * 1.125f});
        p.AddTexture(*stamp, target, c.mode, 1.0f, false, false, engine::Color::white());
        const Color32 got = target->pixels()[static_cast<std::size_t>(20) * p.xSize + 10];
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.name;
        EXPECT_NEAR(got.g, c.expected.g, 1) << c.name;
        EXPECT_NEAR(got.b, c.expected.b, 1) << c.name;
        EXPECT_NEAR(got.a, c.expected.a, 1) << c.name;
        // The stamp covers columns 10 and 11, so 12 is the first one that must be untouched.
        EXPECT_EQ(target->pixels()[static_cast<std::size_t>(20) * p.xSize + 12], c.under) << c.name;
    }
    // Partly left of the canvas: only the part inside is merged; a contour is opaque black.
    auto target = std::make_shared<engine::Texture2D>(p.xSize, p.ySize);
    target->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(p.xSize) * p.ySize, kWhite));
    stampTex->SetPixels32(std::vector<Color32>(4, Color32(255, 0, 0, 200)));
    // Starting at -1.5, the stamp has one column left of the canvas and one in column 0. Without
    // the cut, the outer column would write outside the row.
    rt->SetAnchoredPosition({-1.5f * 960.0f / 853.0f, 0});
    p.AddTexture(*stamp, target, Painter::MergeMode::Add, 1.0f, true, false, engine::Color::white());
    EXPECT_EQ(target->pixels()[0], Color32(0, 0, 0, 255));
    EXPECT_EQ(target->pixels()[1], kWhite);
    // A tint multiplies every channel.
    rt->SetAnchoredPosition({100.5f * 960.0f / 853.0f, 0});
    // The tint turns the stamp's red into 0 and its alpha 200 into 100. Over white that leaves 255
    // x (1 - 100 / 255) = 155.
    p.AddTexture(*stamp, target, Painter::MergeMode::Add, 1.0f, false, true, Color(0, 1, 1, 0.5f));
    EXPECT_EQ(target->pixels()[100].r, 155) << "white pulled a little towards black";
}

TEST_F(PainterToolsTest, ThePageBuilderLaysTheReferenceColoursOntoTheCanvasGrid) {
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = Open("Painter", Tool::None);
    // The builder starts from transparent white of canvas size, and a mask comes back as a new
    // record.
    ImageProperties blank(std::vector<Color32>(static_cast<std::size_t>(p.xSize) * p.ySize, Color32(255, 255, 255, 0)),
                          p.xSize, p.ySize);
    ASSERT_EQ(p.sourceImages.size(), 1u);
    const ImageProperties built = p.AddTexture(*p.sourceImages[0], blank, true);
    // Builds the mask a second time by a direct call; any difference in scaling or placement from
    // the scene's own set-up shows as an unequal array.
    EXPECT_EQ(built.colors, p.contourImage.colors) << "the same mask the set-up builds";
    EXPECT_EQ(blank.colors[0], Color32(255, 255, 255, 0)) << "the given array is not changed";
}

TEST_F(PainterToolsTest, BakingWithoutStickersTakesNoUndoStep) {
    Painter& p = Open("Painter_Clear", Tool::None);
    const int steps = p.steps;
    // Having nothing to bake counts as success, but must not cost the user an undo step that
    // changes nothing.
    EXPECT_TRUE(p.BakeStickers(false));
    EXPECT_EQ(p.history.Count(), 0);
    EXPECT_EQ(p.steps, steps);
}

}  // namespace
}  // namespace zp_tests
