/*
 * Drives an Animator with controllers loaded from data, steps the test world's clock and checks
 * scale, child colour, child active flag and recorded events. The fixture puts the Animator and an
 * event recorder on one object and gives it a child named Glow, which the clips reach by name.
 * Most tests step at least one frame first, then play a state or set a parameter, step again and
 * read the outcome. A parameter acts on a later step, while Play and Rebind change the current
 * state's name at once. The remaining tests parse controller JSON, fill an Animator through the
 * type registry, and load the controllers in the content folder.
 */
#include "engine/animation/animator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/io/resources.h"
#include "engine/render/renderer.h"
#include "engine/testing/world_test.h"
#include "engine/time/time.h"

using namespace engine;

namespace zp_tests {
namespace {

// Receives the marker's animation events and records them.
class EventRecorder : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnShown(int value) { calls.push_back("OnShown " + std::to_string(value)); }
    void OnBeat() { calls.push_back("OnBeat"); }
};

class AnimatorTest : public WorldTest {
protected:
    // Sends content lookups to the test data folder, so "Animators/TestMarker" is found there and
    // not among the game's own controllers.
    TestWorldOptions Options() const override {
        TestWorldOptions o;
        o.contentDir = ZP_TEST_DATA_DIR "/content";
        return o;
    }

    void SetUp() override {
        WorldTest::SetUp();
        // Clips name their events as text, so the recorder's methods must be registered under
        // those same names before a clip can call them.
        TypeRegistry::Instance()
            .Register<EventRecorder>("EventRecorder")
            .Method("OnShown", &EventRecorder::OnShown)
            .Method("OnBeat", &EventRecorder::OnBeat);
        marker = GameObject::Create("Marker");
        glowObject = GameObject::Create("Glow");
        // Glow has to be a child of the marker because clips look it up by the path "Glow" from
        // the animator's object. Without it the curve is skipped with a warning, as a later test
        // shows.
        glowObject->transform().SetParent(&marker->transform(), false);
        glow = glowObject->AddComponent<SpriteRenderer>();
        recorder = marker->AddComponent<EventRecorder>();
        animator = marker->AddComponent<Animator>();
        animator->controller = AnimatorController::Load("Animators/TestMarker");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // controller without checking it again.
        ASSERT_NE(animator->controller, nullptr);
    }

    Vector3 Scale() const { return marker->transform().localScale(); }

    GameObject* marker = nullptr;
    GameObject* glowObject = nullptr;
    SpriteRenderer* glow = nullptr;
    EventRecorder* recorder = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayingAStateByNameRunsItsClipAndFiresItsEventOnce) {
    StepFrames(2);
    EXPECT_EQ(animator->CurrentStateName(0), "Hidden");
    EXPECT_FLOAT_EQ(Scale().x, 1.0f);  // an empty state writes the bound values

    animator->Play("StarFadeIn");
    EXPECT_EQ(animator->CurrentStateName(0), "StarFadeIn");
    // At 0.25 s the scale is about 0.5, which fits a rise from 0 to 1 over half a second. The
    // tolerance allows for whole frames not landing exactly on that time.
    StepSeconds(0.25);
    EXPECT_NEAR(Scale().x, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(Scale().z, 1.0f);
    EXPECT_TRUE(recorder->calls.empty());
    // This brings the total to 0.75 s, past the clip's end. The scale holds its last value, the
    // event has fired once with its argument 7, and normalizedTime runs on beyond 1 instead of
    // stopping there.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Scale().x, 1.0f);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"OnShown 7"});
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    // IsName also accepts the state name with its layer in front, whereas CurrentStateName returns
    // the bare name.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.StarFadeIn"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AnimatorTest, ATriggerMovesOnOnceAndIsUsedUp) {
    StepFrames(1);
    animator->Play("StarFadeIn");
    StepFrames(3);
    animator->SetTrigger("StartsIdle");
    // A pending trigger can be read like a bool. The transition on the next step consumes it,
    // which is why the same call gives false afterwards.
    EXPECT_TRUE(animator->GetBool("StartsIdle"));
    StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("StartsIdle"));
    // The looping idle pulses the child's alpha and beats at the start of every loop.
    StepSeconds(0.5);
    EXPECT_NEAR(glow->color.a, 0.5f, 0.04f);
    // About 2.5 s of Idle have now passed. With a loop of one second the beats fall at 0, 1 and 2
    // s, which makes three.
    StepSeconds(2.0);
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "OnBeat"), 3);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ABoolSwitchesBetweenStatesBothWaysAndDefaultsComeBack) {
    StepFrames(1);
    animator->SetBool("selected", true);
    StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Selected");
    // The state name changes on the first step after the bool is set; the scale is read one step
    // later.
    StepFrames(1);
    EXPECT_FLOAT_EQ(Scale().x, 1.5f);
    // Unlike a trigger, a bool is not used up by the transition, so ten more frames must not move
    // the animator out of Selected.
    StepFrames(10);
    EXPECT_EQ(animator->CurrentStateName(), "Selected");  // the bool still holds
    animator->SetBool("selected", false);
    StepFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(Scale().x, 1.0f);
}

TEST_F(AnimatorTest, AnAnyStateTriggerInterruptsAndTheExitTimeLeadsBack) {
    StepFrames(1);
    animator->Play("Idle");
    StepFrames(5);
    animator->SetTrigger("Hide");
    StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Hide");
    // The two waits check different moments of Hide: after 0.22 s the clip has already hidden the
    // child but is still running, and after another 0.1 s it has passed its end and left for
    // Hidden.
    StepSeconds(0.22);
    EXPECT_FALSE(glowObject->activeSelf());  // the clip switched the child off
    StepSeconds(0.1);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");  // exit time 1 reached
    EXPECT_TRUE(glowObject->activeSelf());              // back to its bound value
}

TEST_F(AnimatorTest, NumberConditionsCompareWithTheirThresholds) {
    StepFrames(1);
    struct Row {
        int level;
        const char* state;
    };
    // The rows run in order on one animator, so each starts from the state the previous one left.
    // Level 2 is not enough to leave Hidden and 3 is; level 1 is not low enough to leave Level and
    // 0 is. Reordering the rows changes the expected states.
    const Row rows[] = {{2, "Hidden"}, {3, "Level"}, {1, "Level"}, {0, "Hidden"}};
    for (const Row& row : rows) {
        animator->SetInteger("level", row.level);
        StepFrames(2);
        EXPECT_EQ(animator->CurrentStateName(), row.state) << "level " << row.level;
    }
    EXPECT_FLOAT_EQ(marker->transform().localPosition().x, 0.0f);
}

TEST_F(AnimatorTest, SpeedUnscaledTimeAndASpeedParameterScaleTheClock) {
    StepFrames(1);
    animator->Play("StarFadeIn");
    animator->speed = 2.0f;
    // At double speed, 0.125 s of game time moves the clip on by 0.25 s, so the scale is about 0.5
    // again.
    StepSeconds(0.125);
    EXPECT_NEAR(Scale().x, 0.5f, 0.04f);

    animator->speed = 1.0f;
    // Playing the state that is already current starts it from the beginning. Otherwise the scale
    // would stay near 0.5 below while game time stands still, not drop to 0.
    animator->Play("StarFadeIn");
    Time::SetTimeScale(0.0f);
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(Scale().x, 0.0f);  // game time stands still
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    StepSeconds(0.25);
    EXPECT_NEAR(Scale().x, 0.5f, 0.04f);
    Time::SetTimeScale(1.0f);

    animator->Play("Idle");
    animator->SetFloat("pace", 0.5f);
    // The pace parameter halves the rate of Idle, so one second covers half of its one-second
    // loop. The update mode is still UnscaledTime here.
    StepSeconds(1.0);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
}

TEST_F(AnimatorTest, RebindGoesBackToTheInitialStateValuesAndParameters) {
    StepFrames(1);
    animator->SetInteger("level", 5);
    animator->Play("StarFadeIn");
    StepSeconds(0.1);
    // Makes sure the clip has really changed the scale; otherwise the check for 1 after Rebind
    // would prove nothing.
    ASSERT_LT(Scale().x, 0.5f);
    animator->Rebind();
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(Scale().x, 1.0f);
    EXPECT_EQ(animator->GetInteger("level"), 0);
    // Had level stayed at 5, these frames would carry Hidden into Level, since 3 is already enough
    // for that. Staying in Hidden shows that the parameter was reset as well.
    StepFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
}

TEST_F(AnimatorTest, ReEnablingRestartsTheDefaultStateUnlessKept) {
    StepFrames(1);
    animator->Play("Idle");
    StepFrames(2);
    marker->SetActive(false);
    // No frame passes between switching off and on, so the reset comes from the change of the
    // active flag itself.
    marker->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");

    animator->keepAnimatorStateOnDisable = true;
    animator->Play("Idle");
    marker->SetActive(false);
    marker->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ACrossFadeBlendsTheTwoStates) {
    StepFrames(1);
    // Selected leaves for Hidden when this bool is false, so it must be set before fading into
    // that state.
    animator->SetBool("selected", true);
    animator->Play("StarFadeIn");
    StepSeconds(0.6);
    ASSERT_FLOAT_EQ(Scale().x, 1.0f);
    animator->CrossFade("Selected", 0.5f);
    // Halfway through the fade both states count equally: 1.0 and 1.5 blend to 1.25. Until the
    // fade ends, Selected is reported as the next state, and only then as the current one.
    StepSeconds(0.25);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Selected");
    EXPECT_NEAR(Scale().x, 1.25f, 0.03f);
    StepSeconds(0.3);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->CurrentStateName(), "Selected");
    EXPECT_FLOAT_EQ(Scale().x, 1.5f);
}

TEST_F(AnimatorTest, MistakesAreLoggedAndChangeNothing) {
    StepFrames(1);
    animator->SetBool("missing", true);
    // The same mistake is made twice but must be logged once, so a call repeated every frame does
    // not flood the log.
    animator->SetBool("missing", true);
    EXPECT_EQ(tw().CountLogs(LogType::Warning, "parameter 'missing' does not exist"), 1);
    animator->SetInteger("selected", 1);
    EXPECT_TRUE(ExpectLog(LogType::Warning, "parameter 'selected' is of another type"));
    animator->Play("Nowhere");
    EXPECT_TRUE(ExpectLog(LogType::Warning, "Play: no state named 'Nowhere'"));
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");

    // An event nobody receives is an error naming the function.
    Object::DestroyImmediate(recorder);
    animator->Play("StarFadeIn");
    StepSeconds(0.6);
    EXPECT_TRUE(ExpectLog(LogType::Error, "animation event 'OnShown' has no receiver"));

    EXPECT_EQ(AnimatorController::Load("Animators/None"), nullptr);
    EXPECT_TRUE(ExpectLog(LogType::Error, "no animator controller at 'Animators/None'"));
    // Errors matched by ExpectLog no longer count as unexpected, so this final check catches any
    // error the test did not name.
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AnimatorTest, ControllerErrorsNameTheFileAndEntry) {
    // The JSON holds three mistakes: the second key has three numbers where the first has two, one
    // transition goes to a state that does not exist, and another applies Greater to a bool. The
    // controller still loads, but both transitions are dropped.
    const Json bad = Json::parse(R"({
        "parameters": [{"name": "go", "type": "Bool"}],
        "clips": {"C": {"curves": [{"property": "transform.localScale", "keys": [[0, [1, 1]], [1, [1, 1, 1]]]}]}},
        "states": [{"name": "A", "clip": "C", "transitions": [
            {"to": "B"}, {"to": "A", "conditions": [{"parameter": "go", "mode": "Greater", "threshold": 1}]}]}]
    })");
    auto c = AnimatorController::FromJson(bad, "Bad.json");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(ExpectLog(LogType::Error, "Bad.json: clips.C.curves[0].keys[1]: has 3 numbers"));
    EXPECT_TRUE(
        ExpectLog(LogType::Error, "Bad.json: controller.states[0].transitions[0]: goes to the unknown state 'B'"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "mode 'Greater' does not fit parameter 'go'"));
    EXPECT_TRUE(c->layers[0].states[0].transitions.empty());
    // A controller without states is refused as a whole, in contrast to the one above, which only
    // loses its faulty entries.
    EXPECT_EQ(AnimatorController::FromJson(Json::parse(R"({"states": []})"), "Empty.json"), nullptr);
    EXPECT_TRUE(ExpectLog(LogType::Error, "Empty.json"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AnimatorTest, TheControllerFieldLoadsFromDataAndACurveOnAMissingObjectIsSkipped) {
    GameObject* lone = GameObject::Create("Lone");  // no "Glow" child
    lone->AddComponent<EventRecorder>();
    auto* a = lone->AddComponent<Animator>();
    FieldContext ctx;
    ctx.file = "test";
    EXPECT_TRUE(
        TypeRegistry::Instance()
            .Find("Animator")
            ->ReadFields(*a, Json{{"controller", "Animators/TestMarker"}, {"updateMode", "UnscaledTime"}}, ctx));
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    // Compares pointers: two loads of the same path must give the same controller object.
    EXPECT_EQ(a->controller, animator->controller);  // loaded once, shared
    // Idle animates the child's alpha, so playing it makes the missing Glow matter. The state
    // itself still runs.
    a->Play("Idle");
    StepFrames(2);
    EXPECT_TRUE(ExpectLog(LogType::Warning, "no object at 'Glow'"));
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_FALSE(TypeRegistry::Instance().Find("Animator")->ReadFields(*a, Json{{"controller", "Nope"}}, ctx));
    EXPECT_TRUE(ExpectLog(LogType::Error, "no animator controller at 'Nope'"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

// The game's own controllers all read cleanly.
class ContentControllersTest : public engine::WorldTest {};

TEST_F(ContentControllersTest, EveryControllerOfTheContentLoadsWithoutErrors) {
    const std::vector<std::string> paths = Resources::ListFolder("Animators", {".json"});
    // With an empty list the loop below would check nothing and the test would pass, so finding no
    // files is a failure.
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        EXPECT_NE(AnimatorController::Load(path), nullptr) << path;
    }
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
    // Warnings are not covered by UnexpectedErrors, so the log is searched for them separately.
    for (const auto& e : tw().Logs()) EXPECT_NE(e.type, LogType::Warning) << e.message;
}

}  // namespace
}  // namespace zp_tests
