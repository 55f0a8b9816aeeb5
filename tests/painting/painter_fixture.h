#pragma once

// A test world on the game's own content with the canvas types registered, and helpers that load a
// painting scene and reach its canvas.

#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"

#include "framework/FrameworkTypes.h"
#include "painting/Painter.h"
#include "painting/PinchZoom.h"
#include "painting/TextureRotation.h"
#include "uikit/StaticParams.h"

namespace zp_tests {

class PainterSceneTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        RegisterUikitTypes();
        RegisterPaintingTypes();
        engine::Screen::SetSize(1280, 720);
    }

    /// The painting scenes' characters are screen components, which this program does not link.
    void ExpectCharactersUnknown() {
        ExpectLog(engine::LogType::Error, "unknown component type 'PlayerController'");
        ExpectLog(engine::LogType::Error, "unknown component type 'RandomAnim'");
        ExpectLog(engine::LogType::Error, "unknown component type 'GameButtons'");
    }

    /// Loads a painting scene and runs its start; the canvas is set up afterwards.
    Painter& Load(const std::string& scene) {
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        StepFrames(1);
        ExpectCharactersUnknown();
        EXPECT_NE(Painter::instance, nullptr);
        return *Painter::instance;
    }
    /// The screen point (origin bottom-left) over canvas pixel (x, y) of the 1280x720 painting scenes.
    static engine::Vector2 Over(float x, float y) {
        return {160.0f + (x + 0.25f) * 960.0f / 853.0f, 72.0f + (y + 0.25f) * 1.125f};
    }
    /// A pixel of the canvas layer.
    static engine::Color32 At(const Painter& p, int x, int y) {
        return p.currentTex->pixels()[static_cast<std::size_t>(y) * p.xSize + x];
    }
    /// How many layer pixels are not white.
    static int Painted(const Painter& p) {
        int n = 0;
        for (engine::Color32 c : p.currentTex->pixels()) n += c != kWhitePixel ? 1 : 0;
        return n;
    }
    static constexpr engine::Color32 kWhitePixel{255, 255, 255, 255};

    /// Loads "Painter" with the given page name stored as the album menu stores it.
    Painter& LoadPage(const std::string& name) {
        engine::PlayerPrefs::SetString("SpriteName", name);
        return Load("Painter");
    }
};

/// The same on a drawn 1280x720 screen, for tests that touch the picture or read what is shown.
class RenderedPainterSceneTest : public PainterSceneTest {
protected:
    void SetUp() override {
        PainterSceneTest::SetUp();
        engine::EnableRendering(tw(), 1280, 720);
    }
};

}  // namespace zp_tests
