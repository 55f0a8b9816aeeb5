
/*
 * Sends taps through a small rendered world and checks what the spawner component does with them.
 * The fixture registers the painting types and places a tagged orthographic camera, which ties
 * pixel positions to known world positions. One test gives the component an effect and follows the
 * spawned clone until it is gone; the other leaves the field unset and expects only the log line.
 */
#include <gtest/gtest.h>

#include "engine/animation/particle_system.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"

#include "painting/TapEffect.h"
#include "painting/TextureRotation.h"
#include "tests/support/headless.h"

namespace zp_tests {
namespace {

// Initialised at namespace scope, so the call runs during static initialisation, ahead of the
// fixture's EnableRendering.
const bool kHeadless = zp_tests::UseDummyVideoDriver();

using engine::GameObject;

class TapEffectTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterPaintingTypes();
        engine::EnableRendering(tw(), 200, 100);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        // This is half the view height: 100 pixels show 10 units, so a unit is 10 pixels and a tap
        // at 150 lies (150 - 100) / 10 = 5 units right of the centre.
        cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
    }
};

TEST_F(TapEffectTest, ATapSpawnsTheEffectWhereThePointerWentDownAndItGoesAfterTwoSeconds) {
    auto* spawner = GameObject::Create("Spawner")->AddComponent<TapEffect>();
    engine::FieldContext ctx;
    ctx.file = "test";
    ASSERT_TRUE(engine::TypeRegistry::Instance()
                    .Find("TapEffect")
                    ->ReadFields(*spawner, {{"effect", "Effects/TapEffect"}}, ctx));
    engine::Tap(tw(), {150, 50});  // a quarter of the width right of the centre: x = 5 units
    EXPECT_TRUE(ExpectLog(engine::LogType::Log, "OnMouseButtonDown"));
    GameObject* effect = GameObject::Find("TapEffect(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform().position().x, 5.0f, 0.01f);
    EXPECT_FLOAT_EQ(effect->transform().position().z, 0.0f);
    auto* particles = effect->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    StepFrames(1);
    EXPECT_EQ(particles->particleCount(), 14);

    // The handle can still be asked after the object is destroyed, which the raw pointer cannot.
    // At 1.9 s the effect must live; at 2.1 s it must be gone.
    engine::Ref<GameObject> handle = effect;
    StepSeconds(1.9);
    EXPECT_TRUE(handle);
    StepSeconds(0.2);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(TapEffectTest, WithoutAnEffectATapOnlyLogs) {
    GameObject::Create("Spawner")->AddComponent<TapEffect>();
    engine::Tap(tw(), {20, 20});
    EXPECT_TRUE(ExpectLog(engine::LogType::Log, "OnMouseButtonDown"));
    EXPECT_EQ(GameObject::Find("TapEffect(Clone)"), nullptr);
}

}  // namespace
}  // namespace zp_tests
