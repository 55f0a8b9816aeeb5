#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"

#include "uikit/PanelAlign.h"
#include "uikit/ScrollBase.h"
#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

using engine::GameObject;
using engine::Input;
using engine::TouchEvent;
using engine::Vector2;
using engine::Vector3;
using Axis = ScrollBase::ScrollType;

// Screen 1280 x 720 with an orthographic size of 5: 72 pixels a world unit, world (0, 0) in the middle.
constexpr float kPpu = 72.0f;
Vector2 Screen(float x, float y) { return {640.0f + x * kPpu, 360.0f + y * kPpu}; }

class ScrollListTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUikitTypes();
        engine::EnableRendering(tw(), 1280, 720);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
    }

    // A list of `count` items starting at `first`, one unit apart, with the window's borders at
    // `low` and `high` (positions in world units).
    ScrollBase* MakeList(Axis axis, int count, Vector3 first, Vector3 low, Vector3 high, bool colliders = false,
                         std::vector<float> distances = {}, bool onPanel = false) {
        GameObject* go = GameObject::Create("List");
        auto addChild = [go](const std::string& name, Vector3 at) {
            GameObject* child = GameObject::Create(name);
            child->transform().SetParent(&go->transform(), false);
            child->transform().SetPosition(at);
            return child;
        };
        addChild("BorderPosLeftDown", low);
        addChild("BorderPosRightUp", high);
        for (int i = 0; i < count; ++i) {
            GameObject* item = addChild("Item" + std::to_string(i), first);
            item->AddComponent<engine::BoxCollider2D>()->size = {0.9f, 0.9f};
            auto* si = item->AddComponent<ScrollItem>();
            if (i < static_cast<int>(distances.size())) si->distance = distances[i];
        }
        if (onPanel) go->AddComponent<PanelAlign>();
        auto* list = go->AddComponent<ScrollBase>();
        list->currentScrollType = axis;
        list->isDragByColliders = colliders;
        StepFrames(1);  // Start
        list->InitItems();
        return list;
    }

    static std::vector<Vector3> Positions(const ScrollBase& list) {
        std::vector<Vector3> out;
        for (const auto& item : list.list_items) out.push_back(item->transform().position());
        return out;
    }

    void Finger(TouchEvent event, Vector2 at) {
        Input::InjectTouch(1, event, at);
        StepFrames(1);
    }
};

TEST_F(ScrollListTest, ItemsAreLaidOutAtTheirSpacingAlongTheAxis) {
    ScrollBase* row = MakeList(Axis::byX, 5, {2, 3, 0.5f}, {0, 4, 0}, {9, 4, 0});
    std::vector<float> xs;
    for (const Vector3& p : Positions(*row)) {
        xs.push_back(p.x);
        EXPECT_EQ(p.y, 3.0f);
        EXPECT_EQ(p.z, 0.5f);
    }
    EXPECT_EQ(xs, (std::vector<float>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(row->scrollAllowedNow());  // the items lie below the lower border's y

    // A column with its own distances: each item's offset is its distance times its index.
    ScrollBase* column = MakeList(Axis::byY, 3, {1, 1, 0}, {0, -9, 0}, {0, 9, 0}, false, {1, 2, 2});
    column->overrideDistance = true;
    column->SetDistancePoses();
    std::vector<float> ys;
    for (const Vector3& p : Positions(*column)) ys.push_back(p.y);
    EXPECT_EQ(ys, (std::vector<float>{1, -1, -3}));
    EXPECT_FALSE(column->scrollAllowedNow());  // nothing below the lower border: it never moves

    row->ShowHideItems(false);
    for (const auto& item : row->list_items) EXPECT_FALSE(item->gameObject().activeSelf());
}

TEST_F(ScrollListTest, ADragMovesTheRowAFrameLaterAndWrapsOneItemAFrameOnBothAxes) {
    struct Case {
        Axis axis;
        Vector3 first, low, high;
        Vector2 drag;  // world units
        Vector3 wrapped;
    };
    // Seven items one unit apart in a window 5 units wide: dragging toward + by 0.6 lets the low
    // end pass its border, and the far item jumps to the low end (with z 0).
    const Case cases[] = {
        {Axis::byX, {-3, 0, 0.5f}, {-2.5f, 1, 0}, {2.5f, 1, 0}, {0.6f, 0}, {-3.4f, 0, 0}},
        {Axis::byY, {0, 3, 0.5f}, {0, -2.5f, 0}, {0, 2.5f, 0}, {0, 0.6f}, {0, -3.4f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis == Axis::byX ? "byX" : "byY");
        ScrollBase* list = MakeList(c.axis, 7, c.first, c.low, c.high);
        ASSERT_TRUE(list->scrollAllowedNow());
        StepFrames(2);  // a column first closes its low-end gap
        const std::vector<Vector3> start = Positions(*list);
        const float along = c.axis == Axis::byX ? c.drag.x : c.drag.y;

        Finger(TouchEvent::Down, Screen(0, 0));
        Finger(TouchEvent::Move, Screen(c.drag.x, c.drag.y));  // sampled, not yet applied
        EXPECT_EQ(Positions(*list)[1].x, start[1].x);
        EXPECT_EQ(Positions(*list)[1].y, start[1].y);
        StepFrames(1);  // applied; the finger rests now, so the next frame moves nothing
        const std::vector<Vector3> moved = Positions(*list);
        EXPECT_NEAR(c.axis == Axis::byX ? moved[1].x - start[1].x : moved[1].y - start[1].y, along, 1e-4f);
        EXPECT_FLOAT_EQ(list->dragX, 0.0f);

        StepFrames(1);
        const std::vector<Vector3> after = Positions(*list);
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (Vector3::Distance(after[i], moved[i]) < 1e-5f) continue;
            ++changed;
            EXPECT_NEAR(after[i].x, c.wrapped.x, 1e-4f);
            EXPECT_NEAR(after[i].y, c.wrapped.y, 1e-4f);
            EXPECT_EQ(after[i].z, 0.0f);
        }
        EXPECT_EQ(changed, 1);
        Finger(TouchEvent::Up, Screen(c.drag.x, c.drag.y));
        engine::Object::DestroyImmediate(&list->gameObject());
    }
}

TEST_F(ScrollListTest, AReleaseGlidesWithTheDragsAverageVelocityDampedEachFrame) {
    // Borders that never ask for a wrap, so only the glide moves the row.
    ScrollBase* list = MakeList(Axis::byX, 3, {0, 0, 0}, {1000, 1, 0}, {-1000, 1, 0});
    // Three units in 0.5 s: press, 29 moves of a frame each, lifted in the 30th frame.
    Input::InjectTouch(1, TouchEvent::Down, Screen(0, 0));
    StepFrames(1);
    for (int i = 1; i <= 29; ++i) Finger(TouchEvent::Move, Screen(3.0f * static_cast<float>(i) / 29.0f, 0));
    Finger(TouchEvent::Up, Screen(3, 0));
    ASSERT_TRUE(list->bTranslating);
    EXPECT_NEAR(list->v3Delta.x, 0.1f, 1e-4f);  // 3 / 0.5 x 1/60

    float last = list->list_items[0]->transform().position().x;
    std::vector<float> steps;
    for (int i = 0; i < 40; ++i) {
        StepFrames(1);
        const float x = list->list_items[0]->transform().position().x;
        if (x != last) steps.push_back(x - last);
        last = x;
    }
    ASSERT_EQ(steps.size(), 22u);
    EXPECT_NEAR(steps[0], 0.1f, 1e-4f);
    EXPECT_NEAR(steps[1], 0.09f, 1e-4f);
    EXPECT_FALSE(list->bTranslating);
}

TEST_F(ScrollListTest, RestingCancelledAndInstantTouchesEndSafely) {
    ScrollBase* list = MakeList(Axis::byX, 7, {-3, 0, 0}, {-2.5f, 1, 0}, {2.5f, 1, 0});
    // A finger that rests for over a second freezes the list until it lifts.
    Finger(TouchEvent::Down, Screen(0, 0));
    Finger(TouchEvent::Move, Screen(0.2f, 0));
    StepSeconds(1.1);
    EXPECT_TRUE(list->bIsSelectDone);
    EXPECT_FALSE(list->bIsDragNow);
    const std::vector<Vector3> frozen = Positions(*list);
    Finger(TouchEvent::Move, Screen(1.2f, 0));
    Finger(TouchEvent::Move, Screen(2.2f, 0));
    EXPECT_EQ(Positions(*list)[0].x, frozen[0].x);  // neither moves nor wraps
    // A cancelled touch acts as a release: the freeze ends and the glide starts.
    Finger(TouchEvent::Cancel, Screen(2.2f, 0));
    EXPECT_FALSE(list->bIsSelectDone);
    EXPECT_TRUE(list->bTranslating);
    StepSeconds(2);
    EXPECT_FALSE(list->bTranslating);

    // A press and release with no time between them starts no glide (no infinite speed).
    tw().SetDeltaTime(0.0);
    Input::InjectTouch(2, TouchEvent::Down, Screen(0, 0));
    Input::InjectTouch(2, TouchEvent::Move, Screen(1, 0));
    StepFrames(1);
    Input::InjectTouch(2, TouchEvent::Up, Screen(1, 0));
    StepFrames(2);
    EXPECT_FALSE(list->bTranslating);
    EXPECT_TRUE(std::isfinite(list->v3Delta.x));
    EXPECT_EQ(list->v3Delta.x, 0.0f);
}

TEST_F(ScrollListTest, ACollidersListDragsFromItsItemsFreezesWhenHeldStillAndRaisesDragEvents) {
    ScrollBase* list = MakeList(Axis::byX, 7, {-3, 0, 0}, {-2.5f, 1, 0}, {2.5f, 1, 0}, true);
    int started = 0, ended = 0;
    Finger(TouchEvent::Down, Screen(-1, 0));  // on item 2, without subscribers
    EXPECT_EQ(list->currentChoice.get(), list->list_items[2].get());
    EXPECT_TRUE(ExpectLog(engine::LogType::Log, "OnMouseDown"));
    Finger(TouchEvent::Up, Screen(-1, 0));

    ScrollItem::OnDoDrag_Start += [&started] { ++started; };
    ScrollItem::OnDoDrag_End += [&ended] { ++ended; };
    Finger(TouchEvent::Down, Screen(0, 0));
    EXPECT_EQ(started, 1);
    Finger(TouchEvent::Move, Screen(0.5f, 0));
    StepFrames(1);
    EXPECT_NEAR(list->list_items[3]->transform().position().x, 0.5f, 1e-4f);
    StepSeconds(1.1);  // held without moving: a zero sample every frame
    EXPECT_TRUE(list->bIsSelectDone);
    const float frozen = list->list_items[3]->transform().position().x;
    Finger(TouchEvent::Move, Screen(1.5f, 0));
    StepFrames(1);
    EXPECT_EQ(list->list_items[3]->transform().position().x, frozen);
    Finger(TouchEvent::Up, Screen(1.5f, 0));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(list->bIsSelectDone);
    EXPECT_TRUE(list->bTranslating);
}

TEST_F(ScrollListTest, AListOnASlidingPanelWorksOnlyOnceThePanelIsShown) {
    ScrollBase* list = MakeList(Axis::byX, 7, {-3, 0, 0}, {-2.5f, 1, 0}, {2.5f, 1, 0}, false, {}, true);
    auto* panel = list->gameObject().GetComponent<PanelAlign>();
    panel->currentPanelState = PanelAlign::PanelState::show;  // sliding in (a root panel stays so)
    const float x0 = list->list_items[3]->transform().position().x;
    Finger(TouchEvent::Down, Screen(0, 0));
    Finger(TouchEvent::Move, Screen(0.5f, 0));
    StepFrames(2);
    EXPECT_FALSE(list->bIsDragNow);
    EXPECT_EQ(list->list_items[3]->transform().position().x, x0);
    Finger(TouchEvent::Up, Screen(0.5f, 0));

    panel->currentPanelState = PanelAlign::PanelState::shownNow;
    Finger(TouchEvent::Down, Screen(0, 0));
    Finger(TouchEvent::Move, Screen(0.5f, 0));
    StepFrames(1);
    EXPECT_NEAR(list->list_items[3]->transform().position().x, x0 + 0.5f, 1e-4f);
}

}  // namespace
}  // namespace zp_tests
