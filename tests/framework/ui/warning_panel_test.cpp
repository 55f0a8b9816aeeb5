/*
 * Takes the warning panel through its life: shown, stacked, given texts, a toggle, a picture or
 * progress, then hidden by a call, a delay, a button or a touch, and at last destroyed. Hiding
 * marks a panel disposed at once, but with the template present the object lives on until its hide
 * has run, so tests step 0.6 s before they expect it gone or the panel beneath it back. A second
 * fixture takes its content from a folder without the template to reach the empty panel. The last
 * test drives the quit dialog, which is built on the same panel, with the back key.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/time/time.h"

#include "../core/framework_world_test.h"
#include "framework/FrameworkTypes.h"
#include "framework/localization/InitLocalization.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/settings/Languages.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/WarningPanel.h"

namespace zp_tests {
namespace {

using Nuvik::QuitMenu;
using Nuvik::WarningPanel;
using ::testing::ElementsAre;

class WarningPanelTest : public FrameworkWorldTest {
protected:
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
    }
    static bool Visible(WarningPanel* p) { return p->gameObject().activeInHierarchy(); }
    static engine::PointerEventData Touch() { return engine::PointerEventData{}; }
    // Clicks the panel object itself rather than one of its buttons, which is what a touch on the
    // background amounts to.
    void Background(WarningPanel* p) {
        auto data = Touch();
        p->OnPointerClick(data);
    }
};

TEST_F(WarningPanelTest, OrderedPanelsStackAndHidingTheNewestBringsThePreviousBack) {
    WarningPanel* first = WarningPanel::Show("first");
    WarningPanel* second = WarningPanel::Show("second");
    StepFrames(1);
    EXPECT_EQ(WarningPanel::agent, second);
    // The older panel is only made inactive, not destroyed, so it can come back once the newer one
    // has gone.
    EXPECT_FALSE(Visible(first));
    EXPECT_TRUE(Visible(second));
    EXPECT_EQ(second->warning_text->text(), "second");
    second->HideMessage();
    // No panel counts as shown while the hide runs, although the first one is still waiting to
    // return.
    EXPECT_FALSE(WarningPanel::IsShown());
    StepSeconds(0.6);
    EXPECT_TRUE(Visible(first));
    EXPECT_EQ(WarningPanel::agent, first);
}

TEST_F(WarningPanelTest, AHiddenPanelIsDestroyedEvenWhenTheSceneUnloadsBeforeItsHideEnds) {
    const engine::Scene first = engine::SceneManager::GetActiveScene();
    const engine::Scene level = engine::SceneManager::CreateScene("Level");
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(level));
    StepFrames(1);
    // The Ref reads null once the panel is destroyed, where a raw pointer would be left dangling.
    engine::Ref<WarningPanel> panel(WarningPanel::Show("bye"));
    StepFrames(1);
    panel->HideMessage();
    // Stops partway through the hide, so the unload falls in the middle of it and the rest has to
    // finish without the level.
    StepSeconds(0.2);
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(first));
    ASSERT_NE(engine::SceneManager::UnloadSceneAsync(level), nullptr);
    StepSeconds(0.6);
    // No invisible panel is left on the service canvas to swallow touches.
    EXPECT_EQ(panel.get(), nullptr);
}

TEST_F(WarningPanelTest, TryLaterReturnsTheCurrentPanelAndOtherwiseShowsTheMessageInTheLanguage) {
    WarningPanel* shown = WarningPanel::Show("busy");
    EXPECT_EQ(WarningPanel::ShowWarningTryLater(), shown);
    shown->HideMessage();
    // No frame has passed since the hide, yet the hidden panel no longer counts as the current
    // one, so a new panel is made.
    WarningPanel* later = WarningPanel::ShowWarningTryLater();
    EXPECT_NE(later, shown);
    EXPECT_EQ(later->warning_text->text(), "Oh, something broken. Please try again later.");
}

TEST_F(WarningPanelTest, PleaseWaitSpeaksTheCurrentLanguage) {
    EXPECT_EQ(WarningPanel::PleaseWaitText(static_cast<int>(Languages::Language::Polish)), "Proszę czekać");
    // Polish has words of its own, while Japanese gets the English ones.
    EXPECT_EQ(WarningPanel::PleaseWaitText(static_cast<int>(Languages::Language::Japanese)), "Please wait");
    WarningPanel* wait = WarningPanel::ShowPleaseWait();
    EXPECT_TRUE(wait->endless_process_enabled);
    EXPECT_TRUE(wait->process_indicator->gameObject().activeSelf());
    StepFrames(3);
    Background(wait);  // the background touch hides it
    EXPECT_TRUE(wait->disposed);
}

TEST_F(WarningPanelTest, ADelayHidesThePanelInUnscaledTimeAndALowValueCancelsIt) {
    // At a time scale of zero a delay in scaled time would never end. The steps bracket the 3 s:
    // still open at 2.9, hidden by 3.2.
    engine::Time::SetTimeScale(0);
    WarningPanel* p = WarningPanel::Show("later")->HideMessage(3);
    StepSeconds(2.9);
    EXPECT_FALSE(p->disposed);
    StepSeconds(0.3);
    EXPECT_TRUE(p->disposed);
    WarningPanel* q = WarningPanel::Show("kept")->HideMessage(3);
    StepSeconds(1);
    // Cancels the running delay: 1 s has passed, and the next 5 s go well beyond the 3 s mark
    // without hiding the panel.
    q->HideMessage(-20);
    StepSeconds(5);
    EXPECT_FALSE(q->disposed);
    // Not every negative value cancels: -5 acts as a delay that is already over, so one frame is
    // enough to hide the panel.
    WarningPanel* r = WarningPanel::Show("now")->HideMessage(-5);
    StepFrames(1);
    EXPECT_TRUE(r->disposed);
    engine::Time::SetTimeScale(1);
}

TEST_F(WarningPanelTest, TheToggleHearsOnlyUserChangesAndAnEmptyLabelHidesIt) {
    std::vector<bool> heard;
    WarningPanel* p = WarningPanel::Show("t")->SetToggle(
        "remember", engine::Delegate<void(bool)>(this, [&heard](bool v) { heard.push_back(v); }), true);
    // The starting value true is set without telling the listener; only the later SetIsOn reaches
    // it.
    EXPECT_TRUE(heard.empty());
    p->toggle->SetIsOn(false);
    EXPECT_THAT(heard, ElementsAre(false));
    p->SetToggle("");
    EXPECT_FALSE(p->toggle->gameObject().activeSelf());
    // Starts as true so that the false read back proves the value was written. Hiding the toggle
    // with an empty label keeps its last state.
    bool value = true;
    EXPECT_TRUE(p->TryGetToggleValue(value));
    EXPECT_FALSE(value);
}

TEST_F(WarningPanelTest, BackgroundCallbacksRunInOrderAndHideOnce) {
    std::vector<std::string> calls;
    WarningPanel* p = WarningPanel::Show("fade");
    // Both callbacks ask for the hide as well; the first one's request must not keep the second
    // from running.
    p->OnFadeClick(engine::Delegate<void()>(&calls, [&calls] { calls.push_back("a"); }), true)
        ->OnFadeClick(engine::Delegate<void()>(&p, [&calls] { calls.push_back("b"); }), true);
    Background(p);
    EXPECT_THAT(calls, ElementsAre("a", "b"));
    EXPECT_TRUE(p->disposed);
}

// Kept as the panel has always done it: each SetImage adds one more accept call to a picture tap.
TEST_F(WarningPanelTest, APictureTapActsAsAcceptOncePerSetImageCall) {
    int accepted = 0;
    WarningPanel* p =
        WarningPanel::Show("pic")->OnAccept(engine::Delegate<void()>(&accepted, [&accepted] { ++accepted; }), false);
    // The calls count, not the pictures: two calls with null still make one tap accept twice.
    p->SetImage(nullptr)->SetImage(nullptr);
    auto data = Touch();
    p->image->gameObject().GetComponent<Nuvik::PointerClickHandler>()->OnPointerClick(data);
    EXPECT_EQ(accepted, 2);
}

TEST_F(WarningPanelTest, TheUpdateAcceptClosesOnADesktopAndOpensTheStoreOnAndroid) {
    WarningPanel* desk = WarningPanel::ShowUpdateApplication();
    EXPECT_EQ(desk->warning_text->text(), "Please update!");
    EXPECT_EQ(desk->tigle_text->text(), "Update is available!");
    desk->accept_button->onClick.Invoke();
    EXPECT_TRUE(desk->disposed);
    // The platform changes before the second panel is made, so both its set-up and its accept
    // button see Android. There the accept opens the store and leaves the panel up.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    WarningPanel* phone = WarningPanel::ShowUpdateApplication();
    phone->accept_button->onClick.Invoke();
    EXPECT_FALSE(phone->disposed);
    EXPECT_THAT(engine::Application::LastOpenedURL(), ::testing::StartsWith("market://details?id="));
}

TEST_F(WarningPanelTest, APanelClosedByHandBeforeItsTimeOutIsHiddenOnceAndNeverTouchedAgain) {
    int cancelled = 0;
    WarningPanel* p = WarningPanel::Show("soon")
                          ->OnCancel(engine::Delegate<void()>(&cancelled, [&cancelled] { ++cancelled; }), true)
                          ->HideMessage(1);
    // From the click on, the panel may be destroyed by any step, so after StepSeconds only this
    // Ref is asked, never p.
    engine::Ref<WarningPanel> ref(p);
    p->cancel_button->onClick.Invoke();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(p->disposed);
    // Covers both the hide started by the button and the 1 s time-out. A time-out acting on the
    // destroyed panel, or a second cancel call, would show up here.
    StepSeconds(2);  // the time-out passes after the panel is gone
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(cancelled, 1);
}

// Kept as it always was: the spin is a fixed turn per frame, so its speed follows the frame rate.
TEST_F(WarningPanelTest, TheEndlessRotationTurnsByAFixedAngleEachFrameWhateverItsLength) {
    for (double dt : {1.0 / 60.0, 1.0 / 20.0}) {
        // Ten frames of 3 degrees make 30 at 60 and at 20 frames a second alike; a turn scaled by
        // frame time would give two different angles.
        tw().SetDeltaTime(dt);
        auto* spinner = engine::GameObject::Create("Spinner")->AddComponent<Nuvik::EndlessRotation>();
        spinner->SetSpeed({0, 0, 3});
        StepFrames(10);
        EXPECT_NEAR(spinner->transform().localEulerAngles().z, 30.0f, 1e-3) << dt;
        engine::Object::Destroy(&spinner->gameObject());
    }
}

TEST_F(WarningPanelTest, SetProgressWithoutAnIndicatorIsLogged) {
    WarningPanel* p = WarningPanel::Show("p");
    // Takes the indicator away so that the progress call fails inside the panel. The failure must
    // end up in the log and not reach the caller.
    p->process_indicator = nullptr;
    p->SetProgress(0.5f);
    EXPECT_EQ(ExceptionLogs("Warning Panel progress"), 1);
}

class WarningPanelWithoutTemplateTest : public WarningPanelTest {
protected:
    // Points the world at test content that has no WarningPanel template, which makes Show fall
    // back to the empty panel.
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions options;
        options.contentDir = std::filesystem::path(ZP_TEST_DATA_DIR) / "content";
        return options;
    }
};

TEST_F(WarningPanelWithoutTemplateTest, ThePanelIsEmptyItsSettersDoNothingAndHidingDestroysItAtOnce) {
    // Show still returns an object and each setter returns the panel, so callers can chain calls
    // without checking for the missing template.
    WarningPanel* empty = WarningPanel::Show("x")->SetTitle("t")->OnAccept()->SetEndlessProgress();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->is_empty_panel);
    EXPECT_EQ(tw().CountLogs(engine::LogType::Warning, "Prefab not found to path WarningPanel"), 1);
    tw().ExpectLog(engine::LogType::Warning, "Prefab not found to path WarningPanel");
    bool value = false;
    EXPECT_FALSE(empty->TryGetToggleValue(value));
    empty->HideMessage();
    // There is no hide to wait for here: the panel is already marked for destruction before any
    // frame is stepped.
    EXPECT_TRUE(empty->IsPendingDestroy());
    EXPECT_FALSE(WarningPanel::IsShown());
}

TEST_F(WarningPanelTest, TheQuitDialogOpensHidesWaitsAndOpensAgainOnTheBackKey) {
    Nuvik::Localization::InitLocalization::Init();
    StepFrames(5);
    auto* menu = engine::GameObject::Create("Quit")->AddComponent<QuitMenu>();
    StepFrames(1);
    engine::PressKey(tw(), engine::KeyCode::Escape);
    WarningPanel* first = menu->panel.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->warning_text->text(), "Do you want to quit ?");
    engine::PressKey(tw(), engine::KeyCode::Escape);
    EXPECT_TRUE(first->disposed);
    engine::PressKey(tw(), engine::KeyCode::Escape);  // the hidden panel still exists: nothing new
    EXPECT_EQ(menu->panel.get(), first);
    // Once the hide is over the panel is destroyed and the menu's reference reads null, which lets
    // the next press open a new dialog.
    StepSeconds(0.6);
    engine::PressKey(tw(), engine::KeyCode::Escape);
    ASSERT_NE(menu->panel.get(), nullptr);
    EXPECT_NE(menu->panel.get(), first);
    menu->panel->accept_button->onClick.Invoke();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

}  // namespace
}  // namespace zp_tests
