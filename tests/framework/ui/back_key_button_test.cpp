// The back key on a scene's own question: the first press clicks the button that asks it, a press
// while it is open clicks the one that closes it, and nothing is clicked once the component is off.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_hook.h"
#include "engine/ui/selectable.h"

#include "../core/framework_world_test.h"
#include "framework/ui/BackKeyButton.h"

namespace zp_tests {
namespace {

class BackKeyButtonTest : public FrameworkWorldTest {
protected:
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        engine::AttachInput(tw().world());
        engine::GameObject* dialog = engine::GameObject::Create("Question");
        animator = dialog->AddComponent<engine::Animator>();
        animator->controller =
            engine::AnimatorController::FromJson(nlohmann::json::parse(R"({"clips": {}, "defaultState": "Hidden",
                "states": [{"name": "Hidden"}, {"name": "Show"}, {"name": "Hide"}]})"),
                                                 "test question");
        ask = engine::GameObject::Create("Ask")->AddComponent<engine::Button>();
        close = engine::GameObject::Create("Close")->AddComponent<engine::Button>();
        // The scene's buttons play the question's states, as the painting scenes' do.
        ask->onClick.AddListener(engine::Delegate<void()>::Bind<&BackKeyButtonTest::Asked>(this));
        close->onClick.AddListener(engine::Delegate<void()>::Bind<&BackKeyButtonTest::Closed>(this));
        key = engine::GameObject::Create("BackKey")->AddComponent<Nuvik::BackKeyButton>();
        key->button = ask;
        key->closeButton = close;
        key->dialog = animator;
        key->openState = "Show";
        tw().StepFrames(1);
    }
    void Asked() {
        ++asked;
        animator->Play("Show");
    }
    void Closed() {
        ++closed;
        animator->Play("Hide");
    }
    void PressBack() {
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        tw().StepFrames(1);
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        tw().StepFrames(1);
    }

    engine::Animator* animator = nullptr;
    engine::Button* ask = nullptr;
    engine::Button* close = nullptr;
    Nuvik::BackKeyButton* key = nullptr;
    int asked = 0;
    int closed = 0;
};

TEST_F(BackKeyButtonTest, TheFirstPressAsksTheSecondClosesAndTheThirdAsksAgain) {
    PressBack();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(key->isOpen());
    PressBack();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(key->isOpen());
    PressBack();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closed, 1);
}

TEST_F(BackKeyButtonTest, AButtonThatCannotBeClickedAndADisabledComponentClickNothing) {
    ask->SetInteractable(false);
    PressBack();
    EXPECT_EQ(asked, 0);
    ask->SetInteractable(true);
    key->SetEnabled(false);
    PressBack();
    EXPECT_EQ(asked, 0);
    key->SetEnabled(true);
    key->dialog = nullptr;  // without its animator the question never counts as open
    PressBack();
    PressBack();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closed, 0);
}

}  // namespace
}  // namespace zp_tests
