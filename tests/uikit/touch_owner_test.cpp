/*
 * Checks how ControlUnderPointer picks the owner of a touch from two separate inputs: a screen
 * point, tested against the UI, and a world point, tested against colliders. The fixture builds
 * one scene with both kinds of target and steps a frame, so that the tests query objects which
 * have been through an update. Because the two points are independent, a case can pair any UI hit
 * with any collider hit, which is how the order of precedence is pinned down.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/physics/physics2d.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui.h"

#include "tests/support/ui_rect.h"
#include "uikit/ButtonAnimation.h"
#include "uikit/PointerInput.h"
#include "uikit/UikitTypes.h"

namespace zp_tests {
namespace {

using engine::GameObject;
using engine::Vector2;
using pointer_input::ControlUnderPointer;
using pointer_input::TouchOwner;

// An 800 x 600 overlay canvas with the picture on its left part and a UI button with a label at the
// top right; in the world a tool button, a blocker (a UI object with a collider) overlapping it on one
// side, and a stand (a plain world object with a collider).
class TouchOwnerTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::RegisterUiTypes();
        RegisterUikitTypes();
        engine::Screen::SetSize(800, 600);
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        MakeUiRect("Picture", canvas->transform(), {0, 0, 600, 600})->AddComponent<engine::Image>();
        GameObject* save = MakeUiRect("SaveButton", canvas->transform(), {600, 500, 200, 100});
        save->AddComponent<engine::Image>();
        saveButton = save->AddComponent<engine::Button>();
        MakeUiRect("Label", save->transform(), {50, 25, 100, 50})->AddComponent<engine::Image>();

        WithCollider(GameObject::Create("ToolButton"), {0, 0})->AddComponent<ButtonAnimation>();
        // The blocker covers x 0 to 1 and the tool button x -0.5 to 0.5, so they share 0 to 0.5.
        // World x 0.2 therefore hits both, 0.8 the blocker alone and -0.3 the tool button alone;
        // moving either collider changes what the cases below mean.
        WithCollider(GameObject::CreateUI("Blocker"), {0.5f, 0});
        WithCollider(GameObject::Create("Stand"), {5, 0});
        StepFrames(1);
    }

    // Hands back the object it was given, so a component can be added in the same expression.
    static GameObject* WithCollider(GameObject* go, Vector2 at) {
        go->transform().SetPosition({at.x, at.y, 0});
        go->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
        return go;
    }

    engine::Button* saveButton = nullptr;
};

TEST_F(TouchOwnerTest, AUiControlComesBeforeAWorldButtonBeforeABlockerBeforeThePicture) {
    struct Case {
        const char* what;
        Vector2 screen;
        Vector2 world;
        TouchOwner owner;
        const char* control;  // "" for none
        bool overUi;
    };
    // The label point is the centre of the label inside the save button. The point off the UI is
    // right of the picture, which ends at x 600, and below the button, which starts at y 500.
    const Vector2 onLabel{700, 550}, onPicture{300, 300}, offUi{700, 100};
    for (const Case& c : {
             Case{"a button's label over a tool button", onLabel, {0, 0}, TouchOwner::UiControl, "SaveButton", true},
             Case{"the picture's image over a tool button",
                  onPicture,
                  {-0.3f, 0},
                  TouchOwner::WorldButton,
                  "ToolButton",
                  true},
             Case{
                 "a tool button overlapping a blocker", offUi, {0.2f, 0}, TouchOwner::WorldButton, "ToolButton", false},
             Case{"a blocker alone", offUi, {0.8f, 0}, TouchOwner::Blocker, "Blocker", false},
             Case{"a stand, no control", onPicture, {5, 0}, TouchOwner::Picture, "", true},
             Case{"nothing at all", offUi, {20, 20}, TouchOwner::Picture, "", false},
         }) {
        SCOPED_TRACE(c.what);
        const pointer_input::TouchTarget t = ControlUnderPointer(c.screen, c.world);
        EXPECT_EQ(t.owner, c.owner);
        // A missing control is turned into an empty name, so it can be compared with the "" of the
        // table without a null dereference.
        EXPECT_EQ(t.control ? t.control->name() : std::string(), c.control);
        EXPECT_EQ(t.overUi, c.overUi);
        EXPECT_EQ(t.picture(), c.owner == TouchOwner::Picture);
        EXPECT_EQ(t.button(), c.owner == TouchOwner::UiControl || c.owner == TouchOwner::WorldButton);
    }
}

TEST_F(TouchOwnerTest, ADisabledUiButtonClaimsNothingAndAUiButtonsColliderCountsWithoutAnEventSystem) {
    // The world point (20, 20) hits no collider, so a disabled button leaves nothing but the
    // picture to own the touch.
    saveButton->SetEnabled(false);
    EXPECT_EQ(ControlUnderPointer(Vector2{700, 550}, Vector2{20, 20}).owner, TouchOwner::Picture);
    saveButton->SetEnabled(true);

    // A UI button carrying a collider (the painting scenes' corner buttons) is found at its world point.
    GameObject* menu = GameObject::CreateUI("MenuButton");
    menu->AddComponent<engine::Button>();
    WithCollider(menu, {10, 10});
    // The screen point stays on the save button, which would win while UI hits are seen; without
    // the event system the collider at the world point decides.
    engine::Object::DestroyImmediate(engine::EventSystem::current());
    StepFrames(1);
    const pointer_input::TouchTarget t = ControlUnderPointer(Vector2{700, 550}, Vector2{10, 10});
    EXPECT_EQ(t.owner, TouchOwner::WorldButton);
    EXPECT_FALSE(t.overUi) << "without an event system no UI is seen";
}

}  // namespace
}  // namespace zp_tests
