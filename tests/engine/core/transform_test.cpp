/*
 * Checks where transforms and UI rectangles end up, both in their parent's space and in the world,
 * and how the object tree changes under reparenting, reordering and lookup. Most layout tests
 * build the same 200 x 100 parent, hang a child on it, set anchors, pivot, position and size, then
 * compare the rectangle or its corners with figures worked out by hand. Those figures are exact in
 * float and compared with equality; only the test with a rotation uses a tolerance. The objects
 * are created in the world that the fixture sets up for each test.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/scenes/scene.h"
#include "engine/testing/world_test.h"

using namespace engine;

namespace {

class TransformTest : public WorldTest {};

// Compares each component on its own, so a failure shows which axis is off. The tolerance absorbs
// the rounding left by the sine and cosine of a rotation.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A 200 x 100 root rectangle with its pivot in the middle, at world (1000, 500).
RectTransform& MakeParent() {
    // A root has no parent rectangle, so the size delta is its full size and the anchored position
    // its world position. Its edges are therefore x 900 to 1100 and y 450 to 550, the base of the
    // expected values below.
    GameObject* p = GameObject::CreateUI("Parent");
    RectTransform& r = *p->rectTransform();
    r.SetSizeDelta({200, 100});
    r.SetAnchoredPosition({1000, 500});
    return r;
}

RectTransform& MakeChild(RectTransform& parent, const char* name = "Child") {
    GameObject* c = GameObject::CreateUI(name);
    // Passing false keeps the child's local values instead of its world placement; otherwise the
    // parent's offset of (1000, 500) would be worked into the child before a test sets anything.
    c->transform().SetParent(&parent, false);
    return *c->rectTransform();
}

// One layout with its inputs and results. The own-space rectangle is measured from the pivot, so
// its corner is minus pivot times size: a 20 x 20 child with pivot (1, 1) starts at (-20, -20).
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;                             // own space
    Vector3 expectedBottomLeft, expectedTopRight;  // world corners
};

// A child's size is the parent's size times the anchor span, plus the size delta. In the last case
// that is 200 - 20 = 180 by 100 - 20 = 80. The centre sits 5 right of the parent's, at 1005, so
// the world edges are 1005 - 90 = 915 and 1005 + 90 = 1095. For the point anchor, the corner
// (1100, 550) moved by (-10, -10) gives the top-right (1090, 540).
TEST_F(TransformTest, RectTransformLaysOutExactlyInItsParent) {
    // Parent rect in its own space: (-100, -50, 200, 100); world origin (1000, 500).
    const std::vector<RectCase> cases = {
        {"size 0 with anchors 0..1 fills the parent exactly",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         Rect(-100, -50, 200, 100),
         {900, 450, 0},
         {1100, 550, 0}},
        {"height 30 with anchors 0..1 is 30 taller, centred",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 30},
         Rect(-100, -65, 200, 130),
         {900, 435, 0},
         {1100, 565, 0}},
        {"a point anchor at the top-right corner with a top-right pivot",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {20, 20},
         Rect(-20, -20, 20, 20),
         {1070, 520, 0},
         {1090, 540, 0}},
        {"the left half",
         {0, 0},
         {0.5f, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         Rect(-50, -50, 100, 100),
         {900, 450, 0},
         {1000, 550, 0}},
        {"a top strip hanging from the top edge",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 40},
         Rect(-100, -40, 200, 40),
         {900, 510, 0},
         {1100, 550, 0}},
        {"a negative size insets the anchored span",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {5, 0},
         {-20, -20},
         Rect(-90, -40, 180, 80),
         {915, 460, 0},
         {1095, 540, 0}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parent for every case keeps the anchors and sizes of one case from reaching the
        // next.
        RectTransform& parent = MakeParent();
        RectTransform& child = MakeChild(parent);
        child.SetAnchorMin(c.anchorMin);
        child.SetAnchorMax(c.anchorMax);
        child.SetPivot(c.pivot);
        child.SetAnchoredPosition(c.anchoredPosition);
        child.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(child.rect(), c.expectedRect);
        // Corners run clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3
        // bottom right. The two the table leaves out are put together from the x of one and the y
        // of the other.
        Vector3 corners[4];
        child.GetWorldCorners(corners);
        EXPECT_EQ(corners[0], c.expectedBottomLeft);
        EXPECT_EQ(corners[2], c.expectedTopRight);
        EXPECT_EQ(corners[1], (Vector3{c.expectedBottomLeft.x, c.expectedTopRight.y, 0}));
        EXPECT_EQ(corners[3], (Vector3{c.expectedTopRight.x, c.expectedBottomLeft.y, 0}));
        Object::DestroyImmediate(&parent.gameObject());
    }
}

TEST_F(TransformTest, AChildFollowsItsParentsRectangle) {
    RectTransform& parent = MakeParent();
    RectTransform& child = MakeChild(parent);
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({1, 1});
    child.SetSizeDelta({0, 0});
    // Only the parent changes here. The child's anchors span it with no extra size, so the child
    // must report 400 x 300 without being touched.
    parent.SetSizeDelta({400, 300});
    EXPECT_EQ(child.rect(), Rect(-200, -150, 400, 300));
    // A grandchild anchored to the child's top-left corner moves with it.
    RectTransform& g = MakeChild(child, "Grandchild");
    g.SetAnchorMin({0, 1});
    g.SetAnchorMax({0, 1});
    g.SetPivot({0, 1});
    g.SetSizeDelta({10, 10});
    // The child's pivot is its centre, so its top-left corner lies at (-200, 150) from there.
    // Added to the origin (1000, 500), this gives the world position (800, 650) checked next.
    EXPECT_EQ(g.localPosition(), (Vector3{-200, 150, 0}));
    EXPECT_EQ(g.position(), (Vector3{800, 650, 0}));
}

TEST_F(TransformTest, ARootRectTransformTakesItsSizeFromSizeDelta) {
    GameObject* canvas = GameObject::CreateUI("Canvas");
    RectTransform& r = *canvas->rectTransform();
    r.SetAnchorMin({0, 0});  // ignored without a rectangle parent
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({1280, 720});
    r.SetPivot({0.5f, 0.5f});
    r.SetAnchoredPosition({640, 360});
    // Stretched anchors would normally add a parent's size, but here only the size delta counts.
    // The centred pivot puts the corner at minus half of 1280 x 720.
    EXPECT_EQ(r.rect(), Rect(-640, -360, 1280, 720));
    EXPECT_EQ(r.position(), (Vector3{640, 360, 0}));
}

TEST_F(TransformTest, OffsetsAndSizeHelpersKeepTheOtherCorner) {
    RectTransform& parent = MakeParent();
    RectTransform& c = MakeChild(parent);
    c.SetAnchorMin({0, 0});
    c.SetAnchorMax({1, 1});
    // The pivot is off centre on purpose: changing one offset alters the size, and the anchored
    // position must then shift by the pivot's share of it for the opposite corner to stay put.
    c.SetPivot({0.25f, 0.5f});
    c.SetSizeDelta({0, 0});
    c.SetOffsetMin({10, 20});
    EXPECT_EQ(c.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(c.offsetMax(), (Vector2{0, 0}));
    c.SetOffsetMax({-30, -5});
    EXPECT_EQ(c.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(c.offsetMax(), (Vector2{-30, -5}));
    Vector3 corners[4];
    c.GetWorldCorners(corners);
    // The offsets are distances from the parent's corners: left 900 + 10 = 910, bottom 450 + 20 =
    // 470, right 1100 - 30 = 1070, top 550 - 5 = 545.
    EXPECT_EQ(corners[0], (Vector3{910, 470, 0}));
    EXPECT_EQ(corners[2], (Vector3{1070, 545, 0}));

    // The argument is the final width, not a size delta. With anchors spanning the 200 wide
    // parent, a width of 50 means a size delta of -150.
    c.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_EQ(c.rect().width, 50.0f);
    c.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    c.GetWorldCorners(corners);
    EXPECT_EQ(corners[1].y, 545.0f);  // 5 below the parent's top edge (550)
    EXPECT_EQ(c.rect().height, 20.0f);
}

TEST_F(TransformTest, SettingLocalPositionMovesTheAnchoredPosition) {
    RectTransform& parent = MakeParent();
    RectTransform& c = MakeChild(parent);
    c.SetAnchorMin({1, 1});
    c.SetAnchorMax({1, 1});
    c.SetLocalPosition({90, 40, 3});
    // The anchored position counts from the anchor, here the parent's top-right corner at (100,
    // 50) in its own space: 90 - 100 = -10 and 40 - 50 = -10. The z value has no anchor and passes
    // through as it is.
    EXPECT_EQ(c.anchoredPosition(), (Vector2{-10, -10}));
    EXPECT_EQ(c.anchoredPosition3D().z, 3.0f);
}

TEST_F(TransformTest, PointsGoToWorldSpaceAndBack) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform().SetParent(&a->transform(), false);
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 1});
    a->transform().SetLocalEulerAngles({0, 0, 90});
    b->transform().SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then position: (1, 0) doubles to (2, 0), turns by 90
    // degrees to (0, 2) and moves by 10 to (10, 2). A point one unit further along the child's x
    // axis ends two units higher, at y 4.
    ExpectNear(b->transform().position(), {10, 2, 0});
    ExpectNear(b->transform().TransformPoint({1, 0, 0}), {10, 4, 0});
    ExpectNear(b->transform().InverseTransformPoint({10, 4, 0}), {1, 0, 0});
    ExpectNear(b->transform().lossyScale(), {2, 2, 1});
    // An angle in degrees carries a larger rounding error than the positions, hence the wider
    // tolerance.
    EXPECT_NEAR(b->transform().eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
    GameObject* p = GameObject::Create("P");
    p->transform().SetLocalPosition({100, 0, 0});
    p->transform().SetLocalScale({2, 2, 2});
    GameObject* keepWorld = GameObject::Create("W");
    keepWorld->transform().SetLocalPosition({110, 0, 0});
    keepWorld->transform().SetParent(&p->transform(), true);
    // Keeping the world placement means undoing the parent's: (110 - 100) / 2 = 5 for the position
    // and 1 / 2 = 0.5 for the scale.
    EXPECT_EQ(keepWorld->transform().localPosition(), (Vector3{5, 0, 0}));
    EXPECT_EQ(keepWorld->transform().localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(keepWorld->transform().position(), (Vector3{110, 0, 0}));

    GameObject* keepLocal = GameObject::Create("L");
    keepLocal->transform().SetLocalPosition({10, 0, 0});
    keepLocal->transform().SetParent(&p->transform(), false);
    EXPECT_EQ(keepLocal->transform().localPosition(), (Vector3{10, 0, 0}));
    // The local 10 is kept, so the object moves in the world: 100 + 2 * 10 = 120.
    EXPECT_EQ(keepLocal->transform().position(), (Vector3{120, 0, 0}));

    // Back to the root.
    keepLocal->transform().SetParent(nullptr);
    // Without a second argument SetParent keeps the world placement, so the object stays at 120
    // and does not drop back to its local 10.
    EXPECT_EQ(keepLocal->transform().position(), (Vector3{120, 0, 0}));
    EXPECT_EQ(keepLocal->transform().parent(), nullptr);
}

TEST_F(TransformTest, ACycleIsRefused) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform().SetParent(&a->transform());
    // The first link already puts B under A, so this one would close a loop. It is turned down
    // with a logged error, not an exception, and A remains a root.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(ExpectLog(LogType::Error, "its own descendant"));
}

TEST_F(TransformTest, SiblingOrderCanBeChangedForChildrenAndRoots) {
    GameObject* p = GameObject::Create("P");
    std::vector<GameObject*> kids;
    for (const char* n : {"A", "B", "C"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform().SetParent(&p->transform(), false);
    }
    // Reads the children anew on each call, so every check sees the current order as one short
    // string.
    auto names = [&p]() {
        std::string s;
        for (Transform* t : p->transform().Children()) s += t->gameObject().name();
        return s;
    };
    EXPECT_EQ(names(), "ABC");
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    kids[2]->transform().SetAsLastSibling();
    EXPECT_EQ(names(), "ABC");
    // The index is the final place once the object has left its old one: taking A out of ABC
    // leaves BC, and putting it at 1 gives BAC.
    kids[0]->transform().SetSiblingIndex(1);
    EXPECT_EQ(names(), "BAC");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    // An index past the end means the last place, whereas GetChild below throws for one: with
    // three children, 3 is already out of range.
    kids[0]->transform().SetSiblingIndex(99);
    EXPECT_EQ(names(), "BCA");
    EXPECT_THROW(p->transform().GetChild(3), ArgumentException);

    GameObject* r = GameObject::Create("R");
    // Roots are counted among the roots of their scene. A, B and C were created as roots too but
    // have moved under P, so R comes second.
    EXPECT_EQ(r->transform().GetSiblingIndex(), 1);  // P, R
    r->transform().SetAsFirstSibling();
    EXPECT_EQ(r->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(r->scene().GetRootGameObjects().front(), r);
}

TEST_F(TransformTest, FindWalksAPathOfNames) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    b->transform().SetParent(&a->transform());
    c->transform().SetParent(&b->transform());
    // Each part of the path names a direct child of the object reached so far, and ".." steps up
    // to the parent. A part without a match gives null.
    EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
    EXPECT_EQ(a->transform().Find("B/X"), nullptr);
    EXPECT_EQ(c->transform().Find(".."), &b->transform());
}

TEST_F(TransformTest, AddingARectTransformTurnsAPlainObjectIntoAUIObject) {
    GameObject* p = GameObject::CreateUI("P");
    p->rectTransform()->SetSizeDelta({100, 100});
    GameObject* go = GameObject::Create("Go");
    GameObject* kid = GameObject::Create("Kid");
    // Both links are made before the component is added, because the replacement has to take over
    // a parent above and a child below.
    kid->transform().SetParent(&go->transform());
    go->transform().SetParent(&p->transform(), false);
    EXPECT_EQ(go->rectTransform(), nullptr);
    RectTransform* r = go->AddComponent<RectTransform>();
    // The remaining checks rely on this pointer, so a null ends the test here.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(go->rectTransform(), r);
    // The object's transform is now the new component itself, so a reference taken before the call
    // would no longer name it. The parent's child list and the child's parent link must both lead
    // to the new one.
    EXPECT_EQ(&go->transform(), r);
    EXPECT_EQ(r->parent(), &p->transform());
    EXPECT_EQ(kid->transform().parent(), r);
    EXPECT_EQ(p->transform().GetChild(0), r);
    // An object has a single transform, so asking for a plain one hands back the rectangle version
    // already there.
    EXPECT_EQ(go->AddComponent<Transform>(), r);
}

}  // namespace
