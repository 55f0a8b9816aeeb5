/*
 * Checks a static holder that tracks the newest live component of a type. Components claim it in
 * Awake and release it in OnDestroy, and a holder left over from a destroyed world must read as
 * empty.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/world_test.h"

#include "framework/core/SceneInstance.h"

namespace {

// The static holder is shared by both tests, so it outlives each test world.
struct Partner : engine::Behaviour {
    static Nuvik::SceneInstance<Partner> instance;
    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};
Nuvik::SceneInstance<Partner> Partner::instance;

TEST(SceneInstance, TheNewestComponentIsTheInstanceAndTheOlderOnesDestructionLeavesIt) {
    engine::TestWorld tw;
    EXPECT_FALSE(Partner::instance);
    Partner* first = engine::GameObject::Create("first")->AddComponent<Partner>();
    EXPECT_EQ(Partner::instance, first);
    Partner* second = engine::GameObject::Create("second")->AddComponent<Partner>();
    EXPECT_EQ(Partner::instance.get(), second);

    // The older component's Release must not clear a holder that the newer one has claimed since.
    // The frame step lets the destruction run before the check.
    engine::Object::Destroy(&first->gameObject());
    tw.StepFrames(1);
    Partner* now = Partner::instance;
    EXPECT_EQ(now, second);

    engine::Object::Destroy(&second->gameObject());
    tw.StepFrames(1);
    EXPECT_FALSE(Partner::instance);
    EXPECT_EQ(static_cast<Partner*>(Partner::instance), nullptr);
}

TEST(SceneInstance, AnInstanceOfAnEarlierWorldReadsEmptyInTheNextOne) {
    auto tw = std::make_unique<engine::TestWorld>();
    engine::GameObject::Create("kept")->AddComponent<Partner>();
    ASSERT_TRUE(Partner::instance);
    // The old world has to be gone before the next one is made.
    tw.reset();
    engine::TestWorld next;
    EXPECT_FALSE(Partner::instance);
    EXPECT_THROW((void)Partner::instance->gameObject(), engine::MissingReferenceException);
}

}  // namespace
