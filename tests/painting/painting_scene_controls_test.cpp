#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

#include "painting/PictureStore.h"
#include "tests/painting/painter_fixture.h"
#include "uikit/Helpers.h"

namespace zp_tests {
namespace {

using engine::GameObject;

/// The painting scenes' screen buttons, hand pointers and skip button, as the scene's controls use
/// them.
class PaintingSceneControlsTest : public PainterSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    /// The first animator at or below the object named `name`, inactive ones included, as the
    /// tutorials look it up.
    static engine::Animator* FirstAnimator(const char* name) {
        // Returns null both when the object is missing and when it has no animator, so callers
        // assert on the result before using it.
        GameObject* go = Helpers::Find(name);
        return go != nullptr ? go->GetComponentInChildren<engine::Animator>(true) : nullptr;
    }
};

TEST_P(PaintingSceneControlsTest, EveryScreenButtonIsHitWhereItIsDrawn) {
    Load(GetParam());
    // Buttons hidden until their tool is chosen are shown here to be looked at.
    for (const char* name : {"MenuButton", "SaveButton", "UndoButton", "ClearButton", "ButtonSize", "ButtonStamps",
                             "ButtonStickersWhite", "ButtonStickersColor", "ButtonColorPicker", "SkipButton"}) {
        SCOPED_TRACE(name);
        GameObject* go = Helpers::Find(name);
        ASSERT_NE(go, nullptr);
        // An inactive button must be switched on before its collider can be asked about points.
        go->SetActive(true);
        ASSERT_NE(go->GetComponent<engine::Button>(), nullptr);
        auto* collider = go->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(collider, nullptr) << "a tap on it is no tap on empty space for the controls";
        engine::Vector3 corners[4];
        go->rectTransform()->GetWorldCorners(corners);
        const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        // Corner 0 and corner 2 are opposite, so their difference is the drawn size and their mean
        // the centre, both in world units.
        const engine::Vector2 size(corners[2].x - corners[0].x, corners[2].y - corners[0].y);
        // 72 pixels go to one world unit, so 88 pixels ask for a width of at least about 1.22
        // units.
        EXPECT_GE(size.x * 72.0f, 88.0f) << "child-sized";
        EXPECT_TRUE(collider->OverlapPoint({centre.x, centre.y}));
        // A point at 0.45 of the size from the centre is just inside the edge, at 0.5, and the one
        // at 0.55 just outside. Together they hold the collider's right edge to within 5 percent
        // of the drawn width.
        EXPECT_TRUE(collider->OverlapPoint({centre.x + size.x * 0.45f, centre.y - size.y * 0.45f}));
        EXPECT_FALSE(collider->OverlapPoint({centre.x + size.x * 0.55f, centre.y}));
    }
}

TEST_P(PaintingSceneControlsTest, EveryTutorialTargetPointsWithItsFirstAnimator) {
    Load(GetParam());
    for (const char* name : {"Button_Pencil", "Button_Line", "Button_Bucket", "Button_Eraser", "Button_Spray",
                             "Button_Blot", "Button_Sticker", "Button_Stamp", "ColorPanel", "ButtonSize",
                             "Stamp_Panel_Items", "ButtonStamps", "Sticker_Panel_Items_Colorful"}) {
        SCOPED_TRACE(name);
        engine::Animator* hand = FirstAnimator(name);
        ASSERT_NE(hand, nullptr);
        // The lookup takes the first animator it meets, so one placed ahead of the hand in the
        // hierarchy would be played in its stead; the name check catches that.
        EXPECT_EQ(hand->gameObject().name(), "Hand");
        EXPECT_TRUE(hand->HasState(0, "Hand"));
        EXPECT_TRUE(hand->HasState(0, "HandOut"));
        if (std::string(name) == "ColorPanel") {
            EXPECT_TRUE(hand->HasState(0, "HandUpDown"));
        }
    }
    engine::Animator* twoHands = FirstAnimator("DoubleHand");
    ASSERT_NE(twoHands, nullptr);
    EXPECT_TRUE(twoHands->HasState(0, "DoubleHand"));
    EXPECT_TRUE(twoHands->HasState(0, "DoubleHandOut"));
    engine::Animator* skip = FirstAnimator("MenuSkipButtons");
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->HasState(0, "SkipIn"));
    EXPECT_TRUE(skip->HasState(0, "SkipOut"));
}

TEST_P(PaintingSceneControlsTest, TheHandsStayHiddenUntilTheirStatePlays) {
    Load(GetParam());
    engine::Animator* hand = FirstAnimator("Button_Pencil");
    ASSERT_NE(hand, nullptr);
    // The animation scales the first child, not the animated object itself, so hidden means scale
    // 0 while the objects stay active.
    engine::Transform& picture = hand->transform().GetChild(0)->transform();
    // The resting state needs a frame to write its scale.
    StepFrames(2);
    EXPECT_EQ(picture.localScale().x, 0.0f);
    hand->Play("Hand");
    StepSeconds(1.0);
    EXPECT_NEAR(picture.localScale().x, 1.0f, 1e-3f);
    hand->Play("HandOut");
    StepSeconds(1.0);
    EXPECT_EQ(picture.localScale().x, 0.0f);
}

// Counts the calls and writes nothing. It answers with a file name for real data and with an empty
// string for empty data.
class CountingStore : public PictureStore {
public:
    std::string SaveImage(const std::vector<std::uint8_t>& bytes) override {
        ++calls;
        return bytes.empty() ? std::string() : std::string("saved.png");
    }
    int calls = 0;
};

TEST_P(PaintingSceneControlsTest, TheSaveButtonKeepsThePictureInTheGallery) {
    Load(GetParam());
    CountingStore store;
    // The store is a local object behind a shared pointer, so it must be taken out again before
    // the test returns. The check in between is an EXPECT, which does not return early and skip
    // that.
    PictureStore::current = &store;
    GameObject::Find("SaveButton")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(store.calls, 1);
    PictureStore::current = nullptr;
}

TEST_P(PaintingSceneControlsTest, TheMenuButtonAsksBeforeLeavingThePicture) {
    Painter& p = Load(GetParam());
    // The window can be found while hidden because it is scaled to zero, not deactivated.
    GameObject* window = GameObject::Find("QuitDialogCanvas/QuitDialog/Window");
    ASSERT_NE(window, nullptr);
    StepFrames(2);
    EXPECT_EQ(window->transform().localScale().x, 0.0f) << "hidden until asked";
    // Switched on first, so that finding it off later is the menu button's doing.
    p.paint = true;
    GameObject::Find("MenuButton")->GetComponent<engine::Button>()->onClick.Invoke();
    StepSeconds(1.0);
    EXPECT_NEAR(window->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_NE(GameObject::Find("QuitDialogCanvas/QuitDialog/Blocker"), nullptr) << "the scene behind is dimmed";
    EXPECT_FALSE(p.paint) << "no stroke under the dialog";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), GetParam()) << "the picture is not left yet";
}

TEST_P(PaintingSceneControlsTest, ThePictureStartsWithThePencilThatTheToolPanelTicks) {
    // The controls tick "Button_Pencil" when the scene starts; the first stroke must be the pencil's,
    // not the line tool's two taps.
    EXPECT_EQ(Load(GetParam()).tool, Tool::Brush);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PaintingSceneControlsTest,
                         ::testing::Values("Painter", "Painter_Clear", "Painter_Fun"));

}  // namespace
}  // namespace zp_tests
