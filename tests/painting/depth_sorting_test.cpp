/*
 * Checks how draw orders are shared out among layer workers, using small scenes built in a test
 * world. The fixture places workers at chosen heights, steps a frame so that they record their own
 * orders, then adds a controller that gathers and sorts them on the next frame. Workers therefore
 * have to exist before the controller is made. The tests then read back how far each worker was
 * moved from its recorded order, and cover pinned, ignored, locked, destroyed and newly added
 * cases.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/renderer.h"
#include "engine/testing/world_test.h"

#include "painting/LayerController.h"
#include "painting/LayerWorker.h"
#include "painting/TextureRotation.h"

namespace zp_tests {
namespace {

using engine::GameObject;

class DepthSortingTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterPaintingTypes();
    }

    // A worker at height y with two renderers (orders 1 and 2) below it.
    LayerWorker* Worker(const std::string& name, float y) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({0, y, 0});
        go->AddComponent<engine::SpriteRenderer>()->sortingOrder = 1;
        GameObject* part = GameObject::Create(name + "_Part");
        part->transform().SetParent(&go->transform(), false);
        part->AddComponent<engine::SpriteRenderer>()->sortingOrder = 2;
        return go->AddComponent<LayerWorker>();
    }

    // Takes off the base order 1 given in Worker, so an untouched worker reads 0 and a renderer at
    // order 81 reads 80.
    static int Shift(LayerWorker* w) { return w->GetComponent<engine::SpriteRenderer>()->sortingOrder - 1; }

    LayerController* Controller() {
        StepFrames(1);  // the workers record their orders on their first frame
        auto* c = GameObject::Create("LayerController")->AddComponent<LayerController>();
        StepFrames(1);  // the controller gathers them and sorts at once
        return c;
    }
};

TEST_F(DepthSortingTest, LowerWorkersAreDrawnInFrontOfHigherOnes) {
    LayerWorker* top = Worker("Top", 5);
    LayerWorker* bottom = Worker("Bottom", 1);
    LayerWorker* middle = Worker("Middle", 3);
    Controller();
    EXPECT_EQ(Shift(top), 0);
    EXPECT_EQ(Shift(middle), 40);
    EXPECT_EQ(Shift(bottom), 80);
    // The part started at 2, so 82 shows that the worker's shift of 80 reaches its children too
    // and the orders inside one worker keep their distance.
    EXPECT_EQ(bottom->transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, 82);
    EXPECT_EQ(LayerController::instance, engine::Object::FindObjectOfType<LayerController>());
}

TEST_F(DepthSortingTest, PinnedWorkersGoBelowAndAboveByTheirRank) {
    LayerWorker* a = Worker("A", 2);
    LayerWorker* b = Worker("B", 9);
    b->lower = true;
    b->lowerUpperPosition = 1;
    LayerWorker* c = Worker("C", 0);
    c->upper = true;
    LayerWorker* d = Worker("D", 4);
    d->lower = true;
    Controller();
    // By height the list is B, D, A, C, so A at index 2 gets 2 * 40.
    EXPECT_EQ(Shift(a), 80);  // the step counts the pinned positions too
    EXPECT_EQ(Shift(d), 0);
    // A lower worker goes down 40 for each rank: D with rank 0 stays at 0, B with rank 1 lands at
    // -40.
    EXPECT_EQ(Shift(b), -40);
    // An upper worker is placed by 40 * (rank + 1) * worker count, here 40 * 1 * 4.
    EXPECT_EQ(Shift(c), 160);
}

TEST_F(DepthSortingTest, EveryUpperWorkerIsPlacedAndIgnoredOnesKeepTheirOrders) {
    LayerWorker* low = Worker("Low", 1);
    low->lower = true;
    LayerWorker* up1 = Worker("Up1", 2);
    up1->upper = true;
    LayerWorker* up2 = Worker("Up2", 3);
    up2->upper = true;
    up2->lowerUpperPosition = 1;
    LayerWorker* both = Worker("Both", 4);
    both->upper = true;
    both->ignore = true;
    LayerWorker* locked = Worker("Locked", 0);
    locked->isAllowedChangeLayer = false;
    Controller();
    EXPECT_EQ(Shift(up1), 40 * 5);
    // Rank 1 doubles the shift of rank 0, 400 against 200. The factor 5 is the number of workers,
    // with the ignored and the locked one counted in.
    EXPECT_EQ(Shift(up2), 80 * 5);
    // The ignore flag wins over upper when both are set.
    EXPECT_EQ(Shift(both), 0);
    EXPECT_EQ(Shift(locked), 0);
    EXPECT_EQ(Shift(low), 0);
}

TEST_F(DepthSortingTest, PassesRepeatOnGameTimeFromTheRecordsAndDropDestroyedWorkers) {
    LayerWorker* a = Worker("A", 5);
    LayerWorker* b = Worker("B", 1);
    LayerController* c = Controller();
    ASSERT_EQ(Shift(b), 40);
    a->transform().SetPosition({0, -5, 0});
    // Nothing asks for a refresh here, so the new order has to come from the controller's own
    // repeated pass.
    StepSeconds(0.5);
    EXPECT_EQ(Shift(a), 40);  // not 80: orders come from the records
    EXPECT_EQ(Shift(b), 0);

    engine::Object::Destroy(&a->gameObject());
    StepFrames(1);
    c->ManualLayerRefresh();
    EXPECT_EQ(c->list_LayerElements.size(), 1u);
    EXPECT_EQ(Shift(b), 0);
}

TEST_F(DepthSortingTest, NewRenderersAreRecordedOnceByName) {
    LayerWorker* w = Worker("W", 0);
    EXPECT_TRUE(w->list_defaultOrderParams.empty());  // its first frame has not come
    w->CheckForNewItems();
    EXPECT_EQ(w->list_defaultOrderParams.size(), 2u);
    w->CheckForNewItems();
    EXPECT_EQ(w->list_defaultOrderParams.size(), 2u);
    // Both extras carry the same name, not recorded before. Found in one call, both are added, so
    // the count goes from 2 to 4 and not to 3.
    for (int i = 0; i < 2; ++i) {
        GameObject* extra = GameObject::Create("Extra");
        extra->transform().SetParent(&w->transform(), false);
        extra->AddComponent<engine::SpriteRenderer>();
    }
    w->CheckForNewItems();
    EXPECT_EQ(w->list_defaultOrderParams.size(), 4u);
}

TEST_F(DepthSortingTest, TheToolPanelsAreLiftedOnceAndMissingOnesSkipped) {
    std::map<std::string, engine::SpriteRenderer*> panels;
    for (const char* name : {"Pencil_Line_Panel", "Stamp_Panel", "StickerTypePanel"}) {
        GameObject* go = GameObject::Create(name);
        panels[name] = go->AddComponent<engine::SpriteRenderer>();
    }
    GameObject::Create("Setter")->AddComponent<LayersSetter>();
    // Several frames are stepped because a lift applied more than once would push the orders past
    // the expected totals.
    StepFrames(3);
    EXPECT_EQ(panels["Pencil_Line_Panel"]->sortingOrder, 100);
    EXPECT_EQ(panels["Stamp_Panel"]->sortingOrder, 200);
    EXPECT_EQ(panels["StickerTypePanel"]->sortingOrder, 600);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

}  // namespace
}  // namespace zp_tests
