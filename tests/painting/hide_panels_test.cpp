/*
 * Checks that panels close in the right order over a painting scene, and that painting resumes
 * only once they are done. The first suite builds its own closer with a colour panel, three size
 * panels and a shade, puts some panels into a shown state, steps a frame, switches painting off
 * and starts a close. It then steps time and reads the animators' state names, because the waits
 * between panels are part of the behaviour. The second suite builds nothing and inspects the
 * helpers that the loaded scenes already carry.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"

#include "painting/HidePanels.h"
#include "tests/painting/painter_fixture.h"
#include "uikit/ButtonAnimation.h"
#include "uikit/ScrollBase.h"

namespace zp_tests {
namespace {

using engine::GameObject;

// GoogleTest makes a new fixture object for each test, so the size list starts empty and the raw
// pointers refer to objects made by that test's SetUp.
class HidePanelsTest : public PainterSceneTest {
protected:
    void SetUp() override {
        PainterSceneTest::SetUp();
        painter = &Load("Painter_Clear");
        GameObject* go = GameObject::Create("PanelCloser");
        closer = go->AddComponent<HidePanels>();
        colors = MakePanel("ColorPanel", "Animators/ColorPanel");
        closer->colorsPanel = colors;
        for (const char* name : {"SizeA", "SizeB", "SizeC"}) {
            sizes.push_back(MakePanel(name, "Animators/SizePanel"));
            closer->toolsPanels.emplace_back(sizes.back());
        }
        // The shade gets no animator, so it is judged by its active flag; State and Play need one
        // and must not be used on it.
        shade = GameObject::Create("Shades");
        closer->shadesPanels.emplace_back(shade);
        StepFrames(1);
    }

    static GameObject* MakePanel(const std::string& name, const std::string& controller) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::Animator>()->controller = engine::AnimatorController::Load(controller);
        return go;
    }
    static std::string State(GameObject* go) { return go->GetComponent<engine::Animator>()->CurrentStateName(); }
    static void Play(GameObject* go, const char* state) { go->GetComponent<engine::Animator>()->Play(state); }
    // The drag end is set away from zero on purpose: otherwise the later checks for (0, 0) would
    // pass even if closing never reset it.
    void PaintingOff() {
        painter->paint = false;
        painter->dragEnd = {40, 50};
    }
    // Frames stepped until painting is back on (at most three seconds).
    int FramesUntilPainting() {
        // Gives 0 when painting is already on and 180 when it never comes back. Three seconds
        // being 180 frames means 60 frames a second, so a wait of 0.3 s counts as 18.
        int frames = 0;
        while (!painter->paint && frames < 180) {
            StepFrames(1);
            ++frames;
        }
        return frames;
    }

    Painter* painter = nullptr;
    HidePanels* closer = nullptr;
    GameObject* colors = nullptr;
    std::vector<GameObject*> sizes;
    GameObject* shade = nullptr;
};

TEST_F(HidePanelsTest, WithEveryPanelClosedPaintingResumesAtOnceWithoutJoiningTheLastStroke) {
    PaintingOff();
    closer->Hide();
    // No frame is stepped before this check, so with nothing to close the work must finish inside
    // the Hide call itself.
    EXPECT_TRUE(painter->paint);
    EXPECT_EQ(painter->dragEnd, engine::Vector2(0, 0));
    EXPECT_FALSE(shade->activeSelf());
}

TEST_F(HidePanelsTest, HideClosesTheColourPanelThenEverySizePanelInOneFrame) {
    Play(colors, "MainColorPanel");
    Play(sizes[0], "SizePanel");
    // The middle size panel is left closed, to show that a panel which is not open is not sent
    // through its closing state.
    Play(sizes[2], "SizePanel");
    StepFrames(1);
    PaintingOff();
    closer->Hide();
    EXPECT_EQ(State(colors), "MainColorPanelBack");
    EXPECT_EQ(State(sizes[0]), "SizePanel");  // the size panels wait for the colour panel
    const int frames = FramesUntilPainting();
    EXPECT_EQ(frames, 18);  // the one 0.3 s wait: the panel is in neither shown state then
    EXPECT_EQ(State(sizes[0]), "SizePanelBack");
    EXPECT_EQ(State(sizes[2]), "SizePanelBack");
    EXPECT_EQ(State(sizes[1]), "Closed");
    EXPECT_EQ(painter->dragEnd, engine::Vector2(0, 0));

    // A bucket colour panel is closed too, with its own wait.
    Play(colors, "BucketColorPanel");
    StepFrames(1);
    PaintingOff();
    closer->Hide();
    EXPECT_EQ(State(colors), "BucketColorPanelBack");
    EXPECT_EQ(FramesUntilPainting(), 18);
}

// The waits add up: the colour panel closes at 0 s, the first size panel at 0.3 s, the second at
// 0.7 s, and the requested one opens about 0.4 s after that.
TEST_F(HidePanelsTest, HideToAPanelClosesTheOthersOneByOneThenShowsIt) {
    Play(colors, "MainColorPanel");
    Play(sizes[0], "SizePanel");
    Play(sizes[1], "SizePanel");
    StepFrames(1);
    PaintingOff();
    closer->Hide(sizes[2]);
    EXPECT_EQ(State(colors), "MainColorPanelBack");
    StepSeconds(0.3);
    EXPECT_EQ(State(sizes[0]), "SizePanelBack");
    EXPECT_EQ(State(sizes[1]), "SizePanel");  // 0.4 s after the first started hiding
    EXPECT_FALSE(painter->paint);
    StepSeconds(0.4);
    EXPECT_EQ(State(sizes[1]), "SizePanelBack");
    EXPECT_EQ(State(sizes[2]), "Closed");
    const int frames = FramesUntilPainting();
    // The last wait of 0.4 s is 24 frames, and one more is allowed for rounding in the stepped
    // time.
    EXPECT_LE(frames, 25);
    EXPECT_EQ(State(sizes[2]), "SizePanel");
    EXPECT_EQ(painter->dragEnd, engine::Vector2(0, 0));
}

TEST_F(HidePanelsTest, TheQuitPanelStaysShownAtItsNaturalSize) {
    GameObject* dialog = GameObject::Create("QuitDialog");
    // Zero scale and the inactive flag are both the opposite of what is expected, so the keeper
    // has to change each of them.
    dialog->transform().SetLocalScale({0, 0, 1});
    dialog->SetActive(false);
    auto* keeper = GameObject::Create("QuitPanel")->AddComponent<QuitPanelControll>();
    keeper->dialogPanel = dialog;
    StepFrames(2);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(dialog->transform().localScale(), engine::Vector3(1, 1, 1));
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

class PaintSceneHelpersTest : public PainterSceneTest, public ::testing::WithParamInterface<const char*> {};

// Every painting scene has the ticks' keeper over its main tool panel, the panel closer over its size
// panel, the quit panel waiting to be enabled, pressable tool buttons and endless sticker lists.
TEST_P(PaintSceneHelpersTest, TheSceneCarriesItsPanelHelpers) {
    Load(GetParam());
    StepFrames(1);
    ASSERT_NE(MainPanelCheckmark::instance, nullptr);
    EXPECT_GE(MainPanelCheckmark::instance->list_AllButtons.size(), 2u);
    auto* closer = engine::Object::FindObjectOfType<HidePanels>();
    ASSERT_NE(closer, nullptr);
    ASSERT_EQ(closer->toolsPanels.size(), 1u);
    EXPECT_EQ(closer->toolsPanels[0]->name(), "Button_SizePanel");
    // The true argument includes inactive objects in the search; the quit panel's object is
    // inactive, as checked below.
    auto* quit = engine::Object::FindObjectOfType<QuitPanelControll>(true);
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->gameObject().activeSelf());
    EXPECT_TRUE(quit->dialogPanel);
    auto* sizeButton = GameObject::Find("Button_SizeSmall")->GetComponent<ButtonAnimation>();
    ASSERT_NE(sizeButton, nullptr);
    EXPECT_TRUE(sizeButton->checkmark);
    EXPECT_TRUE(sizeButton->buttonPanel);
    for (const char* name : {"Sticker_Panel_Items_White", "Sticker_Panel_Items_Colorful"}) {
        GameObject* panel = GameObject::Find(name);
        ASSERT_NE(panel, nullptr) << name;
        auto* list = panel->GetComponent<ScrollBase>();
        ASSERT_NE(list, nullptr) << name;
        EXPECT_TRUE(list->isDragByColliders);
        EXPECT_EQ(list->currentScrollType, ScrollBase::ScrollType::byX);
    }
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

// Each scene name becomes a test of its own, so a new painting scene is covered by adding its name
// here.
INSTANTIATE_TEST_SUITE_P(Scenes, PaintSceneHelpersTest, ::testing::Values("Painter", "Painter_Clear", "Painter_Fun"));

}  // namespace
}  // namespace zp_tests
