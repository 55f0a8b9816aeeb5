#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui.h"

#include "ads/AdsManager.h"
#include "ads/AdsTypes.h"
#include "ads/ISmallBannerLifecycle.h"
#include "audio/AudioTypes.h"
#include "diagnostics/AccessWindow.h"
#include "diagnostics/DiagnosticsTypes.h"
#include "diagnostics/HiddenInformation.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/ServiceContainer.h"
#include "promo/PromoTypes.h"

namespace zp_tests {

/// A small-banner lifecycle that writes down the overrides it is given.
class OverrideRecorder : public Nuvik::ADS::ISmallBannerLifecycle {
public:
    std::vector<std::string> overrides;

    void OverrideSettings(std::optional<bool> visible, Nuvik::ADS::AdPosition pos, Nuvik::ADS::AdSize size) override {
        overrides.push_back(std::string(!visible   ? "unset"
                                        : *visible ? "shown"
                                                   : "hidden") +
                            " " + engine::EnumNames<Nuvik::ADS::AdPosition>::ToString(pos) + " " + size.ToString());
    }
    bool Refresh(Nuvik::ADS::AdPosition, Nuvik::ADS::AdSize) override { return false; }
    void Show() override {}
    void Hide() override {}
    void RefreshForCurrentScene() override {}
    bool visible_now() const override { return false; }
    Nuvik::ADS::AdPosition position() const override { return Nuvik::ADS::AdPosition::Bottom_Centered; }
    Nuvik::ADS::AdSize size() const override { return {}; }
    Nuvik::ADS::AdSize next_show_size() const override { return {}; }
};

/// The shipped content at 1280 x 720 with the game's services (those the diagnostics window reads
/// included) and the UI's event system, in the plain scene
/// "Push" (a camera and a label).
class EntranceTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        Nuvik::RegisterAudioTypes();
        Nuvik::ADS::RegisterAdsTypes();
        RegisterPromoTypes();
        RegisterDiagnosticsTypes();
        engine::Screen::SetSize(1280, 720);
        engine::EnableRendering(tw(), 1280, 720);
        Nuvik::ServiceContainer::CheckContainer();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Push"));
        engine::GameObject::Find("Main Camera")->SetTag("MainCamera");
        StepFrames(1);
    }
    void TearDown() override {
        Nuvik::AdsManager::small_banner_lifecycle.reset();
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        engine::WorldTest::TearDown();
    }

    /// A transparent tap spot of 100 x 100 in the top right corner of the scene's canvas.
    static HiddenInformation* AddSpot() {
        engine::GameObject* spot = engine::GameObject::CreateUI("Spot");
        spot->transform().SetParent(&engine::GameObject::Find("Canvas")->transform(), false);
        engine::RectTransform* rect = spot->rectTransform();
        rect->SetAnchorMin({1, 1});
        rect->SetAnchorMax({1, 1});
        rect->SetPivot({1, 1});
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({100, 100});
        spot->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0));
        return spot->AddComponent<HiddenInformation>();
    }

    static bool InDiagnostics() { return engine::SceneManager::GetActiveScene().name() == "HiddenInfo"; }
    static engine::GameObject* AccessCanvas() { return engine::GameObject::Find("AccessWindow"); }

    // Screen points (from the bottom left) of the access window's controls at 1280 x 720: the window
    // spans 256..1024 x 144..576 and its three rows share the height, 10 apart.
    static constexpr engine::Vector2 kField{640, 507};
    static constexpr engine::Vector2 kEnter{640, 360};
    static constexpr engine::Vector2 kCancel{640, 213};
};

}  // namespace zp_tests
