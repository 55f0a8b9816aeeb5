/*
 * Checks which UI object a pointer at a screen point reaches. Most tests here build overlapping
 * images on one or more canvases, change sorting order, hierarchy or a component switch, and read
 * the topmost hit straight from the event system's RaycastAll, with no frame stepped in between.
 * The pointer-over tests go through scripted touches instead, so there the answer depends on the
 * touch of the current frame. Positions count from the lower-left corner of the screen.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace zp_tests {

using namespace engine;
namespace {

// The event system is made here, before the test body, because TopHit looks it up through
// EventSystem::current() and otherwise returns a placeholder text.
class RaycastTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
    }
    const Vector2 p{50, 50};
};

TEST_F(RaycastTest, HigherCanvasSortingOrderIsHitFirstWhateverTheHierarchyOrder) {
    Canvas* service = MakeCanvas("Service", 32766);
    Canvas* game = MakeCanvas("Game", 0);
    Canvas* tools = MakeCanvas("Tools", -500);
    MakeImage("ServiceImage", *service, {0, 0, 100, 100});
    MakeImage("GameImage", *game, {0, 0, 100, 100});
    MakeImage("ToolsImage", *tools, {0, 0, 100, 100});
    EXPECT_EQ(TopHit(p), "ServiceImage");
    service->gameObject().SetActive(false);
    EXPECT_EQ(TopHit(p), "GameImage");
    game->SetEnabled(false);
    EXPECT_EQ(TopHit(p), "ToolsImage");
    game->SetEnabled(true);
    // -501 lies just under the -500 of Tools, so Game is enabled again but comes second.
    game->SetSortingOrder(-501);
    EXPECT_EQ(TopHit(p), "ToolsImage");

    // All hits come back topmost first.
    PointerEventData data(EventSystem::current());
    data.position = p;
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].sortingOrder, -500);
    EXPECT_EQ(hits[1].gameObject->name(), "GameImage");
}

TEST_F(RaycastTest, WithinACanvasTheLaterSiblingAndTheChildAreOnTop) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* first = MakeImage("First", *canvas, {0, 0, 100, 100});
    Image* second = MakeImage("Second", *canvas, {0, 0, 100, 100});
    EXPECT_EQ(TopHit(p), "Second");
    second->transform().SetAsFirstSibling();
    EXPECT_EQ(TopHit(p), "First");
    // Back to front the order is now Second, ChildOfSecond, First: a child rises above its parent
    // but not above the parent's later sibling.
    MakeImage("ChildOfSecond", *second, {0, 0, 100, 100});
    EXPECT_EQ(TopHit(p), "First");
    MakeImage("ChildOfFirst", *first, {0, 0, 100, 100});
    EXPECT_EQ(TopHit(p), "ChildOfFirst");
}

TEST_F(RaycastTest, HitsSkipWhatCannotBeHit) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Below", *canvas, {0, 0, 100, 100});
    Image* top = MakeImage("Top", *canvas, {0, 0, 100, 100});
    ASSERT_EQ(TopHit(p), "Top");

    // The switch is restored before the next one is tried, so a miss has a single cause.
    top->SetRaycastTarget(false);
    EXPECT_EQ(TopHit(p), "Below");
    top->SetRaycastTarget(true);

    top->SetEnabled(false);
    EXPECT_EQ(TopHit(p), "Below");
    top->SetEnabled(true);

    top->gameObject().SetActive(false);
    EXPECT_EQ(TopHit(p), "Below");
    top->gameObject().SetActive(true);

    auto* group = top->gameObject().AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(TopHit(p), "Below");
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);  // a locked group still blocks pointers
    EXPECT_EQ(TopHit(p), "Top");

    // x = 150 is past the right edge of both images at 100, and TopHit gives an empty string for
    // no hit.
    EXPECT_EQ(TopHit({150, 50}), "");
}

TEST_F(RaycastTest, MasksClipHitsToTheirRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Below", *canvas, {0, 0, 400, 400});
    Image* view = MakeImage("View", *canvas, {0, 0, 100, 100});
    view->gameObject().AddComponent<Mask>()->SetShowMaskGraphic(false);
    view->SetRaycastTarget(false);
    MakeImage("Content", *view, {0, 0, 300, 300});
    EXPECT_EQ(TopHit({50, 50}), "Content");
    // (150, 150) is inside Content, which reaches 300, but outside the 100 wide View that masks
    // it, so the hit falls through to Below.
    EXPECT_EQ(TopHit({150, 150}), "Below");
}

TEST_F(RaycastTest, ACanvasWithoutRaycasterIsNotHit) {
    // Order 10 beats the 0 of the other canvas, so Plain would win if it had a raycaster.
    Canvas* plain = MakeCanvas("Plain", 10, false);
    MakeImage("Unhittable", *plain, {0, 0, 100, 100});
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Hittable", *canvas, {0, 0, 100, 100});
    EXPECT_EQ(TopHit(p), "Hittable");
}

TEST_F(RaycastTest, PointerOverUiFollowsTheTouch) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Panel", *canvas, {0, 0, 100, 100});
    EventSystem* es = EventSystem::current();
    TouchDown({50, 50});
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_TRUE(es->IsPointerOverGameObject(0));
    TouchMove({300, 300});
    EXPECT_FALSE(es->IsPointerOverGameObject(0));
    TouchUp({300, 300});
    TouchDown({60, 60});
    EXPECT_TRUE(es->IsPointerOverGameObject(0));
    TouchUp({60, 60});
    // The last position is over the panel, yet a released finger counts as over nothing.
    EXPECT_FALSE(es->IsPointerOverGameObject(0));
}

/// Asks the event system in its own Update, which runs before the event system's (made first).
class EarlyAsker final : public Behaviour {
public:
    std::vector<bool> answers;

protected:
    void Update() override {
        // One answer is added per frame that has a current event system, so the count of 3 also
        // shows that no frame was skipped.
        if (EventSystem* es = EventSystem::current()) answers.push_back(es->IsPointerOverGameObject());
    }
};

TEST(RaycastEarly, PointerOverUiIsAnsweredForAFreshTouchBeforeTheEventSystemRan) {
    TestWorld tw;
    RegisterUiTypes();
    Screen::SetSize(800, 600);
    auto input = std::make_shared<ScriptedInput>();
    auto* asker = GameObject::Create("Asker")->AddComponent<EarlyAsker>();
    GameObject* esGo = GameObject::Create("EventSystem");
    esGo->AddComponent<EventSystem>();
    auto* module = esGo->AddComponent<StandaloneInputModule>();
    module->SetForceModuleActive(true);
    module->SetInputOverride(input);
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* panel = GameObject::CreateUI("Panel");
    panel->transform().SetParent(&canvas->transform(), false);
    panel->rectTransform()->SetAnchorMin({0, 0});
    panel->rectTransform()->SetAnchorMax({0, 0});
    panel->rectTransform()->SetPivot({0, 0});
    panel->rectTransform()->SetSizeDelta({100, 100});
    panel->AddComponent<Image>();
    tw.StepFrames(1);
    input->touches = {{0, {50, 50}, BaseInput::TouchPhase::Began}};
    tw.StepFrames(1);
    // A second press without a release in between: reading the previous frame's result would still
    // say true here.
    input->touches = {{0, {500, 500}, BaseInput::TouchPhase::Began}};
    tw.StepFrames(1);
    ASSERT_EQ(asker->answers.size(), 3u);
    EXPECT_FALSE(asker->answers[0]);
    EXPECT_TRUE(asker->answers[1]);
    EXPECT_FALSE(asker->answers[2]);
}

}  // namespace
}  // namespace zp_tests
