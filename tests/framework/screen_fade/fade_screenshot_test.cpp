/*
 * Draws the fade overlay over a real scene and reads pixels back, so that blending, coverage and
 * colour are checked in the image and not just in the service's state. The fixture adds rendering
 * to the shared screen set-up, attaches the UI renderer and places a camera that clears to blue.
 * Each change of the fade is followed by one stepped frame before a pixel is read, because the
 * image shows only what was last rendered. Tear-down detaches the UI before the base class takes
 * the rest apart.
 */
#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/screenshot_assert.h"
#include "engine/ui/ui_renderer.h"

#include "framework/screen/ServiceFade.h"
#include "tests/framework/screen_fade/screen_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::ServiceFade;

/// A 64 x 48 software screen showing a camera that clears to blue, with the UI drawn over it.
class FadeScreenshot : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::RenderTestKit& kit = engine::EnableRendering(tw(), 64, 48);
        system_ = &kit.renderSystem();
        ui_ = engine::UIRenderer::Attach(*system_);
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = engine::Color{0, 0, 1, 1};
    }
    void TearDown() override {
        engine::UIRenderer::Detach(*system_, ui_);
        ScreenTest::TearDown();
    }
    // Half of 255 is 127.5, so a blended channel may land on 127 or 128 depending on rounding; two
    // steps of tolerance absorb that.
    static bool Near(int value, int expected) { return std::abs(value - expected) <= 2; }

    engine::RenderSystem* system_ = nullptr;
    engine::UIRenderer::Attachment ui_;
};

TEST_F(FadeScreenshot, TheOverlayAtHalfAlphaBlendsItsColourEvenlyOverTheScene) {
    StepFrames(1);
    EXPECT_EQ(engine::ReadPixel(tw(), 32, 24), (engine::Color32{0, 0, 255, 255}));

    ServiceFade::FadeScreen(1.0f, 0.0f, nullptr, engine::Color{1, 0, 0, 1});
    StepFrames(1);
    EXPECT_EQ(engine::ReadPixel(tw(), 32, 24), (engine::Color32{255, 0, 0, 255}));

    // SetAlpha keeps the red of the last fade: red becomes 0.5 * 255 and blue (1 - 0.5) * 255,
    // both about 127.5, while green stays exactly 0.
    ServiceFade::SetAlpha(0.5f);
    StepFrames(1);
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{32, 24}, std::pair{62, 46}}) {
        const engine::Color32 p = engine::ReadPixel(tw(), x, y);
        EXPECT_TRUE(Near(p.r, 128) && p.g == 0 && Near(p.b, 127))
            << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
    EXPECT_TRUE(engine::SameImage(engine::Screenshot(tw()), engine::SolidImage(64, 48, {128, 0, 127, 255}), 2))
        << "the same blend everywhere";

    ServiceFade::FadeScreen(0.0f, 0.0f);
    StepFrames(1);
    EXPECT_EQ(engine::ReadPixel(tw(), 32, 24), (engine::Color32{0, 0, 255, 255}));
    ExpectNoUnexpectedErrors();
}

}  // namespace
}  // namespace zp_tests
