/*
 * Checks how a button press moves tick marks between buttons, plays the click sound and pulses the
 * button's scale. Each test builds a small hierarchy of panels and buttons with the fixture's
 * helpers, acts on it through Select, ScaleDown or Animate, and reads back the tick objects, the
 * scale flags and the sound state. Ticks are tied together by the panel a button sits in and by
 * the MainPanelCheckmark instance, which holds the main panels' buttons. The first test sets that
 * keeper up before its press, with the panel list already filled.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/world_test.h"

#include "audio/AudioController.h"
#include "uikit/ButtonAnimation.h"
#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

using engine::GameObject;
using Nuvik::AudioController;
using Nuvik::StreamGroup;

class ButtonAnimationTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUikitTypes();
    }

    // A null parent leaves the object at the root. The false passed to SetParent keeps the local
    // transform rather than the world position.
    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        if (parent != nullptr) go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    // A button with a tick ("imgOK") unless `tick` is false.
    static ButtonAnimation* MakeButton(GameObject* parent, const std::string& name, bool tick = true) {
        GameObject* go = Child(parent, name);
        if (tick) Child(go, "imgOK");
        return go->AddComponent<ButtonAnimation>();
    }
    static bool TickShown(const ButtonAnimation* b) { return b->checkmark && b->checkmark->activeSelf(); }
    static bool Clicked() { return AudioController::IsSoundPlaying("Button - Click", StreamGroup::VOICE); }
};

TEST_F(ButtonAnimationTest, ASubPanelPressClearsTheMainPanelsAndShowsItsOwnAndTheRootTicks) {
    GameObject* scene = Child(nullptr, "Panels");
    GameObject* main = Child(scene, "Tools_Panel");
    main->AddComponent<ButtonPanel>();
    ButtonAnimation* rootA = MakeButton(main, "Button_Pencil_Line");
    ButtonAnimation* rootB = MakeButton(main, "Button_Stamps");
    ButtonAnimation* other = MakeButton(main, "Button_Bucket_Eraser");
    GameObject* sub = Child(scene, "Pencil_Line_Panel");
    sub->AddComponent<ButtonPanel>();
    ButtonAnimation* pencil = MakeButton(sub, "Button_Pencil");
    ButtonAnimation* line = MakeButton(sub, "Button_Line");
    pencil->list_RootMain = {rootA, rootB};
    // The keeper gathers the main panels' buttons on creation, as a scene file would have set it.
    main->SetActive(false);
    GameObject* holder = GameObject::Create("Checkmarks");
    // The holder is inactive while the component is added, so the creation calls wait until
    // list_AllObjs is filled. On an active holder the keeper would gather from an empty list.
    holder->SetActive(false);
    auto* keeper = holder->AddComponent<MainPanelCheckmark>();
    keeper->list_AllObjs = {&main->transform()};
    holder->SetActive(true);
    main->SetActive(true);
    EXPECT_EQ(MainPanelCheckmark::instance, keeper);
    EXPECT_EQ(keeper->list_AllButtons.size(), 3u);  // inactive ones included

    EXPECT_FALSE(TickShown(pencil));  // ticks start hidden
    // Two ticks are put up first so that the press has something to clear: one in the main panel
    // and one in the pencil's own panel.
    other->Select(true);
    line->Select(true);
    pencil->ScaleUp();
    // The first argument limits the call to scaling and the second asks for the sound, so (false,
    // true) is a full press with ticks and click.
    pencil->ScaleDown(false, true);
    EXPECT_TRUE(pencil->scaleDown);
    EXPECT_FALSE(pencil->scaleUp);
    EXPECT_TRUE(Clicked());
    EXPECT_TRUE(TickShown(pencil));
    EXPECT_FALSE(TickShown(line));
    EXPECT_TRUE(TickShown(rootA));
    EXPECT_TRUE(TickShown(rootB));
    EXPECT_FALSE(TickShown(other));

    // The one-argument form only moves the tick within the button's own panel.
    line->ScaleDown(false);
    EXPECT_TRUE(TickShown(line));
    EXPECT_FALSE(TickShown(pencil));
    EXPECT_TRUE(TickShown(rootA));
}

TEST_F(ButtonAnimationTest, ScaleOnlyOrCheckmarkFreeButtonsNeverChangeTicks) {
    GameObject* panel = Child(nullptr, "Panel");
    panel->AddComponent<ButtonPanel>();
    ButtonAnimation* a = MakeButton(panel, "A");
    ButtonAnimation* b = MakeButton(panel, "B");
    ButtonAnimation* bare = MakeButton(panel, "Bare", false);
    a->Select(true);

    b->ScaleDown(true, true);  // sound, no tick
    EXPECT_TRUE(Clicked());
    EXPECT_TRUE(TickShown(a));
    EXPECT_FALSE(TickShown(b));
    // Drops the click of the call before; otherwise the silent call below would seem to have made
    // a sound.
    AudioController::Release(StreamGroup::VOICE);
    b->ScaleDown(false, false);  // silent tick update, as at scene start
    EXPECT_FALSE(Clicked());
    EXPECT_TRUE(TickShown(b));
    EXPECT_FALSE(TickShown(a));

    // With useCheckmark off, even a full press neither shows this button's tick nor takes b's
    // away.
    a->useCheckmark = false;
    a->ScaleDown(false, true);
    EXPECT_TRUE(TickShown(b));
    EXPECT_FALSE(TickShown(a));

    bare->ScaleDown(false, true);  // no tick of its own: the others are hidden, nothing breaks
    bare->Select(true);
    EXPECT_FALSE(bare->checkmark);
    EXPECT_FALSE(TickShown(b));
}

TEST_F(ButtonAnimationTest, APressPulseGrowsTowardTheTargetAndShrinksBack) {
    ButtonAnimation* button = MakeButton(nullptr, "Cover");
    EXPECT_EQ(button->targetScale.x, 1.3f);

    button->Animate();
    float top = 1.0f;
    int growing = 0;
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        top = std::max(top, button->transform().localScale().x);
        if (button->scaleUp) ++growing;
    }
    // Growth ends at about 0.9 of the target, so the peak must lie between 0.9 x 1.3 = 1.17 and
    // 1.3. More than three growing frames prove that the scale climbs gradually instead of
    // jumping.
    EXPECT_GE(top, 0.9f * 1.3f);
    EXPECT_LT(top, 1.3f);
    EXPECT_GT(growing, 3);
    EXPECT_TRUE(button->scaleDown);
    EXPECT_NEAR(button->transform().localScale().x, 1.0f, 1e-3f);

    // Already larger than 0.9 x the target: the pulse only shrinks it back.
    button->transform().SetLocalScale({1.25f, 1.25f, 1.25f});
    // 1.25 is above the 1.17 limit, so after a single frame the button must already be in its
    // shrinking phase.
    button->Animate();
    StepFrames(1);
    EXPECT_TRUE(button->scaleDown);
    EXPECT_FALSE(button->scaleUp);
    StepFrames(60);
    EXPECT_NEAR(button->transform().localScale().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace zp_tests
