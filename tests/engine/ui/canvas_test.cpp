/*
 * Checks how a canvas gets its scale factor and sorting order, and how canvas groups change a
 * graphic's alpha. The scale factor is tested first as a pure function over a table, then through
 * a root canvas whose rectangle and world corners must agree with it. After a change to the screen
 * or the scaler a frame is stepped before the result is read, while sorting orders and group alpha
 * are read straight after they are set.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace zp_tests {

using namespace engine;
namespace {

struct ScalerCase {
    Vector2 screen;
    Vector2 reference;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float expected;
};

TEST(CanvasScaler, ScaleWithScreenSizeFactorFollowsTheMatchMode) {
    using M = CanvasScaler::ScreenMatchMode;
    // The factor comes from two ratios, width over width and height over height. For 1600x600
    // against 800x600 they are 2 and 1, so match 0 gives 2, match 1 gives 1 and match 0.5 gives
    // the square root of 2 * 1, where a plain average would give 1.5.
    const ScalerCase cases[] = {
        {{1280, 720}, {800, 600}, M::Expand, 0, 1.2f},  // min(1.6, 1.2)
        {{600, 800}, {800, 600}, M::Expand, 0, 0.75f},  // portrait: min(0.75, 1.33)
        {{800, 600}, {800, 600}, M::Expand, 0, 1.0f},
        {{1280, 720}, {800, 600}, M::Shrink, 0, 1.6f},  // max
        {{1600, 600}, {800, 600}, M::MatchWidthOrHeight, 0, 2.0f},
        {{1600, 600}, {800, 600}, M::MatchWidthOrHeight, 1, 1.0f},
        {{1600, 600}, {800, 600}, M::MatchWidthOrHeight, 0.5f, 1.41421356f},  // geometric mean
        {{1280, 720}, {0, 0}, M::Expand, 0, 720.0f},                          // a zero reference counts as 1
    };
    for (const ScalerCase& c : cases) {
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSizeFactor(c.screen, c.reference, c.mode, c.match), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " mode " << static_cast<int>(c.mode) << " match " << c.match;
    }
}

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, RootCanvasIsSizedToTheScreenOverTheScaleFactorAndCoversTheScreen) {
    Screen::SetSize(1280, 720);
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    scaler->SetReferenceResolution({800, 600});
    StepFrames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.2f);
    RectTransform* rt = canvas->gameObject().rectTransform();
    // The canvas measures 1066.67 by 600 of its own units; times 1.2 that is the 1280 by 720
    // pixels the corners show below.
    EXPECT_NEAR(rt->rect().width, 1280.0f / 1.2f, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 600.0f, 1e-3f);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 1280.0f, 1e-2f);
    EXPECT_NEAR(corners[2].y, 720.0f, 1e-2f);

    // A nested canvas reports its root's factor; the screen turning follows at the next pass.
    GameObject* nested = MakeRect("Nested", *canvas, {0, 0, 10, 10});
    Canvas* inner = nested->AddComponent<Canvas>();
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), canvas);
    EXPECT_FLOAT_EQ(inner->scaleFactor(), 1.2f);
    Screen::SetSize(720, 1280);
    StepFrames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.9f);  // min(720 / 800, 1280 / 600)
}

TEST_F(CanvasTest, SortingOrderIsClampedAndNestedCanvasesInheritItUnlessTheyOverride) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Values past either limit stop at the limit; they are neither refused nor wrapped round.
    canvas->SetSortingOrder(40000);
    EXPECT_EQ(canvas->sortingOrder(), Canvas::MaxSortingOrder);
    canvas->SetSortingOrder(-40000);
    EXPECT_EQ(canvas->sortingOrder(), Canvas::MinSortingOrder);
    canvas->SetSortingOrder(5);
    Canvas* inner = MakeRect("Inner", *canvas, {0, 0, 10, 10})->AddComponent<Canvas>();
    inner->SetSortingOrder(9);
    // The nested canvas keeps its own 9 but sorts with the root's 5 until it overrides.
    EXPECT_EQ(inner->EffectiveSortingOrder(), 5);
    inner->SetOverrideSorting(true);
    EXPECT_EQ(inner->EffectiveSortingOrder(), 9);
}

TEST_F(CanvasTest, CanvasGroupsMultiplyAlphaAndStopAtOneIgnoringParents) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* outer = MakeRect("Outer", *canvas, {0, 0, 100, 100});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = MakeRect("Inner", *outer->rectTransform(), {0, 0, 50, 50});
    auto* group = inner->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    Image* img = inner->AddComponent<Image>();
    img->SetColor({1, 1, 1, 0.8f});
    // Both groups count: 0.5 * 0.5 = 0.25, times the image's own 0.8.
    EXPECT_FLOAT_EQ(img->DrawColor().a, 0.8f * 0.25f);
    group->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(img->DrawColor().a, 0.8f * 0.5f);
    // A disabled group drops out together with its ignore flag, so the outer group applies again.
    // The result is the same 0.4 as before, reached by another path.
    group->SetEnabled(false);
    EXPECT_FLOAT_EQ(img->DrawColor().a, 0.8f * 0.5f);  // only the outer group now
    group->SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

}  // namespace
}  // namespace zp_tests
