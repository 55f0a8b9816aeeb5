/*
 * Renders small UI scenes into a 200 by 150 picture and reads the pixels back to check colours,
 * clipping, draw order, fill shapes, text runs, shadows and camera canvases. A test builds
 * graphics under a canvas, steps a frame to have them drawn, then samples single pixels, counts
 * pixels in an area or compares the whole screenshot with a hand-painted or stored picture. The
 * samples tell what went wrong, and the whole-picture comparison catches stray pixels elsewhere.
 * Rectangles are x, y, width and height, with y counted from the bottom.
 */
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/testing/screenshot_assert.h"

#include "tests/support/reference_picture.h"
#include "ui_fixture.h"
#include "ui_render_support.h"

namespace zp_tests {

using namespace engine;
namespace {

const Color32 kBlack{0, 0, 0, 255};
const Color32 kRed{255, 0, 0, 255};
const Color32 kGreen{0, 255, 0, 255};

class DrawingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The pixel positions, painted pictures and camera scale below are worked out for this
        // size, so changing it means redoing them.
        EnableUiRendering(tw(), 200, 150);
    }

    // A filled image of the method, the origin (one of the method's Origin enums) and the amount.
    template <typename Origin>
    static Image* MakeFilled(const std::string& name, Canvas& canvas, Rect r, Color color, Image::FillMethod method,
                             Origin origin, float amount) {
        Image* img = MakeImage(name, canvas, r, color);
        img->SetType(Image::Type::Filled);
        img->SetFillMethod(method);
        // The number has a meaning only together with the fill method, and the compiler does not
        // check the pair: a caller must pass an Origin360 with Radial360, an Origin90 with
        // Radial90 and so on.
        img->SetFillOrigin(static_cast<int>(origin));
        img->SetFillAmount(amount);
        return img;
    }
};

TEST_F(DrawingTest, AnImageIsDrawnInItsColourAtItsScreenRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Red", *canvas, {20, 30, 40, 20}, Color::red());
    StepFrames(1);
    EXPECT_EQ(PixelAt(tw(), 25, 35), kRed);
    // The image covers x 20 to 59 and y 30 to 49, so this is its last pixel, and the two black
    // samples below lie just outside it.
    EXPECT_EQ(PixelAt(tw(), 59, 49), kRed);
    EXPECT_EQ(PixelAt(tw(), 60, 35), kBlack);
    EXPECT_EQ(PixelAt(tw(), 25, 50), kBlack);
    // Exactly 800 pixels may differ from black, which rules out soft edges spilling over the
    // border.
    EXPECT_EQ(CountPixelsNot(tw(), {0, 0, 200, 150}, kBlack), 40 * 20);
    Bitmap expected = SolidImage(200, 150, kBlack);
    FillRect(expected, {20, 30, 40, 20}, kRed);
    EXPECT_TRUE(SameImage(Screenshot(tw()), expected));
}

TEST_F(DrawingTest, CanvasGroupAlphaBlendsTheImageOverWhatIsBelow) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Red", *canvas, {0, 0, 50, 50}, Color::red());
    img->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    StepFrames(1);
    const Color32 p = PixelAt(tw(), 10, 10);
    // Half of 255 over black is 127.5; the tolerance leaves room for rounding.
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_EQ(p.g, 0);
}

TEST_F(DrawingTest, OverlayCanvasesDrawInSortingOrder) {
    // The canvas with the higher order is made first, so drawing in creation order would put red
    // on top where the images overlap, at x 25 to 50.
    Canvas* top = MakeCanvas("Top", 10);
    Canvas* bottom = MakeCanvas("Bottom", -500);
    MakeImage("Green", *top, {0, 0, 50, 50}, Color::green());
    MakeImage("Red", *bottom, {25, 0, 50, 50}, Color::red());
    StepFrames(1);
    EXPECT_EQ(PixelAt(tw(), 30, 10), kGreen);
    EXPECT_EQ(PixelAt(tw(), 60, 10), kRed);
}

TEST_F(DrawingTest, MaskClipsItsChildrenAndCanHideItsOwnGraphic) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* view = MakeImage("View", *canvas, {10, 10, 40, 40}, Color::green());
    auto* mask = view->gameObject().AddComponent<Mask>();
    MakeImage("Content", *view, {20, 20, 100, 100}, Color::red());
    StepFrames(1);
    EXPECT_EQ(PixelAt(tw(), 35, 35), kRed);
    EXPECT_EQ(PixelAt(tw(), 15, 15), kGreen);
    // This point lies inside the content's own rectangle, so it is black only because the mask
    // cuts it off.
    EXPECT_EQ(PixelAt(tw(), 55, 35), kBlack);
    // The content (30..130 on both axes) is cut to the view (10..50).
    Bitmap clipped = SolidImage(200, 150, kBlack);
    // Painted in draw order, the parent before its child, since a later fill covers an earlier
    // one.
    FillRect(clipped, {10, 10, 40, 40}, kGreen);
    FillRect(clipped, {30, 30, 20, 20}, kRed);
    EXPECT_TRUE(SameImage(Screenshot(tw()), clipped, 0, "shown"));
    // Hiding the mask's graphic must not switch off the clipping: the green goes, but the child is
    // still cut to the same area.
    mask->SetShowMaskGraphic(false);
    StepFrames(1);
    EXPECT_EQ(PixelAt(tw(), 15, 15), kBlack);
    EXPECT_EQ(PixelAt(tw(), 35, 35), kRed);
    // Blackening the view's area wipes the red as well, so the red is painted again.
    FillRect(clipped, {10, 10, 40, 40}, kBlack);
    FillRect(clipped, {30, 30, 20, 20}, kRed);
    EXPECT_TRUE(SameImage(Screenshot(tw()), clipped, 0, "hidden"));
}

TEST_F(DrawingTest, FilledImagesShowTheirFillAmount) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeFilled("Bar", *canvas, {0, 100, 100, 20}, Color::red(), Image::FillMethod::Horizontal,
               Image::OriginHorizontal::Left, 0.5f);
    Image* ring = MakeFilled("Ring", *canvas, {100, 0, 80, 80}, Color::green(), Image::FillMethod::Radial360,
                             Image::Origin360::Top, 0.25f);
    StepFrames(1);
    EXPECT_EQ(PixelAt(tw(), 10, 110), kRed);
    EXPECT_EQ(PixelAt(tw(), 49, 110), kRed);
    // The filled half ends at x 50. Samples at 49 and 51 leave out the pixel right at the edge.
    EXPECT_EQ(PixelAt(tw(), 51, 110), kBlack);
    // A quarter clockwise from the top: the upper-right quarter of the ring's square.
    EXPECT_EQ(PixelAt(tw(), 160, 60), kGreen);
    // The ring's centre is (140, 40). This sample is in the upper-left quarter, which would be
    // green if the fill ran anticlockwise; the next one is in the lower-right quarter.
    EXPECT_EQ(PixelAt(tw(), 120, 60), kBlack);
    EXPECT_EQ(PixelAt(tw(), 160, 20), kBlack);
    // Sectors whose edges cross the pixel rows, for the whole picture.
    MakeFilled("Corner", *canvas, {10, 10, 60, 60}, Color::blue(), Image::FillMethod::Radial90,
               Image::Origin90::BottomLeft, 0.3f)
        ->SetFillClockwise(false);
    MakeFilled("Half", *canvas, {110, 90, 80, 50}, Color::red(), Image::FillMethod::Radial180, Image::Origin180::Bottom,
               0.7f);
    // The three sectors now span 0.3 * 90 = 27, 0.7 * 180 = 126 and 0.8 * 360 = 288 degrees, so
    // shapes below and above a half turn are covered, with slanted edges that FillRect could not
    // paint for comparison.
    ring->SetFillAmount(0.8f);
    StepFrames(1);
    EXPECT_TRUE(MatchesReference(Screenshot(tw()), ReferencePicture("filled_images.png")));
}

TEST_F(DrawingTest, TextIsDrawnInItsColourInsideItsRectangle) {
    std::shared_ptr<Font> font = Font::GetBuiltin("Arial.ttf");
    // An assertion that stops the test, because the rest cannot say anything useful without a
    // font.
    ASSERT_TRUE(font) << "the built-in font is part of the content folder";
    Canvas* canvas = MakeCanvas("Canvas");
    Text* text = MakeRect("Label", *canvas, {10, 40, 180, 60})->AddComponent<Text>();
    text->SetFont(font);
    text->SetText("HOLA");
    text->SetFontSize(40);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color::green());
    StepFrames(1);
    const int inside = CountPixelsNot(tw(), {10, 40, 180, 60}, kBlack);
    EXPECT_GT(inside, 200);
    // The strips below and above the label, y 0 to 39 and 100 to 149, must stay black, so no glyph
    // may stick out of the rectangle.
    EXPECT_EQ(CountPixelsNot(tw(), {0, 0, 200, 40}, kBlack), 0);
    EXPECT_EQ(CountPixelsNot(tw(), {0, 100, 200, 50}, kBlack), 0);
    // The glyphs' solid parts are the text's colour.
    bool sawGreen = false;
    // Glyph edges can be blended with the background, so one solid green pixel is enough. Both
    // loops test the flag, or finding it would end just the inner one.
    for (int x = 10; x < 190 && !sawGreen; ++x) {
        for (int y = 40; y < 100 && !sawGreen; ++y) sawGreen = PixelAt(tw(), x, y) == kGreen;
    }
    EXPECT_TRUE(sawGreen);
    EXPECT_TRUE(MatchesReference(Screenshot(tw()), ReferencePicture("text_hola.png")));
}

// Pixels of a screen area by colour: pure (solid) green, red, blue and white, and the brightest
// green seen.
struct ScreenHues {
    int green = 0, red = 0, blue = 0, white = 0;
    int maxGreen = 0;
};
// A pixel counts for a colour when the other two channels are zero, however dim it is, so the soft
// edge of a green glyph over black, such as (0, 40, 0), counts as green. A mix such as (60, 0, 80)
// counts for none, nor does black. White is stricter and needs all three channels at 255.
ScreenHues HuesOnScreen(TestWorld& tw, RectInt area) {
    ScreenHues h;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Color32 p = PixelAt(tw, x, y);
            if (p.r == 0 && p.b == 0 && p.g > 0) ++h.green;
            if (p.g == 0 && p.b == 0 && p.r > 0) ++h.red;
            if (p.r == 0 && p.g == 0 && p.b > 0) ++h.blue;
            if (p.r == 255 && p.g == 255 && p.b == 255) ++h.white;
            if (p.r == 0 && p.b == 0) h.maxGreen = std::max<int>(h.maxGreen, p.g);
        }
    }
    return h;
}

class RichTextDrawingTest : public DrawingTest {
protected:
    // Also sets `font`, which Columns reads, so a label must be made before Columns is called. The
    // size 28 is repeated there and must stay the same, or the measured strips would miss the
    // glyphs.
    Text* MakeLabel(const std::string& text, Color color) {
        font = Font::GetBuiltin("Arial.ttf");
        if (canvas == nullptr) canvas = MakeCanvas("Canvas");
        Text* t = MakeRect("Label", *canvas, {0, 60, 200, 40})->AddComponent<Text>();
        t->SetFont(font);
        t->SetFontSize(28);
        t->SetColor(color);
        t->SetText(text);
        return t;
    }
    // The label's screen columns from the end of `before` to the end of `through` (its visible text).
    RectInt Columns(const std::string& before, const std::string& through) const {
        // Measures two prefixes of the visible text, so `through` has to begin with `before`. With
        // widths of 60 and 118, say, the strip starts at x 60 and is 58 wide. The widths serve as
        // screen columns because the label's rectangle starts at x 0.
        const int x0 = font->MeasureWidth(before, 28);
        return {x0, 60, font->MeasureWidth(through, 28) - x0, 40};
    }
    std::shared_ptr<Font> font;
    // Null until the first MakeLabel call, or until a test makes its own canvas; later labels
    // share it.
    Canvas* canvas = nullptr;
};

TEST_F(RichTextDrawingTest, ColourRunsInsideATextDrawInTheirColoursAndTheRestInTheTextsOwn) {
    MakeLabel("<color=#00ff00ff>GGG</color><color=red>RRR</color>BBB", Color::blue());
    StepFrames(1);
    const ScreenHues green = HuesOnScreen(tw(), Columns("", "GGG"));
    const ScreenHues red = HuesOnScreen(tw(), Columns("GGG", "GGGRRR"));
    const ScreenHues blue = HuesOnScreen(tw(), Columns("GGGRRR", "GGGRRRBBB"));
    EXPECT_GT(green.green, 100);
    // This guards the layout as well as the colours: a run starting some pixels too early would
    // bring its colour into its neighbour's strip.
    EXPECT_EQ(green.red + green.blue, 0);
    EXPECT_GT(red.red, 100);
    EXPECT_EQ(red.green + red.blue, 0);
    EXPECT_GT(blue.blue, 100) << "the untagged part is in the text's colour";
    EXPECT_EQ(blue.green + blue.red, 0);
}

TEST_F(RichTextDrawingTest, GroupAlphaAppliesToEveryRunAndShadowsKeepTheirOwnColour) {
    Text* t = MakeLabel("<color=#00ff00>GGG</color>BBB", Color::blue());
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    StepFrames(1);
    const ScreenHues half = HuesOnScreen(tw(), Columns("", "GGG"));
    EXPECT_GT(half.green, 50);
    // The group's alpha has to reach the colour given by the tag, not just the text's own: 255 *
    // 0.5 is about 128. The brightest pixel is used because glyph edges are dimmer.
    EXPECT_NEAR(half.maxGreen, 128, 2);

    // Back to full alpha, because the white count below accepts nothing under 255.
    group->SetAlpha(1.0f);
    auto* shadow = t->gameObject().AddComponent<Shadow>();
    shadow->SetEffectColor(Color::white());
    shadow->SetEffectDistance({3, -3});
    StepFrames(1);
    // The shadow shows where the offset of 3 pixels right and down leaves it uncovered. Had it
    // taken over the runs' colours, no pixel here would be white.
    EXPECT_GT(HuesOnScreen(tw(), Columns("", "GGGBBB")).white, 30) << "a white shadow stays white under coloured runs";
    EXPECT_GT(HuesOnScreen(tw(), Columns("", "GGG")).green, 50);
}

TEST_F(RichTextDrawingTest, AShadowOfATextInRunsHasTheShapeOfItsGlyphs) {
    // The text itself in white, moved by the shadow's distance...
    Text* t = MakeLabel("<b>WW</b>ww ww", Color::white());
    t->gameObject().rectTransform()->SetAnchoredPosition(t->gameObject().rectTransform()->anchoredPosition() +
                                                         Vector2{3, -3});
    StepFrames(1);
    const Bitmap moved = Screenshot(tw());
    // ...is what an invisible text's white shadow draws, bold run included.
    t->gameObject().rectTransform()->SetAnchoredPosition(t->gameObject().rectTransform()->anchoredPosition() -
                                                         Vector2{3, -3});
    // The same glyphs as in the first picture, but the last two now form a run with alpha 0. The
    // shadow must still draw them in full, whatever colour or alpha the tag gives.
    t->SetText("<b>WW</b>ww <color=#ff000000>ww</color>");
    t->SetColor({1, 1, 1, 0});
    auto* shadow = t->gameObject().AddComponent<Shadow>();
    shadow->SetEffectColor(Color::white());
    shadow->SetEffectDistance({3, -3});
    // Otherwise the shadow would be multiplied by the text's alpha of 0 and vanish.
    shadow->SetUseGraphicAlpha(false);
    StepFrames(1);
    EXPECT_TRUE(SameImage(Screenshot(tw()), moved));
}

TEST_F(RichTextDrawingTest, AWholeTextTagDrawsAsBefore) {
    // Each marked-up text against the plain text drawn the way the tag asks.
    struct Case {
        const char* markup;
        Color color;
        FontStyle style;
    };
    const Case cases[] = {
        {"<color=#ff0000>HOLA adios</color>", Color::red(), FontStyle::Normal},
        {"<b>HOLA adios</b>", Color::green(), FontStyle::Bold},
    };
    Text* t = MakeLabel("", Color::green());
    for (const Case& c : cases) {
        t->SetText("HOLA adios");
        t->SetColor(c.color);
        t->SetFontStyle(c.style);
        StepFrames(1);
        const Bitmap plain = Screenshot(tw());
        t->SetText(c.markup);
        // Back to green and normal style, so that the red of the first case and the bold of the
        // second can come from nothing but the tag.
        t->SetColor(Color::green());
        t->SetFontStyle(FontStyle::Normal);
        StepFrames(1);
        EXPECT_TRUE(SameImage(Screenshot(tw()), plain)) << c.markup;
    }
}

TEST_F(RichTextDrawingTest, ADiagnosticsRowShowsItsColouredNameAndBoldValues) {
    canvas = MakeCanvas("Canvas");
    font = Font::GetBuiltin("Arial.ttf");
    const std::pair<const char*, Rect> rows[] = {
        {"<color=#008000ff>1. AdMob_inter</color>:Loading(info)", {4, 110, 196, 30}},
        {"<color=#ff0000ff>2. Unity_inter</color>:Failed(no fill)", {4, 80, 196, 30}},
        {"ZundaPaint: <b>1.0</b>\nKelvo: <b>2.4.1</b>", {4, 10, 196, 60}},
    };
    for (const auto& [text, r] : rows) {
        Text* t = MakeRect("Row", *canvas, r)->AddComponent<Text>();
        t->SetFont(font);
        t->SetFontSize(12);
        t->SetColor(Color::white());
        t->SetText(text);
    }
    StepFrames(1);
    // The area covers the start of the row, where the coloured name stands. White text does not
    // count as green, so the pixels found must come from the tagged run.
    EXPECT_GT(HuesOnScreen(tw(), {4, 110, 90, 30}).green, 20);
    EXPECT_GT(HuesOnScreen(tw(), {4, 80, 90, 30}).red, 20);
    EXPECT_TRUE(MatchesReference(Screenshot(tw()), ReferencePicture("rich_text_rows.png")));
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

class CameraCanvasTest : public DrawingTest {
protected:
    Camera* MakeCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        // Moved back along z so that a canvas at z 0 lies in front of the camera. With x and y at
        // 0, the world origin falls on the middle of the screen, pixel (100, 75).
        go->transform().SetPosition({0, 0, -10});
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographicSize = 7.5f;  // 150 pixels high: 10 pixels per unit
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        return cam;
    }
};

TEST_F(CameraCanvasTest, AWorldCanvasIsDrawnAndHitThroughTheCamera) {
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas("WorldCanvas");
    canvas->SetRenderMode(RenderMode::WorldSpace);
    canvas->SetWorldCamera(cam);
    RectTransform* rt = canvas->gameObject().rectTransform();
    rt->SetSizeDelta({2, 2});
    // The size and position of this canvas are in world units, not pixels. It is 2 units wide and
    // centred on x 1, so its left edge lies on the middle of the screen.
    rt->SetPosition({1, 0, 0});
    Image* img = MakeImage("Panel", *canvas, {0, 0, 2, 2}, Color::red());
    MakeEventSystem();
    StepFrames(1);
    // World x 0..2, y -1..1 is screen x 100..120, y 65..85.
    EXPECT_EQ(PixelAt(tw(), 110, 75), kRed);
    EXPECT_EQ(PixelAt(tw(), 95, 75), kBlack);
    Bitmap expected = SolidImage(200, 150, kBlack);
    FillRect(expected, {100, 65, 20, 20}, kRed);
    EXPECT_TRUE(SameImage(Screenshot(tw()), expected));
    // Hit testing takes the same screen pixels as the samples above and has to turn them into
    // canvas positions through the same camera; an empty name means that nothing was hit.
    EXPECT_EQ(TopHit({110, 75}), "Panel");
    EXPECT_EQ(TopHit({95, 75}), "");
    (void)img;
}

TEST_F(CameraCanvasTest, ACameraCanvasIsDrawnUnderOverlaysInItsCamerasList) {
    Camera* cam = MakeCamera();
    // The orders are set against the expected result: going by sorting order alone, 30000 would
    // put the red image over the overlay at -30000.
    Canvas* camCanvas = MakeCanvas("CameraCanvas", 30000);
    camCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    camCanvas->SetWorldCamera(cam);
    MakeImage("Red", *camCanvas, {0, 0, 50, 50}, Color::red());
    Canvas* overlay = MakeCanvas("Overlay", -30000);
    MakeImage("Green", *overlay, {25, 0, 50, 50}, Color::green());
    MakeEventSystem();
    StepFrames(1);
    EXPECT_EQ(PixelAt(tw(), 10, 10), kRed);
    EXPECT_EQ(PixelAt(tw(), 30, 10), kGreen);  // overlays cover camera canvases whatever their orders
    Bitmap expected = SolidImage(200, 150, kBlack);
    FillRect(expected, {0, 0, 50, 50}, kRed);
    FillRect(expected, {25, 0, 50, 50}, kGreen);
    EXPECT_TRUE(SameImage(Screenshot(tw()), expected));
    // The pointer has to find what the eye sees: green where the two overlap, red beside it.
    EXPECT_EQ(TopHit({30, 10}), "Green");
    EXPECT_EQ(TopHit({10, 10}), "Red");
}

}  // namespace
}  // namespace zp_tests
