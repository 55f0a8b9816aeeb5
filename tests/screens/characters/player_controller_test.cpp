/*
 * Drives PlayerController through walks, talks and gestures on a small animator controller with
 * one state, so most checks read animator parameters and not states. Each test builds its
 * characters with MakeCharacter, makes a call, steps the world and then reads position, facing,
 * scale or a running routine. Walk points are found by object name, so Point must create them
 * before a walk that uses them. Expected times come from a walking speed of 4.5 units per second.
 */
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"

#include "audio/AudioController.h"
#include "screens/ScreensTypes.h"
#include "screens/characters/PlayerController.h"
#include "tests/audio/audio_fixture.h"

namespace zp_tests {
namespace {

/// An animator controller with every parameter a character uses, and one state "Idle".
std::shared_ptr<const engine::AnimatorController> CharacterController() {
    // The clip lasts 0.5 s and fires CallAnimEnded at 0.25 s. Stepping 0.6 s from its start
    // therefore passes the event once and completes the clip, and even a second pass would not
    // fire before 0.75 s. Tests that step 0.6 s depend on these two numbers.
    return engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
          "parameters": [
            {"name": "IdleTalking", "type": "Bool"}, {"name": "walking", "type": "Bool"},
            {"name": "Walk", "type": "Bool"}, {"name": "SpecRun", "type": "Bool"},
            {"name": "Run", "type": "Bool"}, {"name": "BagWalk", "type": "Bool"},
            {"name": "sitIdle", "type": "Bool"}, {"name": "Kulbits", "type": "Int"},
            {"name": "Action", "type": "Bool"}, {"name": "ActionTrigger", "type": "Trigger"},
            {"name": "random", "type": "Float"}],
          "clips": {"Wave": {"length": 0.5, "events": [{"time": 0.25, "function": "CallAnimEnded"}]}},
          "defaultState": "Idle",
          "states": [{"name": "Idle", "clip": "Wave"}]})"),
                                                "test character");
}

class CharacterTest : public AudioLibraryTest {
protected:
    void SetUp() override {
        AudioLibraryTest::SetUp();
        RegisterScreensTypes();
    }
    // Builds the character while it is inactive, so that its controller and type are already set
    // when it wakes. The speed test depends on this: it reads the random speed of an "other"
    // character straight after this returns.
    PlayerController* MakeCharacter(const char* name, PlayerType type = PlayerType::tibbo,
                                    engine::Vector3 scale = {1, 1, 1}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetLocalScale(scale);
        go->SetActive(false);
        go->AddComponent<engine::Animator>()->controller = CharacterController();
        auto* player = go->AddComponent<PlayerController>();
        player->playerType = type;
        go->SetActive(true);
        return player;
    }
    // The name is what Walk and WalkAddQueue are given to find this point.
    static engine::GameObject* Point(const char* name, float x, float y) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition({x, y, 0});
        return go;
    }
    static engine::Vector3 Pos(PlayerController* p) { return p->transform().position(); }
    // Rounded to whole degrees so that tests can compare it exactly: 0 faces right and 180 faces
    // left.
    static float Facing(PlayerController* p) { return std::round(p->transform().localEulerAngles().y); }
};

TEST_F(CharacterTest, AWalkToWhereTheCharacterStandsEndsInTheFirstFrame) {
    PlayerController* tibbo = MakeCharacter("Tibbo");
    tibbo->Walk(engine::Vector2{0, 0});
    // Even a walk of no length counts as under way until a frame is stepped, so callers may not
    // expect it to be over when Walk returns.
    EXPECT_TRUE(tibbo->WalkCheck());
    StepFrames(1);
    EXPECT_FALSE(tibbo->WalkCheck());
    EXPECT_FALSE(tibbo->animPlayer->GetBool("walking"));
}

TEST_F(CharacterTest, QueuedPointsAreWalkedInOrderWithoutStoppingAndTheWalkEndsExactlyOnTheLast) {
    PlayerController* tibbo = MakeCharacter("Tibbo");
    Point("A", 3, 0);
    Point("B", 3, 2);
    Point("C", -1, 2);
    tibbo->Walk(std::string("A"));
    tibbo->WalkAddQueue("B");
    tibbo->WalkAddQueue("C");
    EXPECT_EQ(Facing(tibbo), 0);
    std::set<std::string> seen;
    bool stoppedBeforeTheEnd = false;
    // The 9 units take 2 s, about 120 frames; the limit of 600 only keeps a walk that never ends
    // from hanging the test.
    for (int i = 0; i < 600 && tibbo->WalkCheck(); ++i) {
        StepFrames(1);
        // Exact comparison on purpose: the character has to land on each queued point in some
        // frame, not pass near it. C is the end of the walk and is checked after the loop.
        if (Pos(tibbo).x == 3 && Pos(tibbo).y == 0) seen.insert("A");
        if (Pos(tibbo).x == 3 && Pos(tibbo).y == 2) seen.insert("B");
        // The walking bool has to stay set through the change from one point to the next, or the
        // animation would break off at each point.
        if (tibbo->WalkCheck() && !tibbo->animPlayer->GetBool("walking")) stoppedBeforeTheEnd = true;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
    EXPECT_FALSE(stoppedBeforeTheEnd);
    EXPECT_EQ(Pos(tibbo).x, -1);
    EXPECT_EQ(Pos(tibbo).y, 2);
    EXPECT_EQ(Facing(tibbo), 180) << "turned toward the last point, which lies left";
    // 3 + 2 + 4 units at 4.5 units per second: two seconds of walking.
    EXPECT_FALSE(tibbo->animPlayer->GetBool("Walk"));
}

TEST_F(CharacterTest, ANewWalkEmptiesTheQueueAndAWalkWithAScaleGrowsOverTheDistance) {
    PlayerController* mama = MakeCharacter("Mama", PlayerType::mama, {2, 2, 1});
    Point("Far", 9, 0);
    Point("Near", 4.5f, 0);
    // "Far" is queued before the walk starts, so Walk has something to empty. If it stayed queued,
    // the character would go on past 4.5 toward 9.
    mama->WalkAddQueue("Far");
    // Scale (2, 2) toward (3, 3): the scale point moves 1 / 4.5 of a unit per second (the frame time
    // divided by the distance) along the diagonal, so each of x and y grows by that over the root of 2.
    mama->Walk(std::string("Near"), 1.5f);
    EXPECT_TRUE(mama->list_WalkQueue.empty());
    EXPECT_FLOAT_EQ(mama->distanseForScale, 4.5f);
    StepSeconds(0.5);
    EXPECT_NEAR(mama->transform().localScale().x, 2.0f + 0.5f / 4.5f / std::sqrt(2.0f), 0.01f);
    // The character started with a z scale of 1, but a walk with a scale leaves z at 0.
    EXPECT_EQ(mama->transform().localScale().z, 0.0f);
    // The walk is over after 1 s of the 1.5 s stepped. Growth ends at about 2.157, short of the 3
    // asked for; had it gone on for the last half second it would be about 2.236, well outside the
    // tolerance.
    StepSeconds(1.0);
    EXPECT_FALSE(mama->WalkCheck()) << "arrived after one second, without the far point";
    EXPECT_EQ(mama->transform().position().x, 4.5f);
    EXPECT_NEAR(mama->transform().localScale().y, 2.0f + 1.0f / 4.5f / std::sqrt(2.0f), 0.01f)
        << "the scale stops with the walk";
}

TEST_F(CharacterTest, RelativeWalksTurnTheCharacterAndWalkStopFacesAsAsked) {
    PlayerController* papa = MakeCharacter("Papa", PlayerType::pApa);
    papa->Walk(-2.0f);
    EXPECT_EQ(Facing(papa), 180);
    papa->WalkSetWalkAnimType(WalkAnimType::BagWalk);
    StepFrames(1);
    EXPECT_TRUE(papa->animPlayer->GetBool("BagWalk"));
    // The calls build on each other: inverse turns from the current 180 to 0, left and right set a
    // fixed side, and none keeps what is there. That is why none is tried at 180, where a reset to
    // 0 would show.
    papa->WalkStop(WalkDirection::inverse);
    EXPECT_EQ(Facing(papa), 0);
    EXPECT_FALSE(papa->WalkCheck());
    EXPECT_FALSE(papa->animPlayer->GetBool("BagWalk"));
    papa->WalkStop(WalkDirection::left);
    EXPECT_EQ(Facing(papa), 180);
    papa->WalkStop(WalkDirection::none);
    EXPECT_EQ(Facing(papa), 180);
    papa->WalkStop(WalkDirection::right);
    EXPECT_EQ(Facing(papa), 0);
    papa->Walk(0.0f, 1.0f);  // equal x faces left
    EXPECT_EQ(Facing(papa), 180);
}

TEST_F(CharacterTest, OnlyBackgroundCharactersChangeTheirAnimationSpeedEveryThreeToFiveSeconds) {
    PlayerController* other = MakeCharacter("Walker", PlayerType::other);
    PlayerController* tibbo = MakeCharacter("Tibbo");
    int changes = 0;
    float last = other->animPlayer->speed;
    EXPECT_GE(last, 0.6f);
    EXPECT_LE(last, 1.5f);
    // Steps 30 s at 60 frames per second and counts a change whenever the speed differs from the
    // last one seen.
    for (int i = 0; i < 60 * 30; ++i) {
        StepFrames(1);
        if (other->animPlayer->speed != last) {
            ++changes;
            last = other->animPlayer->speed;
            EXPECT_GE(last, 0.6f);
            EXPECT_LE(last, 1.5f);
        }
    }
    // Changes 5 s apart give 6 in 30 s and changes 3 s apart give 10. One is allowed on either
    // side for where the first and last fall, so 5 to 11 pass.
    EXPECT_GE(changes, 30 / 5 - 1);
    EXPECT_LE(changes, 30 / 3 + 1);
    EXPECT_EQ(tibbo->animPlayer->speed, 1.0f);
}

TEST_F(CharacterTest, ATalkShowsTheTalkingBoolUntilItsClipEnds) {
    PlayerController* tibbo = MakeCharacter("Tibbo");
    auto handle = tibbo->StartCoroutine(tibbo->IeTalk("A"));
    // No frame has been stepped yet: StartCoroutine runs the talk up to its first wait, which
    // already sets the bool.
    EXPECT_TRUE(tibbo->animPlayer->GetBool("IdleTalking"));
    StepSeconds(0.3);
    EXPECT_TRUE(world().routines().IsRunning(handle));
    // Brings the total to 0.7 s, past the end of clip "A", which was still playing at 0.3 s.
    StepSeconds(0.4);
    EXPECT_FALSE(world().routines().IsRunning(handle));
    EXPECT_FALSE(tibbo->animPlayer->GetBool("IdleTalking"));
}

TEST_F(CharacterTest, ATalkOnANameNoClipHasEndsWithinTwoFramesAndPlaysNothing) {
    PlayerController* tibbo = MakeCharacter("Tibbo");
    auto handle = tibbo->StartCoroutine(tibbo->IeTalk("qv-unknown"));
    StepFrames(2);
    // A talk waits for its clip, so one that never started must not keep the routine, and whatever
    // waits on it, running.
    EXPECT_FALSE(world().routines().IsRunning(handle));
    EXPECT_FALSE(AudioControllerBase::GetGroup(1)->IsSoundPlaying("qv-unknown", true));
}

TEST_F(CharacterTest, StopTalkingEndsEveryRunningTalkOnEveryCharacterWithinAFrameAndLeavesEffectsPlaying) {
    PlayerController* tibbo = MakeCharacter("Tibbo");
    PlayerController* bramel = MakeCharacter("Bramel", PlayerType::bramel);
    auto a = tibbo->StartCoroutine(tibbo->IeTalk("Three"));
    auto b = bramel->StartCoroutine(bramel->IeTalk("Long"));
    (void)Nuvik::AudioController::PlaySound(std::string("Three"), Nuvik::StreamGroup::FX);
    StepFrames(3);
    EXPECT_TRUE(world().routines().IsRunning(a));
    EXPECT_TRUE(world().routines().IsRunning(b));
    // Called on one character but meant for all. "Three" plays both as a talk and as an effect, so
    // the stop has to go by stream group and not by clip name. The caller's bool drops at once,
    // while the routines need one more frame to notice.
    tibbo->StopTalking();
    EXPECT_FALSE(tibbo->animPlayer->GetBool("IdleTalking"));
    StepFrames(1);
    EXPECT_FALSE(world().routines().IsRunning(a));
    EXPECT_FALSE(world().routines().IsRunning(b));
    EXPECT_TRUE(Nuvik::AudioController::IsSoundPlaying("Three", Nuvik::StreamGroup::FX));
}

TEST_F(CharacterTest, GesturesSetTheirAnimatorParametersAndCheckAnimReadsTheFinishedState) {
    PlayerController* tibbo = MakeCharacter("Tibbo");
    tibbo->SetDraw(true);
    EXPECT_EQ(tibbo->animPlayer->GetInteger("Kulbits"), 1);
    EXPECT_TRUE(tibbo->animPlayer->GetBool("Action"));
    tibbo->SetApplause();
    EXPECT_EQ(tibbo->animPlayer->GetInteger("Kulbits"), 2);
    tibbo->SetJoy();
    EXPECT_EQ(tibbo->animPlayer->GetInteger("Kulbits"), 3);
    tibbo->Sit();
    EXPECT_TRUE(tibbo->animPlayer->GetBool("sitIdle"));
    // The state is already "Idle" here, but its 0.5 s clip has not played through. CheckAnim needs
    // both the right name and a finished clip, so it turns true only after 0.6 s.
    EXPECT_FALSE(tibbo->CheckAnim("Idle"));
    StepSeconds(0.6);
    EXPECT_TRUE(tibbo->CheckAnim("Idle"));
    EXPECT_FALSE(tibbo->CheckAnim("Other"));
}

TEST_F(CharacterTest, AnimationEventsRaiseTheAnimationEndedEventAndNoListenerIsFine) {
    PlayerController* tibbo = MakeCharacter("Tibbo");
    StepSeconds(0.6);  // no listener: nothing happens
    int ended = 0;
    engine::Delegate<void()> count([&ended] { ++ended; });
    PlayerController::OnAnimationEnded.Add(count);
    // The earlier pass had no listener. A count of 1 after this shows that its event was dropped
    // and not delivered late.
    tibbo->animPlayer->Play("Idle");
    StepSeconds(0.6);
    PlayerController::OnAnimationEnded.Remove(count);
    EXPECT_EQ(ended, 1);
}

TEST_F(CharacterTest, RandomAnimGivesTheAnimatorARandomStartValueAndACharacterWithoutAnimatorIsLogged) {
    engine::GameObject* go = engine::GameObject::Create("Bird");
    go->SetActive(false);
    go->AddComponent<engine::Animator>()->controller = CharacterController();
    go->AddComponent<RandomAnim>();
    go->SetActive(true);
    const float r = go->GetComponent<engine::Animator>()->GetFloat("random");
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
    // A float parameter starts at 0, so any other value shows that RandomAnim wrote it.
    EXPECT_NE(r, 0.0f);

    auto* bare = engine::GameObject::Create("Bare")->AddComponent<PlayerController>();
    EXPECT_TRUE(ExpectLog(engine::LogType::Warning, "has no animator"));
    // Without an animator, gestures and walks must still be harmless. The walk of 1 unit takes
    // about 0.22 s, so 0.5 s is enough for it to end.
    bare->SetJoy();
    bare->Walk(1.0f);
    StepSeconds(0.5);
    EXPECT_FALSE(bare->WalkCheck());
    bare->Walk(std::string("NoSuchPoint"));
    EXPECT_TRUE(ExpectLog(engine::LogType::Warning, "no walk point \"NoSuchPoint\""));
}

}  // namespace
}  // namespace zp_tests
