/*
 * Runs the coroutines of StaticParams on a Host behaviour and steps the world frame by frame to
 * check their pace, their end and the events they raise. StartCoroutine carries out a routine's
 * first step at once, so after N stepped frames a routine has made N + 1 steps, and some
 * expectations are checked before any frame passes. The tests keep the returned handle and ask the
 * world whether it still runs. The scene is shared through the fixture's host, which must be alive
 * for a routine to be started.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui.h"

#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

using engine::Color;
using engine::GameObject;
using engine::LogType;
using engine::Transform;
using engine::Vector3;

// Hosts the routines under test.
class Host : public engine::Behaviour {};

// Supplies the host the tests start their routines on, and small helpers to query a routine and to
// make a sprite.
class TweenRoutinesTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUikitTypes();
        host = GameObject::Create("Host")->AddComponent<Host>();
        StepFrames(1);  // a frame has passed: dt is one frame from here on
    }

    bool Running(engine::RoutineHandle h) { return world().routines().IsRunning(h); }

    // Red, green and blue differ from one another and from 0 and 1, so a fade that touches more
    // than the alpha shows up in the checks.
    static engine::SpriteRenderer* Sprite(GameObject* go, float alpha) {
        auto* s = go->AddComponent<engine::SpriteRenderer>();
        s->color = Color(0.2f, 0.4f, 0.6f, alpha);
        return s;
    }

    Host* host = nullptr;
};

// The two objects differ in z alone, so there is no gap to close in x and y. The move must still
// take a step, bring z to the target's and report its arrival with the moved transform first and
// the target second.
TEST_F(TweenRoutinesTest, AMoveAlreadyOnItsTargetStepsOnceAndArrivesAtTheEndOfThatFrame) {
    Transform& from = GameObject::Create("From")->transform();
    Transform& to = GameObject::Create("To")->transform();
    from.SetPosition({1, 2, 5});
    to.SetPosition({1, 2, 0});
    std::vector<std::pair<Transform*, Transform*>> arrivals;
    StaticParams::OnMoveToCorrectPlaceEnded += engine::Delegate<void(Transform*, Transform*)>(
        [&arrivals](Transform* a, Transform* b) { arrivals.emplace_back(a, b); });
    auto h = host->StartCoroutine(StaticParams::MoveToCorrectPlace(&from, &to));
    EXPECT_FLOAT_EQ(from.position().z, 0.0f);  // the first step ran at once and flattened z
    StepFrames(1);
    EXPECT_FALSE(Running(h));
    // This has to be an ASSERT: with no arrival the next lines would index an empty vector.
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].first, &from);
    EXPECT_EQ(arrivals[0].second, &to);
}

// With 11/12 of the gap left after each step, the 61 steps up to the first check leave 3 x
// (11/12)^61, about 0.015, which is still too far to count as arrived. Moving the target then
// opens a new gap of 1 in y, which needs about 61 more frames to fall below 0.005, so 100 are
// enough.
TEST_F(TweenRoutinesTest, AMoveClosesAFixedFractionOfTheGapEachFrameAndFollowsItsTarget) {
    Transform& from = GameObject::Create("From")->transform();
    Transform& to = GameObject::Create("To")->transform();
    to.SetPosition({3, 0, 0});
    int arrivals = 0;
    StaticParams::OnMoveToCorrectPlaceEnded +=
        engine::Delegate<void(Transform*, Transform*)>([&arrivals](Transform*, Transform*) { ++arrivals; });
    auto h = host->StartCoroutine(StaticParams::MoveToCorrectPlace(&from, &to));
    EXPECT_NEAR(from.position().x, 3.0f / 12.0f, 1e-4f);  // dt x 5 = 1/12 of the gap
    StepFrames(60);
    EXPECT_TRUE(Running(h));
    to.SetPosition({3, 1, 0});  // read afresh each step
    StepFrames(100);
    EXPECT_FALSE(Running(h));
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(from.position().y, 1.0f, 0.005f);
    // The routine stops once it is near enough and leaves the position where the last step put it,
    // so callers that need the exact place must set it themselves.
    EXPECT_NE(from.position().y, 1.0f);  // not snapped
}

TEST_F(TweenRoutinesTest, PointMovesRaiseTheOneArgumentEvent) {
    Transform& a = GameObject::Create("A")->transform();
    Transform& b = GameObject::Create("B")->transform();
    std::vector<Transform*> arrived;
    StaticParams::OnMoveToCorrectPlaceEndedOnePar +=
        engine::Delegate<void(Transform*)>([&arrived](Transform* t) { arrived.push_back(t); });
    host->StartCoroutine(StaticParams::MoveToCorrectPlace(&a, engine::Vector2{1, 0}, 10.0f));
    // At 1 unit a second this move needs about 60 frames for its one unit, while the eased move
    // started before it is done sooner. That fixes the order of the arrivals checked below.
    auto linear = host->StartCoroutine(StaticParams::MoveTowardsToCorrectPlace(&b, engine::Vector2{1, 0}, 1.0f));
    StepFrames(29);  // 30 steps of 1/60 units
    EXPECT_NEAR(b.position().x, 0.5f, 1e-4f);
    StepFrames(40);
    EXPECT_FALSE(Running(linear));
    EXPECT_LE(b.position().x, 1.0f);  // never past the point
    EXPECT_NEAR(b.position().x, 1.0f, 0.005f);
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0], &a);
    EXPECT_EQ(arrived[1], &b);
}

// The version with fixed values ends by itself. The version that follows another transform is
// still running after 1200 frames although it has reached the scale of 2, so whoever starts it has
// to stop it.
TEST_F(TweenRoutinesTest, ScalesEndWhenXMatchesButFollowingATransformNeverEnds) {
    Transform& s = GameObject::Create("S")->transform();
    s.SetLocalScale({1, 0.2f, 1});
    auto toValues = host->StartCoroutine(StaticParams::Scale(&s, Vector3{0.87f, 1, 1}, 2.0f));
    Transform& f = GameObject::Create("F")->transform();
    Transform& target = GameObject::Create("T")->transform();
    target.SetLocalScale({2, 2, 2});
    auto following = host->StartCoroutine(StaticParams::Scale(&f, &target));
    StepFrames(1200);
    EXPECT_FALSE(Running(toValues));
    EXPECT_NEAR(s.localScale().x, 0.87f, 1e-5f);
    EXPECT_TRUE(Running(following));
    EXPECT_NEAR(f.localScale().x, 2.0f, 1e-4f);

    // A routine whose object is gone ends at its next step.
    Transform& gone = GameObject::Create("Gone")->transform();
    // The first step runs while the object still exists; the two frames after the Destroy give the
    // routine a chance to notice that it is gone.
    auto h = host->StartCoroutine(StaticParams::Scale(&gone, Vector3{5, 5, 5}, 1.0f));
    engine::Object::Destroy(&gone.gameObject());
    StepFrames(2);
    EXPECT_FALSE(Running(h));
}

TEST_F(TweenRoutinesTest, OpacityFadesTrackTheFirstSpriteAndReachTheTargetExactly) {
    GameObject* root = GameObject::Create("Root");
    engine::SpriteRenderer* first = Sprite(root, 1.0f);
    GameObject* child = GameObject::Create("Child");
    child->transform().SetParent(&root->transform(), false);
    child->SetActive(false);
    // The child is inactive and starts from another alpha, which shows that the fade reaches
    // inactive children and drives them from the first sprite's value, not from their own.
    engine::SpriteRenderer* other = Sprite(child, 0.3f);
    auto h = host->StartCoroutine(StaticParams::LerpColor(root, 0));
    EXPECT_NEAR(other->color.a, first->color.a, 1e-6f);  // jumped to the tracked value
    EXPECT_FLOAT_EQ(other->color.b, 0.6f);               // its own red, green and blue stay
    // A fade from 1 to 0 at the default speed lasts about a second: still running at 0.9 s, over
    // by 1.05 s.
    StepSeconds(0.9);
    EXPECT_TRUE(Running(h));
    StepSeconds(0.15);
    EXPECT_FALSE(Running(h));
    EXPECT_EQ(first->color.a, 0.0f);
    EXPECT_EQ(other->color.a, 0.0f);
}

TEST_F(TweenRoutinesTest, AStickerImageFadesOutInAQuarterSecond) {
    GameObject* sticker = GameObject::CreateUI("Sticker");
    auto* image = sticker->AddComponent<engine::Image>();
    // Speed 4 makes the whole fade last 1/4 s, or 15 frames, so the checks stand just before and
    // just after that point.
    auto h = host->StartCoroutine(StaticParams::LerpColorCanvasImage(sticker, 0.0f, 4.0f));
    StepFrames(14);
    EXPECT_TRUE(Running(h));
    EXPECT_GT(image->color().a, 0.0f);
    StepFrames(2);
    EXPECT_FALSE(Running(h));
    EXPECT_EQ(image->color().a, 0.0f);
}

TEST_F(TweenRoutinesTest, FadesWithoutSpritesEndAtOnceAndTheSpeedVariantsSaySo) {
    GameObject* empty = GameObject::Create("Empty");
    struct Row {
        // Lambdas without captures convert to plain function pointers, so fades with different
        // argument lists fit in one table.
        engine::Routine (*make)(GameObject*);
        bool logs;
    };
    const Row rows[] = {
        {[](GameObject* g) { return StaticParams::LerpColor(g, 1); }, false},
        {[](GameObject* g) { return StaticParams::LerpColor(g, 1.0f, 2.0f); }, true},
        {[](GameObject* g) { return StaticParams::LerpColorCanvasImage(g, 1.0f, 2.0f); }, true},
        {[](GameObject* g) { return StaticParams::LerpColor(g, Color::red(), 2.0f); }, false},
    };
    for (const Row& row : rows) {
        // Clearing the log for every row keeps a message of an earlier row out of this row's
        // count.
        tw().ClearLogs();
        auto h = host->StartCoroutine(row.make(empty));
        EXPECT_FALSE(Running(h));
        EXPECT_EQ(tw().CountLogs(LogType::Log, "!!!!!!!!!!!!!!!! No Colors To Lerp"), row.logs ? 1 : 0);
    }
}

TEST_F(TweenRoutinesTest, ColourAndRotationRoutinesEndOnTheirTarget) {
    GameObject* go = GameObject::Create("Tinted");
    engine::SpriteRenderer* s = Sprite(go, 1.0f);
    auto colour = host->StartCoroutine(StaticParams::LerpColorNoChildren(go, Color::red(), 5.0f));
    auto turn = host->StartCoroutine(StaticParams::Rotate(&go->transform(), Vector3{0, 0, 90}, 5.0f));
    // Two seconds are too few for the colour to count as arrived; ten in all are enough for both
    // routines.
    StepSeconds(2.0);
    EXPECT_TRUE(Running(colour));
    StepSeconds(8.0);
    EXPECT_FALSE(Running(colour));
    EXPECT_FALSE(Running(turn));
    EXPECT_NEAR(s->color.r, 1.0f, 1e-4f);
    EXPECT_NEAR(go->transform().eulerAngles().z, 90.0f, 0.2f);
}

TEST_F(TweenRoutinesTest, TheScreenFadeCoversThenLoadsAndTheFadeOutUncovers) {
    auto in = host->StartCoroutine(StaticParams::AutoFade(std::string("menu")));
    // The first step has already built the canvas, so the object can be looked up before a frame
    // passes.
    GameObject* fade = GameObject::Find("CanvasFade/AutoFade");
    ASSERT_NE(fade, nullptr);
    auto* image = fade->GetComponent<engine::Image>();
    StepFrames(1);
    EXPECT_EQ(image->color().r, 0.0f);  // black from the second step
    EXPECT_EQ(fade->GetComponent<engine::RectTransform>()->sizeDelta().x, 10000.0f);
    StepSeconds(1.2);
    EXPECT_FALSE(Running(in));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "menu");

    // The earlier host belonged to the scene that the load replaced, so the second fade needs a
    // new one.
    host = GameObject::Create("Host")->AddComponent<Host>();
    auto out = host->StartCoroutine(StaticParams::AutoFade());
    GameObject* outFade = GameObject::Find("CanvasFade/AutoFade");
    ASSERT_NE(outFade, nullptr);
    StepSeconds(1.2);
    EXPECT_FALSE(Running(out));
    EXPECT_FALSE(outFade->activeSelf());
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

TEST_F(TweenRoutinesTest, TheAnimationCheckReadsTheStateOfLayerZero) {
    auto* animator = engine::GameObject::Create("SizePanel")->AddComponent<engine::Animator>();
    animator->controller = engine::AnimatorController::Load("Animators/SizePanel");
    StepFrames(1);
    EXPECT_TRUE(StaticParams::CkeckIsThisAnimPlaying(animator, "Closed"));
    // No frame is stepped after Play, so the check must see the new state immediately. A null
    // animator simply counts as not playing.
    animator->Play("SizePanel");
    EXPECT_TRUE(StaticParams::CkeckIsThisAnimPlaying(animator, "SizePanel"));
    EXPECT_FALSE(StaticParams::CkeckIsThisAnimPlaying(animator, "SizePanelBack"));
    EXPECT_FALSE(StaticParams::CkeckIsThisAnimPlaying(nullptr, "SizePanel"));
}

}  // namespace
}  // namespace zp_tests
