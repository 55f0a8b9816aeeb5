#pragma once

// A test world on the game's own content with the canvas types registered, and helpers that load a
// painting scene and reach its canvas.

#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/scenes/scene_manager.h"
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

    /// Loads a painting scene and runs its start; the canvas is set up afterwards.
    Painter& Load(const std::string& scene) {
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        StepFrames(1);
        EXPECT_NE(Painter::instance, nullptr);
        return *Painter::instance;
    }
    /// Loads "Painter" with the given page name stored as the album menu stores it.
    Painter& LoadPage(const std::string& name) {
        engine::PlayerPrefs::SetString("SpriteName", name);
        return Load("Painter");
    }
};

}  // namespace zp_tests
