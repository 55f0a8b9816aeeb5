/*
 * Checks the component that turns the Escape key into a scene switch. Key presses are injected
 * into the engine's input, reach the component through KeyListener, and end in a SceneLoaderBase
 * request. KeyListener delivers nothing while a scene is loading, which keeps a press from
 * requesting a second switch.
 */
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/input/input_hook.h"
#include "engine/scenes/scene_manager.h"

#include "framework/scenes/SwitchBackToScene.h"
#include "framework/ui/KeyListener.h"
#include "loader_fixture.h"

namespace zp_tests {
namespace {

using engine::KeyCode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SwitchBackTest : public LoaderTest {
protected:
    // Input is attached to the world that the base SetUp creates, so the order matters.
    void SetUp() override {
        LoaderTest::SetUp();
        engine::AttachInput(tw().world());
    }
    // An empty name leaves the choice to target; a given name wins over it.
    SwitchBackToScene* AddBack(Scenes target, std::string name = {}) {
        auto* go = engine::GameObject::Create("Back");
        auto* back = go->AddComponent<SwitchBackToScene>();
        back->target_scene = target;
        back->sceneName = std::move(name);
        back->SetEnabled(false);  // fields first, then the listener, as a scene file does
        back->SetEnabled(true);
        return back;
    }
    // A press takes two frames, one with the key down and one after its release, so a switch it
    // starts has already advanced when this returns.
    void Press(KeyCode key) {
        engine::Input::InjectKey(key, true);
        StepFrames(1);
        engine::Input::InjectKey(key, false);
        StepFrames(1);
    }
};

TEST_F(SwitchBackTest, TheBackKeySwitchesToTheTargetSceneOrToTheNamedOne) {
    struct Case {
        Scenes target;
        std::string name;
        std::string expected;
    };
    for (const Case& c : {Case{Scenes::menu, "", "menu"}, Case{Scenes::menu, "gallery", "gallery"}}) {
        // Loading MainMenu again also ends the component of the previous round, so one listener at
        // most answers the key.
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
        StepFrames(1);
        AddBack(c.target, c.name);
        Press(KeyCode::Space);
        EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel()) << "other keys do nothing";
        Press(KeyCode::Escape);
        StepUntilIdle();
        EXPECT_EQ(Active(), c.expected);
    }
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

TEST_F(SwitchBackTest, ADisabledComponentNoLongerListens) {
    SwitchBackToScene* back = AddBack(Scenes::menu);
    back->SetEnabled(false);
    Press(KeyCode::Escape);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(SwitchBackTest, NoKeyIsHeardWhileASceneLoads) {
    std::vector<KeyCode> heard;
    // A listener of the test's own shows that the silence comes from KeyListener and not from a
    // check inside the component.
    Nuvik::KeyListener::OnKeyPressed +=
        Nuvik::KeyListener::Handler(this, [&heard](KeyCode key) { heard.push_back(key); });
    AddBack(Scenes::menu);
    ASSERT_NE(SceneLoaderBase::SwitchToScene("gallery"), nullptr);
    Press(KeyCode::Escape);
    StepUntilIdle();
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(Active(), "gallery");
    AddBack(Scenes::menu);  // the first one ended with its scene
    Press(KeyCode::Escape);
    // Exactly one key is heard, so the press made during the load was dropped, not kept for later.
    EXPECT_THAT(heard, ElementsAre(KeyCode::Escape));
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_THAT(UnexpectedErrors(), IsEmpty()) << "no second switch was refused";
}

}  // namespace
}  // namespace zp_tests
