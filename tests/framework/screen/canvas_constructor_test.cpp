/*
 * Checks the interface objects that CanvasConstructor's factory methods build, by reading their
 * components back. The shared fixture makes a canvas and a 200 x 100 panel before a test body
 * runs, and the tests hang their own objects below that panel or make further canvases. Factories
 * return a component or object and may also write a RectTransform through an out parameter; from
 * these the tests reach the rest. After a test, unexpected log errors are turned into failures.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui.h"

#include "framework/core/ServiceContainer.h"
#include "framework/screen/CanvasConstructor.h"

namespace {

using engine::Color32;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using Nuvik::CanvasConstructor;

class CanvasConstructorTest : public engine::WorldTest {
protected:
    // The base set-up comes first because the objects are created in the world it prepares.
    // CreateCanvas fills canvasRect, which AddObject then needs as the parent.
    void SetUp() override {
        engine::WorldTest::SetUp();
        canvas = CanvasConstructor::CreateCanvas("TestCanvas", engine::RenderMode::ScreenSpaceOverlay, canvasRect);
        // A 200 x 100 panel in the middle of the canvas, whatever the screen size.
        CanvasConstructor::AddObject("Panel", canvasRect, panel, engine::Vector4{0.5f, 0.5f, 0.5f, 0.5f},
                                     engine::Rect(0, 0, 200, 100), 0.5f, 0.5f);
    }

    // The log is read before the base tear-down. ADD_FAILURE records an entry without stopping, so
    // the whole list is reported and the base tear-down still runs.
    void TearDown() override {
        for (const std::string& line : tw().UnexpectedErrors()) ADD_FAILURE() << "unexpected log entry: " << line;
        engine::WorldTest::TearDown();
    }

    // The tests rely on index 0 being the lower left corner and index 2 the upper right, which
    // together give the four edges of an unrotated rectangle.
    static void Corners(const RectTransform& rt, Vector3 out[4]) { rt.GetWorldCorners(out); }

    engine::Canvas* canvas = nullptr;
    RectTransform* canvasRect = nullptr;
    RectTransform* panel = nullptr;
};

TEST_F(CanvasConstructorTest, CreateCanvasMakesARootCanvasThatScalesWithTheScreenAndTakesPointers) {
    ASSERT_NE(canvas, nullptr);
    engine::GameObject& go = canvas->gameObject();
    EXPECT_EQ(go.name(), "TestCanvas");
    EXPECT_EQ(go.transform().parent(), nullptr);
    EXPECT_EQ(go.rectTransform(), canvasRect);
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    auto* scaler = go.GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->screenMatchMode(), engine::CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_NE(go.GetComponent<engine::GraphicRaycaster>(), nullptr);

    // This overload takes a sorting order in place of the out parameter and returns the
    // RectTransform, so the Canvas has to be fetched from the game object.
    RectTransform* ordered = CanvasConstructor::CreateCanvas("Ordered", engine::RenderMode::WorldSpace, -500);
    auto* second = ordered->gameObject().GetComponent<engine::Canvas>();
    EXPECT_EQ(second->sortingOrder(), -500);
    EXPECT_EQ(second->renderMode(), engine::RenderMode::WorldSpace);
}

TEST_F(CanvasConstructorTest, ObjectsAreNamedChildrenPlacedByAnchorsRectangleAndPivot) {
    RectTransform* rt = nullptr;
    // The vector holds the lower anchor, then the upper one. The rectangle's x and y become the
    // anchored position, its width and height the size delta. No two of the ten numbers are equal,
    // so swapped arguments show up below.
    engine::GameObject* go = CanvasConstructor::AddObject("Box", panel, rt, engine::Vector4{0.1f, 0.2f, 0.3f, 0.4f},
                                                          engine::Rect(5, 6, 70, 80), 0.25f, 0.75f);
    EXPECT_EQ(go->name(), "Box");
    EXPECT_EQ(go->transform().parent(), panel);
    EXPECT_EQ(rt, go->rectTransform());
    EXPECT_EQ(rt->anchorMin(), (Vector2{0.1f, 0.2f}));
    EXPECT_EQ(rt->anchorMax(), (Vector2{0.3f, 0.4f}));
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{5, 6}));
    EXPECT_EQ(rt->sizeDelta(), (Vector2{70, 80}));
    EXPECT_EQ(rt->pivot(), (Vector2{0.25f, 0.75f}));

    // A panel root stretches over its canvas rectangle.
    CanvasConstructor window("Window", panel);
    ASSERT_TRUE(window.baseObject);
    EXPECT_EQ(window.baseObject->name(), "Window");
    EXPECT_EQ(window.baseTran->parent(), panel);
    EXPECT_EQ(window.baseTran->anchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(window.baseTran->anchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(window.baseTran->sizeDelta(), (Vector2{0, 0}));
    // Anchors from 0 to 1 with a zero size delta leave the parent's own size: 1 x 200 + 0 by 1 x
    // 100 + 0.
    EXPECT_EQ(window.baseTran->rect().width, 200.0f);
    EXPECT_EQ(window.baseTran->rect().height, 100.0f);
}

struct TextCase {
    float height;
    float grow;  // how much taller than the parent, split evenly above and below
};

// gtest prints parameters with this operator; without it a failing case would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const TextCase& c) {
    return os << "{height " << c.height << ", grow " << c.grow << "}";
}

// WithParamInterface is used instead of TestWithParam because the fixture already derives from
// testing::Test, and a second Test base would be ambiguous.
class TextHeights : public CanvasConstructorTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextHeights, AStretchedTextFillsItsParentPlusItsHeightCentred) {
    const TextCase c = GetParam();
    // The anchors 0, 0, 1, 1 tie the text to the whole panel and the height is added to that. With
    // 30 the text is 100 + 30 = 130 high, its lower edge 15 below the panel's and its upper edge
    // 15 above.
    engine::Text* text = CanvasConstructor::AddText(panel, 0, 0, 1, 1, c.height);
    Vector3 p[4];
    Vector3 t[4];
    Corners(*panel, p);
    Corners(text->rectTransform(), t);
    EXPECT_FLOAT_EQ(t[0].x, p[0].x);
    EXPECT_FLOAT_EQ(t[2].x, p[2].x);
    // World corners are compared with canvas units here, which holds only while the canvas scale
    // is 1.
    EXPECT_FLOAT_EQ(t[0].y, p[0].y - c.grow / 2);
    EXPECT_FLOAT_EQ(t[2].y, p[2].y + c.grow / 2);
    EXPECT_FLOAT_EQ(text->rectTransform().rect().height, 100.0f + c.grow);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextHeights, ::testing::Values(TextCase{0, 0}, TextCase{30, 30}));

TEST_F(CanvasConstructorTest, TextsAreBlackBestFitCentredAndShareOneBuiltInFontLoadedOnce) {
    engine::Text* a = CanvasConstructor::AddText(panel, 0, 0, 1, 1, 0);
    // The second text goes through the other overload, so the font checks cover both ways to the
    // shared default font.
    engine::Text* b = CanvasConstructor::AddText(panel, engine::Vector4{0, 0, 1, 1}, engine::Rect(0, 0, 0, 0), 0, 0);
    EXPECT_EQ(a->gameObject().name(), "Text");
    EXPECT_EQ(a->text(), "");
    EXPECT_EQ(a->color(), engine::Color::black());
    EXPECT_TRUE(a->resizeTextForBestFit());
    EXPECT_EQ(a->alignment(), engine::TextAnchor::MiddleCenter);
    ASSERT_NE(a->font(), nullptr);
    EXPECT_EQ(a->font(), b->font());
    EXPECT_EQ(a->font(), CanvasConstructor::defaultFont);
    EXPECT_EQ(CanvasConstructor::DefaultFontLoads(), 1);
}

TEST_F(CanvasConstructorTest, AButtonIsAHalfTransparentWhiteImageWithItsLabelAndClickListener) {
    int clicks = 0;
    engine::Button* button = CanvasConstructor::AddButton(panel, "Play", [&] { ++clicks; });
    engine::GameObject& go = button->gameObject();
    EXPECT_EQ(go.name(), "Button");
    auto* image = go.GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // Compared as bytes, because an alpha of 175 / 255, about 0.686, has no exact float value.
    EXPECT_EQ(Color32(image->color()), Color32(255, 255, 255, 175));
    auto* label = go.GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Play");
    EXPECT_EQ(label->rectTransform().anchorMax(), (Vector2{1, 1}));
    StepFrames(1);
    button->Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasConstructorTest, AToggleMadeOffShowsRedOnTheRightAndReportsOnlyLaterChanges) {
    std::vector<std::pair<CanvasConstructor::ChangeToggle*, bool>> calls;
    // The initial state decides the flag's colour and anchors but must not reach the callback, so
    // calls stays empty until SetIsOn makes a real change.
    engine::Toggle* toggle = CanvasConstructor::AddToggle(
        panel, "Sound", false,
        [&](CanvasConstructor::ChangeToggle* holder, bool on) { calls.emplace_back(holder, on); });
    engine::GameObject& go = toggle->gameObject();
    EXPECT_EQ(go.name(), "Toggle");
    EXPECT_EQ(Color32(go.GetComponent<engine::Image>()->color()), Color32(engine::Color(0.8f, 0.8f, 0.8f, 1)));
    EXPECT_EQ(toggle->transition(), engine::Selectable::Transition::None);
    EXPECT_FALSE(toggle->isOn());

    engine::Transform* flagTransform = go.transform().Find("Flag");
    ASSERT_NE(flagTransform, nullptr);
    auto* flag = flagTransform->gameObject().GetComponent<engine::Image>();
    EXPECT_EQ(toggle->targetGraphic(), flag);
    // With a zero size delta the anchors alone decide the area: x from 0.5 to 1 is the right half
    // of the toggle, y from 0 to 1 its full height.
    EXPECT_EQ(flag->rectTransform().sizeDelta(), (Vector2{0, 0}));
    EXPECT_EQ(flag->rectTransform().anchorMin(), (Vector2{0.5f, 0}));
    EXPECT_EQ(flag->rectTransform().anchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(Color32(flag->color()), Color32(215, 160, 160, 255));
    EXPECT_EQ(go.GetComponentInChildren<engine::Text>()->text(), "Sound");
    EXPECT_TRUE(calls.empty());

    // No frame is stepped here: the flag must have moved to the left half, turned green and sent
    // its call by the time SetIsOn returns.
    toggle->SetIsOn(true);
    EXPECT_EQ(flag->rectTransform().anchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(flag->rectTransform().anchorMax(), (Vector2{0.5f, 1}));
    EXPECT_EQ(Color32(flag->color()), Color32(150, 220, 160, 255));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].second);
    // The holder gives the callback access to the toggle's parts: the Toggle itself, the flag as
    // background, and the label.
    CanvasConstructor::ChangeToggle* holder = calls[0].first;
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->toggle.get(), toggle);
    EXPECT_EQ(holder->background.get(), flag);
    EXPECT_EQ(holder->label->text(), "Sound");

    toggle->SetIsOn(false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].second);
    EXPECT_EQ(Color32(flag->color()), Color32(215, 160, 160, 255));
}

TEST_F(CanvasConstructorTest, AToggleMadeOnShowsGreenOnTheLeftWithoutACall) {
    int calls = 0;
    engine::Toggle* toggle =
        CanvasConstructor::AddToggle(panel, "On", true, [&](CanvasConstructor::ChangeToggle*, bool) { ++calls; });
    // targetGraphic returns a more general type, so the cast also proves that the graphic is an
    // Image; otherwise it gives null and the test stops.
    auto* flag = dynamic_cast<engine::Image*>(toggle->targetGraphic());
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(flag->rectTransform().anchorMax(), (Vector2{0.5f, 1}));
    EXPECT_EQ(Color32(flag->color()), Color32(150, 220, 160, 255));
    EXPECT_EQ(calls, 0);
}

// The name serves both as the expected object name and as the text gtest prints for the case.
struct LayoutCase {
    bool horizontal;
    const char* name;
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

class Layouts : public CanvasConstructorTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, RowsAndColumnsAreSevenApartWithThreeAround) {
    const LayoutCase c = GetParam();
    RectTransform* rt = c.horizontal ? CanvasConstructor::AddHorizontal(panel) : CanvasConstructor::AddVertical(panel);
    EXPECT_EQ(rt->gameObject().name(), c.name);
    EXPECT_EQ(rt->parent(), panel);
    // Both layout groups share this base, so spacing and padding are checked once through it. The
    // component is still requested by its concrete type, so a row built in place of a column gives
    // null.
    engine::HorizontalOrVerticalLayoutGroup* group = nullptr;
    if (c.horizontal) {
        group = rt->gameObject().GetComponent<engine::HorizontalLayoutGroup>();
    } else {
        group = rt->gameObject().GetComponent<engine::VerticalLayoutGroup>();
    }
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->spacing(), 7.0f);
    EXPECT_EQ(group->padding(), engine::RectOffset(3, 3, 3, 3));
}

INSTANTIATE_TEST_SUITE_P(Cases, Layouts,
                         ::testing::Values(LayoutCase{true, "Horizontal"}, LayoutCase{false, "Vertical"}));

TEST_F(CanvasConstructorTest, ARectViewScrollsVerticallyAContentHangingFromItsTop) {
    RectTransform* view = nullptr;
    RectTransform* content = CanvasConstructor::AddRectView(panel, 640, view);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject().name(), "RectView");
    EXPECT_EQ(view->pivot(), (Vector2{0.5f, 1}));
    auto* scroll = view->gameObject().GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontal());
    EXPECT_TRUE(scroll->vertical());
    // The view is its own viewport, so the ScrollRect, background and Mask sit on one object with
    // the content directly below it.
    EXPECT_EQ(scroll->viewport(), view);
    EXPECT_EQ(scroll->content(), content);
    auto* background = view->gameObject().GetComponent<engine::Image>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(Color32(background->color()), Color32(engine::Color(0.8f, 0.8f, 0.8f, 0.3f)));
    EXPECT_NE(view->gameObject().GetComponent<engine::Mask>(), nullptr);

    EXPECT_EQ(content->gameObject().name(), "Content");
    EXPECT_EQ(content->parent(), view);
    EXPECT_EQ(content->pivot(), (Vector2{0.5f, 1}));
    // Both anchors lie on the view's top edge and span its width. The size delta thus adds 0 to
    // the width, while 640 is the whole height, and the top pivot makes the content extend
    // downwards.
    EXPECT_EQ(content->anchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(content->anchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(content->sizeDelta(), (Vector2{0, 640}));
}

TEST_F(CanvasConstructorTest, AnInputFieldShowsItsTextInAPlainStretchedText) {
    engine::InputField* field = CanvasConstructor::AddInputField(panel);
    EXPECT_EQ(field->gameObject().name(), "InputField");
    EXPECT_NE(field->gameObject().GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(field->transition(), engine::Selectable::Transition::None);
    engine::Text* text = field->textComponent();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rectTransform().parent(), &field->transform());
    EXPECT_FALSE(text->supportRichText());
    field->SetText("code");
    EXPECT_EQ(field->text(), "code");
}

/// A code-built window as the hidden tester windows are made.
class TesterWindow : public CanvasConstructor {
public:
    // The base constructor makes the root object first, so baseTran is ready as the backdrop's
    // parent when this body runs.
    explicit TesterWindow(RectTransform* canvasRect) : CanvasConstructor("TesterWindow", canvasRect) {
        engine::RectTransform* rt = nullptr;
        CanvasConstructor::AddObject("Backdrop", baseTran.get(), rt);
        auto* image = rt->gameObject().AddComponent<engine::Image>();
        (void)image;
    }
};

TEST_F(CanvasConstructorTest, AWindowOnAnOrderMinus500OverlayCanvasDrawsBelowTheServiceCanvas) {
    RectTransform* testerCanvas =
        CanvasConstructor::CreateCanvas("TesterCanvas", engine::RenderMode::ScreenSpaceOverlay, -500);
    TesterWindow window(testerCanvas);
    // CheckCanvas has to come before canvas_container is read, since the test expects the service
    // canvas to exist from here on.
    Nuvik::ServiceContainer::CheckCanvas();
    RectTransform* service = Nuvik::ServiceContainer::canvas_container.get();
    ASSERT_NE(service, nullptr);
    engine::RectTransform* overlayRect = nullptr;
    CanvasConstructor::AddObject("Overlay", service, overlayRect);
    overlayRect->gameObject().AddComponent<engine::Image>();

    // The pass is run by hand because the test steps no frame, and the render orders are read
    // after it.
    engine::UIPass::Run();
    auto* tester = testerCanvas->gameObject().GetComponent<engine::Canvas>();
    auto* serviceCanvas = service->gameObject().GetComponent<engine::Canvas>();
    // Both orders must be valid before they are compared: -1 against 0 would satisfy the less-than
    // check without showing that both canvases were placed.
    ASSERT_GE(tester->renderOrder(), 0);
    ASSERT_GE(serviceCanvas->renderOrder(), 0);
    EXPECT_LT(tester->renderOrder(), serviceCanvas->renderOrder());
    EXPECT_EQ(serviceCanvas->sortingOrder(), 32766);
}

}  // namespace
