/*
 * Exercises the game's own layer on top of the scene loader: scenes given as Scenes values, the
 * event that reports scene changes in those values, banner overrides passed to the ad layer, and
 * the widgets that show loading progress. Scenes values become scene names on the way into the
 * loader, and names become values again on the way out, with None for a name that has no value.
 * The widgets receive their numbers from ReportProgress, whether a transition is running or not.
 */
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/scenes/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

#include "framework/core/Utils.h"
#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "loader_fixture.h"

namespace zp_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameLoaderTest : public LoaderTest {};

// Conversion from text ignores case and falls back to the given default, so "mainmenu" gives
// MainMenu and an empty text gives None. The count of 11 and the value 10 for gallery catch a
// value inserted before it.
TEST_F(GameLoaderTest, ScenesValuesNameTheScenes) {
    EXPECT_EQ(engine::EnumNames<Scenes>::Names().size(), 11u);
    EXPECT_EQ(static_cast<int>(Scenes::gallery), 10);
    EXPECT_EQ(engine::EnumNames<Scenes>::ToString(Scenes::Painter_Clear), "Painter_Clear");
    EXPECT_EQ(Nuvik::Utils::ToEnum<Scenes>("mainmenu", Scenes::None), Scenes::MainMenu);
    EXPECT_EQ(Nuvik::Utils::ToEnum<Scenes>("", Scenes::None), Scenes::None);

    auto t = SceneLoader::SwitchToScene(Scenes::Painter);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->target_scene, "Painter");
    StepUntilIdle();
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::Painter);
    SceneLoader::SwitchToScene(Scenes::gallery, SM::TransitionMethod::None, 1.0f, engine::LoadSceneMode::Single);
    StepUntilIdle();
    EXPECT_EQ(SceneLoader::GetCurrentScene(), Scenes::gallery);
    // None has no scene behind it, so the request is refused with an error and returns null
    // instead of a transition.
    EXPECT_EQ(SceneLoader::SwitchToScene(Scenes::None), nullptr);
    EXPECT_EQ(Errors("Switch to Null scene is impossible!"), 1);
}

TEST_F(GameLoaderTest, OnSceneLoadedReportsActiveSceneChangesAsScenesValues) {
    std::vector<std::pair<Scenes, Scenes>> changes;
    // Both delegates are kept in variables because the -= calls below must name the same ones.
    auto handler =
        SceneLoader::OnSceneLoadedDelegate(&changes, [&](Scenes from, Scenes to) { changes.emplace_back(from, to); });
    SceneLoader::OnSceneLoaded += handler;
    // The first subscriber makes the loader hook the engine's event; the second reuses that hook,
    // and the hook goes when the last subscriber leaves.
    EXPECT_EQ(engine::SceneManager::activeSceneChanged().Count(), 1);
    auto other = SceneLoader::OnSceneLoadedDelegate([](Scenes, Scenes) {});
    SceneLoader::OnSceneLoaded += other;
    EXPECT_EQ(engine::SceneManager::activeSceneChanged().Count(), 1) << "hooked once";

    SceneLoader::SwitchToScene(Scenes::menu);
    StepUntilIdle();
    // This load bypasses the loader and is still reported, since the report comes from the
    // engine's active scene event.
    engine::SceneManager::LoadScene("InitScene");  // not a Scenes value
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, Scenes::menu);
    EXPECT_EQ(changes[1].second, Scenes::None);

    SceneLoader::OnSceneLoaded -= handler;
    EXPECT_EQ(engine::SceneManager::activeSceneChanged().Count(), 1) << "one subscriber left";
    SceneLoader::OnSceneLoaded -= other;
    EXPECT_EQ(engine::SceneManager::activeSceneChanged().Count(), 0) << "unhooked with the last one";
}

TEST_F(GameLoaderTest, BannerOverridesReachTheAdLayersLifecycleWhenThereIsOne) {
    // With no lifecycle hook set the call has nothing to reach and must simply return.
    SceneLoader::OverrideBannerSettings(true, Nuvik::ADS::AdPosition::Top_Left, Nuvik::ADS::AdSize(320, 50));  // none

    struct Lifecycle : Nuvik::ADS::IBannerSettingsOverride {
        std::vector<std::string> calls;
        void OverrideSettings(std::optional<bool> visible, Nuvik::ADS::AdPosition pos,
                              Nuvik::ADS::AdSize size) override {
            // An empty optional is a third state beside show and hide. For example (false,
            // Undefined, 300 x 250) is recorded as "hide Undefined (300 : 250)".
            calls.push_back((visible ? (*visible ? "show" : "hide") : "undefined") + std::string(" ") +
                            engine::EnumNames<Nuvik::ADS::AdPosition>::ToString(pos) + " " + size.ToString());
        }
    };
    // Static, so the hook's lambda can use it without a capture and its pointer stays valid after
    // the test body ends. It also keeps its calls between repeated runs, so they are cleared.
    static Lifecycle lifecycle;
    lifecycle.calls.clear();
    Nuvik::ADS::AdsLayerHooks::smallBannerLifecycle = [] {
        return static_cast<Nuvik::ADS::IBannerSettingsOverride*>(&lifecycle);
    };
    SceneLoader::OverrideBannerSettings(std::nullopt, Nuvik::ADS::AdPosition::Bottom_Centered,
                                        Nuvik::ADS::AdSize::Adaptive_banner());
    SceneLoader::OverrideBannerSettings(false, Nuvik::ADS::AdPosition::Undefined, Nuvik::ADS::AdSize(300, 250));
    EXPECT_THAT(lifecycle.calls,
                ElementsAre("undefined Bottom_Centered (Adaptive size)", "hide Undefined (300 : 250)"));
}

TEST_F(GameLoaderTest, TheFadesLoadingElementsFollowTheProgress) {
    auto* t = SceneLoaderBase::SwitchToScene("menu").get();
    (void)t;
    // The fade object is created when the transition starts, one frame after the request, so it
    // cannot be looked up earlier.
    StepFrames(1);
    auto* fade = Nuvik::ServiceFade::agent;
    ASSERT_NE(fade, nullptr);
    // The children are found by position: 0 holds the indicator, 1 the parent of the bar, 2 the
    // percent text. Reordering them breaks these lookups.
    auto* indicator = fade->children[0]->GetComponent<LoadingIndicator>();
    auto* percent = fade->children[2]->GetComponent<LoadingPercent>();
    ASSERT_NE(indicator, nullptr);
    ASSERT_NE(percent, nullptr);
    ASSERT_EQ(fade->children[1]->transform().childCount(), 1);
    auto* bar = fade->children[1]->transform().GetChild(0)->gameObject().GetComponent<LoadingProgressRect>();
    ASSERT_NE(bar, nullptr);

    // After each frame the elements show the last report.
    std::vector<std::string> seen;
    while (SceneLoaderBase::IsLoadingLevel()) {
        StepFrames(1);
        // Frames before the first report, or with the loading elements hidden, have nothing to
        // compare.
        if (progress.empty() || !LoadingUiShown()) continue;
        const float p = progress.back();
        // Exact comparison is right here: the widget should hold the very float that was reported.
        const bool fillFollows = indicator->indicator->fillAmount() == p;
        const bool barFollows = bar->transform->anchorMax().x == p;
        seen.push_back(percent->percent_field->text() + (fillFollows ? " fill" : " -") + (barFollows ? " bar" : " -"));
    }
    // There is one entry per frame, so 0.01, 0.1 and 1.0 each stayed on screen for one frame, with
    // all three widgets in step.
    EXPECT_THAT(seen, ElementsAre("1.0% fill bar", "10.0% fill bar", "100.0% fill bar"));

    EXPECT_EQ(LoadingPercent::FormatPercent(0.425f), "42.5%");
    EXPECT_EQ(LoadingPercent::FormatPercent(0.0f), "0.0%");
    EXPECT_EQ(LoadingPercent::FormatPercent(0.01f), "1.0%");
}

// Disabling a widget ends its subscription but keeps what it shows; enabling it subscribes again
// and starts from zero.
TEST_F(GameLoaderTest, TheProgressComponentsResetWhenEnabledAndLetGoWhenDisabled) {
    auto* go = engine::GameObject::CreateUI("Progress");
    // The image and the text are added before the components that show progress through them.
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Text>();
    auto* indicator = go->AddComponent<LoadingIndicator>();
    auto* percent = go->AddComponent<LoadingPercent>();
    auto* rect = go->AddComponent<LoadingProgressRect>();
    SceneLoaderBase::ReportProgress(0.5f);
    EXPECT_FLOAT_EQ(indicator->indicator->fillAmount(), 0.5f);
    EXPECT_EQ(percent->percent_field->text(), "50.0%");
    EXPECT_FLOAT_EQ(rect->transform->anchorMax().x, 0.5f);
    // Progress moves just the x of the anchor, so the bar grows sideways at full height.
    EXPECT_FLOAT_EQ(rect->transform->anchorMax().y, 1.0f);

    go->SetActive(false);
    SceneLoaderBase::ReportProgress(0.75f);
    // The report of 0.75 does not arrive, so the fill keeps the earlier 0.5.
    EXPECT_FLOAT_EQ(indicator->indicator->fillAmount(), 0.5f);
    go->SetActive(true);
    // Enabling does not catch up on the missed 0.75 but resets fill, text and bar.
    EXPECT_FLOAT_EQ(indicator->indicator->fillAmount(), 0.0f);
    EXPECT_EQ(percent->percent_field->text(), "");
    EXPECT_FLOAT_EQ(rect->transform->anchorMax().x, 0.0f);
}

}  // namespace
}  // namespace zp_tests
