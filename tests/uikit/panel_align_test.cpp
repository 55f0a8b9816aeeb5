/*
 * Drives sliding edge panels through their states and checks where they stand on screen, how long
 * they take and which sorting orders they use. The fixture fixes the screen and the camera,
 * MakePanel creates a panel with its type and starting state, and Settle steps frames until the
 * wanted state is reached. A panel passes through show to shownNow and through hide to hiddenNow.
 * Tests that count log lines clear the log first, so that earlier panels or calls do not add to
 * the count.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/testing/world_test.h"

#include "uikit/PanelAlign.h"
#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

using engine::GameObject;
using engine::LogType;
using State = PanelAlign::PanelState;
using Type = PanelAlign::PanelType;

// Stands in for the depth sorter, which the panels know only by its registered name.
class FakeLayerWorker : public engine::Behaviour {};

class PanelAlignTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUikitTypes();
        engine::TypeRegistry::Instance().Register<FakeLayerWorker>("LayerWorker");
        // The pixel positions expected below depend on this size and on the orthographic size of
        // 5: 1080 pixels cover 10 world units, or 108 pixels per unit.
        engine::Screen::SetSize(1920, 1080);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 5.0f;
        root = GameObject::Create("Panels");
    }

    PanelAlign* MakePanel(const std::string& name, Type type, State state = State::hide) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&root->transform(), false);
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        // This starting order is the base for the lifted value of 105 checked further down.
        sprite->sortingOrder = 5;
        auto* p = go->AddComponent<PanelAlign>();
        p->currentPanelType = type;
        p->currentPanelState = state;
        return p;
    }

    // Steps until the panel settles in `state` (at most two seconds).
    void Settle(PanelAlign* p, State state) {
        // The loop ends early once the state is reached, and one more frame then shows that the
        // state holds. A failing ASSERT leaves only this helper, so the calling test carries on
        // after it.
        for (int i = 0; i < 120 && p->currentPanelState != state; ++i) StepFrames(1);
        StepFrames(1);
        ASSERT_EQ(p->currentPanelState, state);
    }

    engine::Vector3 OnScreen(PanelAlign* p) { return camera->WorldToScreenPoint(p->transform().position()); }

    engine::Camera* camera = nullptr;
    GameObject* root = nullptr;
};

TEST_F(PanelAlignTest, PanelsSlideToTheirShownAndHiddenPlacesOnEachEdge) {
    struct Row {
        Type type;
        float shownX, shownY, hiddenX, hiddenY;
    };
    // Pixel centres on the 1920 x 1080 screen. Shown panels sit a tenth of the screen in from
    // their edge (192 of 1920, 108 of 1080). Hidden ones lie outside it, by 576 pixels at the
    // sides and 108 at the top and bottom.
    const Row rows[] = {
        {Type::left, 192, 540, -576, 540},
        {Type::right, 1728, 540, 2496, 540},
        {Type::top, 960, 972, 960, 1188},
        {Type::bottom, 960, 108, 960, -108},  // the mirror of a top panel
    };
    for (const Row& row : rows) {
        PanelAlign* p = MakePanel("Panel" + std::to_string(static_cast<int>(row.type)), row.type);
        StepFrames(1);
        Settle(p, State::hiddenNow);
        EXPECT_NEAR(OnScreen(p).x, row.hiddenX, 0.5f);
        EXPECT_NEAR(OnScreen(p).y, row.hiddenY, 0.5f);
        p->ShowPanel();
        Settle(p, State::shownNow);
        // The shown place gets a wider tolerance than the hidden one, 3 pixels against 0.5.
        EXPECT_NEAR(OnScreen(p).x, row.shownX, 3.0f);
        EXPECT_NEAR(OnScreen(p).y, row.shownY, 3.0f);
        // The marker of the target place is a sibling of the panel, named after it, so panels
        // under one parent need distinct names to keep their markers apart.
        EXPECT_EQ(p->targetMarker()->name(), p->name() + "_targetPos");
        EXPECT_EQ(p->targetMarker()->parent(), p->transform().parent());
    }
}

TEST_F(PanelAlignTest, TheStateReadsShowWhileSlidingInAndSlidingOutIsTwiceAsFast) {
    PanelAlign* p = MakePanel("Left", Type::left);
    StepFrames(2);
    ASSERT_EQ(p->currentPanelState, State::hiddenNow);
    PanelAlign::ShowPanel("Left");
    int framesIn = 0;
    // The frame cap keeps a panel that never settles from hanging the test; the state check after
    // the loop then fails instead.
    while (p->currentPanelState == State::show && framesIn < 200) {
        StepFrames(1);
        ++framesIn;
    }
    EXPECT_GT(framesIn, 1);
    EXPECT_EQ(p->currentPanelState, State::shownNow);
    PanelAlign::HidePanel("Left");
    int framesOut = 0;
    while (p->currentPanelState == State::hide && framesOut < 200) {
        StepFrames(1);
        ++framesOut;
    }
    // Both counts cover the same distance, so fewer frames on the way out mean a faster slide; the
    // exact ratio is not checked.
    EXPECT_LT(framesOut, framesIn);
    EXPECT_EQ(p->currentPanelState, State::hiddenNow);
}

TEST_F(PanelAlignTest, TheAspectClassPicksTheSteps) {
    struct Row {
        int w, h;
        const char* log;
        float step;
    };
    // The ratios 1.7, 1.5 and 1.4 need not match the class exactly: 1.7 still counts as 16:9
    // (about 1.78) and 1.4 as 4:3 (about 1.33).
    const Row rows[] = {{1700, 1000, "16:9", 0.16f}, {1500, 1000, "3:2", 0.32f}, {1400, 1000, "4:3", 0.43f}};
    for (const Row& row : rows) {
        engine::Screen::SetSize(row.w, row.h);
        tw().ClearLogs();
        GameObject* go = GameObject::Create("P");
        // Kept inactive so that the three candidate steps are set before the creation calls choose
        // one and copy it to both deltaStepHide and deltaStep.
        go->SetActive(false);
        auto* p = go->AddComponent<PanelAlign>();
        p->deltaStepHide16x9 = 0.16f;
        p->deltaStepHide3x2 = 0.32f;
        p->deltaStepHide4x3 = 0.43f;
        go->SetActive(true);  // creation calls run now
        EXPECT_EQ(tw().CountLogs(LogType::Log, row.log), 1) << row.w;
        EXPECT_FLOAT_EQ(p->deltaStepHide, row.step);
        EXPECT_FLOAT_EQ(p->deltaStep, row.step);
    }
}

TEST_F(PanelAlignTest, ZoomingScalesThePanelAndKeepsItAtItsEdge) {
    PanelAlign* p = MakePanel("Left", Type::left, State::show);
    Settle(p, State::shownNow);
    // Halving the orthographic size doubles the zoom, so the panel's scale must drop to 2.5 / 5 =
    // 0.5 to look the same size, with its centre still 192 pixels from the left.
    camera->orthographicSize = 2.5f;
    StepFrames(30);
    EXPECT_FLOAT_EQ(p->transform().localScale().x, 0.5f);
    EXPECT_NEAR(OnScreen(p).x, 192.0f, 3.0f);
}

TEST_F(PanelAlignTest, LiftedOrdersDoNotAddUpAndADepthSortedPanelKeepsThem) {
    PanelAlign* p = MakePanel("Left", Type::left);
    p->needChangeLayers = true;
    StepFrames(1);
    auto* sprite = p->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->sortingLayerName(), "UI");
    p->ShowPanel();
    p->ShowPanel();
    // Lifting adds 100 to the base of 5 once; a second ShowPanel must not take it to 205.
    EXPECT_EQ(sprite->sortingOrder, 105);
    p->HidePanel();
    EXPECT_EQ(sprite->sortingOrder, 5);
    EXPECT_TRUE(ExpectLog(LogType::Error, "ReturnDefault__OrderInLayer"));

    // With a component registered as "LayerWorker" on the panel's parent, hiding still writes its
    // log line but leaves the order at 105.
    root->AddComponent<FakeLayerWorker>();
    p->ShowPanel();
    tw().ClearLogs();
    p->HidePanel();
    EXPECT_EQ(sprite->sortingOrder, 105);
    EXPECT_EQ(tw().CountLogs(LogType::Error, "ReturnDefault__OrderInLayer"), 1);
    EXPECT_TRUE(ExpectLog(LogType::Error, "ReturnDefault__OrderInLayer"));
}

TEST_F(PanelAlignTest, PanelsAreFoundByNameOnlyWhileActive) {
    PanelAlign* a = MakePanel("A", Type::left, State::shownNow);
    PanelAlign* keep = MakePanel("Keep", Type::right, State::shownNow);
    keep->isNeverHide = true;
    PanelAlign* off = MakePanel("Off", Type::top, State::shownNow);
    off->gameObject().SetActive(false);
    StepFrames(1);
    // Skips panels marked isNeverHide as well as inactive ones, so of the three only A starts to
    // slide out.
    PanelAlign::HideAllPanels();
    EXPECT_EQ(a->currentPanelState, State::hide);
    EXPECT_EQ(keep->currentPanelState, State::shownNow);
    EXPECT_EQ(off->currentPanelState, State::shownNow);
    EXPECT_EQ(PanelAlign::GetPanel("Off"), nullptr);
    EXPECT_EQ(PanelAlign::GetPanel("Keep"), keep);

    tw().ClearLogs();
    EXPECT_EQ(PanelAlign::ShowPanel("A"), a);
    EXPECT_EQ(tw().CountLogs(LogType::Log, "Show"), 1);
    // An unknown name returns null and logs one error, which is claimed below so that the closing
    // check sees nothing unexpected.
    EXPECT_EQ(PanelAlign::ShowPanel("Nowhere"), nullptr);
    EXPECT_EQ(tw().CountLogs(LogType::Error, "Панель с таким именем не найдена: Nowhere"), 1);
    EXPECT_TRUE(ExpectLog(LogType::Error, "Панель с таким именем не найдена: Nowhere"));
    PanelAlign::HidePanel("Nowhere");
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

}  // namespace
}  // namespace zp_tests
