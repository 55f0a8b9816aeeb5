/*
 * Steps a framework world frame by frame to check dialogs, the pause panel, click handlers and
 * scene buttons. Dialogs start closed; ShowPannel or a pause change flips their visible state at
 * once, while the box follows through a scale animation that advances only as frames are stepped.
 * Clicks are mostly delivered by calling OnPointerClick directly, so no pointer position or hit
 * test is involved. The time scale, the pause, the ads manager and the ordered views are reached
 * through static members, so a test that changes the time scale sets it back before it ends.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

#include "../ads_facade/fake_ads.h"
#include "../core/framework_world_test.h"
#include "framework/FrameworkTypes.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/Scenes.h"
#include "framework/screen/OrderedGameObject.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/DoSmoothInstruction.h"
#include "framework/ui/KeyListener.h"
#include "framework/ui/PauseManager.h"
#include "framework/ui/PointerClick.h"

namespace zp_tests {
namespace {

using Nuvik::DialoguePanel;
using Nuvik::DoSmoothInstruction;
using Nuvik::PauseManager;
using Nuvik::PausePanel;
using Nuvik::ADS::Core::AdsInterop;

using ::testing::ElementsAre;

// Builds dialogs for the tests and records their visibility changes, in order, in one list per
// test.
class DialogTest : public FrameworkWorldTest {
protected:
    /// A dialog with its box and blocker; the component is added to an inactive root first so its
    /// references are set before its creation calls, as scene data does.
    template <class T = DialoguePanel>
    T* MakeDialog() {
        auto* root = engine::GameObject::CreateUI("Dialog");
        root->SetActive(false);
        auto* box = engine::GameObject::CreateUI("Box");
        box->transform().SetParent(&root->transform(), false);
        auto* blocker = engine::GameObject::CreateUI("Blocker");
        blocker->transform().SetParent(&root->transform(), false);
        T* dialog = root->AddComponent<T>();
        dialog->pannel = box->rectTransform();
        dialog->blocker = blocker;
        // Subscribed while the root is still inactive, so that the notice of the dialog closing
        // itself at creation is recorded as well.
        dialog->OnVisibleChanged += engine::Delegate<void(bool)>(this, [this](bool v) { shown.push_back(v); });
        root->SetActive(true);
        return dialog;
    }
    float Scale(DialoguePanel* d) { return d->pannel->localScale().x; }
    // Reads the box's own flag, which does not depend on whether its parents are active.
    bool BoxActive(DialoguePanel* d) { return d->pannel->gameObject().activeSelf(); }
    // MakeDialog puts no click handler on the blocker, so this relies on the dialog having added
    // one. Call it only after the dialog was activated.
    void TouchBlocker(DialoguePanel* d) {
        engine::PointerEventData data;
        d->blocker->GetComponent<Nuvik::PointerClickHandler>()->OnPointerClick(data);
    }

    std::vector<bool> shown;
    // Does nothing when told of a visibility change; it only takes a place in the view order above
    // a dialog.
    struct CoveringView : Nuvik::IOrderedView {
        void OnVisibilityChanged(bool) override {}
    };
    // The views manager is given a raw pointer, so the fixture owns the view and the test removes
    // it from the manager before the fixture is destroyed.
    std::unique_ptr<CoveringView> this_view_ = std::make_unique<CoveringView>();
};

TEST_F(DialogTest, SmoothStepsReachTheirTargetAtTheirRate) {
    struct Case {
        float from, to, duration, timeScale;
        int stepsToFinish;  // -1: never within 200 frames
        float multiplier;
    };
    // The rate is distance over duration: 180 in 0.5 s gives 360 per second, or 6 per frame at 60
    // frames a second, hence 30 steps. With no distance or no duration the rate is 0 and the first
    // step lands on the target. In the last case the rate is 1, but a time scale of 0 makes each
    // delta zero, so the step never ends.
    const Case cases[] = {{0, 180, 0.5f, 1, 30, 360}, {5, 5, 1, 1, 1, 0}, {0, 1, 0, 1, 1, 0}, {0, 1, 1, 0, -1, 1}};
    for (const Case& c : cases) {
        engine::Time::SetTimeScale(c.timeScale);
        std::vector<float> values;
        int completed = 0;
        auto step =
            std::make_shared<DoSmoothInstruction>(c.from, c.to, c.duration, [&](float v) { values.push_back(v); });
        step->OnComplete([&] { ++completed; });
        EXPECT_FLOAT_EQ(step->multiplier, c.multiplier);
        int steps = 0;
        bool goesOn = true;
        // The limit ends the loop for the case that never finishes.
        while (goesOn && steps < 200) {
            StepFrames(1);  // the step reads this frame's delta
            // The call that reaches the target already returns false, so it is included in the
            // step count.
            goesOn = step->MoveNext();
            ++steps;
        }
        if (c.stepsToFinish < 0) {
            EXPECT_TRUE(goesOn);
            // A step that cannot move still reports a value each time, and that value stays at the
            // start.
            EXPECT_FLOAT_EQ(values.back(), c.from);
        } else {
            EXPECT_EQ(steps, c.stepsToFinish) << c.from << "->" << c.to;
            // The last value has to be the target itself, without overshooting by part of a frame.
            EXPECT_FLOAT_EQ(values.back(), c.to);
            EXPECT_EQ(completed, 1);
        }
    }
    engine::Time::SetTimeScale(1);
}

TEST_F(DialogTest, AVectorStepMovesAlongTheStraightLineAndFromSwapsTheEnds) {
    std::vector<engine::Vector3> values;
    DoSmoothInstruction step({0, 0, 0}, {3, 4, 0}, 1.0f, [&](engine::Vector3 v) { values.push_back(v); });
    // Swapping the ends makes the step run from (3, 4, 0) back to the origin. The rate stays the
    // same: the length of (3, 4, 0) is 5, over 1 second.
    step.From();
    EXPECT_FLOAT_EQ(step.multiplier, 5.0f);
    EXPECT_TRUE(step.likeVector);
    StepFrames(1);
    step.MoveNext();
    const float dt = engine::Time::deltaTime();
    // In one frame the point covers 5 * dt along the direction (0.6, 0.8), which is 3 * dt in x
    // and 4 * dt in y. Moving each axis at the full rate would leave the straight line.
    EXPECT_NEAR(values.back().x, 3 - 3 * dt, 1e-4);
    EXPECT_NEAR(values.back().y, 4 - 4 * dt, 1e-4);
}

TEST_F(DialogTest, EveryDialogStartsClosedAndOpensAndClosesWithItsScaleAnimation) {
    auto* d = MakeDialog();
    StepFrames(1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Scale(d), 0.0f);
    EXPECT_FALSE(BoxActive(d));
    d->ShowPannel(true, true);
    EXPECT_TRUE(BoxActive(d));
    StepFrames(6);  // 0.1 s of 0.2 s
    const float half = Scale(d);
    // Half of the animation time has passed; the wide band leaves room for a frame more or less
    // and for easing.
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    d->ShowPannel(false, true);  // reverses from the current scale
    StepFrames(2);
    EXPECT_LT(Scale(d), half);
    EXPECT_TRUE(BoxActive(d));  // visible until the shrink ends
    // Together with the two frames above this makes 14, about 0.23 s, which is more than a full
    // shrink of 0.2 s needs.
    StepFrames(12);
    EXPECT_EQ(Scale(d), 0.0f);
    EXPECT_FALSE(BoxActive(d));
    // The first false comes from the dialog closing itself at creation. Reversing in mid-animation
    // adds just one notice.
    EXPECT_THAT(shown, ElementsAre(false, true, false));
}

TEST_F(DialogTest, TheDialogAnimatesWhileTheGameIsPaused) {
    auto* d = MakeDialog();
    StepFrames(1);
    // The pause panel has to open while game time stands still, so the dialog's animation may not
    // depend on scaled time. The plain smooth step tested above does, and never moves at this
    // scale.
    engine::Time::SetTimeScale(0);
    d->ShowPannel(true, true);
    StepFrames(20);
    EXPECT_FLOAT_EQ(Scale(d), 1.0f);
    engine::Time::SetTimeScale(1);
}

TEST_F(DialogTest, ABlockerTouchDuringTheAnimationIsIgnoredAndLaterClosesTheDialog) {
    auto* d = MakeDialog();
    StepFrames(1);
    d->ShowPannel(true, true);
    // Five frames are about 0.08 s, still inside the 0.2 s animation; the ten further down bring
    // it to 0.25 s, past its end.
    StepFrames(5);
    TouchBlocker(d);
    EXPECT_TRUE(d->isVisible());
    StepFrames(10);
    TouchBlocker(d);
    EXPECT_FALSE(d->isVisible());
}

// With disable_on_overlap_view set, a dialog that gets covered is closed and stays closed when the
// cover goes. Without it the box is only hidden and returns once the cover is removed.
TEST_F(DialogTest, ACoveredDialogClosesForGoodOrHidesAndComesBackByItsFlag) {
    for (bool closes : {true, false}) {
        auto* d = MakeDialog();
        d->contains_external_links = true;
        d->disable_on_overlap_view = closes;
        // Lower than the 5 given to the covering view, so the dialog is the one that gets covered.
        d->order_of_view = 1;
        StepFrames(1);
        d->ShowPannel(true, false);
        Nuvik::OrderedViewsManager::AddView(this_view_.get(), 5);  // a newer view on top
        StepFrames(20);
        EXPECT_FALSE(BoxActive(d)) << closes;
        Nuvik::OrderedViewsManager::RemoveView(this_view_.get());
        StepFrames(20);
        EXPECT_EQ(BoxActive(d), !closes) << closes;
        EXPECT_EQ(d->isVisible(), !closes) << closes;
        // Each pass builds its own dialog. The old one is destroyed and a frame is run, so that it
        // takes no part in the next pass.
        engine::Object::Destroy(&d->gameObject());
        StepFrames(1);
    }
}

TEST_F(DialogTest, ThePausePanelFollowsThePauseButNotDuringAnAd) {
    PauseManager::StaticAwake();
    auto* p = MakeDialog<PausePanel>();
    StepFrames(1);
    PauseManager::SetPause(true);
    StepFrames(20);
    EXPECT_TRUE(p->isVisible());
    TouchBlocker(p);  // ends the pause, which closes the panel
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_FALSE(p->isVisible());

    auto ads = std::make_shared<FakeAdsManager>();
    AdsInterop::manager = ads;
    // An ad pauses the game too, but the panel must stay hidden, because this pause is not one the
    // player asked for.
    ASSERT_TRUE(AdsInterop::ShowInterstitialAd());
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_FALSE(p->isVisible());
    AdsInterop::InterstitialClosed();
    // The end of the pause is checked two frames after the ad closes, not straight after the call.
    StepFrames(2);
    EXPECT_FALSE(PauseManager::IsPaused());
}

TEST_F(DialogTest, TheBackKeyTogglesThePauseAndDisablingThePanelEndsIt) {
    auto* p = MakeDialog<PausePanel>();
    StepFrames(1);
    engine::PressKey(tw(), engine::KeyCode::Escape);
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_TRUE(p->isVisible());
    // The panel is the player's way out of the pause, so if it goes away the pause has to end with
    // it; otherwise the game would stay paused with nothing on screen to resume it.
    p->gameObject().SetActive(false);
    EXPECT_FALSE(PauseManager::IsPaused());
}

TEST_F(DialogTest, TheShippedPausePanelOpensOnThePauseAndItsPlayButtonResumes) {
    // Templates name their components by text, so the framework's types have to be registered
    // before the template is loaded.
    Nuvik::RegisterFrameworkTypes();
    auto original = engine::Template::Load("Dialogs/PausePanel");
    ASSERT_TRUE(original);
    auto* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* root = engine::Object::Instantiate(*original, &canvas->transform());
    auto* panel = root->GetComponent<PausePanel>();
    ASSERT_NE(panel, nullptr);
    StepFrames(1);
    EXPECT_FALSE(panel->isVisible());
    PauseManager::SetPause(true);
    StepFrames(20);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->pannel->gameObject().activeInHierarchy());
    // Instantiate adds "(Clone)" to the template's name, and the path starts at the canvas created
    // above. Renaming Box or Resume in the shipped template breaks this lookup.
    engine::GameObject* resume = engine::GameObject::Find("Canvas/PausePanel(Clone)/Box/Resume");
    ASSERT_NE(resume, nullptr);
    resume->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(PauseManager::IsPaused());
    // The pause ends at once, but the box stays active until the shrink is over, so frames have to
    // pass before it is checked.
    StepFrames(20);
    EXPECT_FALSE(panel->pannel->gameObject().activeInHierarchy());
}

TEST_F(DialogTest, ClickComponentsIgnoreTouchesWhileTheirSelectableIsNotInteractable) {
    auto* withButton = engine::GameObject::CreateUI("Button");
    auto* button = withButton->AddComponent<engine::Button>();
    auto* handler = withButton->AddComponent<Nuvik::PointerClickHandler>();
    auto* plain = engine::GameObject::CreateUI("Plain")->AddComponent<Nuvik::PointerClickHandler>();
    int clicks = 0;
    auto count = [&clicks](engine::PointerEventData&) { ++clicks; };
    handler->OnClick(engine::Delegate<void(engine::PointerEventData&)>(this, count));
    plain->OnClick(engine::Delegate<void(engine::PointerEventData&)>(&clicks, count));
    engine::PointerEventData data;
    // Only the handler that shares its object with the button is held back; the plain one has no
    // selectable and still counts, which makes one click. Once the button is interactable again
    // its handler adds the second.
    button->SetInteractable(false);
    handler->OnPointerClick(data);
    plain->OnPointerClick(data);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    handler->OnPointerClick(data);
    EXPECT_EQ(clicks, 2);
}

TEST_F(DialogTest, GoToSceneButtonsPreferTheirSafeTarget) {
    Nuvik::RegisterFrameworkTypes();
    struct Case {
        std::string safeTarget;
        Scenes target;
        std::string expected;
    };
    // A safe target that is not empty wins over the enum value. With an empty one the scene's name
    // is the enum's own name, so Scenes::Painter loads "Painter".
    const Case cases[] = {{"gallery", Scenes::Painter, "gallery"}, {"", Scenes::Painter, "Painter"}};
    for (const Case& c : cases) {
        auto* b = engine::GameObject::CreateUI("Go")->AddComponent<Nuvik::SceneManagement::GoToSceneButton>();
        b->safeTarget = c.safeTarget;
        b->target = c.target;
        b->resetGameMode = true;
        // Any value but 0 would do: the click has to reset it visibly.
        Nuvik::AnalyticsManager::game_mode = 4;
        engine::PointerEventData data;
        b->OnPointerClick(data);
        EXPECT_EQ(Nuvik::AnalyticsManager::game_mode, 0);
        EXPECT_EQ(Nuvik::SceneManagement::SceneLoaderBase::GetTargetSceneName(), c.expected);
        // The target name is known right after the click, but the scene changes only after loading
        // over several frames. The limit of 600 turns a load that never ends into a failed check
        // below.
        for (int i = 0; i < 600 && Nuvik::SceneManagement::SceneLoaderBase::IsLoadingLevel(); ++i) StepFrames(1);
        EXPECT_EQ(Nuvik::SceneManagement::SceneLoaderBase::GetCurrentSceneName(), c.expected);
    }
    // The painting scene names the canvas components, which this program does not link.
    ErrorLogs("unknown component type 'Painter'");
    ErrorLogs("unknown component type 'PinchZoom'");
    ErrorLogs("unknown component type 'PanelAlign'");  // and the sliding panels
    ErrorLogs("unknown component type 'LayersSetter'");
    for (const char* type : {"ButtonPanel", "ButtonAnimation", "ScrollBase", "ScrollItem", "MainPanelCheckmark",
                             "HidePanels", "QuitPanelControll"})
        ErrorLogs(std::string("unknown component type '") + type + "'");  // the panels' helpers
    for (const char* type : {"PaintColorPanel", "ColorItem", "PainSizePanel", "PaintStampPanel", "PaintStampPanelItem",
                             "EraserController", "PaintStickerPanel", "StickerItem", "StickerController"}) {
        ErrorLogs(std::string("unknown component type '") + type + "'");  // the paint panels
    }
    ErrorLogs("unknown component type 'PlayerController'");  // and the characters
    ErrorLogs("unknown component type 'RandomAnim'");
    ErrorLogs("unknown component type 'GameButtons'");  // and the controls
    for (const char* type : {"GalleryController", "SceneElement", "PanelFirstMenu", "CameraController", "PanelImages",
                             "GalleryImageParams", "PanelFrames", "FrameItemParams"})
        ErrorLogs(std::string("unknown component type '") + type + "'");  // the gallery
}

TEST_F(DialogTest, CenteringThePivotKeepsTheRectangleInPlace) {
    auto* rt = engine::GameObject::CreateUI("R")->rectTransform();
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({100, 40});
    rt->SetLocalScale({2, 1, 1});
    rt->SetAnchoredPosition({10, 10});
    // The scaled size is 200 by 40. Moving the pivot from the corner to the middle shifts it by
    // half of that, (100, 20), so the position has to go from (10, 10) to (110, 30) for the
    // rectangle to stay where it is. Leaving out the scale would give x = 60.
    Nuvik::RectTransformUtils::CenterPivot(*rt);
    EXPECT_EQ(rt->pivot(), (engine::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{110, 30}));
    const std::vector<engine::Vector2> items{{2, 3}, {0.5f, 2}};
    // The items are multiplied component by component: 2 * 0.5 = 1 and 3 * 2 = 6. A null list
    // gives the neutral factor (1, 1).
    EXPECT_EQ(Nuvik::RectTransformUtils::MultiplyV2(&items), (engine::Vector2{1, 6}));
    EXPECT_EQ(Nuvik::RectTransformUtils::MultiplyV2(nullptr), (engine::Vector2{1, 1}));
}

TEST_F(DialogTest, ThePlainEventsCallARepeatedHandlerOncePerSubscription) {
    DialoguePanel* dialog = MakeDialog();
    auto* clicker = engine::GameObject::CreateUI("Clicker")->AddComponent<Nuvik::PointerClickHandler>();
    auto* blocker = engine::GameObject::CreateUI("Blocker overlay")->AddComponent<Nuvik::CanvasBlocker>();
    // The frame runs before the counters subscribe, so that notices raised while the objects start
    // up are not counted.
    StepFrames(1);
    int visible = 0;
    int clicks = 0;
    int locks = 0;
    int blockerClicks = 0;
    // The same callable on the same target: equal handlers, each added twice.
    for (int i = 0; i < 2; ++i) {
        dialog->OnVisibleChanged += engine::Delegate<void(bool)>(this, [&visible](bool) { ++visible; });
        clicker->OnClick(engine::Delegate<void(engine::PointerEventData&)>(
            this, [&clicks](engine::PointerEventData&) { ++clicks; }));
        // These two events belong to the class, not to one blocker, so they are subscribed without
        // naming the object.
        Nuvik::CanvasBlocker::OnCanvasLocked += engine::Delegate<void(bool)>(this, [&locks](bool) { ++locks; });
        Nuvik::CanvasBlocker::OnClick += engine::Delegate<void()>(this, [&blockerClicks] { ++blockerClicks; });
    }
    // Each event is raised once below: visibility here, the clicks by the two OnPointerClick
    // calls, and the canvas lock by disabling the blocker. A count of 2 therefore means that equal
    // handlers were not merged.
    dialog->ActivatePanelObjects(true);
    engine::PointerEventData data;
    clicker->OnPointerClick(data);
    blocker->OnPointerClick(data);
    blocker->SetEnabled(false);
    EXPECT_EQ(visible, 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(blockerClicks, 2);
    EXPECT_EQ(locks, 2);
}

}  // namespace
}  // namespace zp_tests
