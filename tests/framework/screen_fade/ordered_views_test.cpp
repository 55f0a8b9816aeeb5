#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/screen/OrderedViewsManager.h"
#include "tests/framework/screen_fade/screen_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::OrderedViewsManager;
using Strings = std::vector<std::string>;

class OrderedViews : public ScreenTest {
protected:
    Strings log;
    RecordingView a{"A", log};
    RecordingView b{"B", log};
    RecordingView c{"C", log};
    RecordingView d{"D", log};

    /// The stack from the lowest view to the top, as "<name>@<order>".
    static Strings Stack() {
        Strings out;
        for (const auto& e : OrderedViewsManager::Views()) {
            out.push_back(static_cast<RecordingView*>(e.view)->name + "@" + std::to_string(e.order));
        }
        return out;
    }
    static std::string LowOrderMessage(int order, int top) {
        return "Ordered Views: You added new View with low order and call hide. Your order: " + std::to_string(order) +
               " < top order: " + std::to_string(top);
    }
};

TEST_F(OrderedViews, OrderZeroGoesAboveTheTopAndRemovingTheTopShowsTheNextOrder) {
    OrderedViewsManager::AddView(&a, 0);
    EXPECT_EQ(Stack(), (Strings{"A@1"}));
    EXPECT_EQ(log, (Strings{"A+"}));

    log.clear();
    OrderedViewsManager::AddView(&b, 0);
    EXPECT_EQ(Stack(), (Strings{"A@1", "B@2"}));
    EXPECT_EQ(log, (Strings{"B+", "A-"}));

    log.clear();
    OrderedViewsManager::RemoveView(&b);
    EXPECT_EQ(Stack(), (Strings{"A@1"}));
    EXPECT_EQ(log, (Strings{"A+"}));  // the removed view hears nothing

    log.clear();
    OrderedViewsManager::AddView(&a, 0);  // already the only top view
    OrderedViewsManager::AddView(&a, 1);  // already at that order
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Stack(), (Strings{"A@1"}));
}

TEST_F(OrderedViews, OrderMinusOneMeansOrderOneExceptOnAnEmptyStack) {
    OrderedViewsManager::AddView(&c, -1);
    EXPECT_EQ(Stack(), (Strings{"C@-1"}));
    OrderedViewsManager::RemoveView(&c);

    OrderedViewsManager::AddView(&a, 0);
    OrderedViewsManager::AddView(&b, 0);
    log.clear();
    OrderedViewsManager::AddView(&c, -1);
    EXPECT_EQ(Stack(), (Strings{"A@1", "C@1", "B@2"}));
    EXPECT_EQ(log, (Strings{"C-"}));
    EXPECT_EQ(Logs(engine::LogType::Log, LowOrderMessage(1, 2)), 1);
}

TEST_F(OrderedViews, EqualOrdersShareTheTopAndAHigherOrderHidesThem) {
    OrderedViewsManager::AddView(&a, 5);
    OrderedViewsManager::AddView(&b, 5);
    EXPECT_TRUE(a.visible);
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(Stack(), (Strings{"A@5", "B@5"}));  // the later one nearer the top

    OrderedViewsManager::AddView(&c, 6);
    EXPECT_FALSE(a.visible);
    EXPECT_FALSE(b.visible);
    EXPECT_TRUE(c.visible);

    // A view added below the top with an explicit order lands among its order and is hidden.
    log.clear();
    OrderedViewsManager::AddView(&d, 5);
    EXPECT_EQ(Stack(), (Strings{"A@5", "B@5", "D@5", "C@6"}));
    EXPECT_EQ(log, (Strings{"D-"}));
    EXPECT_EQ(Logs(engine::LogType::Log, LowOrderMessage(5, 6)), 1);

    // A view below every other becomes the lowest.
    OrderedViewsManager::RemoveView(&d);
    OrderedViewsManager::AddView(&d, 2);
    EXPECT_EQ(Stack(), (Strings{"D@2", "A@5", "B@5", "C@6"}));
}

TEST_F(OrderedViews, AViewAddedAgainAtAnotherOrderMoves) {
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(&b, 2);
    log.clear();
    OrderedViewsManager::AddView(&a, 3);
    EXPECT_EQ(Stack(), (Strings{"B@2", "A@3"}));
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(b.visible);

    // Moving the top view down: the stack refreshes when it leaves the top and again on its return.
    OrderedViewsManager::AddView(&a, 0);  // already the top order: nothing
    OrderedViewsManager::AddView(&a, 1);
    EXPECT_EQ(Stack(), (Strings{"A@1", "B@2"}));
    EXPECT_FALSE(a.visible);
    EXPECT_TRUE(b.visible);

    // A lower view asked to the top with order 0 moves above the top.
    OrderedViewsManager::AddView(&a, 0);
    EXPECT_EQ(Stack(), (Strings{"B@2", "A@3"}));
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(b.visible);
}

TEST_F(OrderedViews, ASimpleRefreshTellsOnlyTheTopAndTheNextOrder) {
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(&b, 2);
    OrderedViewsManager::AddView(&c, 3);
    OrderedViewsManager::AddView(&d, 4);
    log.clear();
    OrderedViewsManager::RemoveView(&d);
    EXPECT_EQ(log, (Strings{"C+", "B-"}));

    // Removing a view below the top tells nobody; removing an absent view does nothing.
    log.clear();
    OrderedViewsManager::RemoveView(&b);
    OrderedViewsManager::RemoveView(&d);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Stack(), (Strings{"A@1", "C@3"}));
}

TEST_F(OrderedViews, TheGlobalSwitchHidesEveryViewAndFullyRefreshesOnReturn) {
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(&b, 2);
    OrderedViewsManager::AddView(&c, 3);
    log.clear();
    OrderedViewsManager::SetVisibility(false);
    EXPECT_EQ(log, (Strings{"C-", "B-", "A-"}));
    log.clear();
    OrderedViewsManager::SetVisibility(false);
    EXPECT_TRUE(log.empty());

    // While it is off, a view added on top is hidden too, and removing the top tells every view false.
    OrderedViewsManager::AddView(&d, 0);
    EXPECT_EQ(log, (Strings{"D-", "C-", "B-", "A-"}));
    log.clear();
    OrderedViewsManager::RemoveView(&d);
    EXPECT_EQ(log, (Strings{"C-", "B-", "A-"}));

    log.clear();
    OrderedViewsManager::SetVisibility(true);
    EXPECT_EQ(log, (Strings{"C+", "B-", "A-"}));
    log.clear();
    OrderedViewsManager::SetVisibility(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(OrderedViews, NullViewsAreRefusedWithAnError) {
    OrderedViewsManager::AddView(static_cast<Nuvik::IOrderedView*>(nullptr), 0);
    OrderedViewsManager::AddView(std::shared_ptr<Nuvik::IOrderedView>(), 0);
    OrderedViewsManager::RemoveView(nullptr);
    EXPECT_EQ(Logs(engine::LogType::Error, "Ordered Views: You trying add is NULL"), 2);
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Ordered Views: You trying add is NULL"));
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Ordered Views: You trying remove is NULL view"));
    EXPECT_TRUE(OrderedViewsManager::Views().empty());
    ExpectNoUnexpectedErrors();
}

class ThrowingView : public RecordingView {
public:
    using RecordingView::RecordingView;
    void OnVisibilityChanged(bool shown) override {
        RecordingView::OnVisibilityChanged(shown);
        if (armed && shown == throwWhen) throw std::runtime_error("view failed");
    }
    bool armed = true;
    bool throwWhen = true;
};

TEST_F(OrderedViews, AViewThatThrowsIsLoggedAndLeavesTheStack) {
    ThrowingView broken("X", log);
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(&b, 2);
    log.clear();
    // X fails when shown on top: it leaves, and removing the top shows B again.
    OrderedViewsManager::AddView(&broken, 3);
    EXPECT_TRUE(ExpectLog(engine::LogType::Exception, "Ordered View"));
    EXPECT_EQ(Logs(engine::LogType::Exception, "view failed"), 1);
    EXPECT_EQ(Stack(), (Strings{"A@1", "B@2"}));
    EXPECT_EQ(log, (Strings{"X+", "B+", "A-"}));

    // A lower view that fails while a refresh walks leaves, and the walk stops there.
    broken.armed = false;
    OrderedViewsManager::AddView(&broken, 1);
    EXPECT_EQ(Stack(), (Strings{"A@1", "X@1", "B@2"}));
    broken.armed = true;
    broken.throwWhen = false;
    log.clear();
    OrderedViewsManager::SetVisibility(false);
    EXPECT_EQ(log, (Strings{"B-", "X-"}));  // A is not reached
    EXPECT_EQ(Logs(engine::LogType::Exception, "view failed"), 2);
    EXPECT_EQ(Stack(), (Strings{"A@1", "B@2"}));
}

/// A view that takes another view off the stack while it is told.
class RemovingView : public RecordingView {
public:
    using RecordingView::RecordingView;
    void OnVisibilityChanged(bool shown) override {
        RecordingView::OnVisibilityChanged(shown);
        if (victim != nullptr) OrderedViewsManager::RemoveView(std::exchange(victim, nullptr));
    }
    Nuvik::IOrderedView* victim = nullptr;
};

TEST_F(OrderedViews, AViewMayTakeTheViewBelowOffTheStackWhileItIsTold) {
    RemovingView top("T", log);
    OrderedViewsManager::AddView(&a, 1);
    OrderedViewsManager::AddView(&b, 1);
    OrderedViewsManager::AddView(&top, 1);
    top.victim = &b;
    log.clear();
    OrderedViewsManager::SetVisibility(false);
    EXPECT_EQ(Stack(), (Strings{"A@1", "T@1"}));
    EXPECT_EQ(log.front(), "T-");
    EXPECT_EQ(std::count(log.begin(), log.end(), "B-"), 0);
}

/// A view that is a scene component.
class ViewComponent : public engine::Behaviour, public Nuvik::IOrderedView {
public:
    void OnVisibilityChanged(bool shown) override { visible = shown; }
    bool visible = false;
};

TEST_F(OrderedViews, AViewComponentDestroyedWithoutLeavingIsDropped) {
    OrderedViewsManager::AddView(&a, 1);
    engine::GameObject* holder = engine::GameObject::Create("Dialog");
    OrderedViewsManager::AddView(holder->AddComponent<ViewComponent>(), 2);
    EXPECT_FALSE(a.visible);
    engine::Object::Destroy(holder);
    StepFrames(1);
    log.clear();
    OrderedViewsManager::Refresh(false);
    EXPECT_EQ(log, (Strings{"A+"}));
    EXPECT_EQ(OrderedViewsManager::Views().size(), 1u);
}

}  // namespace
}  // namespace zp_tests
