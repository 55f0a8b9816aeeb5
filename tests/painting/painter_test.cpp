/*
 * Checks the painting canvas through its own methods and fields instead of touches: its size, page
 * and border mask, undo history, layers, tool choice, sounds, colour picker and the stored page
 * records. The scene tests load a scene through the fixture, get the live Painter back and often
 * compare whole pixel arrays before and after a call. Strokes are imitated by writing into the
 * current layer, so a test has to call AddHistoryStep before each one, because a snapshot holds
 * the state to return to. Errors a test provokes are claimed with ExpectLog before
 * UnexpectedErrors is asked to be empty.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/scenes/template.h"
#include "engine/ui/ui.h"

#include "audio/AudioController.h"
#include "painting/PageRecords.h"
#include "tests/painting/painter_fixture.h"

namespace {

using engine::Color32;
using engine::LogType;
using zp_tests::PainterSceneTest;

// Opaque black marks the outline in the border mask, and a black fill written there acts as a
// barrier in the same way.
constexpr Color32 kBlack{0, 0, 0, 255};

// Counts exact matches, so an edge pixel that is merely close to black does not count as outline.
int CountOf(const std::vector<Color32>& pixels, Color32 c) {
    int n = 0;
    for (const Color32& p : pixels) n += p == c ? 1 : 0;
    return n;
}

/// Paints a block of the layer, as a tool would, and returns the colour used.
Color32 Scribble(Painter& p, int x, int y, int size, Color32 c) {
    // The block is not clipped: callers keep x + size within xSize and y + size within ySize. Rows
    // lie one after another, so pixel (300, 300) of an 853 wide canvas is entry 300 x 853 + 300 =
    // 256200.
    auto px = p.currentTex->GetRawTextureData();
    for (int j = y; j < y + size; ++j) {
        for (int i = x; i < x + size; ++i) px[static_cast<std::size_t>(j) * p.xSize + i] = c;
    }
    p.currentTex->Apply();
    return c;
}

// The height is fixed at 512 and the width is 512 x ui.x / ui.y with the fraction dropped: 512 x
// 1000 / 600 = 853.3 gives 853, and 300 x 600 gives 256. A height of zero must give 0 instead of a
// division result.
TEST(PainterCanvasSize, TheWidthFollowsTheUiAspectTruncated) {
    const struct {
        engine::Vector2 ui;
        int width;
    } cases[] = {{{1000, 600}, 853}, {{960, 576}, 853}, {{512, 512}, 512},
                 {{300, 600}, 256},  {{0, 0}, 0},       {{10, 0}, 0}};
    for (const auto& c : cases) EXPECT_EQ(Painter::CanvasWidthFor(c.ui), c.width) << c.ui.x << " x " << c.ui.y;
}

TEST_F(PainterSceneTest, ThePageSceneShowsTheChosenPageOverAWhiteCanvas) {
    Painter& p = LoadPage("Cat");
    EXPECT_EQ(p.xSize, 853);
    EXPECT_EQ(p.ySize, 512);
    EXPECT_TRUE(ExpectLog(LogType::Log, "xS: 853"));
    ASSERT_EQ(p.sourceImages.size(), 1u);
    EXPECT_EQ(p.sourceImages[0]->gameObject().name(), "Cat(Clone)");
    EXPECT_EQ(p.sourceImages[0]->transform().parent()->gameObject().name(), "Contour");
    EXPECT_EQ(p.sourceImages[0]->rectTransform().sizeDelta(), engine::Vector2(960, 576));
    EXPECT_EQ(p.sourceImages[0]->rectTransform().anchoredPosition(), engine::Vector2(0, 0));
    ASSERT_TRUE(p.image);
    // The same texture object, so what is drawn into baseTex is what the image shows.
    EXPECT_EQ(p.image->sprite()->texture(), p.baseTex);
    // One mask entry for each canvas pixel, 436736 in all, so the same index addresses a point in
    // the mask and in the layer.
    ASSERT_EQ(p.contourImage.colors.size(), static_cast<std::size_t>(853 * 512));
    EXPECT_EQ(p.contourTexture->GetPixels32(), p.contourImage.colors);
    // The outline is exact black in the mask, and the areas carry the page's colours.
    EXPECT_GT(CountOf(p.contourImage.colors, kBlack), 4000);
    EXPECT_EQ(CountOf(p.contourImage.colors, Color32{255, 255, 255, 0}), 0);
    ASSERT_EQ(p.layers.size(), 1u);
    EXPECT_EQ(p.layers[0]->gameObject().name(), "Layer0");
    // The first layer already counts as a step, which is why later tests expect 1 plus the number
    // of strokes.
    EXPECT_EQ(p.steps, 1);
    EXPECT_EQ(CountOf(p.currentTex->GetPixels32(), Color32{255, 255, 255, 255}), 853 * 512);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(PainterSceneTest, AMissingOrRefusedPageNameFallsBackToTheDefaultPage) {
    // Only the first name is acceptable as a name and fails when the page is looked up. The others
    // are refused as names because they contain a slash or are empty, even "Colors/Cat", which
    // merely names a subfolder.
    const struct {
        const char* name;
        const char* error;
    } cases[] = {{"NoSuchPage", "there is no page"},
                 {"../Scenes/Painter", "is not a page name"},
                 {"/etc/passwd", "is not a page name"},
                 {"Colors/Cat", "is not a page name"},
                 {"", "is not a page name"}};
    for (const auto& c : cases) {
        Painter& p = LoadPage(c.name);
        ASSERT_EQ(p.sourceImages.size(), 1u) << c.name;
        EXPECT_EQ(p.sourceImages[0]->gameObject().name(), "PaintImage(Clone)") << c.name;
        // Claims the provoked error first; otherwise the next line would report it as unexpected.
        EXPECT_TRUE(ExpectLog(LogType::Error, c.error)) << c.name;
        EXPECT_TRUE(tw().UnexpectedErrors().empty()) << c.name;
    }
}

TEST_F(PainterSceneTest, TheBlankScenesShowAWhiteCanvasWithoutAPage) {
    for (const char* scene : {"Painter_Clear", "Painter_Fun"}) {
        Painter& p = Load(scene);
        EXPECT_TRUE(p.sourceImages.empty()) << scene;
        // Without a page the mask is empty, not white, so code that indexes it by canvas pixel has
        // to allow for that in these scenes.
        EXPECT_TRUE(p.contourImage.colors.empty()) << scene;
        EXPECT_EQ(p.xSize, 853);
        ASSERT_EQ(p.layers.size(), 1u);
        EXPECT_EQ(CountOf(p.currentTex->GetPixels32(), Color32{255, 255, 255, 255}), 853 * 512);
    }
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(PainterSceneTest, HistoryKeepsTenSnapshotsAndUndoBringsEveryOneBack) {
    // Each row: snapshots taken after the start (one stroke each), undos asked, how many strokes are
    // undone, and the snapshots left.
    const struct {
        int strokes;
        int undos;
        int undone;
        int left;
    } cases[] = {
        {1, 1, 1, 0},     // right after the start one stroke can be undone (steps 2)
        {1, 2, 1, 0},     // nothing more to undo
        {3, 3, 3, 0},     // steps 4: every snapshot, the last one too
        {8, 8, 8, 0},     // steps 9: the last snapshot still comes back
        {9, 9, 9, 0},     // steps 10: so does the last of nine
        {12, 12, 10, 0},  // twelve snapshots keep the last ten; all ten come back
    };
    for (const auto& c : cases) {
        Painter& p = Load("Painter_Clear");
        // states[k] is the canvas after k strokes, with the untouched canvas at index 0.
        std::vector<std::vector<Color32>> states{p.currentTex->GetPixels32()};
        for (int s = 0; s < c.strokes; ++s) {
            // The snapshot comes before the stroke; taken after it, the first undo would change
            // nothing.
            p.AddHistoryStep();
            // Each stroke has its own place and red value, so a state with one stroke too many or
            // too few cannot compare equal. The reds end at 20 x 11 = 220, which still fits a
            // byte.
            Scribble(p, 10 + s * 20, 10 + s * 7, 12, Color32(static_cast<std::uint8_t>(20 * s), 80, 200, 255));
            states.push_back(p.currentTex->GetPixels32());
        }
        EXPECT_EQ(p.history.Count(), std::min(c.strokes, 10)) << c.strokes;
        EXPECT_EQ(p.steps, 1 + c.strokes);
        for (int u = 0; u < c.undos; ++u) p.Undo();
        EXPECT_EQ(p.history.Count(), c.left) << c.strokes;
        // For twelve strokes and ten undone this is states[2]: the two oldest snapshots were
        // dropped, so the first two strokes stay. In the second row the extra undo finds no
        // snapshot and leaves the canvas alone.
        EXPECT_EQ(p.currentTex->GetPixels32(), states[static_cast<std::size_t>(c.strokes - c.undone)]) << c.strokes;
        EXPECT_EQ(p.steps, 1 + c.strokes) << "undo never lowers steps";
    }
}

TEST_F(PainterSceneTest, UndoRestoresTheBorderMaskWithThePictureAndClearResetsIt) {
    Painter& p = LoadPage("PaintImage");
    // Copies, not references, since the calls below change the mask in place.
    const std::vector<Color32> mask = p.contourImage.colors;
    const std::vector<Color32> picture = p.currentTex->GetPixels32();

    // A bucket fill writes its colour into the picture and the mask alike.
    p.AddHistoryStep();
    Scribble(p, 300, 300, 40, Color32{0, 0, 0, 255});
    // Marks the same 40 x 40 block in the mask. If Undo restored the picture alone, later fills
    // would stop at a border nobody can see.
    for (int j = 300; j < 340; ++j) {
        for (int i = 300; i < 340; ++i) p.contourImage.colors[static_cast<std::size_t>(j) * p.xSize + i] = kBlack;
    }
    p.Undo();
    EXPECT_EQ(p.contourImage.colors, mask) << "an undone fill leaves no barrier behind";
    EXPECT_EQ(p.currentTex->GetPixels32(), picture);

    p.AddHistoryStep();
    p.contourImage.colors[5] = kBlack;
    Scribble(p, 0, 0, 8, kBlack);
    // Both of these snapshots are taken after the mask was damaged. ClearAll must still end with
    // the page's original mask, so it cannot simply restore the latest snapshot.
    p.AddHistoryStep();
    p.AddHistoryStep();
    p.ClearAll();
    EXPECT_EQ(p.contourImage.colors, mask);
    EXPECT_EQ(p.history.Count(), 0);
    EXPECT_FALSE(p.paint);
    EXPECT_EQ(p.currentTex->GetPixels32(), picture);
}

TEST_F(PainterSceneTest, ClearAllReplacesTheLayerAndKeepsCountingItsName) {
    Painter& p = Load("Painter_Clear");
    // Layer0 comes with the scene and these calls add Layer1 and Layer2. The next number is taken
    // from steps, not from the number of layers left, so the replacement is Layer3 and steps
    // becomes 4.
    p.AddLayer();
    p.AddLayer();  // three layers, no snapshots: steps 3
    std::vector<engine::Ref<engine::GameObject>> old;
    // A Ref turns false once its object is destroyed, so the old layers can be checked without
    // touching freed objects.
    for (auto& layer : p.layers) old.emplace_back(&layer->gameObject());
    p.ClearAll();
    ASSERT_EQ(p.layers.size(), 1u);
    EXPECT_EQ(p.layers[0]->gameObject().name(), "Layer3");
    EXPECT_EQ(p.layers[0]->transform().parent(), &p.layersParent->transform());
    EXPECT_EQ(p.steps, 4);
    // Destruction takes effect as the frame runs, so the old layers are checked after it.
    StepFrames(1);
    for (auto& o : old) EXPECT_FALSE(o) << "the old layers are destroyed";
    const engine::RectTransform* rt = p.layers[0]->gameObject().rectTransform();
    // Anchor and pivot in the lower left corner with a 960 x 576 size make the new layer cover the
    // whole picture.
    EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->pivot(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->sizeDelta(), engine::Vector2(960, 576));
}

TEST_F(PainterSceneTest, ToolSettersSetTheToolStopPaintingAndShowTheirOptionButtons) {
    Painter& p = Load("Painter_Clear");
    // Plain objects are enough here, since only their active flag is read.
    auto make = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        return engine::Ref<engine::GameObject>(go);
    };
    p.buttonSize = make("ButtonSize");
    p.buttonStamps = make("ButtonStamps");
    p.buttonStickersColor = make("ButtonStickersColor");
    p.buttonStickersWhite = make("ButtonStickersWhite");
    using Setter = void (*)(Painter&);
    // Lambdas without captures convert to plain function pointers, which lets SetToolSticker and
    // its argument sit in the same table as the setters that take none.
    const struct {
        Setter set;
        Tool tool;
        bool size, stamps, color, white;
    } cases[] = {
        {[](Painter& q) { q.SetToolLine(); }, Tool::Line, true, false, false, false},
        {[](Painter& q) { q.SetToolBrush(); }, Tool::Brush, true, false, false, false},
        {[](Painter& q) { q.SetToolEraser(); }, Tool::Eraser, true, false, false, false},
        {[](Painter& q) { q.SetToolSpray(); }, Tool::Spray, true, false, false, false},
        {[](Painter& q) { q.SetToolMultipencil(); }, Tool::Multipencil, true, false, false, false},
        {[](Painter& q) { q.SetToolBucket(); }, Tool::Bucket, false, false, false, false},
        {[](Painter& q) { q.SetToolStamp(); }, Tool::Stamp, false, true, false, false},
        {[](Painter& q) { q.SetToolSticker(true); }, Tool::Sticker, false, false, true, false},
        {[](Painter& q) { q.SetToolSticker(false); }, Tool::Sticker, false, false, false, true},
        {[](Painter& q) { q.SetToolBlot(); }, Tool::Blot, false, false, false, false},
        {[](Painter& q) { q.SetToolPistol(); }, Tool::Pistol, false, false, false, false},
        {[](Painter& q) { q.SetToolGun(); }, Tool::Gun, false, false, false, false},
        {[](Painter& q) { q.SetToolMachineGun(); }, Tool::MachineGun, false, false, false, false},
        {[](Painter& q) { q.SetToolMagicStick(); }, Tool::MagicStick, false, false, false, false},
        {[](Painter& q) { q.SetToolToy(); }, Tool::Toy, false, false, false, false},
        {[](Painter& q) { q.SetToolMedInstrument(); }, Tool::MedInstrument, false, false, false, false},
        {[](Painter& q) { q.SetToolHalloweenItem(); }, Tool::HalloweenItem, false, false, false, false},
        {[](Painter& q) { q.SetToolCandy(); }, Tool::Candy, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Set again for each row, so the false read below is the work of this row's setter. The
        // button flags do carry over, which shows that a setter also hides what the previous one
        // showed: the colour sticker row has to hide the stamps button.
        p.paint = true;
        c.set(p);
        EXPECT_EQ(p.tool, c.tool);
        EXPECT_FALSE(p.paint);
        EXPECT_EQ(p.buttonSize->activeSelf(), c.size) << static_cast<int>(c.tool);
        EXPECT_EQ(p.buttonStamps->activeSelf(), c.stamps) << static_cast<int>(c.tool);
        EXPECT_EQ(p.buttonStickersColor->activeSelf(), c.color) << static_cast<int>(c.tool);
        EXPECT_EQ(p.buttonStickersWhite->activeSelf(), c.white) << static_cast<int>(c.tool);
    }
    // The simple brush changes the tool only.
    p.paint = true;
    p.SetToolBrushSimple();
    EXPECT_EQ(p.tool, Tool::BrushSimple);
    EXPECT_TRUE(p.paint);
    // The last row of the table was Candy, which hid the size button, and the simple brush does
    // not bring it back.
    EXPECT_FALSE(p.buttonSize->activeSelf()) << "the option buttons stay as the last setter left them";
    // The size setter leaves painting alone.
    p.SetBrushSize(17);
    EXPECT_EQ(p.brush.width, 17.0f);
    EXPECT_TRUE(p.paint);
}

TEST_F(PainterSceneTest, StampChoicesByIndexAndByName) {
    Painter& p = Load("Painter_Clear");
    // Replaces the scene's stamps with two that have nothing but a name, so the indexes and names
    // below do not depend on the game's content.
    p.stamps = {engine::Template::FromJson({{"name", "Star"}}, "star"),
                engine::Template::FromJson({{"name", "Heart"}}, "heart")};
    p.finger = engine::GameObject::Create("Finger");
    p.finger->SetActive(false);

    p.SetStampImage(1);
    EXPECT_EQ(p.stamp, p.stamps[1]);
    EXPECT_FALSE(p.paint);
    // Only 0 and 1 exist. A bad index must leave the previous choice in place instead of clearing
    // it.
    p.SetStampImage(5);  // outside the stamps: logged, kept
    EXPECT_EQ(p.stamp, p.stamps[1]);
    EXPECT_TRUE(ExpectLog(LogType::Error, "there is no stamp 5"));

    p.SetStampImage(std::string("Star"));
    EXPECT_EQ(p.stamp, p.stamps[0]);
    EXPECT_TRUE(p.finger->activeSelf()) << "the first choice by name shows the finger";
    // Hidden by hand so that the next choice by name can show whether the finger comes back; it
    // must appear for the first one only.
    p.finger->SetActive(false);
    p.SetStampImage(std::string("Nothing"));
    EXPECT_EQ(p.stamp, p.stamps[0]);
    EXPECT_FALSE(p.finger->activeSelf());
    // Equals the number of choices by name, the unknown name included, and not the four calls made
    // in all.
    EXPECT_EQ(p.firstStampImg, 2);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(PainterSceneTest, UndoClearAndTheZoomButtonPlayTheClick) {
    Painter& p = Load("Painter");
    ASSERT_NE(p.buttonSound, nullptr);
    EXPECT_TRUE(p.spraySound && p.lineSound && p.eraserSound);
    using Action = void (*)(Painter&);
    const Action actions[] = {[](Painter& q) { q.Undo(); }, [](Painter& q) { q.ClearAll(); },
                              [](Painter&) { PinchZoom::instance->Toggle(); }};
    for (Action act : actions) {
        // Stops the click of the previous action; the check that follows proves silence, so the
        // sound heard after act belongs to this action.
        Nuvik::AudioController::Release(Nuvik::StreamGroup::FX);
        EXPECT_FALSE(Nuvik::AudioController::IsSoundPlaying("Button - Click", Nuvik::StreamGroup::FX));
        act(p);
        EXPECT_TRUE(Nuvik::AudioController::IsSoundPlaying("Button - Click", Nuvik::StreamGroup::FX));
    }
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(PainterSceneTest, TheColourPickerWritesThePaintColour) {
    Painter& p = Load("Painter");
    auto* picker = engine::Object::FindObjectOfType<engine::ColorPicker>();
    ASSERT_NE(picker, nullptr);
    picker->SetColor(engine::Color::blue());
    EXPECT_EQ(p.col, engine::Color::blue());
    // A hue of one third is 120 degrees, pure green at full saturation and value. The conversion
    // works in floats, so the channels are compared with a tolerance.
    picker->SetHsv({1.0f / 3, 1, 1});
    EXPECT_NEAR(p.col.g, 1.0f, 1e-5f);
    EXPECT_NEAR(p.col.r, 0.0f, 1e-5f);
}

TEST_F(PainterSceneTest, PageRecordsReadTheirColoursAndThumbnailScale) {
    // Reads the page template directly, with no painting scene loaded, so a failure here points at
    // the stored records and not at the canvas.
    const auto page = engine::Template::Load("Images filled/Fish");
    ASSERT_NE(page, nullptr);
    engine::GameObject* go = engine::Object::Instantiate(*page);
    auto* records = go->GetComponent<ImagePropertiesComponent>();
    ASSERT_NE(records, nullptr);
    // The record has the size of the canvas built for a 960 x 576 picture, so its colours can
    // match the canvas pixel for pixel.
    EXPECT_EQ(records->properties.width, 853);
    EXPECT_EQ(records->properties.height, 512);
    EXPECT_TRUE(records->properties.consistent());
    EXPECT_GT(CountOf(records->properties.colors, kBlack), 1000);
    ASSERT_NE(go->GetComponent<ImageResourceParamsComponent>(), nullptr);
    EXPECT_FLOAT_EQ(go->GetComponent<ImageResourceParamsComponent>()->params().size, 0.76f);
    // A lower bound, so pages can be added without changing the test.
    EXPECT_GE(engine::Template::LoadAll("Images filled").size(), 8u);
}

}  // namespace
