// The camera mover: constant-speed and easing approaches, the depth it keeps, snapshots of target
// objects, following, and long frames.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/testing/world_test.h"

#include "screens/ScreensTypes.h"
#include "screens/gallery/CameraController.h"

namespace zp_tests {
namespace {

using Move = CameraController::CameraMovementType;

class CameraControllerTest : public engine::WorldTest {
protected:
    // Sets moveAllowed itself, because the mover stays put while movement is not allowed. The size
    // of 5 given to the Camera is the one read back later through curCamera.
    CameraController& Make(engine::Vector3 at, Move type, float speed) {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->transform().SetPosition(at);
        go->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
        auto* mover = go->AddComponent<CameraController>();
        mover->moveAllowed = true;
        mover->SetCameraMovementType(type);
        mover->SetSpeedMove(speed);
        return *mover;
    }
    static float X(const CameraController& m) { return m.transform().position().x; }
};

TEST_F(CameraControllerTest, AtConstantSpeedTwentyUnitsTakeFiveSecondsAtFourAndAboutThreeAtSix) {
    for (const float speed : {4.0f, 6.0f}) {
        SCOPED_TRACE(speed);
        CameraController& m = Make({0, 0, -10}, Move::towards, speed);
        m.SetTarget(20.0f, 0.0f);
        // At speed 4 the trip takes 5 s, so after 4.8 s the camera should be near 19.2, which is
        // 0.2 s times 4 short of 20. The next 0.25 s covers that rest with 0.05 s to spare.
        StepSeconds(20.0 / speed - 0.2);
        EXPECT_TRUE(m.IsCameraInMoveNow());
        EXPECT_NEAR(X(m), 20.0f - 0.2f * speed, 0.05f);
        StepSeconds(0.25);
        EXPECT_FLOAT_EQ(X(m), 20.0f);
        EXPECT_FALSE(m.IsCameraInMoveNow());
        EXPECT_FLOAT_EQ(m.curCamera->orthographicSize, 5.0f) << "the size stays at its start";
        engine::Object::Destroy(&m.gameObject());
        // Destroy takes effect later, so a frame runs before the next speed creates another "Main
        // Camera".
        StepFrames(1);
    }
}

TEST_F(CameraControllerTest, EasingSlowsDownNearTheTargetAndALongFrameNeverCarriesThePast) {
    CameraController& m = Make({0, 0, -3}, Move::lerp, 1.0f);
    m.SetTarget(10.0f, 4.0f);
    StepSeconds(1.0);
    // The camera started at x 0, so its position after one second is also the distance covered in
    // that second.
    const float first = X(m);
    StepSeconds(1.0);
    EXPECT_LT(X(m) - first, first) << "the second second covers less";
    StepSeconds(6.0);
    EXPECT_FALSE(m.IsCameraInMoveNow()) << "within 0.1 at last";
    EXPECT_NEAR(m.transform().position().z, -10.0f, 0.1f) << "drawn to depth -10 like x and y";

    m.SetTarget(-10.0f, 0.0f);
    m.SetSpeedMove(6.0f);
    tw().SetDeltaTime(1.0);  // a long frame: its factor would be well over 1
    // An unlimited factor f would put the camera at 10 - 20f, which for f = 6 is -110 instead of
    // -10.
    StepFrames(1);
    EXPECT_FLOAT_EQ(X(m), -10.0f);
}

TEST_F(CameraControllerTest, AnObjectTargetIsASnapshotAndAFollowedObjectThatGoesFreezesTheCamera) {
    CameraController& m = Make({0, 0, -10}, Move::towards, 10.0f);
    engine::GameObject* marker = engine::GameObject::Create("Marker");
    marker->transform().SetPosition({5, 0, 0});
    m.SetTarget("Marker");
    marker->transform().SetPosition({-5, 0, 0});
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(X(m), 5.0f);

    m.SetFollow(&marker->transform());
    // From 5 towards the marker at -5, half a second at speed 10 covers 5 units and ends at 0.
    StepSeconds(0.5);
    EXPECT_NEAR(X(m), 0.0f, 1e-4f) << "following where it is now";
    engine::Object::Destroy(marker);
    StepFrames(1);
    // Read after the frame that removes the marker, so a last step taken in that frame does not
    // count as movement.
    const float frozen = X(m);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(X(m), frozen) << "frozen until a new target is set";

    m.AllowMove(false);
    m.SetTarget(8.0f, 0.0f);
    // With following off and a target at 8 set, the missing permission is what is left to hold the
    // camera still.
    m.needFollow = false;
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(X(m), frozen) << "nothing moves while not allowed";
}

}  // namespace
}  // namespace zp_tests
