/*
 * Checks that moving a UI element to another parent while keeping its world position leaves its
 * four world corners in place. Each case sets other anchors and another pivot under A, records the
 * corners, then moves the element to B and on to no parent, comparing with the first reading each
 * time.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/world_test.h"

using namespace engine;

namespace {

class ReparentRectTest : public WorldTest {};

void ExpectSameCorners(const RectTransform& r, const Vector3 (&before)[4]) {
    Vector3 after[4];
    r.GetWorldCorners(after);
    // Compares x and y only, to a thousandth of a unit; depth is not looked at.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f) << "corner " << i;
    }
}

TEST_F(ReparentRectTest, ReparentingWithWorldPositionStaysKeepsTheScreenRectangleWhateverTheAnchors) {
    GameObject* a = GameObject::CreateUI("A");
    a->rectTransform()->SetSizeDelta({400, 300});
    a->transform().SetPosition({200, 150, 0});
    GameObject* b = GameObject::CreateUI("B");
    b->rectTransform()->SetSizeDelta({100, 80});
    b->transform().SetPosition({600, 400, 0});
    // B is twice as large in scale, so a move that kept the local values would change the
    // rectangle on screen.
    b->transform().SetLocalScale({2, 2, 1});

    const struct {
        Vector2 anchorMin, anchorMax, pivot;
    } cases[] = {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
                 {{0, 0}, {1, 1}, {0.5f, 0.5f}},
                 {{0, 0}, {0, 0}, {0, 0}},
                 {{0.2f, 0.1f}, {0.9f, 0.6f}, {1, 0}}};
    for (const auto& c : cases) {
        GameObject* item = GameObject::CreateUI("Item");
        item->transform().SetParent(&a->transform(), false);
        RectTransform* r = item->rectTransform();
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition({12, -7});
        r->SetSizeDelta({-40, 30});
        Vector3 before[4];
        r->GetWorldCorners(before);

        item->transform().SetParent(&b->transform(), true);
        ExpectSameCorners(*r, before);
        EXPECT_EQ(r->anchorMin(), c.anchorMin);
        EXPECT_EQ(r->pivot(), c.pivot);
        // Still measured against the corners under A, so errors from both moves would add up and
        // show.
        item->transform().SetParent(nullptr, true);
        ExpectSameCorners(*r, before);
    }
}

}  // namespace
