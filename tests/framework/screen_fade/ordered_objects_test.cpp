/*
 * Scene components that live on the OrderedViewsManager stack are driven here through real
 * activation, deletion and template loading, and the stack is read back after each step. A dialog
 * joins when its object is switched on and leaves when other code switches it off, while links
 * reach the same stack through ExternalLinksManager. The stack is static state shared by the whole
 * process, so the tests rely on the ScreenTest fixture around them. Objects are built inactive,
 * given their settings and listeners, and only then switched on, because joining the stack fires
 * events at once.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/scenes/template.h"

#include "framework/screen/ExternalLinkComponent.h"
#include "framework/screen/ExternalLinksManager.h"
#include "framework/screen/OrderedGameObject.h"
#include "framework/screen/OrderedViewsManager.h"
#include "tests/framework/screen_fade/screen_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::ExternalLinkComponent;
using Nuvik::ExternalLinksManager;
using Nuvik::OrderedGameObject;
using Nuvik::OrderedViewsManager;
using Strings = std::vector<std::string>;

/// Counts the editor-set calls it receives.
class CallCounter : public engine::Behaviour {
public:
    void Hit() { ++hits; }
    int hits = 0;
};

class OrderedObjects : public ScreenTest {
protected:
    void SetUp() override {
        // The template test refers to the counter and its Hit method by these strings, so both
        // must be registered before a template that names them is instantiated.
        engine::TypeRegistry::Instance()
            .Register<CallCounter>("screentest.CallCounter")
            .Method("Hit", &CallCounter::Hit);
        ScreenTest::SetUp();
    }

    /// A new object with an OrderedGameObject, counting its shown and hidden events.
    OrderedGameObject* MakeDialog(const std::string& name, int* shown = nullptr, int* hidden = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // The object is off before the component arrives, so the listeners are in place when a
        // test first switches it on and the first shown event is counted.
        go->SetActive(false);
        auto* dialog = go->AddComponent<OrderedGameObject>();
        // The lambda copies the pointer and not the number, so the count lands in the caller's
        // variable. A null pointer leaves that event without a listener.
        if (shown != nullptr) dialog->OnShown.AddListener([shown] { ++*shown; });
        if (hidden != nullptr) dialog->OnHide.AddListener([hidden] { ++*hidden; });
        return dialog;
    }
    /// A new object with an ExternalLinkComponent, enabled after `is_static` is set.
    ExternalLinkComponent* MakeLink(const std::string& name, bool isStatic) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        auto* link = go->AddComponent<ExternalLinkComponent>();
        link->is_static = isStatic;
        go->SetActive(true);
        return link;
    }
    /// The orders of the stack from the lowest to the top.
    static std::vector<int> Orders() {
        std::vector<int> out;
        for (const auto& e : OrderedViewsManager::Views()) out.push_back(e.order);
        return out;
    }
    static bool InStack(const Nuvik::IOrderedView* view) {
        for (const auto& e : OrderedViewsManager::Views()) {
            // Entries are matched by the address of the IOrderedView part, to which a dialog
            // pointer converts when it is passed in.
            if (e.view == view) return true;
        }
        return false;
    }
};

TEST_F(OrderedObjects, AnObjectHiddenByTheStackStaysAndOneSwitchedOffByCodeLeaves) {
    int shownA = 0;
    int hiddenA = 0;
    OrderedGameObject* a = MakeDialog("DialogA", &shownA, &hiddenA);
    OrderedGameObject* b = MakeDialog("DialogB");
    a->gameObject().SetActive(true);
    EXPECT_EQ(shownA, 1);
    b->gameObject().SetActive(true);
    // A joined an empty stack at order 1, and B then took the top order plus one, 2.
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(a->gameObject().activeSelf());  // hidden by the stack, still in it
    EXPECT_EQ(hiddenA, 1);
    EXPECT_TRUE(InStack(a));

    // An inactive object alone does not tell whether its view is in the stack: A was inactive
    // above and stayed, while B leaves here because the switch did not come from the stack.
    b->gameObject().SetActive(false);  // other code: B leaves, A is shown again
    EXPECT_FALSE(InStack(b));
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(shownA, 2);
    EXPECT_EQ(Orders(), (std::vector<int>{1}));

    b->gameObject().SetActive(true);  // joins again on top
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(a->gameObject().activeSelf());

    // Destruction has to end like switching off: B's entry goes, order 1 is the top again and A is
    // switched back on. One frame is stepped before the stack is read.
    engine::Object::Destroy(&b->gameObject());
    StepFrames(1);
    EXPECT_EQ(Orders(), (std::vector<int>{1}));
    EXPECT_TRUE(a->gameObject().activeSelf());
    ExpectNoUnexpectedErrors();
}

TEST_F(OrderedObjects, BeingToldTheStateItAlreadyHasDoesNotSwallowTheNextSwitch) {
    Strings log;
    RecordingView peer("peer", log);
    OrderedGameObject* a = MakeDialog("DialogA");
    a->gameObject().SetActive(true);
    // A view of the same order joins: the stack tells A "visible" again while it is already active.
    OrderedViewsManager::AddView(&peer, 1);
    EXPECT_TRUE(a->gameObject().activeSelf());
    // Being told "visible" while already active changes nothing, so no switch follows that could
    // use up the flag. Left set, it would make the component ignore the SetActive(false) below,
    // and A would stay in the stack.
    EXPECT_FALSE(a->ignoreNext);

    a->gameObject().SetActive(false);  // switched off by other code: it leaves the stack
    EXPECT_FALSE(InStack(a));
    a->gameObject().SetActive(true);  // and joins on top when switched on again
    // The peer kept order 1 when A left, so A comes back at 2 and the peer, now below the top, is
    // hidden.
    EXPECT_EQ(Orders(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(peer.visible);

    // The same while hidden: told "hidden" again by the global switch, then switched on by code.
    OrderedViewsManager::AddView(&peer, 0);
    // Order 0 moved the peer from 1 to 3, above A at 2, so the stack has switched A off.
    EXPECT_FALSE(a->gameObject().activeSelf());
    OrderedViewsManager::SetVisibility(false);
    OrderedViewsManager::SetVisibility(true);
    EXPECT_FALSE(a->ignoreNext);
    a->gameObject().SetActive(true);
    // A never left the stack, so being switched on by code has to move its existing entry above
    // the peer rather than add a second one.
    EXPECT_EQ(OrderedViewsManager::Views().back().view, static_cast<Nuvik::IOrderedView*>(a));
    EXPECT_TRUE(a->gameObject().activeSelf());
}

TEST_F(OrderedObjects, StaticLinksLieBelowEveryViewAndOthersGoOnTop) {
    Strings log;
    RecordingView dialog("dialog", log);
    OrderedViewsManager::AddView(&dialog, 0);

    int staticShown = 0;
    int staticHidden = 0;
    // Built by hand instead of with MakeLink, because the listeners must be attached before the
    // object is switched on and the link joins.
    engine::GameObject* go = engine::GameObject::Create("StoreLink");
    go->SetActive(false);
    auto* fixed = go->AddComponent<ExternalLinkComponent>();
    fixed->is_static = true;
    fixed->OnExternalLinkShow.AddListener([&staticShown] { ++staticShown; });
    fixed->OnExternalLinkHide.AddListener([&staticHidden] { ++staticHidden; });
    go->SetActive(true);
    EXPECT_EQ(Orders(), (std::vector<int>{ExternalLinksManager::kStaticOrder, 1}));
    // The link joined below the top order 1, so it was told "hidden" straight away and the low
    // order was logged.
    EXPECT_EQ(staticHidden, 1);
    EXPECT_EQ(Logs(engine::LogType::Log, "Your order: -1000 < top order: 1"), 1);

    ExternalLinkComponent* promo = MakeLink("Promo", false);
    // A link that is not static takes the top order plus one, here 1 + 1 = 2, which hides the
    // dialog.
    EXPECT_EQ(Orders(), (std::vector<int>{-1000, 1, 2}));
    EXPECT_FALSE(dialog.visible);
    EXPECT_TRUE(go->activeSelf());  // a link never switches its own object

    // Disabling a link deletes it; the UI-event forms do the same on request.
    promo->SetEnabled(false);
    EXPECT_EQ(Orders(), (std::vector<int>{-1000, 1}));
    EXPECT_TRUE(dialog.visible);
    // The component is still disabled here, so CreateLink adds the link without needing it
    // enabled.
    promo->CreateLink();
    EXPECT_EQ(Orders(), (std::vector<int>{-1000, 1, 2}));
    promo->DestroyLink();
    OrderedViewsManager::RemoveView(&dialog);
    EXPECT_EQ(Orders(), (std::vector<int>{-1000}));
    // The static link is shown for the first time once promo and the dialog are both gone and it
    // is the top itself, despite its negative order.
    EXPECT_EQ(staticShown, 1);
}

// A link that is no scene component, showing that the manager needs only the interface. Its
// `shown` keeps the last state it was told.
class PlainLink : public Nuvik::IExternalLinkView {
public:
    bool IsStatic() const override { return false; }
    void Show(bool param) override { shown = param; }
    bool shown = false;
};

TEST_F(OrderedObjects, LinkWrappersAreEqualWhenTheyWrapTheSameView) {
    PlainLink link;
    PlainLink other;
    Strings log;
    RecordingView view("v", log);
    const ExternalLinksManager::ExternalLinkOrderedView first(&link);
    const ExternalLinksManager::ExternalLinkOrderedView second(&link);
    const ExternalLinksManager::ExternalLinkOrderedView third(&other);
    EXPECT_TRUE(first.Equals(second));
    // Equal wrappers must also hash alike, or a hashed container would treat two wrappers of one
    // link as different.
    EXPECT_EQ(first.GetHashCode(), second.GetHashCode());
    EXPECT_FALSE(first.Equals(third));
    // A view that is not a link wrapper compares unequal.
    EXPECT_FALSE(first.Equals(view));

    ExternalLinksManager::AddLink(&link);
    EXPECT_TRUE(link.shown);
    ExternalLinksManager::AddLink(&link);  // a fresh wrapper of a view at the top order: no change
    EXPECT_EQ(OrderedViewsManager::Views().size(), 1u);
    // Only the link is passed, so the caller needs no wrapper to take it off the stack.
    ExternalLinksManager::DeleteLink(&link);
    EXPECT_TRUE(OrderedViewsManager::Views().empty());

    ExternalLinksManager::AddLink(nullptr);
    ExternalLinksManager::DeleteLink(nullptr);
    // Both null calls leave just a logged error. ExpectLog names these errors before the final
    // check for unexpected ones.
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "ExternalLink Views: You trying add is NULL"));
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "ExternalLink Views: You trying delete is NULL"));
    ExpectNoUnexpectedErrors();
}

TEST_F(OrderedObjects, TemplatesNameTheComponentsWithTheirFieldsAndEvents) {
    // Rate is active and joins the stack while the template is instantiated, whereas Dialog starts
    // inactive and stays out. Both shown events point at the one counter on the root object.
    auto tmpl = engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": "Screen", "components": [{"type": "screentest.CallCounter"}],
        "children": [
          {"name": "Dialog", "active": false, "components": [{"type": "Nuvik.OrderedGameObject", "fields": {
              "OnShown": [{"target": "Screen", "component": "screentest.CallCounter", "method": "Hit"}],
              "OnHide": []}}]},
          {"name": "Rate", "components": [{"type": "Nuvik.ExternalLinkComponent", "fields": {
              "is_static": true,
              "OnExternalLinkShow": [{"target": "Screen", "component": "screentest.CallCounter", "method": "Hit"}]}}]}
        ]})"),
                                           "test screen");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* screen = engine::Object::Instantiate(*tmpl);
    ASSERT_NE(screen, nullptr);
    auto* counter = screen->GetComponent<CallCounter>();
    auto* link = screen->GetComponentInChildren<ExternalLinkComponent>(true);
    // Dialog is inactive at this point, so the search has to take in inactive objects too.
    auto* dialog = screen->GetComponentInChildren<OrderedGameObject>(true);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(link->is_static);
    EXPECT_EQ(Orders(), (std::vector<int>{-1000}));
    EXPECT_EQ(counter->hits, 1);  // the link, alone in the stack, was shown

    dialog->gameObject().SetActive(true);
    // The next order counts from the current top and not from zero: -1000 + 1 = -999.
    EXPECT_EQ(Orders(), (std::vector<int>{-1000, -999}));
    EXPECT_EQ(counter->hits, 2);  // the dialog was shown
    ExpectNoUnexpectedErrors();
}

}  // namespace
}  // namespace zp_tests
