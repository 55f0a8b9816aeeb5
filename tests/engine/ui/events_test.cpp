/*
 * Drives buttons, toggles, scroll views and input fields with simulated pointers and typed text,
 * and checks the events and state that come out. EventsTest supplies an event system and a canvas;
 * ScrollTest and InputFieldTest extend it with a ready-made widget and record what its listeners
 * report. Two tests build their components from JSON through a Template instead of in code.
 * EngineInputTest replaces the simulated input with the engine's own Input, into which raw touches
 * and mouse buttons are injected before a frame is stepped.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/input/input_hook.h"
#include "engine/scenes/template.h"

#include "ui_fixture.h"

namespace zp_tests {

using namespace engine;
namespace {

class EventsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        canvas = MakeCanvas("Canvas");
    }
    // With a null `clicks` the button gets no listener. Otherwise the lambda keeps the raw
    // pointer, so the counter must outlive the button's last click; the tests use a local of the
    // test body.
    Button* MakeButton(const std::string& name, Component& parent, Rect r, int* clicks) {
        Image* img = MakeImage(name, parent, r);
        Button* b = img->gameObject().AddComponent<Button>();
        b->SetTargetGraphic(img);
        if (clicks != nullptr) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    Canvas* canvas = nullptr;
};

TEST_F(EventsTest, ButtonClicksOnceWhenPressedAndReleasedOverIt) {
    int clicks = 0;
    MakeButton("Button", *canvas, {100, 100, 100, 50}, &clicks);
    TouchDown({150, 120});
    EXPECT_EQ(clicks, 0);
    // Released 10 pixels away from the press but over the same button: a click needs the same
    // object, not the same point.
    TouchUp({160, 125});
    EXPECT_EQ(clicks, 1);
    // Idle frames must not repeat the click.
    StepFrames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ButtonDoesNotClickWhenThePressOrTheReleaseIsElsewhere) {
    int clicks = 0;
    MakeButton("Button", *canvas, {100, 100, 100, 50}, &clicks);
    TouchDown({150, 120});
    TouchMove({400, 400});
    TouchUp({400, 400});
    EXPECT_EQ(clicks, 0);
    // The reverse case: a press on empty space does not become a click by ending over the button.
    TouchDown({400, 400});
    TouchMove({150, 120});
    TouchUp({150, 120});
    EXPECT_EQ(clicks, 0);
    // A normal tap still works, so the two broken gestures left no pointer state behind.
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ButtonIgnoresClicksWhenNotInteractableButStillBlocksWhatIsBelow) {
    int below = 0;
    int clicks = 0;
    MakeButton("Below", *canvas, {100, 100, 100, 50}, &below);
    // Has the same rectangle as the button before it and lies on top, being made later.
    Button* b = MakeButton("Button", *canvas, {100, 100, 100, 50}, &clicks);
    auto* group = b->gameObject().AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap({150, 120});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0);
    // The group is switched back on before the button's own flag goes off, so each of the two is
    // shown to be enough by itself.
    group->SetInteractable(true);
    b->SetInteractable(false);
    Tap({150, 120});
    EXPECT_EQ(clicks, 0);
    b->SetInteractable(true);
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, MouseClickGoesThroughTheMousePointer) {
    int clicks = 0;
    MakeButton("Button", *canvas, {100, 100, 100, 50}, &clicks);
    input->mouse = {150, 120};
    StepFrames(1);
    // The test plays the device: `down` and `up` are true for one frame each, while `held` stays
    // true from press to release. Leaving `down` set would look like a new press in the next
    // frame.
    input->down[0] = input->held[0] = true;
    StepFrames(1);
    input->down[0] = false;
    input->held[0] = false;
    input->up[0] = true;
    StepFrames(1);
    input->up[0] = false;
    EXPECT_EQ(clicks, 1);
    // Unlike a lifted finger, the mouse still rests over the button after the release.
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventsTest, ListenersRunInOrderAfterPersistentCallsAndAThrowingOneDoesNotStopTheRest) {
    std::vector<std::string> order;
    Button* b = MakeButton("Button", *canvas, {0, 0, 10, 10}, nullptr);
    // Kept in a variable because RemoveListener below needs the same action again to find it.
    const Action first = [&order] { order.push_back("first"); };
    b->onClick.AddListener(first);
    b->onClick.AddListener([] { throw std::runtime_error("listener broke"); });
    b->onClick.AddListener([&order] { order.push_back("last"); });
    b->Press();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
    // The exception is caught and logged, so it neither reaches the caller of Press nor keeps the
    // last listener from running.
    EXPECT_TRUE(ExpectLog(LogType::Exception, "listener broke"));
    b->onClick.RemoveListener(first);
    order.clear();
    b->Press();
    EXPECT_EQ(order, (std::vector<std::string>{"last"}));
    b->onClick.RemoveAllListeners();
    b->Press();
    // `order` was not cleared and still holds "last" from the press before, so a size of 1 means
    // that this press added nothing.
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(EventsTest, ToggleFlipsOnClickAndReportsEachChangeOnce) {
    Image* img = MakeImage("Toggle", *canvas, {0, 0, 100, 40});
    Toggle* t = img->gameObject().AddComponent<Toggle>();
    std::vector<bool> changes;
    t->onValueChanged.AddListener([&changes](bool v) { changes.push_back(v); });
    Tap({50, 20});
    EXPECT_TRUE(t->isOn());
    Tap({50, 20});
    EXPECT_FALSE(t->isOn());
    t->SetIsOn(false);  // no change, no report
    // This does turn the toggle on, but silently, so `changes` keeps the two entries from the
    // taps.
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(EventsTest, ToggleGroupKeepsOneOnAndRefusesSwitchingTheLastOneOff) {
    ToggleGroup* group = canvas->gameObject().AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    auto make = [&](const std::string& name, float x) {
        Toggle* t = MakeImage(name, *canvas, {x, 0, 100, 40})->gameObject().AddComponent<Toggle>();
        t->SetGroup(group);
        // `name` is copied because the string passed to make is gone once make returns; `log` is
        // shared by reference and outlives the taps.
        t->onValueChanged.AddListener([&log, name](bool v) { log.push_back(name + (v ? "+" : "-")); });
        return t;
    };
    Toggle* a = make("A", 0);
    Toggle* b = make("B", 200);
    StepFrames(1);  // the group's start turns the first toggle on
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->isOn());
    // Drops what was reported during start-up, so the next comparison sees the tap alone.
    log.clear();
    Tap({250, 20});
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    // The old toggle goes off and reports before the new one reports that it is on.
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "B+"}));
    log.clear();
    Tap({250, 20});
    EXPECT_TRUE(b->isOn());
    // The refused tap is silent too: there is no off report followed by an on report.
    EXPECT_TRUE(log.empty());
    group->SetAllowSwitchOff(true);
    Tap({250, 20});
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

class ScrollTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        view = MakeImage("RectView", *canvas, {100, 100, 200, 200});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->SetHorizontal(false);
        view->gameObject().AddComponent<Mask>();
        GameObject* c = GameObject::CreateUI("Content");
        c->transform().SetParent(&view->transform(), false);
        content = c->rectTransform();
        // Anchored and pivoted at the top, with its width stretched to the view. The content is
        // 600 high in a view of 200, so it can travel 400: an anchored y of 0 shows its top, 400
        // its bottom, and a larger y moves it up.
        content->SetPivot({0.5f, 1});
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetSizeDelta({0, 600});
        scroll->SetContent(content);
        scroll->onValueChanged.AddListener([this](Vector2 v) { reported.push_back(v); });
        StepFrames(1);
    }
    Image* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> reported;
};

TEST_F(ScrollTest, VerticalDragMovesTheContentOnlyVerticallyFromWhereTheDragBegan) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    TouchDown({200, 150});
    TouchMove({205, 170});  // past the 10 pixel threshold: the drag begins here
    TouchMove({260, 250});
    // 250 - 170 = 80: the 20 pixels that started the drag are not made up for. The sideways
    // movement is dropped because horizontal scrolling is off.
    EXPECT_NEAR(content->anchoredPosition().y, 80.0f, 1e-3f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
    EXPECT_TRUE(scroll->dragging());
    // 80 of the 400 units of travel is a fifth of the way down from the top, where the value is 1.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 80.0f / 400.0f, 1e-4f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back().y, 0.8f, 1e-4f);
}

TEST_F(ScrollTest, ReleasedContentKeepsMovingAndSlowsDownUntilItStops) {
    TouchDown({200, 150});
    // Several even moves, so that there is a steady speed to carry on with after the release.
    for (int i = 1; i <= 6; ++i) TouchMove({200, 150.0f + 20.0f * static_cast<float>(i)});
    TouchUp({200, 270});
    const float atRelease = content->anchoredPosition().y;
    const float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 100.0f);
    StepFrames(5);
    EXPECT_GT(content->anchoredPosition().y, atRelease);
    EXPECT_LT(scroll->velocity().y, v0);
    StepSeconds(10);
    // Exactly zero, not merely small: a speed that just shrank by a factor each frame would keep
    // creeping, and the content would not rest as the next check demands.
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    const float rest = content->anchoredPosition().y;
    StepFrames(3);
    EXPECT_EQ(content->anchoredPosition().y, rest);
    EXPECT_LE(rest, 400.0f + 1e-3f);  // elastic: back inside the content's range
}

TEST_F(ScrollTest, ElasticContentPulledPastTheTopSpringsBack) {
    TouchDown({200, 250});
    TouchMove({200, 230});
    // The drag began at 230, so the pointer now pulls down by 100 while the content is already at
    // its top.
    TouchMove({200, 130});
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -100.0f);  // the rubber band follows less than the pointer
    TouchUp({200, 130});
    StepSeconds(2);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ScrollTest, DraggingAcrossAButtonInTheContentCancelsItsClick) {
    int clicks = 0;
    MakeButton("Item", *content, {0, 500, 200, 100}, &clicks);
    StepFrames(1);
    TouchDown({200, 250});
    TouchMove({200, 270});
    TouchMove({200, 280});
    // The item fills the top 100 units of the content, screen y 200 to 300. The content has moved
    // up by just 10, so the release is still over the item, and it is the drag that cancels the
    // click.
    TouchUp({200, 280});
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(content->anchoredPosition().y, 0.0f);
}

TEST_F(ScrollTest, AVerticalScrollbarFollowsTheContentAndMovesIt) {
    Image* bar = MakeImage("Scrollbar", *canvas, {310, 100, 20, 200});
    Scrollbar* sb = bar->gameObject().AddComponent<Scrollbar>();
    sb->SetDirection(Scrollbar::Direction::BottomToTop);
    GameObject* handle = GameObject::CreateUI("Handle");
    handle->transform().SetParent(&bar->transform(), false);
    // With no size of its own the handle fills exactly the space between its anchors, which the
    // scrollbar moves.
    handle->rectTransform()->SetSizeDelta({0, 0});
    handle->AddComponent<Image>();
    sb->SetHandleRect(handle->rectTransform());
    scroll->SetVerticalScrollbar(sb);
    StepFrames(1);
    EXPECT_NEAR(sb->size(), 200.0f / 600.0f, 1e-4f);
    EXPECT_NEAR(sb->value(), 1.0f, 1e-4f);
    // The size is 1/3 and the value 1, so the handle takes the top third of the bar and its lower
    // anchor is at 2/3.
    EXPECT_NEAR(handle->rectTransform()->anchorMin().y, 1.0f - 200.0f / 600.0f, 1e-4f);
    // The link works both ways: setting the bar moves the content at once, while a position set on
    // the scroll view is read from the bar after a frame.
    sb->SetValue(0.0f);  // the bottom of the content comes into view
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    StepFrames(1);
    EXPECT_NEAR(sb->value(), 0.5f, 1e-4f);
}

class InputFieldTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        Image* img = MakeImage("InputField", *canvas, {0, 0, 200, 40});
        field = img->gameObject().AddComponent<InputField>();
        field->SetTransition(Selectable::Transition::None);
        label = MakeRect("Text", *img, {0, 0, 200, 40})->AddComponent<Text>();
        // Typed text is shown literally, so angle brackets in it are not taken for tags.
        label->SetSupportRichText(false);
        field->SetTextComponent(label);
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(std::move(s)); });
        field->onEndEdit.AddListener([this](std::string s) { ends.push_back(std::move(s)); });
    }
    // The text is offered for a single frame and then cleared, or later frames would type it
    // again.
    void Type(const std::string& s) {
        input->typed = s;
        StepFrames(1);
        input->typed.clear();
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, TypingIntoAFocusedFieldReportsEachChangeAndEndingReportsTheText) {
    Type("x");  // not focused yet: ignored
    EXPECT_TRUE(field->text().empty());
    Tap({100, 20});
    EXPECT_TRUE(field->isFocused());
    Type("ab");
    Type("\bc");
    EXPECT_EQ(field->text(), "ac");
    EXPECT_EQ(label->text(), "ac");
    // Characters are handled one by one: "ab" reports twice, and the backspace and the "c" after
    // it report separately.
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "a", "ac"}));
    Tap({500, 500});  // a press elsewhere ends editing
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ac"}));
    Tap({100, 20});
    // The line break ends editing and does not become part of the text. The "d" is added to the
    // old text, so focusing the field again does not replace its content.
    Type("d\n");
    EXPECT_EQ(ends, (std::vector<std::string>{"ac", "acd"}));
}

TEST_F(InputFieldTest, SetTextFiltersByContentTypeAndLimitAndReportsOnlyChanges) {
    field->SetContentType(InputField::ContentType::IntegerNumber);
    field->SetText("-1a2\n3");
    // The letter and the line break are dropped; the leading minus is kept.
    EXPECT_EQ(field->text(), "-123");
    // A new limit cuts the present text at once and reports it. The minus counts as a character.
    field->SetCharacterLimit(3);
    EXPECT_EQ(field->text(), "-12");
    field->SetText("-12");
    EXPECT_EQ(changes, (std::vector<std::string>{"-123", "-12"}));
    field->SetTextWithoutNotify("7");
    EXPECT_EQ(changes.size(), 2u);
    field->SetContentType(InputField::ContentType::Pin);
    field->SetText("1234");
    // The limit of 3 is still in force, so "1234" is cut to three characters, shown as one
    // asterisk each.
    EXPECT_EQ(label->text(), "***");
    field->SetContentType(InputField::ContentType::Standard);
    // Zero means no limit, so all four letters fit.
    field->SetCharacterLimit(0);
    field->SetText("Ёжик");  // limits and masks count characters, not bytes
    EXPECT_EQ(field->text(), "Ёжик");
    field->SetCharacterLimit(2);
    // In UTF-8 these two letters take four bytes; a limit on bytes would keep only the first.
    EXPECT_EQ(field->text(), "Ёж");
}

TEST_F(EventsTest, AClickThatSwitchesTheEventSystemOffEndsTheFrameSafely) {
    EventSystem* es = EventSystem::current();
    int clicks = 0;
    Button* b = MakeButton("Off", *canvas, {100, 100, 100, 50}, &clicks);
    // The event system goes inactive while it is still handing out the click, so the rest of its
    // frame must cope with that. `es` is kept because current() returns null until it is active
    // again.
    b->onClick.AddListener([es] { es->gameObject().SetActive(false); });
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current(), nullptr);
    es->gameObject().SetActive(true);
    Tap({150, 120});
    EXPECT_EQ(clicks, 2);
}

// ---- scene data ----

TEST_F(EventsTest, ButtonsAndTogglesFromDataCallTheirEditorSetMethods) {
    // The targets are paths of names starting at the root object. The button's call carries a
    // fixed argument, 0.25, while the toggle's call has none and so receives the toggle's new
    // value.
    const Json data = Json::parse(R"({
      "name": "Panel",
      "components": [{"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3}},
                     {"type": "GraphicRaycaster"}],
      "children": [
        {"name": "Fader", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [10, 10]},
         "components": [{"type": "CanvasGroup", "fields": {"alpha": 1}}, {"type": "Image"}]},
        {"name": "Go", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                         "anchoredPosition": [100, 100], "sizeDelta": [100, 50]},
         "components": [{"type": "Image", "fields": {"color": "#FF0000"}},
                        {"type": "Button", "fields": {"transition": "None", "onClick": [
                            {"target": "Panel/Fader", "component": "CanvasGroup", "method": "SetAlpha", "argument": 0.25}]}}]},
        {"name": "Switch", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                             "anchoredPosition": [300, 100], "sizeDelta": [100, 50]},
         "components": [{"type": "Image"},
                        {"type": "Toggle", "fields": {"isOn": false, "onValueChanged": [
                            {"target": "Panel/Fader", "component": "Image", "method": "SetEnabled"}]}}]}
      ]
    })");
    auto tpl = Template::FromJson(data, "test panel");
    ASSERT_TRUE(tpl);
    GameObject* panel = Object::Instantiate(*tpl);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetComponent<Canvas>()->sortingOrder(), 3);
    auto* fader = panel->transform().Find("Fader")->gameObject().GetComponent<CanvasGroup>();
    auto* faderImage = fader->GetComponent<Image>();
    Button* go = panel->transform().Find("Go")->gameObject().GetComponent<Button>();
    EXPECT_EQ(go->onClick.GetPersistentEventCount(), 1);
    EXPECT_EQ(go->transition(), Selectable::Transition::None);
    StepFrames(1);
    Tap({150, 120});
    EXPECT_FLOAT_EQ(fader->alpha(), 0.25f);
    Tap({350, 120});  // the toggle's new state (on) is passed on
    EXPECT_TRUE(faderImage->enabled());
    Tap({350, 120});
    // This second tap is the telling one: an image is enabled to begin with, so the first tap
    // alone would not show that the state is handed on.
    EXPECT_FALSE(faderImage->enabled());
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(EventsTest, MalformedUiDataIsReportedWithTheFieldAndKeepsDefaults) {
    // Three kinds of mistake: an unknown enum name, a string where a number belongs, and an
    // unknown key inside an object.
    const Json data = Json::parse(R"({
      "name": "Bad",
      "components": [{"type": "Canvas", "fields": {"renderMode": "Sideways", "sortingOrder": "high"}},
                     {"type": "HorizontalLayoutGroup", "fields": {"padding": {"left": 3, "middle": 1}, "spacing": 7}}]
    })");
    auto tpl = Template::FromJson(data, "bad panel");
    ASSERT_TRUE(tpl);
    GameObject* bad = Object::Instantiate(*tpl);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetComponent<Canvas>()->renderMode(), RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(bad->GetComponent<Canvas>()->sortingOrder(), 0);
    // One bad key rejects the whole padding, so the valid left value of 3 is not kept. The spacing
    // beside it is still applied, as an error stays within its own field.
    EXPECT_EQ(bad->GetComponent<HorizontalLayoutGroup>()->padding(), RectOffset());
    EXPECT_FLOAT_EQ(bad->GetComponent<HorizontalLayoutGroup>()->spacing(), 7.0f);
    EXPECT_TRUE(ExpectLog(LogType::Error, "renderMode"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "sortingOrder"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "padding"));
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

/// The event system reading the engine's own Input (touches, and the mouse acting as a touch).
class EngineInputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Input is static, so touches left by an earlier test have to go before this world is
        // attached.
        Input::Reset();
        AttachInput(world());
        GameObject* go = GameObject::Create("EventSystem");
        go->AddComponent<EventSystem>();
        go->AddComponent<StandaloneInputModule>()->SetForceModuleActive(true);
        Canvas* canvas = MakeCanvas("Canvas");
        Image* img = MakeImage("Button", *canvas, {100, 100, 100, 50});
        img->gameObject().AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    }
    void TearDown() override {
        // Cleared before the base fixture is torn down, the reverse of the order in SetUp.
        Input::Reset();
        UiTest::TearDown();
    }
    int clicks = 0;
};

TEST_F(EngineInputTest, AFingerTapClicksTheButton) {
    // The first argument identifies the finger; down and up must carry the same number to form one
    // touch.
    Input::InjectTouch(7, TouchEvent::Down, {150, 120});
    StepFrames(1);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    Input::InjectTouch(7, TouchEvent::Up, {150, 120});
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
    // A tap within one frame (down and up before the frame starts) still clicks.
    Input::InjectTouch(8, TouchEvent::Down, {150, 120});
    // Both events are waiting when the frame starts. Reading just the latest state would show no
    // finger down and lose the tap.
    Input::InjectTouch(8, TouchEvent::Up, {150, 120});
    StepFrames(3);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EngineInputTest, AMouseClickActingAsATouchClicksOnce) {
    Input::InjectMousePosition({150, 120});
    StepFrames(1);
    Input::InjectMouseButton(0, true);
    StepFrames(1);
    Input::InjectMouseButton(0, false);
    // The same click could arrive as a mouse button and as a touch; the extra frames give a second
    // click time to show up.
    StepFrames(3);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace zp_tests
