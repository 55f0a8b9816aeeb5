/*
 * Checks how a ParticleSystem emits, bursts, stops, moves, draws and reads its fields. MakeSystem
 * supplies a common setup of ten particles per second that live ten seconds and do not start by
 * themselves unless asked. Some tests let the world's frames advance the system; others call
 * Simulate to move its clock by a chosen amount, or Emit to add particles without playing. The
 * drawing test needs rendering enabled and a camera before it inspects the draw list and a pixel.
 */
#include "engine/animation/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"

#include "tests/support/headless.h"

using namespace engine;

namespace zp_tests {
namespace {

// The value is only a means to run the call while globals are initialised, so the dummy video
// driver is chosen before the tests start.
const bool kHeadless = zp_tests::UseDummyVideoDriver();

class ParticleSystemTest : public WorldTest {
protected:
    ParticleSystem* MakeSystem(bool play = false) {
        GameObject* go = GameObject::Create("Sparks");
        auto* ps = go->AddComponent<ParticleSystem>();
        // Set after the component is added, yet still honoured, so playback does not start inside
        // AddComponent.
        ps->playOnAwake = play;
        // Ten seconds outlast the short tests that keep this value, so their particle count equals
        // the number emitted.
        ps->startLifetime = 10.0f;
        ps->rateOverTime = 10.0f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, ItEmitsAtItsRateWhileEmissionIsOn) {
    ParticleSystem* ps = MakeSystem(true);
    StepSeconds(1.0);
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    EXPECT_TRUE(ps->isEmitting());

    ps->SetEmissionEnabled(false);
    const int before = ps->particleCount();
    StepSeconds(1.0);
    EXPECT_EQ(ps->particleCount(), before);  // no new ones, the old ones live on
    EXPECT_TRUE(ps->isPlaying());

    // Switching emission back on resumes the old rate without making up for the pause: half a
    // second adds about five particles, not fifteen.
    ps->SetEmissionEnabled(true);
    StepSeconds(0.5);
    EXPECT_NEAR(ps->particleCount(), before + 5, 1);
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimeInEveryLoop) {
    ParticleSystem* ps = MakeSystem();
    // Without a steady rate, the count comes from the bursts alone.
    ps->rateOverTime = 0.0f;
    ps->duration = 1.0f;
    ps->bursts = {{0.0f, 5}, {0.5f, 2}};
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    // The clock is now at 0.6 s, past the second burst: 5 + 2 = 7. The next step reaches 1.1 s,
    // where the new loop's first burst makes 12.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 7);
    ps->Simulate(0.5f);  // into the next loop
    EXPECT_EQ(ps->particleCount(), 12);

    ps->looping = false;
    // Looping ends at 1.1 s, so only the burst at 1.5 s is still due: 12 + 2 = 14. The cycle ends
    // at 2 s and nothing starts after it.
    ps->Simulate(2.0f);
    EXPECT_EQ(ps->particleCount(), 14);  // the rest of this cycle, then no more
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, StopLetsParticlesPlayOutAndClearRemovesThem) {
    ParticleSystem* ps = MakeSystem();
    ps->startLifetime = 0.5f;
    ps->Play();
    ps->Simulate(1.0f);
    ASSERT_GT(ps->particleCount(), 0);
    // Stop ends emission only, so the system counts as playing until its last particle dies.
    // Simulating 0.6 s outlasts the 0.5 s lifetime.
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    ps->Simulate(0.3f);
    // Passing true also removes the living particles, so the system is stopped at once without
    // further simulation.
    ps->Stop(true);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, EmitWorksWithoutPlayingAndRespectsTheCap) {
    ParticleSystem* ps = MakeSystem();
    ps->maxParticles = 4;
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);
    // Only one of these three fits under the cap of 4; the other two are dropped.
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, ParticlesMoveFallAndChangeOverTheirLife) {
    ParticleSystem* ps = MakeSystem();
    ps->startSpeed = 2.0f;
    ps->spreadAngle = 0.0f;  // straight up
    ps->startLifetime = 1.0f;
    ps->sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    ps->colorOverLifetime.keys = {{0.0f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}};
    ps->transform().SetPosition({3, 0, 0});
    ps->Emit(1);
    // Straight up at speed 2 for 0.5 s gives a height of 1. The x value stays at 3, which comes
    // from the system's own position.
    ps->Simulate(0.5f);
    const Particle& p = ps->particles().front();
    EXPECT_NEAR(ps->WorldPosition(p).y, 1.0f, 1e-4f);
    EXPECT_NEAR(ps->WorldPosition(p).x, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ps->sizeOverLifetime.Evaluate(0.5f), 0.5f);
    // Alpha falls from 1 to 0 over the lifetime, so a quarter of the way through it is 0.75.
    EXPECT_FLOAT_EQ(ps->colorOverLifetime.Evaluate(0.25f).a, 0.75f);

    ParticleSystem* falling = MakeSystem();
    falling->startSpeed = 0.0f;
    falling->gravityModifier = 1.0f;
    falling->Emit(1);
    falling->Simulate(0.5f);
    EXPECT_LT(falling->particles().front().position.y, -1.0f);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleSystem* a = MakeSystem();
    ParticleSystem* b = MakeSystem();
    for (ParticleSystem* ps : {a, b}) {
        // The seed and the random ranges are set before Play, so both systems draw the same
        // numbers in the same order.
        ps->randomSeed = 42;
        ps->startSpeed = ParticleRange(1.0f, 3.0f);
        ps->shapeRadius = 1.0f;
        ps->Play();
        ps->Simulate(1.0f);
    }
    // The counts must match first, otherwise back() would compare particles with different places
    // in the sequence.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    EXPECT_FLOAT_EQ(a->particles().back().position.x, b->particles().back().position.x);
}

TEST_F(ParticleSystemTest, TheRenderSystemDrawsTheParticles) {
    EnableRendering(tw(), 80, 60);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 3.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    ParticleSystem* ps = MakeSystem();
    ps->startSpeed = 0.0f;
    ps->startSize = 1.0f;
    ps->startColor = Color(1, 0, 0, 1);
    ps->sortingOrder = 3;
    ps->Emit(2);
    // Each particle becomes one draw item that carries the system's sorting order.
    const DrawList list = RenderSystem::Current()->BuildCameraList(*camera);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.items[0].order, 3);
    // The list above was only built for inspection; a frame has to run before there is a pixel to
    // read. Pixel 40, 30 is the middle of the 80 by 60 picture, straight ahead of the camera.
    StepFrames(1);
    const Color32 centre = ReadPixel(tw(), 40, 30);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 30);
}

TEST_F(ParticleSystemTest, DataFieldsReadRangesCurvesAndBursts) {
    ParticleSystem* ps = MakeSystem();
    FieldContext ctx;
    ctx.file = "test";
    EXPECT_TRUE(
        TypeRegistry::Instance()
            .Find("ParticleSystem")
            ->ReadFields(*ps,
                         Json::parse(R"({"startSpeed": [3, 1], "startSize": 0.5, "bursts": [{"time": 0.2, "count": 4}],
                        "sizeOverLifetime": [[0, 1], [1, 0.5]], "colorOverLifetime": [[0, "#FF0000"], [1, [0, 0, 1, 0]]],
                        "simulationSpace": "World", "emissionEnabled": false})"),
                         ctx));
    // The data gives the range as [3, 1]; reading puts the smaller number in min.
    EXPECT_FLOAT_EQ(ps->startSpeed.min, 1.0f);
    EXPECT_FLOAT_EQ(ps->startSpeed.max, 3.0f);
    EXPECT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::World);
    EXPECT_FALSE(ps->emissionEnabled);
    EXPECT_FLOAT_EQ(ps->colorOverLifetime.Evaluate(0.0f).r, 1.0f);
    // Text in a number field makes ReadFields return false and log an error that names the field.
    EXPECT_FALSE(TypeRegistry::Instance().Find("ParticleSystem")->ReadFields(*ps, Json{{"startSize", "big"}}, ctx));
    EXPECT_TRUE(ExpectLog(LogType::Error, "startSize"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

}  // namespace
}  // namespace zp_tests
