/*
 * Checks the on-screen message service: showing, timed and immediate hiding, placement and chained
 * set-up, first with its template and then without it. Show creates the instance on first use and
 * returns it, and later calls work on that same object through ServiceMessage::agent. Hides run on
 * game time, so the tests step frames to just before and just after a deadline. Hide does not
 * create an instance, which is why most tests begin with Show.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "framework/core/ServiceContainer.h"
#include "framework/screen/ServiceMessage.h"
#include "tests/framework/screen_fade/screen_fixture.h"

namespace zp_tests {
namespace {

using engine::TextAnchor;
using Nuvik::ServiceMessage;

class Message : public ScreenTest {
protected:
    // Needs an instance built from the template: it dereferences both the agent and its text
    // without a check.
    static engine::Text& Text() { return *ServiceMessage::agent->message; }
    static bool Shown() { return Text().gameObject().activeInHierarchy(); }
};

TEST_F(Message, ShowSetsTheTextAndATimedHideFollowsGameTime) {
    ServiceMessage* shown = ServiceMessage::Show("Loading", 1.0f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, ServiceMessage::agent);
    EXPECT_FALSE(shown->is_empty_prefab);
    EXPECT_EQ(Text().text(), "Loading");
    EXPECT_TRUE(Shown());
    StepSeconds(0.9);
    EXPECT_TRUE(Shown());
    StepSeconds(0.2);
    EXPECT_FALSE(Shown());

    // While the game is paused a timed hide waits.
    ServiceMessage::Show("Paused", 0.5f);
    // Two stepped seconds are four times the delay, so a hide on real time would have fired. The
    // screen fade, by contrast, ignores the time scale.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(2.0);
    EXPECT_TRUE(Shown());
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.6);
    EXPECT_FALSE(Shown());
    ExpectNoUnexpectedErrors();
}

TEST_F(Message, ShowCancelsEveryPendingHide) {
    ServiceMessage* shown = ServiceMessage::Show("first", 0.5f);
    // Together with the one from Show, three hides are now pending, due after 0.5, 0.3 and 0.4
    // seconds. The next 0.2 seconds reach none of them.
    ServiceMessage::Hide(0.3f);
    shown->HideDelay(0.4f);
    StepSeconds(0.2);
    EXPECT_TRUE(shown->IsHidePending());
    // A duration of zero means that the message stays until it is hidden, so nothing new is
    // scheduled in place of the cancelled hides.
    ServiceMessage::Show("second", 0.0f);
    EXPECT_FALSE(shown->IsHidePending());
    StepSeconds(1.0);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text().text(), "second");
}

TEST_F(Message, HideWorksAtOnceOrAfterADelay) {
    ServiceMessage::Hide(0.0f);  // no instance yet: nothing
    EXPECT_EQ(ServiceMessage::agent, nullptr);

    ServiceMessage::Show("now", 0.0f);
    ServiceMessage::Hide(0.0f);
    EXPECT_FALSE(Shown());

    ServiceMessage::Show("later", 0.0f);
    ServiceMessage::Hide(0.5f);
    StepSeconds(0.4);
    EXPECT_TRUE(Shown());
    StepSeconds(0.2);
    EXPECT_FALSE(Shown());
}

TEST_F(Message, SetPositionPlacesTheMessageAtNineScreenPositions) {
    struct Case {
        TextAnchor anchor;
        engine::Vector2 point;
    };
    // x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, 1}},          {TextAnchor::UpperCenter, {0.5f, 1}},
        {TextAnchor::UpperRight, {1, 1}},         {TextAnchor::MiddleLeft, {0, 0.5f}},
        {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::MiddleRight, {1, 0.5f}},
        {TextAnchor::LowerLeft, {0, 0}},          {TextAnchor::LowerCenter, {0.5f, 0}},
        {TextAnchor::LowerRight, {1, 0}},
    };
    ServiceMessage* shown = ServiceMessage::Show("where", 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        EXPECT_EQ(shown->SetPosition(c.anchor), shown);
        const engine::RectTransform& rect = Text().rectTransform();
        // Pivot and both anchors share one point, which keeps the text inside the screen: at {1,
        // 1} its own upper right corner is pinned to that of the parent.
        EXPECT_EQ(rect.pivot(), c.point);
        EXPECT_EQ(rect.anchorMin(), c.point);
        EXPECT_EQ(rect.anchorMax(), c.point);
    }
}

TEST_F(Message, TheProgressLineIsSetUpFluently) {
    ServiceMessage::Show("Loading 0%", 0.0f)
        ->SetPosition(TextAnchor::LowerCenter)
        ->SetAlligment(TextAnchor::UpperRight)
        ->SetMessage("Loading 50%");
    EXPECT_EQ(Text().text(), "Loading 50%");
    EXPECT_EQ(Text().alignment(), TextAnchor::UpperRight);
    EXPECT_EQ(Text().rectTransform().pivot(), (engine::Vector2{0.5f, 0.0f}));
    ServiceMessage::Hide(0.0f);
    EXPECT_FALSE(Shown());
    ExpectNoUnexpectedErrors();
}

using MessageWithoutTemplate = EmptyContentTest;

TEST_F(MessageWithoutTemplate, AnEmptyInstanceIgnoresEveryCall) {
    ServiceMessage* first = ServiceMessage::Show("hello", 0.5f);
    // Show returns an object even without a template, so chained calls need no null check.
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->is_empty_prefab);
    EXPECT_EQ(&first->gameObject(), Nuvik::ServiceContainer::container.get());
    EXPECT_EQ(ServiceMessage::Show("again", 0.0f), first);
    // One warning for two calls: the empty instance is kept and reused, unlike the fade, which
    // tries its template again each time.
    EXPECT_EQ(Logs(engine::LogType::Warning, "Nuvik.ServiceMessage: Prefab not found to path ServiceMessage"), 1);
    ExpectLog(engine::LogType::Error, "ServiceMessage.json");  // the template loader reports the missing file

    EXPECT_EQ(first->SetPosition(TextAnchor::LowerCenter)->SetAlligment(TextAnchor::UpperRight)->SetMessage("x"),
              first);
    // The empty instance sits on the shared container object, so a hide that switched off its own
    // object would disable the container too.
    ServiceMessage::Hide(0.0f);
    first->HideMessage();
    first->HideDelay(0.1f);
    StepSeconds(0.5);
    // The service object itself is never switched off.
    EXPECT_TRUE(Nuvik::ServiceContainer::container->activeSelf());
    EXPECT_FALSE(first->IsHidePending());
    ExpectNoUnexpectedErrors();
}

}  // namespace
}  // namespace zp_tests
