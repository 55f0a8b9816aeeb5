/*
 * Exercises the UI kit's general helpers: finding objects by name, changing sorting order, layer
 * and colour over sprite hierarchies, list utilities, visibility and screen rectangles. Each test
 * builds the objects it needs, calls the helper and compares the result with hand-worked values.
 * Several helpers report through the log, so the tests also count log lines and finish by asking
 * the test world for unexpected errors. An error that a helper writes on purpose therefore has to
 * be claimed with ExpectLog.
 */
#include "uikit/Helpers.h"

#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui.h"

#include "uikit/Extensions.h"
#include "uikit/RectTransformExtension.h"
#include "uikit/StaticParams.h"

namespace {

using engine::GameObject;
using engine::LogType;

class UikitHelpersTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUikitTypes();
    }

    // The parent is dereferenced, so it must not be null; root objects are made with
    // GameObject::Create directly.
    static GameObject* Child(const std::string& name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    static engine::SpriteRenderer* Sprite(GameObject* go, int order = 0) {
        auto* s = go->AddComponent<engine::SpriteRenderer>();
        s->sortingOrder = order;
        return s;
    }
};

TEST_F(UikitHelpersTest, FindSeesInactiveObjectsAndSetOrderInLayerByNameReachesThem) {
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = Child("Hidden", root);
    engine::SpriteRenderer* sprite = Sprite(hidden, 5);
    hidden->SetActive(false);

    // The engine's own Find skips inactive objects while the helper's returns them. The order
    // change by name has to reach the hidden sprite too: 5 + 10 = 15.
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(Helpers::Find("Hidden"), hidden);
    EXPECT_EQ(Helpers::Find<engine::SpriteRenderer>("Hidden"), sprite);
    StaticParams::SetOrderInLayer("Hidden", 10);
    EXPECT_EQ(sprite->sortingOrder, 15);

    EXPECT_EQ(Helpers::Find("Nobody"), nullptr);
    // Root exists but carries no sprite renderer, so the typed search gives null just as it does
    // for a missing name.
    EXPECT_EQ(Helpers::Find<engine::SpriteRenderer>("Root"), nullptr);
    // Unknown names and a null transform must be quiet no-ops, which the error check at the end
    // confirms. The cast selects the Transform overload.
    StaticParams::SetOrderInLayer("Nobody", 10);
    StaticParams::SetOrderInLayer(static_cast<engine::Transform*>(nullptr), 10);
    StaticParams::SetLayer("Nobody", "UI");
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(UikitHelpersTest, FindAllMatchesSubstringsWhileFindMatchesWholeNames) {
    GameObject* root = GameObject::Create("Root");
    GameObject* item = Child("Item", root);
    GameObject* item1 = Child("Item (1)", root);
    GameObject* mine = Child("MyItem", item1);
    Child("Other", root);
    mine->SetActive(false);

    // The vector comparison fixes the order as well as the content: a match comes before those
    // nested below it. "MyItem" counts because it contains "Item", although it is inactive.
    EXPECT_EQ(Helpers::FindAll("Item"), (std::vector<GameObject*>{item, item1, mine}));
    EXPECT_EQ(Helpers::Find("Item"), item);
    EXPECT_TRUE(Helpers::FindAll("Zebra").empty());
}

TEST_F(UikitHelpersTest, SortingOrdersAreOffsetsOverEverySpriteUnderTheObject) {
    GameObject* root = GameObject::Create("Root");
    engine::SpriteRenderer* a = Sprite(root, 1);
    GameObject* child = Child("Child", root);
    engine::SpriteRenderer* b = Sprite(child, -3);
    child->SetActive(false);

    // The value is added to the present order, not assigned, so calling twice counts twice: 1 +
    // 100 + 100 = 201 and -3 + 200 = 197. A call with -100 takes back exactly one of them, and the
    // inactive child follows along.
    StaticParams::SetOrderInLayer(&root->transform(), 100);
    StaticParams::SetOrderInLayer(&root->transform(), 100);
    EXPECT_EQ(a->sortingOrder, 201);
    EXPECT_EQ(b->sortingOrder, 197);
    StaticParams::SetOrderInLayer(&root->transform(), -100);
    EXPECT_EQ(a->sortingOrder, 101);
    EXPECT_EQ(b->sortingOrder, 97);
}

TEST_F(UikitHelpersTest, SetLayerWritesOneErrorLevelTraceLinePerSpriteBeforeEachChange) {
    GameObject* root = GameObject::Create("Root");
    Sprite(root);
    Sprite(Child("A", root));
    // This sprite is hidden, yet it must be changed and logged like the other two, which makes
    // three lines in total.
    Sprite(Child("B", root))->gameObject().SetActive(false);

    StaticParams::SetLayer(root, "UI");
    EXPECT_EQ(tw().CountLogs(LogType::Error, "SetLayer UI for "), 3);
    // The trace lines have error level, so each one is claimed here; left unclaimed, they would
    // show up in UnexpectedErrors below.
    EXPECT_TRUE(ExpectLog(LogType::Error, "SetLayer UI for Root"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "SetLayer UI for A"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "SetLayer UI for B"));
    for (auto* s : root->GetComponentsInChildren<engine::SpriteRenderer>(true)) EXPECT_EQ(s->sortingLayerName(), "UI");
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(UikitHelpersTest, ColourHelpersReachTheSpritesTheirRulesName) {
    GameObject* root = GameObject::Create("Root");
    engine::SpriteRenderer* own = Sprite(root);
    engine::SpriteRenderer* eye = Sprite(Child("Eye", root));
    engine::SpriteRenderer* hiddenEye = Sprite(Child("Eye", root));
    hiddenEye->gameObject().SetActive(false);
    own->color = {0.2f, 0.4f, 0.6f, 1.0f};

    // The overload taking a number replaces the alpha and leaves red, green and blue alone, on
    // inactive children as well.
    StaticParams::SetColor(root, 0.5f);
    EXPECT_EQ(own->color, engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FLOAT_EQ(hiddenEye->color.a, 0.5f);

    // With a name list the colour goes to the active "Eye" and not to the root's own sprite. The
    // inactive "Eye" keeps its white and the 0.5 alpha from the step before.
    StaticParams::SetColorNoChildren(root, {"Eye"}, engine::Color::red());
    EXPECT_EQ(eye->color, engine::Color::red());
    EXPECT_EQ(hiddenEye->color, engine::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(own->color.a, 0.5f);

    // Without a name list only the root's own sprite is painted, so the eye stays red.
    StaticParams::SetColorNoChildren(root, engine::Color::green());
    EXPECT_EQ(own->color, engine::Color::green());
    EXPECT_EQ(eye->color, engine::Color::red());

    StaticParams::SetColor(root, engine::Color::blue());
    EXPECT_EQ(hiddenEye->color, engine::Color::blue());
}

TEST_F(UikitHelpersTest, RandomPicksAndShufflesNeverChangeTheGivenList) {
    const std::vector<int*> empty;
    EXPECT_EQ(Extensions::RandomOne(empty), nullptr);
    int x = 1;
    EXPECT_EQ(Extensions::RandomOne(std::vector<int*>{&x}), &x);

    const std::vector<int> one{7};
    EXPECT_EQ(Extensions::Shuffle(one), one);
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<int> copy = list;
    std::vector<int> shuffled = Extensions::Shuffle(list);
    EXPECT_EQ(list, copy);
    EXPECT_NE(shuffled, list);  // fixed seed: this draw moves something
    // Sorting undoes the shuffle, so equality with the ascending input proves that no element was
    // lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
    const std::array<int, 3> array{4, 5, 6};
    std::vector<int> fromArray = Extensions::Shuffle(array);
    std::sort(fromArray.begin(), fromArray.end());
    EXPECT_EQ(fromArray, (std::vector<int>{4, 5, 6}));

    // The result must be a permutation of 0 to n - 1, so after sorting each index holds its own
    // value. A count of zero gives an empty list.
    std::vector<int> permutation = StaticParams::GenerateRandomMas(20);
    std::sort(permutation.begin(), permutation.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(permutation[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(StaticParams::GenerateRandomMas(0).empty());

    for (int i = 0; i < 50; ++i) {
        // Both bounds are accepted, since a float draw may land on either end of the range.
        const float v = Extensions::DoRandomValue(nullptr, 2.0f, 3.0f);
        EXPECT_GE(v, 2.0f);
        EXPECT_LE(v, 3.0f);
    }
}

TEST_F(UikitHelpersTest, LastOfAnEmptySequenceIsAClearError) {
    EXPECT_EQ(Extensions::Last(std::vector<int>{1, 2, 3}), 3);
    std::vector<int> v{1, 2};
    // Last returns a reference for a modifiable vector, so the assignment writes through to v[1].
    Extensions::Last(v) = 9;
    EXPECT_EQ(v[1], 9);
    EXPECT_THROW(Extensions::Last(std::vector<int>{}), std::out_of_range);
}

TEST_F(UikitHelpersTest, ClearNullsAndExceptKeepTheOrder) {
    int a = 1, b = 2, c = 3;
    const std::vector<int*> withNulls{&a, nullptr, &b, nullptr, &c};
    EXPECT_EQ(Extensions::ClearNulls(withNulls), (std::vector<int*>{&a, &b, &c}));
    // The vector overload logs one "NULLL" line for each null it drops, two here.
    EXPECT_EQ(tw().CountLogs(LogType::Log, "NULLL"), 2);

    std::vector<int*> lazy;
    // The span overload yields the same items without logging, which is why the count is still two
    // afterwards.
    for (int* p : Extensions::ClearNulls(std::span<int* const>(withNulls))) lazy.push_back(p);
    EXPECT_EQ(lazy, (std::vector<int*>{&a, &b, &c}));
    EXPECT_EQ(tw().CountLogs(LogType::Log, "NULLL"), 2);

    const std::vector<std::string> letters{"a", "b", "a", "c"};
    // Every occurrence of the excluded value goes, so both "a" entries vanish. A list and a single
    // value give the same result.
    EXPECT_EQ(Extensions::Except(letters, std::vector<std::string>{"a"}), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Extensions::Except(letters, std::string("a")), (std::vector<std::string>{"b", "c"}));
}

TEST_F(UikitHelpersTest, GetNumberFromNameReadsTheNumberInTrailingParentheses) {
    // A bare number such as "7" is read as well, the space before the parenthesis is optional and
    // a minus sign is kept. Text without a number, inside parentheses or not, and the empty name
    // give 0.
    const struct {
        const char* name;
        int number;
    } cases[] = {{"Item (12)", 12}, {"Item (3)", 3}, {"7", 7},     {"Item", 0},
                 {"Item (a)", 0},   {"Slot(4)", 4},  {"(-2)", -2}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(Extensions::GetNumberFromName(c.name), c.number) << c.name;
}

TEST_F(UikitHelpersTest, VisibilityIsStrictlyInsideTheViewportAndInFrontOfTheCamera) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
    cam->transform().SetPosition({0, 0, -10});
    // The orthographic size is half the view's height in world units, so half the width is 5 times
    // the aspect ratio. Taking it from the current screen size keeps the edge cases exactly on the
    // border.
    const float halfWidth = 5.0f * static_cast<float>(engine::Screen::width()) / engine::Screen::height();

    GameObject* p = GameObject::Create("Point");
    const struct {
        engine::Vector3 position;
        bool visible;
    } cases[] = {
        {{0, 0, 0}, true},     {{-halfWidth, 0, 0}, false}, {{halfWidth, 0, 0}, false},    {{0, 4.9f, 0}, true},
        {{0, 5.0f, 0}, false}, {{0, 0, -20}, false},        {{halfWidth + 1, 0, 0}, false}};
    // Points exactly on an edge, such as y = 5.0, count as outside while 4.9 is inside. The point
    // at z = -20 is centred but lies behind the camera at z = -10. Both helpers must agree on
    // every row.
    for (const auto& c : cases) {
        p->transform().SetPosition(c.position);
        EXPECT_EQ(Extensions::IsVisible(&p->transform()), c.visible) << c.position.x << "," << c.position.y;
        EXPECT_EQ(StaticParams::OnScreen(&p->transform()), c.visible);
    }
    EXPECT_FALSE(Extensions::IsVisible(nullptr));
}

TEST_F(UikitHelpersTest, WorldScaleMultipliesTheLocalScalesUpTheChain) {
    GameObject* root = GameObject::Create("Root");
    root->transform().SetLocalScale({2, 3, 1});
    GameObject* child = Child("Child", root);
    child->transform().SetLocalScale({0.5f, 2, 4});
    // Component by component: 2 x 0.5 = 1, 3 x 2 = 6 and 1 x 4 = 4.
    EXPECT_EQ(StaticParams::GetWorldScale(&child->transform()), engine::Vector3(1, 6, 4));
}

TEST_F(UikitHelpersTest, ScreenRectHasItsOriginAtTheTopLeft) {
    engine::Screen::SetSize(800, 600);
    GameObject* canvasGo = GameObject::CreateUI("Canvas");
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    GameObject* full = GameObject::CreateUI("Full");
    full->transform().SetParent(&canvasGo->transform(), false);
    // Anchors on opposite corners with a zero size delta stretch the rectangle over the whole
    // canvas, so its screen rectangle should equal the 800 x 600 screen.
    full->rectTransform()->SetAnchorMin({0, 0});
    full->rectTransform()->SetAnchorMax({1, 1});
    full->rectTransform()->SetSizeDelta({0, 0});
    GameObject* box = GameObject::CreateUI("Box");
    box->transform().SetParent(&canvasGo->transform(), false);
    box->rectTransform()->SetAnchorMin({0, 0});
    box->rectTransform()->SetAnchorMax({0, 0});
    box->rectTransform()->SetPivot({0, 0});
    box->rectTransform()->SetAnchoredPosition({100, 50});
    box->rectTransform()->SetSizeDelta({200, 100});
    // Brings the canvas layout up to date at once, because no frame is stepped before the
    // rectangles are read.
    engine::Canvas::ForceUpdateCanvases();

    const engine::Rect whole = RectTransformExtension::GetScreenRect(*full->rectTransform(), canvas);
    EXPECT_EQ(whole, engine::Rect(0, 0, 800, 600));
    // Bottom-left corner at (100, 50) in screen pixels: its top edge is 600 - 150 = 450 from the top.
    const engine::Rect r = RectTransformExtension::GetScreenRect(*box->rectTransform(), canvas);
    EXPECT_EQ(r, engine::Rect(100, 450, 200, 100));
}

}  // namespace
