/*
 * Builds small UI trees under a canvas, runs a layout pass and compares the resulting child
 * rectangles with sums worked out by hand. The fixture creates a group with fixed padding and
 * spacing, and children are added in the order they are to be laid out. Settings must be in place
 * before the pass, because the rectangles are read only after it. Rectangles are measured from the
 * bottom left with y upwards, so the first child of a vertical group has the largest y.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace zp_tests {

using namespace engine;
namespace {

/// World-space rectangle of a RectTransform (screen pixels under an unscaled overlay canvas).
Rect WorldRect(const RectTransform& rt) {
    Vector3 c[4];
    // Corners run clockwise from the bottom left, so 0 and 2 are opposite and give the position
    // and the size.
    rt.GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Allows for float rounding and prints the object's name, since one test checks several children.
void ExpectRect(const RectTransform& rt, Rect expected) {
    const Rect r = WorldRect(rt);
    EXPECT_NEAR(r.x, expected.x, 1e-3f) << rt.name();
    EXPECT_NEAR(r.y, expected.y, 1e-3f) << rt.name();
    EXPECT_NEAR(r.width, expected.width, 1e-3f) << rt.name();
    EXPECT_NEAR(r.height, expected.height, 1e-3f) << rt.name();
}

class LayoutTest : public UiTest {
protected:
    // Gives each group a spacing of 7 and a padding of 3 per side, the numbers behind the sums in
    // the tests. The grid test sets itself up instead, because its spacing has two components.
    template <class Group>
    Group* MakeGroup(Rect r) {
        canvas = MakeCanvas("Canvas");
        GameObject* go = MakeRect("Group", *canvas, r);
        auto* g = go->AddComponent<Group>();
        g->SetSpacing(7);
        g->SetPadding(RectOffset(3, 3, 3, 3));
        return g;
    }
    // The size survives only on an axis the group does not control; otherwise the layout
    // overwrites it.
    RectTransform* Child(Component& group, const std::string& name, Vector2 size = {100, 100}) {
        GameObject* go = MakeRect(name, group, {0, 0, size.x, size.y});
        return go->rectTransform();
    }
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, HorizontalGroupControllingAndExpandingSharesTheWidthAfterPaddingAndSpacing) {
    auto* g = MakeGroup<HorizontalLayoutGroup>({0, 0, 200, 50});
    RectTransform* a = Child(*g, "A");
    RectTransform* b = Child(*g, "B");
    RectTransform* c = Child(*g, "C");
    // Runs the layout at once, without stepping a frame.
    Canvas::ForceUpdateCanvases();
    // (200 - 3 - 3 - 7 - 7) / 3 = 60 each; the height fills the group less the padding.
    ExpectRect(*a, {3, 3, 60, 44});
    // Each child starts 60 + 7 after the one before: 3, 70, 137.
    ExpectRect(*b, {70, 3, 60, 44});
    ExpectRect(*c, {137, 3, 60, 44});
    // The children ask for no width of their own, which leaves 6 of padding and 14 of spacing.
    // Forced expansion counts each child as 1 flexible unit, hence 3.
    EXPECT_FLOAT_EQ(g->minWidth(), 20.0f);
    EXPECT_FLOAT_EQ(g->preferredWidth(), 20.0f);
    EXPECT_FLOAT_EQ(g->flexibleWidth(), 3.0f);
}

TEST_F(LayoutTest, HorizontalGroupOnlyPositioningCentresTheRowAndEachChildInTheRow) {
    auto* g = MakeGroup<HorizontalLayoutGroup>({0, 0, 200, 50});
    // With control and expansion both off, the group moves the children but leaves their sizes
    // alone.
    g->SetChildControlWidth(false);
    g->SetChildControlHeight(false);
    g->SetChildForceExpandWidth(false);
    g->SetChildForceExpandHeight(false);
    g->SetChildAlignment(TextAnchor::MiddleCenter);
    RectTransform* a = Child(*g, "A", {40, 20});
    RectTransform* b = Child(*g, "B", {40, 20});
    RectTransform* c = Child(*g, "C", {40, 20});
    Canvas::ForceUpdateCanvases();
    // Row of 3 x 40 + 2 x 7 + 6 = 140 centred in 200; each 20 high centred in 50.
    ExpectRect(*a, {33, 15, 40, 20});
    ExpectRect(*b, {80, 15, 40, 20});
    ExpectRect(*c, {127, 15, 40, 20});
    // The preferred size includes the padding, so the row starts at (200 - 140) / 2 + 3 = 33.
    // Across, it is one child's height plus padding: 20 + 6.
    EXPECT_FLOAT_EQ(g->preferredWidth(), 140.0f);
    EXPECT_FLOAT_EQ(g->preferredHeight(), 26.0f);
}

TEST_F(LayoutTest, VerticalGroupGivesPreferredSizesThenTheSurplusToFlexibleChildren) {
    auto* g = MakeGroup<VerticalLayoutGroup>({0, 0, 100, 300});
    // Otherwise A and B would take a share of the surplus too, and C would not get all of it.
    g->SetChildForceExpandHeight(false);
    RectTransform* a = Child(*g, "A");
    a->gameObject().AddComponent<LayoutElement>()->SetPreferredHeight(50);
    RectTransform* hidden = Child(*g, "Hidden", {10, 10});
    // Sits between A and B, so a skipped child that still used up spacing would push B down.
    hidden->gameObject().SetActive(false);
    RectTransform* b = Child(*g, "B");
    b->gameObject().AddComponent<LayoutElement>()->SetPreferredHeight(30);
    RectTransform* ignored = Child(*g, "Ignored", {10, 10});
    ignored->gameObject().AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    RectTransform* c = Child(*g, "C");
    // C has no preferred height and gets only surplus: 300 - 6 - 14 - 50 - 30 = 200.
    c->gameObject().AddComponent<LayoutElement>()->SetFlexibleHeight(1);
    Canvas::ForceUpdateCanvases();
    // From the top: 3 padding, A 50, 7, B 30, 7, C takes the remaining 200, 3 padding.
    ExpectRect(*a, {3, 247, 94, 50});
    ExpectRect(*b, {3, 210, 94, 30});
    ExpectRect(*c, {3, 3, 94, 200});
    // Children that are inactive or ignore layout keep their own rectangles.
    ExpectRect(*ignored, {0, 0, 10, 10});
    // Five children were added; the inactive one and the ignored one are left out.
    EXPECT_EQ(g->rectChildren().size(), 3u);
}

TEST_F(LayoutTest, ContentSizeFitterSizesAGroupToItsPreferredHeight) {
    // The starting height of 10 is too small for the content, so the fitter has to replace it,
    // with 93.
    auto* g = MakeGroup<VerticalLayoutGroup>({0, 0, 100, 10});
    g->SetChildForceExpandHeight(false);
    for (const char* n : {"A", "B"}) Child(*g, n)->gameObject().AddComponent<LayoutElement>()->SetPreferredHeight(40);
    g->gameObject().AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(g->gameObject().rectTransform()->rect().height, 3 + 40 + 7 + 40 + 3);
}

TEST_F(LayoutTest, GridPlacesFixedCellsRowByRowFromTheUpperLeft) {
    canvas = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Grid", *canvas, {0, 0, 300, 200});
    auto* grid = go->AddComponent<GridLayoutGroup>();
    grid->SetPadding(RectOffset(3, 3, 3, 3));
    grid->SetSpacing({7, 7});
    grid->SetCellSize({50, 40});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    // Two columns for three cells, so the third has to wrap to a new row.
    grid->SetConstraintCount(2);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(Child(*grid, "Cell" + std::to_string(i)));
    Canvas::ForceUpdateCanvases();
    ExpectRect(*cells[0], {3, 200 - 3 - 40, 50, 40});
    // The second column starts at 3 + 50 + 7 = 60. A new row is one cell and one gap lower, 40 + 7
    // = 47.
    ExpectRect(*cells[1], {60, 200 - 3 - 40, 50, 40});
    ExpectRect(*cells[2], {3, 200 - 3 - 40 - 47, 50, 40});
}

TEST_F(LayoutTest, LayoutFollowsTheGroupWhenItsRectangleChangesInTheNextPass) {
    auto* g = MakeGroup<HorizontalLayoutGroup>({0, 0, 200, 50});
    RectTransform* a = Child(*g, "A");
    RectTransform* b = Child(*g, "B");
    // Lays the children out at the old width first, so the later check proves that they were moved
    // again.
    StepFrames(1);
    g->gameObject().rectTransform()->SetSizeDelta({107, 50});
    // Rebuilds this group directly, with no further frame. The new width gives (107 - 6 - 7) / 2 =
    // 47 per child, and B starts at 3 + 47 + 7 = 57.
    LayoutRebuilder::ForceRebuildLayoutImmediate(g->gameObject().rectTransform());
    ExpectRect(*a, {3, 3, 47, 44});
    ExpectRect(*b, {57, 3, 47, 44});
}

}  // namespace
}  // namespace zp_tests
