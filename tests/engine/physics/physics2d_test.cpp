/*
 * Checks 2D colliders from three sides: point and ray queries, pointer callbacks, and loading from
 * scene data. The fixture sets up a small screen and camera so that pixels convert to world units
 * by simple arithmetic. Its factory puts a recording behaviour beside each collider, and the
 * recorders append to a list that a global pointer links to the running test. Input tests clear
 * that list between gestures, but the pointer's hover state carries on from one gesture to the
 * next.
 */
#include "engine/physics/physics2d.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layer.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"

#include "tests/support/headless.h"

using namespace engine;

namespace {

// Initialised for the sake of the call, so that the dummy video driver is chosen before a test
// turns rendering on. The value itself is not read.
[[maybe_unused]] const bool kHeadless = zp_tests::UseDummyVideoDriver();

// Global because recorders are created by type, without arguments, and so cannot be handed the
// list. Null outside a running fixture test.
std::vector<std::string>* gEvents = nullptr;

// Records its pointer callbacks as "<object>.<call>".
class Recorder : public Behaviour, public MouseHandler {
public:
    void OnMouseDown() override { Log("Down"); }
    void OnMouseDrag() override { Log("Drag"); }
    void OnMouseUp() override { Log("Up"); }
    void OnMouseUpAsButton() override { Log("UpAsButton"); }
    void OnMouseEnter() override { Log("Enter"); }
    void OnMouseExit() override { Log("Exit"); }

private:
    void Log(const char* what) {
        // With no list set, callbacks are dropped, which covers those that arrive during teardown.
        if (gEvents != nullptr) gEvents->push_back(name() + "." + what);
    }
};

class PhysicsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Later names lie on top, so "UI" covers "Default". The list is static, so TearDown puts
        // the content folder's layers back.
        SortingLayer::SetLayerNames({"Default", "UI"});
        gEvents = &events_;
        // 100 x 100 screen, a camera showing 10 x 10 units: 10 pixels a unit, world (0, 0) at (50, 50).
        EnableRendering(tw(), 100, 100);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        // This is half the visible height: 5 gives 10 units over 100 pixels.
        cam->AddComponent<Camera>()->orthographicSize = 5;
    }
    void TearDown() override {
        // Cleared before the world goes, so that objects being destroyed cannot log into the list.
        gEvents = nullptr;
        SortingLayer::UseContentFolder();
        WorldTest::TearDown();
    }

    // Without a layer name no renderer is added and the order argument is ignored.
    template <class C>
    C* Make(const char* name, Vector3 pos, const char* layer = nullptr, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        if (layer != nullptr) {
            auto* r = go->AddComponent<SpriteRenderer>();
            r->SetSortingLayerName(layer);
            r->sortingOrder = order;
        }
        go->AddComponent<Recorder>();
        return go->AddComponent<C>();
    }

    static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->name());
        return out;
    }

    std::vector<std::string> events_;
};

}  // namespace

// No frame is stepped in this test: queries pick up changed fields and transforms at once.
TEST_F(PhysicsTest, BoxesAndCirclesFollowTheirTransforms) {
    auto* box = Make<BoxCollider2D>("Box", {2, 0, 0});
    box->size = {2, 1};
    box->offset = {0.5f, 0};
    auto* circle = Make<CircleCollider2D>("Circle", {-3, 0, 0});
    circle->radius = 0.5f;

    struct Case {
        Vector2 point;
        bool inBox;
        bool inCircle;
    };
    // With its offset the box is centred on x 2.5 and spans 1.5 to 3.5 by -0.5 to 0.5; edges and
    // corners count as inside. The point (-3.4, 0.4) is about 0.57 from the circle's centre,
    // beyond the radius of 0.5 though within its bounding square.
    const Case cases[] = {{{2.5f, 0}, true, false},  {{1.5f, 0.5f}, true, false}, {{1.4f, 0}, false, false},
                          {{3.6f, 0}, false, false}, {{-3, 0.5f}, false, true},   {{-3.4f, 0.4f}, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(box->OverlapPoint(c.point), c.inBox) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(circle->OverlapPoint(c.point), c.inCircle) << c.point.x << ", " << c.point.y;
    }

    // A quarter turn makes the box tall; scale grows both shapes.
    box->transform().SetLocalEulerAngles({0, 0, 90});
    // The offset turns with the box, from (0.5, 0) to (0, 0.5). The box now spans x 1.5 to 2.5 and
    // y -0.5 to 1.5.
    EXPECT_TRUE(box->OverlapPoint({2, 1.4f}));
    EXPECT_FALSE(box->OverlapPoint({2.9f, 0.5f}));
    circle->transform().SetLocalScale({3, 1, 1});
    // The radius becomes 0.5 * 3 = 1.5 in each direction, so y 1.4 is inside although the y scale
    // is 1.
    EXPECT_TRUE(circle->OverlapPoint({-3, 1.4f})) << "radius scales by the larger axis";
    EXPECT_NEAR(circle->bounds().size().x, 3.0f, 1e-5f);

    // Disabled colliders and a zero scale take no part.
    circle->SetEnabled(false);
    EXPECT_TRUE(Physics2D::OverlapPointAll({-3, 0}).empty());
    box->transform().SetLocalScale({0, 1, 1});
    // This point lay inside the turned box until the scale became zero.
    EXPECT_FALSE(box->OverlapPoint({2, 0}));
}

TEST_F(PhysicsTest, OverlapPointAllListsTheTopmostFirst) {
    // All four overlap at the origin.
    auto* a = Make<BoxCollider2D>("A", {0, 0, 0}, "Default", 3);
    auto* b = Make<BoxCollider2D>("B", {0, 0, 0}, "UI", -5);
    auto* c = Make<CircleCollider2D>("C", {0, 0, 2}, "Default", 3);  // like A but farther
    auto* d = Make<BoxCollider2D>("D", {0, 0, 0});                   // no renderer: Default, order 0
    auto* e = Make<BoxCollider2D>("E", {0, 0, 0});                   // like D, later in the hierarchy
    (void)a, (void)b, (void)c, (void)d, (void)e;
    // The layer decides first, so B leads despite its order of -5. A and C share layer and order,
    // and A is nearer the camera. D and E tie on all of that, and the later one in the hierarchy
    // comes first.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"B", "A", "C", "E", "D"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->name(), "B");
    EXPECT_EQ(Physics2D::OverlapPoint({9, 9}), nullptr);
}

TEST_F(PhysicsTest, RaycastsHitTheNearestShapeWithItsNormal) {
    auto* box = Make<BoxCollider2D>("Box", {5, 0, 0});
    box->size = {2, 2};
    auto* circle = Make<CircleCollider2D>("Circle", {0, 3, 0});
    circle->radius = 1;

    // The direction need not have unit length: (2, 0) still reports 4 world units, from the origin
    // to the box's left edge at 5 - 1.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 4.0f, 1e-5f);

    hit = Physics2D::Raycast({0, 0}, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, circle);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
    // The fraction is the distance over the ray's length: 2 / 10.
    EXPECT_NEAR(hit.fraction, 0.2f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);

    // The circle's lowest point is at y 2, just out of reach for a length of 1.5.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 1.5f)) << "too short";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
    // A zero direction hits nothing.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));

    hit = Physics2D::Raycast({5, 0.5f}, {1, 0});
    ASSERT_TRUE(hit) << "starting inside hits at once";
    EXPECT_EQ(hit.distance, 0.0f);

    // At y 3 the ray crosses the circle but passes above the box, whose top is at y 1.
    EXPECT_EQ(Physics2D::RaycastAll({-10, 3}, {1, 0}).size(), 1u);
}

TEST_F(PhysicsTest, TapsAndDragsCallTheHandlersOfTheColliderUnderTheFinger) {
    auto* back = Make<BoxCollider2D>("Back", {0, 0, 0}, "Default", 0);
    back->size = {4, 4};
    auto* front = Make<BoxCollider2D>("Front", {1, 0, 0}, "Default", 1);
    front->size = {1, 1};

    // Back also covers world (1, 0), but only the topmost collider gets the callbacks.
    Tap(tw(), {60, 50});  // world (1, 0): Front is on top
    EXPECT_EQ(events_, (std::vector<std::string>{"Front.Enter", "Front.Down", "Front.Up", "Front.UpAsButton"}));

    events_.clear();
    // The tap left the pointer over Front, hence the leading Front.Exit. Two even steps pass x 65,
    // which is world 1.5 on Front's right edge, and end at 90, outside both. Enter and Exit follow
    // the pointer, while Drag and Up stay with Back, where the press began.
    Drag(tw(), {40, 50}, {90, 50}, 2);  // from Back (world -1) to outside everything (world 4)
    EXPECT_EQ(events_, (std::vector<std::string>{"Front.Exit", "Back.Enter", "Back.Down", "Back.Exit", "Front.Enter",
                                                 "Back.Drag", "Front.Exit", "Back.Drag", "Back.Up"}))
        << "moved off: no UpAsButton; drag follows the pressed collider";

    // The mouse acts as the finger.
    events_.clear();
    // World -0.5, which only Back covers. The drag ended over nothing, so no Exit comes first.
    Input::InjectMousePosition({45, 50});
    Input::InjectMouseButton(0, true);
    // Press and release get a frame each, so that both are seen as separate events.
    StepFrames(1);
    Input::InjectMouseButton(0, false);
    StepFrames(1);
    EXPECT_EQ(events_, (std::vector<std::string>{"Back.Enter", "Back.Down", "Back.Up", "Back.UpAsButton"}));
}

TEST_F(PhysicsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    struct Thrower : Behaviour, MouseHandler {
        void OnMouseDown() override { throw std::runtime_error("boom"); }
    };
    auto* box = Make<BoxCollider2D>("Button", {0, 0, 0});
    // Joins the Recorder that the factory already put on this object, so both handle the same
    // press.
    box->gameObject().AddComponent<Thrower>();
    Tap(tw(), {50, 50});
    // A failure leaves two log entries: an error naming the callback and an exception carrying the
    // message.
    EXPECT_TRUE(ExpectLog(LogType::Error, "OnMouseDown failed"));
    EXPECT_TRUE(ExpectLog(LogType::Exception, "boom"));
    EXPECT_EQ(events_, (std::vector<std::string>{"Button.Enter", "Button.Down", "Button.Up", "Button.UpAsButton"}));
}

TEST_F(PhysicsTest, CollidersAreNamedInSceneData) {
    // nlohmann::json reads a brace list as an object when each element is a pair starting with a
    // string, and as an array otherwise. So {3, 2} is an array, while {{"radius", 2.5}} is an
    // object with one key.
    nlohmann::json root = {
        {"name", "Pad"},
        {"components",
         {{{"type", "BoxCollider2D"}, {"fields", {{"size", {3, 2}}, {"offset", {1, 0}}, {"isTrigger", true}}}},
          {{"type", "CircleCollider2D"}, {"fields", {{"radius", 2.5}}}}}}};
    auto tmpl = Template::FromJson(root, "Templates/Pad.json");
    ASSERT_TRUE(tmpl);
    GameObject* pad = Object::Instantiate(*tmpl);
    auto* box = pad->GetComponent<BoxCollider2D>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size, Vector2(3, 2));
    EXPECT_EQ(box->offset, Vector2(1, 0));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FLOAT_EQ(pad->GetComponent<CircleCollider2D>()->radius, 2.5f);
}
