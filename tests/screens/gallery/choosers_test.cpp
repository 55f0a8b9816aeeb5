// The picture and frame choosers of the gallery scene: their grids, the opening delay, taps, drags,
// choices that hang a picture or a frame on the shown stand, and deleting a picture.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/textures/texture2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"

#include "tests/screens/gallery/gallery_fixture.h"

namespace zp_tests {
namespace {

using State = GalleryController::SceneState;

class ChoosersTest : public GallerySceneTest {
protected:
    // Both tutorial keys are written after the base set-up and before a test opens the scene, so
    // the gallery finds them when it starts.
    void SetUp() override {
        GallerySceneTest::SetUp();
        engine::PlayerPrefs::SetInt("GalleryTutorial", 1);
        engine::PlayerPrefs::SetInt("FramesImagesTutorial", 1);
    }
    // Goes through Cells, which leaves out inactive cells and those waiting to be destroyed, so a
    // grid that was just rebuilt is not counted twice. The paths keep hierarchy order, and a
    // picture shown twice would appear twice.
    static std::vector<std::string> CellPaths() {
        std::vector<std::string> paths;
        for (GalleryImageParams* c : Cells<GalleryImageParams>()) paths.push_back(c->imagePath);
        return paths;
    }
    /// The praise lines among what was heard (the greeting may still be talking).
    static std::vector<std::string> Praise(std::vector<std::string> heard) {
        // Plain string comparison is enough because the generated clips all have two digits, qv-15
        // to qv-28: "qv-19" sorts before "qv-24" and is dropped. A clip with one or three digits
        // would sort wrongly.
        std::erase_if(heard, [](const std::string& l) { return l < "qv-24"; });
        return heard;
    }
    // Counts the lines under the content object, template line included. Lines already marked for
    // destruction are skipped, since they stay among the children until the removal takes effect.
    static int Lines() {
        int n = 0;
        for (engine::Transform* t : PanelImages::instance->trContent->Children()) {
            if (!t->gameObject().IsPendingDestroy()) ++n;
        }
        return n;
    }
};

TEST_F(ChoosersTest, TheGridHoldsEveryPictureOnLinesOfThreeAndNoEmptyCell) {
    struct Case {
        int pictures;
        int lines;
    };
    for (const Case c : {Case{7, 3}, Case{3, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.pictures);
        // The store keeps its files when the scene is loaded again, so the pictures of the
        // previous case are deleted before the next count is set up.
        for (const auto& r : Store().LoadAllFilesFromDir()) Store().DeleteImage(r->imagePath);
        std::set<std::string> saved;
        for (int i = 0; i < c.pictures; ++i) saved.insert(SavePicture(static_cast<std::uint8_t>(i * 20)));
        Open();
        StepFrames(1);
        const std::vector<std::string> paths = CellPaths();
        EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), saved);
        // The set comparison above hides duplicates, so the sizes are compared too, which catches
        // a picture that got two cells.
        EXPECT_EQ(paths.size(), saved.size());
        EXPECT_EQ(Lines(), c.lines) << "the template line stays, even when empty";
        // This list leaves out the template line: 7 pictures need 3 lines, of which 2 are listed
        // here.
        EXPECT_EQ(PanelImages::instance->list_contentLines.size(), static_cast<std::size_t>(c.lines - 1));
    }
    // The calculation gives 0 lines for no pictures, although the grid still shows its template
    // line. Six pictures fill exactly 2 lines, so a full last line must not add an empty one.
    EXPECT_EQ(PanelImages::LinesFor(0, 3), 0);
    EXPECT_EQ(PanelImages::LinesFor(6, 3), 2);
}

TEST_F(ChoosersTest, APictureChosenAfterTheOpeningDelayHangsOnTheShownStandAndIsStoredAtOnce) {
    SavePicture(10);
    SavePicture(200);
    GalleryController& g = Open();
    OpenFirstMenu();
    // The button is tapped directly instead of through OpenChooser, whose wait of 0.5 s would
    // already be past the 0.3 s in which taps are ignored.
    TapNamed("ButtonImages");
    ASSERT_EQ(g.currentSceneState, State::PanelImages);
    EXPECT_TRUE(PanelImages::instance->PanelImageObj->activeSelf());
    GalleryImageParams* second = Cells<GalleryImageParams>().at(1);
    TapCell(*second);
    EXPECT_EQ(g.currentSceneState, State::PanelImages) << "a tap within 0.3 s of opening is ignored";
    StepSeconds(0.3);
    // Path and sprite are noted before the tap that counts, so the later comparisons do not read
    // the cell after the chooser has closed.
    const std::string path = second->imagePath;
    const auto sprite = second->currentSpriteImage;
    TapCell(*second);
    EXPECT_EQ(g.currentSceneState, State::main);
    EXPECT_FALSE(PanelImages::instance->PanelImageObj->activeSelf());
    EXPECT_EQ(Pref("SceneElement_0"), path);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges()) << "saved when chosen";
    StepSeconds(0.6);
    EXPECT_EQ(Stand(0).currentMainImage->sprite, sprite);
    EXPECT_FLOAT_EQ(Stand(0).currentMainImage->color.a, 1.0f);
}

TEST_F(ChoosersTest, ATapBesideThePicturesClosesTheChooserAndADragNeitherChoosesNorCloses) {
    SavePicture(10);
    GalleryController& g = Open();
    OpenChooser("ButtonImages");
    GalleryImageParams* cell = Cells<GalleryImageParams>().at(0);
    const Vector2 at = Where(cell->gameObject());
    // The drag starts on a cell, where a plain tap would choose the picture, so it shows that the
    // movement is what prevents the choice.
    engine::Drag(tw(), Screen(at), Screen(at + Vector2(0.0f, -0.6f)), 4);
    EXPECT_EQ(g.currentSceneState, State::PanelImages);
    EXPECT_EQ(Pref("SceneElement_0"), "<none>");
    TapWorld({Cam().transform().position().x, -2.5f});
    EXPECT_EQ(g.currentSceneState, State::main);
    EXPECT_EQ(Pref("SceneElement_0"), "<none>");

    // Each chooser's close button closes it without a choice.
    for (const char* button : {"ButtonImages", "ButtonFrames"}) {
        SCOPED_TRACE(button);
        OpenChooser(button);
        ASSERT_NE(g.currentSceneState, State::main);
        // The open chooser is taken from the scene state, so the same steps serve both buttons.
        // The assertion before it makes sure that one of them did open.
        const engine::Component* chooser = g.currentSceneState == State::PanelImages
                                               ? static_cast<engine::Component*>(PanelImages::instance)
                                               : static_cast<engine::Component*>(PanelFrames::instance);
        engine::Transform* close = nullptr;
        // The search stays inside the open chooser because both panels use the same name for their
        // close button, and a search of the whole scene could find the other one. Passing true
        // includes inactive objects.
        for (engine::Transform* t : chooser->GetComponentsInChildren<engine::Transform>(true)) {
            if (t->gameObject().name() == "ButtonClosePanel") close = t;
        }
        ASSERT_NE(close, nullptr);
        TapWorld(Where(close->gameObject()));
        EXPECT_EQ(g.currentSceneState, State::main);
        EXPECT_EQ(Pref("SceneElement_0"), "<none>");
        EXPECT_EQ(Pref("SceneElement_0_frame"), "<none>");
    }
}

TEST_F(ChoosersTest, ADeleteRemovesOnlyThatPictureRebuildsTheGridAndEmptiesTheStandThatShowedIt) {
    std::vector<std::string> saved;
    for (int i = 0; i < 4; ++i) saved.push_back(SavePicture(static_cast<std::uint8_t>(i * 50)));
    // The choices for stands 0 and 2 are stored before the scene opens, so its start hangs these
    // pictures. Stand 1 gets none and therefore supplies the template sprite to compare with.
    engine::PlayerPrefs::SetString("SceneElement_0", saved[0]);
    engine::PlayerPrefs::SetString("SceneElement_2", saved[1]);
    GalleryController& g = Open();
    const auto templateSprite = Stand(1).currentMainImage->sprite;
    // Without this check the later comparison with the template would also pass if the stored
    // picture had never been hung.
    ASSERT_FALSE(SamePicture(Stand(0).currentMainImage->sprite, templateSprite));
    OpenChooser("ButtonImages");
    // Four pictures make a line of three and a line of one; after the delete the remaining three
    // fit on a single line.
    ASSERT_EQ(Lines(), 2);
    GalleryImageParams* victim = nullptr;
    for (GalleryImageParams* c : Cells<GalleryImageParams>()) {
        // The cell is found by its path, so the test does not depend on the order in which the
        // store lists its files.
        if (c->imagePath == saved[0]) victim = c;
    }
    ASSERT_NE(victim, nullptr);
    TapWorld(Where(victim->closeButton->gameObject()));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "isDeletePressed = true"));
    EXPECT_FALSE(std::filesystem::exists(saved[0]));
    for (std::size_t i = 1; i < saved.size(); ++i) EXPECT_TRUE(std::filesystem::exists(saved[i]));
    // The rebuilt grid is read one frame later, when the removal of the old cells and lines has
    // taken effect.
    StepFrames(1);
    const std::vector<std::string> left = CellPaths();
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()), std::set<std::string>(saved.begin() + 1, saved.end()));
    EXPECT_EQ(Lines(), 1) << "the old copy went";
    EXPECT_EQ(g.currentSceneState, State::PanelImages) << "a delete chooses nothing and leaves the chooser open";
    EXPECT_TRUE(PanelImages::instance->PanelImageObj->activeSelf());
    EXPECT_TRUE(SamePicture(Stand(0).currentMainImage->sprite, templateSprite));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("SceneElement_0"));
    EXPECT_EQ(Pref("SceneElement_2"), saved[1]) << "other stands keep theirs";

    // Deleting the last pictures leaves an empty chooser, which a tap closes.
    while (!Cells<GalleryImageParams>().empty()) {
        // A delete rebuilds the grid, so the first cell is looked up again on each pass; a pointer
        // kept from an earlier pass could refer to a destroyed cell.
        TapWorld(Where(Cells<GalleryImageParams>().front()->closeButton->gameObject()));
        StepFrames(1);
    }
    EXPECT_TRUE(Store().LoadAllFilesFromDir().empty());
    // Stand 2 showed saved[1], which was deleted in the loop, so it has to fall back to the
    // template as stand 0 did.
    EXPECT_TRUE(SamePicture(Stand(2).currentMainImage->sprite, templateSprite));
    TapWorld({Cam().transform().position().x, 0.0f});
    EXPECT_EQ(g.currentSceneState, State::main);
}

TEST_F(ChoosersTest, AFrameChosenReplacesTheOldFrameWhichFadesAndGoesAndTheGuidePraisesIt) {
    GalleryController& g = Open();
    OpenChooser("ButtonFrames");
    const std::vector<FrameItemParams*> cells = Cells<FrameItemParams>();
    ASSERT_EQ(cells.size(), PanelFrames::instance->src_list_Frames.size());
    ASSERT_GE(cells.size(), 8u);
    EXPECT_EQ(cells[1]->frameName, "Gold");
    // Taken before the choice, because currentGOMainFrame refers to the new frame afterwards.
    engine::GameObject* old = Stand(0).currentGOMainFrame.get();
    TapWorld({Cam().transform().position().x, -4.0f});
    // Unlike the picture chooser, where such a tap closes the panel, the frame chooser stays open.
    EXPECT_EQ(g.currentSceneState, State::PanelFrames) << "a tap beside the frames leaves the chooser open";
    TapCell(*cells[1]);
    EXPECT_EQ(g.currentSceneState, State::main);
    EXPECT_FALSE(PanelFrames::instance->PanelFramesObj->activeSelf());
    EXPECT_EQ(Pref("SceneElement_0_frame"), "Gold");
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
    ASSERT_TRUE(Stand(0).currentGOMainFrame);
    EXPECT_EQ(Stand(0).currentGOMainFrame->name(), "Gold");
    EXPECT_EQ(Stand(0).currentGOMainFrame->GetComponent<engine::BoxCollider2D>(), nullptr);
    // Listening also moves the world on by 2 s, so the old frame's fade is checked at that point.
    // The 4.5 s further down bring the total to 6.5 s, past the removal at 6 s.
    const std::vector<std::string> praise = Praise(Heard(2.0));
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_TRUE(std::set<std::string>({"qv-24", "qv-25", "qv-26", "qv-27"}).count(praise[0])) << praise[0];
    // The reference turns false once the object is destroyed, which is how the removal is seen
    // below.
    engine::Ref<engine::GameObject> oldRef(old);
    ASSERT_TRUE(oldRef);
    EXPECT_LT(oldRef->GetComponent<engine::SpriteRenderer>()->color.a, 0.1f) << "faded within about a second";
    StepSeconds(4.5);
    EXPECT_FALSE(oldRef) << "removed 6 s after the change";
    const engine::Vector3 scale = Stand(0).currentGOMainFrame->transform().localScale();
    EXPECT_NEAR(scale.x, 0.87f, 0.01f);
}

TEST_F(ChoosersTest, OverManyChoicesEachOfTheFourPraiseLinesIsSaid) {
    GalleryController& g = Open();
    std::set<std::string> said;
    // Stops as soon as the four lines were heard. If they were drawn evenly and independently, 24
    // choices would miss one of them with a chance of about 4 x 0.75^24, or 0.4 percent.
    for (int i = 0; i < 24 && said.size() < 4; ++i) {
        // A choice puts the scene back to main, so the state is set by hand before each one
        // instead of walking through the menus again.
        g.currentSceneState = State::PanelFrames;
        PanelFrames::instance->SelectFrameClick(*Cells<FrameItemParams>().at(static_cast<std::size_t>(i % 3)));
        // Two seconds are longer than a generated line of 1 s, so a line has ended before the next
        // choice. Heard notes a line when it starts, and one that never paused would not be noted
        // again.
        for (const std::string& line : Praise(Heard(2.0))) said.insert(line);
    }
    EXPECT_EQ(said, (std::set<std::string>{"qv-24", "qv-25", "qv-26", "qv-27"}));
}

TEST_F(ChoosersTest, AStepAlongTheRowClosesAnOpenChooserSoNoneStaysOnTheScreen) {
    GalleryController& g = Open();
    OpenChooser("ButtonFrames");
    g.OnButtonNext();
    EXPECT_EQ(g.currentSceneState, State::main);
    EXPECT_FALSE(PanelFrames::instance->PanelFramesObj->activeSelf());
    // The panel's own state is checked besides its object, since a hidden object with a state
    // still marked open would leave the two in disagreement.
    EXPECT_EQ(PanelFrames::instance->currentPanelState, PanelFrames::PanelState::hidden);
}

TEST_F(ChoosersTest, ACellShowsItsPictureShrunkToItsSizeAndKeepsTheWholePictureForTheStand) {
    // 4 x 2 pixels: a red and a blue half, each half of 2 x 2 pixels; shrunk to 2 x 1, one pixel each.
    auto texture = std::make_shared<engine::Texture2D>(4, 2);
    const engine::Color32 red(250, 0, 0, 255), blue(0, 0, 250, 255), dark(0, 0, 50, 255);
    // The rows run from the bottom up, so the dark pixel lies at the bottom right. The blue half
    // averages (250 + 50 + 250 + 250) / 4 = 200, which tells an average from a picked pixel: that
    // would give 250 or 50.
    texture->SetPixels32(std::vector<engine::Color32>{red, red, blue, dark, red, red, blue, blue});
    const auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 2), {0.5f, 0.5f}, 100.0f);
    const auto small = GalleryImageParams::Thumbnail(*sprite, 2, 1);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->texture()->width(), 2);
    ASSERT_EQ(small->texture()->height(), 1);
    EXPECT_EQ(small->texture()->pixels()[0], red);
    EXPECT_EQ(small->texture()->pixels()[1], engine::Color32(0, 0, 200, 255)) << "the average of its area";
    EXPECT_FALSE(GalleryImageParams::Thumbnail(*sprite, 8, 8)) << "a picture is never blown up";

    // A saved picture larger than its cell: the cell's image is cell-sized, the record whole.
    std::vector<engine::Color32> px(600 * 360, engine::Color32(30, 160, 90, 255));
    const std::string path = Store().SaveImage(engine::EncodePng(600, 360, px));
    Open();
    GalleryImageParams* cell = Cells<GalleryImageParams>().at(0);
    EXPECT_FALSE(cell->GetComponent<engine::Image>()->sprite()) << "shown only once the chooser is open";
    OpenChooser("ButtonImages");
    ASSERT_EQ(cell->imagePath, path);
    // The cell's record keeps the full width of 600 for the stand, while the image drawn in the
    // cell is scaled by 0.45: 600 becomes 270 and 360 becomes 162, so the proportions hold.
    EXPECT_EQ(cell->currentSpriteImage->texture()->width(), 600);
    const auto shown = cell->GetComponent<engine::Image>()->sprite();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->texture()->width(), 270);
    EXPECT_EQ(shown->texture()->height(), 162);
}

TEST_F(ChoosersTest, OnlyTheCellsInViewHandTheirPicturesToTheRendererAndScrollingShowsTheOthers) {
    for (int i = 0; i < 15; ++i) SavePicture(static_cast<std::uint8_t>(i * 15));
    Open();
    OpenChooser("ButtonImages");
    // Counts the cells whose Image has a sprite. A cell gets one when it first comes into view, so
    // the number tells how far the list has been seen.
    const auto shownCells = [] {
        int n = 0;
        for (GalleryImageParams* c : Cells<GalleryImageParams>())
            n += c->GetComponent<engine::Image>()->sprite() ? 1 : 0;
        return n;
    };
    const int first = shownCells();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 15) << "five lines do not fit in the list's window";
    auto* scroll = PanelImages::instance->trContent->parent()->gameObject().GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // Position 0 is the bottom of the list and 1 the top. The frames after each jump let the cells
    // that came into view receive their pictures.
    scroll->SetVerticalNormalizedPosition(0.0f);
    StepFrames(2);
    EXPECT_GT(shownCells(), first);
    scroll->SetVerticalNormalizedPosition(1.0f);
    StepFrames(2);
    // The view is back at the top here, so a count of 15 also shows that the cells scrolled out at
    // the bottom kept their sprites.
    EXPECT_EQ(shownCells(), 15) << "once seen, a picture stays";
}

}  // namespace
}  // namespace zp_tests
