/*
 * Tests the zoomable picture on a canvas built in code, without a scene. SetUp nests a picture in
 * a 960 x 576 frame and turns zoom mode on; the tests then inject touches, advance frames and read
 * the picture's local position and scale. Touches take effect when a frame is stepped, so each
 * injected move is followed by one. Limits and touch mapping are also tested by direct calls.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "painting/Painter.h"
#include "painting/PinchZoom.h"
#include "painting/TextureRotation.h"

namespace {

using engine::Input;
using engine::TouchEvent;
using engine::Vector2;
using engine::Vector3;

/// A 960 x 576 frame in the middle of a 1280 x 720 overlay canvas, with the zoomable picture filling it.
class PinchZoomTest : public engine::WorldTest {
protected:
    // The anchors stretch the picture over its frame and the zero size delta adds nothing, so it
    // is 960 x 576 as well. One frame passes before zoom mode is turned on, so the component has
    // been started by then.
    void SetUp() override {
        WorldTest::SetUp();
        RegisterPaintingTypes();
        engine::EnableRendering(tw(), 1280, 720);
        engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* frame = engine::GameObject::CreateUI("Frame");
        frame->transform().SetParent(&canvas->transform(), false);
        frame->rectTransform()->SetSizeDelta({960, 576});
        engine::GameObject* picture = engine::GameObject::CreateUI("Picture");
        picture->transform().SetParent(&frame->transform(), false);
        picture->rectTransform()->SetAnchorMin({0, 0});
        picture->rectTransform()->SetAnchorMax({1, 1});
        picture->rectTransform()->SetSizeDelta({0, 0});
        zoom = picture->AddComponent<PinchZoom>();
        StepFrames(1);
        zoom->inputEnabled = true;
    }
    Vector3 Position() const { return zoom->transform().localPosition(); }
    float Scale() const { return zoom->transform().localScale().x; }
    void Frame() { StepFrames(1); }

    PinchZoom* zoom = nullptr;
};

// The limit on each side is half of what the scaling adds: at scale 2, 960 x (2 - 1) / 2 = 480 and
// 576 / 2 = 288; at 1.5 they are 240 and 144. At scale 1 nothing is left over, so any shift
// becomes zero.
TEST_F(PinchZoomTest, BordersKeepTheScaledPictureOverItsFrame) {
    const struct {
        Vector2 position;
        float scale;
        Vector2 expected;
    } cases[] = {{{100, -50}, 1, {0, 0}},       {{100, 50}, 2, {100, 50}},  {{480, -288}, 2, {480, -288}},
                 {{900, -400}, 2, {480, -288}}, {{-2000, 0}, 3, {-960, 0}}, {{10, 10}, 1.5f, {10, 10}},
                 {{400, 400}, 1.5f, {240, 144}}};
    for (const auto& c : cases) {
        EXPECT_EQ(zoom->GetBorders(c.position, c.scale), c.expected) << c.position.x << "," << c.scale;
    }
}

TEST_F(PinchZoomTest, ATouchOutsideTheFrameCountsAsTheNearestPointOnItsEdge) {
    EXPECT_EQ(zoom->TouchPoint({640, 360}), Vector2(0, 0));
    EXPECT_EQ(zoom->TouchPoint({0, 0}), Vector2(-480, -288));
    EXPECT_EQ(zoom->TouchPoint({1280, 720}), Vector2(480, 288));
    // Measured from the centre at (640, 360) this is (60.7, 40.2), and the fraction is cut off,
    // not rounded.
    EXPECT_EQ(zoom->TouchPoint({700.7f, 400.2f}), Vector2(60, 40));
}

TEST_F(PinchZoomTest, AtScaleOneThePictureSnapsBackToTheCentreWhenTheFingerLifts) {
    Input::InjectTouch(1, TouchEvent::Down, {640, 360});
    Frame();
    for (int i = 1; i <= 10; ++i) {
        Input::InjectTouch(1, TouchEvent::Move, {640.0f + 20.0f * i, 360});
        Frame();
    }
    // While the finger is down the picture may leave its border, even at scale 1; it is put back
    // after the release.
    EXPECT_GT(Position().x, 20.0f) << "the pan follows the finger";
    Input::InjectTouch(1, TouchEvent::Up, {840, 360});
    Frame();
    Frame();
    EXPECT_EQ(Position(), Vector3(0, 0, 0));
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(PinchZoomTest, AtScaleTwoAShiftBeyondTheBorderGlidesBackByAFractionEachFrame) {
    zoom->transform().SetLocalScale({2, 2, 1});
    zoom->transform().SetLocalPosition({1000, 0, 0});
    zoom->getBorder = true;
    // The share of the remaining way covered in one frame. With frames of 1/60 s it would be about
    // 0.167, taking 1000 to about 913 on the way to 480.
    const float t = engine::Time::deltaTime() * 10.0f;
    Frame();
    EXPECT_NEAR(Position().x, 1000 + (480 - 1000) * t, 0.01f);
    // Each frame shortens the rest by the same share, so the picture closes in on 480 without
    // overshooting; 120 frames bring it within the tolerance.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(Position().x, 480.0f, 0.01f);
    // A shift inside the border stays.
    zoom->transform().SetLocalPosition({300, -100, 0});
    Frame();
    EXPECT_EQ(Position(), Vector3(300, -100, 0));
}

TEST_F(PinchZoomTest, TwoFingersScaleByTheChangeInTheirDistanceWithinOneToThree) {
    zoom->zoomSpeed = 1.0f;
    Input::InjectTouch(1, TouchEvent::Down, {600, 360});
    Input::InjectTouch(2, TouchEvent::Down, {680, 360});
    Frame();
    EXPECT_EQ(Scale(), 1.0f) << "no movement yet";
    Input::InjectTouch(2, TouchEvent::Move, {680.5f, 360});
    Frame();
    // The distance grew from 80 to 80.5, and with a speed of 1 that half pixel is added to the
    // scale. The next moves change the distance by hundreds, so they hit the limits 3 and 1.
    EXPECT_NEAR(Scale(), 1.5f, 1e-4f);
    Input::InjectTouch(2, TouchEvent::Move, {900, 360});
    Frame();
    EXPECT_EQ(Scale(), 3.0f);
    Input::InjectTouch(2, TouchEvent::Move, {601, 360});
    Frame();
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(zoom->transform().localScale().y, 1.0f);
}

TEST_F(PinchZoomTest, ToggleFlipsZoomModeAndLeavesAGlidingPictureWhereItIs) {
    zoom->transform().SetLocalScale({2, 2, 1});
    zoom->transform().SetLocalPosition({1000, 0, 0});
    zoom->getBorder = true;
    Frame();
    // One frame of gliding leaves the picture between 1000 and 480, still outside its border, so
    // any further glide would show.
    const Vector3 stopped = Position();
    // SetUp left zoom mode on, so the first toggle turns it off and must also end the glide.
    zoom->Toggle();
    EXPECT_FALSE(zoom->inputEnabled);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Position(), stopped);
    zoom->Toggle();
    EXPECT_TRUE(zoom->inputEnabled);
    EXPECT_EQ(PinchZoom::instance, zoom);
}

}  // namespace
