/*
 * Checks the shipped character rigs against what PlayerController asks of them. One test
 * instantiates each of four templates and inspects its parts and animator parameters without
 * stepping. The other drives a single rig through walks, a talk and gestures, stepping frames
 * between a call and its check so that the animator can reach the new state. Body states are read
 * on layer 0 and talking states on layer 1.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/scenes/template.h"

#include "screens/ScreensTypes.h"
#include "screens/characters/PlayerController.h"
#include "tests/audio/audio_fixture.h"

namespace zp_tests {
namespace {

class CharacterContentTest : public AudioLibraryTest {
protected:
    void SetUp() override {
        AudioLibraryTest::SetUp();
        RegisterScreensTypes();
    }
};

TEST_F(CharacterContentTest, EveryCharacterRigLoadsWithItsPartsAndAControllerHoldingEveryParameter) {
    for (auto [name, type] : {std::pair{"Tibbo", PlayerType::tibbo}, std::pair{"Bramel", PlayerType::bramel},
                              std::pair{"Mama", PlayerType::mama}, std::pair{"Papa", PlayerType::pApa}}) {
        // Names the character in each failure message, since the same checks run for all four. The
        // null checks are ASSERTs because the lines after them dereference the pointers.
        SCOPED_TRACE(name);
        auto tpl = engine::Template::Load(std::string("Characters/") + name);
        ASSERT_NE(tpl, nullptr);
        engine::GameObject* go = engine::Object::Instantiate(*tpl);
        auto* player = go->GetComponent<PlayerController>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->playerType, type);
        ASSERT_NE(player->animPlayer, nullptr);
        for (const char* part : {"Head", "Body", "Arm_L", "Arm_R", "Leg_L", "Leg_R", "Head/Eyes", "Head/Mouth"}) {
            EXPECT_NE(go->transform().Find(part), nullptr) << part;
        }
        for (const char* parameter : {"IdleTalking", "walking", "Walk", "SpecRun", "Run", "BagWalk", "sitIdle",
                                      "Kulbits", "Action", "ActionTrigger", "random"}) {
            EXPECT_TRUE(player->animPlayer->HasParameter(parameter)) << parameter;
        }
    }
    EXPECT_FALSE(ExpectLog(engine::LogType::Error, "")) << "no content error";
    EXPECT_FALSE(ExpectLog(engine::LogType::Warning, "")) << "every animated part binds";
}

TEST_F(CharacterContentTest, TheRigWalksTalksAndEndsItsGesturesWithTheAnimationEndedEvent) {
    engine::GameObject* go = engine::Object::Instantiate(*engine::Template::Load("Characters/Tibbo"));
    auto* tibbo = go->GetComponent<PlayerController>();
    int ended = 0;
    engine::Delegate<void()> count([&ended] { ++ended; });
    PlayerController::OnAnimationEnded.Add(count);

    tibbo->Walk(2.0f);
    StepFrames(3);
    EXPECT_EQ(tibbo->animPlayer->CurrentStateName(0), "Walk");
    tibbo->WalkSetWalkAnimType(WalkAnimType::Run);
    tibbo->Walk(-2.0f);
    StepFrames(3);
    EXPECT_EQ(tibbo->animPlayer->CurrentStateName(0), "Run");
    // Ample time for a run of 2 units to end before WalkCheck is read.
    StepSeconds(1.5);
    EXPECT_FALSE(tibbo->WalkCheck());
    tibbo->WalkStop(WalkDirection::none);  // the run style's bool stays set after arriving
    StepSeconds(0.3);
    EXPECT_EQ(tibbo->animPlayer->CurrentStateName(0), "Idle");

    auto talk = tibbo->StartCoroutine(tibbo->IeTalk("Long"));
    StepFrames(2);
    EXPECT_EQ(tibbo->animPlayer->CurrentStateName(1), "Talking");
    StepSeconds(1.1);
    EXPECT_FALSE(world().routines().IsRunning(talk));
    StepFrames(2);
    EXPECT_EQ(tibbo->animPlayer->CurrentStateName(1), "Quiet");

    tibbo->SetJoy();
    StepFrames(2);
    EXPECT_EQ(tibbo->animPlayer->CurrentStateName(0), "Joy");
    StepSeconds(1.0);
    // The listener has counted since before the first walk, so exactly 1 also shows that neither
    // the walks nor the talk raised the event.
    EXPECT_EQ(ended, 1);
    tibbo->SetApplause();
    StepSeconds(1.1);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(tibbo->animPlayer->CurrentStateName(0), "Idle");
    // The event is static and the delegate captures a local by reference, so it must not stay
    // registered after the test.
    PlayerController::OnAnimationEnded.Remove(count);
}

}  // namespace
}  // namespace zp_tests
