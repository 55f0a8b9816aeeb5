#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"
#include "engine/ui/graphic.h"

#include "framework/FrameworkTypes.h"
#include "framework/core/ServiceContainer.h"
#include "promo/PromoTypes.h"
#include "promo/RateMeModule.h"

namespace zp_tests {

/// The shipped content, running as Android, drawn at 1280 x 720 with the UI's event system.
class RateMeTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        RegisterPromoTypes();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::Screen::SetSize(1280, 720);
        engine::EnableRendering(tw(), 1280, 720);
        Nuvik::ServiceContainer::CheckContainer();
    }
    void TearDown() override {
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        engine::WorldTest::TearDown();
    }

    /// Loads "RateMeScene" directly, as the loader does after the offer turned a scene change.
    void LoadPrompt() {
        ASSERT_TRUE(RateMePlugin::RateMeModule::ShowDialogue(true, true, true));
        ASSERT_TRUE(engine::SceneManager::LoadScene("RateMeScene"));
        StepFrames(2);
    }

    /// Screen points (from the bottom left) of the prompt's controls at 1280 x 720.
    static engine::Vector2 StarPoint(int star) { return {640.0f + static_cast<float>(star - 3) * 128.0f, 358.0f}; }
    static constexpr engine::Vector2 kRatePoint{640.0f, 218.0f};
    static constexpr engine::Vector2 kClosePoint{1002.0f, 572.0f};

    static float StarAlpha(int star) {
        engine::GameObject* go = engine::GameObject::Find("Star_" + std::to_string(star));
        return go != nullptr ? go->GetComponent<engine::Image>()->color().a : -1.0f;
    }
};

}  // namespace zp_tests
