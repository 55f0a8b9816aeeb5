// The small banner's lifecycle across scene changes (through the scene loader and its fade), its
// one-shot override and its place at the bottom of the ordered view stack.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/scenes/scene_manager.h"

#include "ads/AdsTypes.h"
#include "ads/BannerLifecycle.h"
#include "framework/ads_facade/AdsLayerHooks.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/screen/ServiceFade.h"
#include "framework/settings/NuvikSettings.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {
namespace {

namespace SM = Nuvik::SceneManagement;
using Nuvik::OrderedViewsManager;
using Nuvik::ServiceFade;
using Nuvik::ADS::AdPosition;
using Nuvik::ADS::AdSize;
using Nuvik::ADS::SmallBannerLifecycle;
using Nuvik::ADS::Core::SmallBannerAdLifecycle;
using SM::SceneLoaderBase;

/// A view of a higher order than the banner (a dialog).
class Dialog : public Nuvik::IOrderedView {
public:
    void OnVisibilityChanged(bool) override {}
};

/// A phone with the Small type enabled, the game's lifecycle made and the scene loader running on
/// the test scenes.
class BannerLifecycleTest : public AdsTest {
protected:
    // Points the world at the loader's test content, so scene names in these tests resolve there.
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions o;
        o.contentDir = std::string(ZP_TEST_DATA_DIR) + "/content/loader";
        return o;
    }
    // The base set-up must run first: it creates `fake` and the settings record that the lines
    // below and the lifecycle rely on.
    void SetUp() override {
        AdsTest::SetUp();
        Nuvik::NuvikSettings::SetForTests(std::make_shared<Nuvik::NuvikSettingsData>());
        auto& registry = engine::TypeRegistry::Instance();
        SM::SceneLoaderBase::Register(registry);  // the loader's start-up hook and offer mark, again after a clear
        for (auto* registerTypes :
             {&LoadingIndicator::Register, &LoadingPercent::Register, &LoadingProgressRect::Register})
            registry.RegisterOnce(registerTypes);
        // The offer is static state, so it is cleared here and again in TearDown to keep one
        // test's offer out of the next.
        SM::InitializeSceneOffer::Clear();
        SceneLoaderBase::LoadResources::currentLanguage = nullptr;
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        fake->enabled[AdType::Small] = true;
        AdsManager::SetInterDelayDone();
        // Each test gets a new event object, so `refreshes` hears only its own handler. The
        // handler captures this fixture, which is why TearDown resets the event before the fixture
        // goes away.
        AdsInterop::OnRefreshBannerAd = std::make_unique<Nuvik::SafeEvent<void(AdPosition, AdSize)>>();
        *AdsInterop::OnRefreshBannerAd += [this](AdPosition pos, AdSize size) {
            refreshes.push_back(engine::EnumNames<AdPosition>::ToString(pos) + " " + size.ToString());
        };
    }
    void TearDown() override {
        SM::InitializeSceneOffer::Clear();
        AdsInterop::OnRefreshBannerAd.reset();
        AdsTest::TearDown();
    }

    // The banner is created after the first scene is loaded and a frame has run, so the first
    // change it goes through is the test's first SwitchAndWait. A failed load returns from this
    // helper only and leaves `banner` null.
    void Start(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        SceneLoaderBase::StaticAwake();
        StepFrames(1);
        banner = SmallBannerAdLifecycle::Create<SmallBannerLifecycle>();
    }
    // Runs a whole change through the loader, also when the target is the scene already active.
    // The limit of 600 frames keeps a stuck change from hanging the test; the assertions after the
    // loop then report it.
    void SwitchAndWait(const std::string& target) {
        SceneLoaderBase::SwitchToScene(target);
        // The change ends once the new scene is uncovered.
        for (int i = 0; i < 600 && (SceneLoaderBase::IsLoadingLevel() || ServiceFade::fadeJob); ++i) StepFrames(1);
        ASSERT_FALSE(SceneLoaderBase::IsLoadingLevel()) << target;
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), target);
    }
    // Counts the show requests that reached the manager. The match is on the whole text, so a
    // request that names a network ("Small" followed by a name) is not counted.
    int Shows() const { return static_cast<int>(std::count(fake->shows.begin(), fake->shows.end(), "Small")); }

    std::shared_ptr<SmallBannerLifecycle> banner;
    std::vector<std::string> refreshes;
};

TEST_F(BannerLifecycleTest, TheBannerShowsAtTheBottomInThePaintingScenesAndStaysOffTheListedOnes) {
    Start("menu");
    SwitchAndWait("Painter");
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_TRUE(AdsManager::GetBannerVisible());
    EXPECT_EQ(banner->GetPosition(), AdPosition::Bottom_Centered);
    EXPECT_EQ(banner->size(), AdSize(320, 50));
    // One change into a painting scene makes exactly one request to the manager.
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log,
                               "Ovra SmallBannerLifecycle Visible on Scene Painter with position Bottom_Centered"));
    for (const char* scene : {"gallery", "MainMenu", "RateMeScene", "menu", "InitScene"}) {
        SwitchAndWait(scene);
        EXPECT_FALSE(banner->IsVisible()) << scene;
        EXPECT_FALSE(banner->ShouldVisible()) << scene;
        // A count of one for "menu" also shows that creating the banner in that scene, back in
        // Start, logged no such line.
        EXPECT_EQ(Logged(engine::LogType::Log,
                         std::string("SmallBannerLifecycle Hidden because Scene ") + scene + " in black list!"),
                  1)
            << scene;
    }
    // Still the single request from the painting scene: the five hidden scenes asked the manager
    // for nothing, and the hidden banner has left the view stack.
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(OrderedViewsManager::Views().empty());
    // The rule itself, for the scenes the test content lacks; names are exact.
    for (const char* shown : {"Painter_Clear", "Painter_Fun", "painter", "HiddenInfo"})
        EXPECT_TRUE(banner->IsVisible(std::string(shown))) << shown;
    EXPECT_FALSE(banner->IsVisible(std::string("HomeADSBox")));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(BannerLifecycleTest, AnOverrideAppliesToTheNextSceneOnlyAndASizeOverrideStays) {
    // Set before Start, because Start creates the lifecycle and its size is checked against this
    // setting straight away.
    record->banner_size = Nuvik::ADS::Core::AdSizeName::Adaptive;
    Start("Painter");
    EXPECT_EQ(banner->size(), AdSize::Adaptive_banner());
    banner->OverrideSettings(true, AdPosition::Top_Left, AdSize(320, 50));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log,
                               "SmallBannerLifecycle Set Behaviour overrides to Visible True pos: Top_Left size: "
                               "(320 : 50)"));
    // The menu normally hides the banner, so its being visible here comes from the override alone.
    SwitchAndWait("menu");
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(banner->GetPosition(), AdPosition::Top_Left);
    EXPECT_EQ(banner->size(), AdSize(320, 50));
    // Position and size changed together, yet the listeners hear one event that carries both.
    EXPECT_EQ(refreshes, (std::vector<std::string>{"Top_Left (320 : 50)"}));
    SwitchAndWait("Painter");
    // The position returns to the default one change later, while the size stays at 320x50 instead
    // of going back to the adaptive size from the settings.
    EXPECT_EQ(banner->GetPosition(), AdPosition::Bottom_Centered);
    EXPECT_EQ(banner->size(), AdSize(320, 50));

    // An override can also hide. Undefined and a 0x0 size stand for "no change", so only the
    // visibility is overridden for the next scene.
    banner->OverrideSettings(false, AdPosition::Undefined, AdSize(0, 0));
    SwitchAndWait("Painter");
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(Logged(engine::LogType::Log, "Hidden because the behavior is overridden for the current one shown!"), 1);
    // Reloading the same scene counts as a change too: the previous one used up the override, so
    // the normal rule shows the banner again.
    SwitchAndWait("Painter");
    EXPECT_TRUE(banner->IsVisible());
}

TEST_F(BannerLifecycleTest, WhileTheManagerHasTheBannerOffTheOverrideWaitsAndShowJoinsNoStack) {
    Start("Painter");
    // Switched off after the banner was made, so the change below meets a disabled manager while
    // an override is pending.
    fake->enabled[AdType::Small] = false;
    banner->OverrideSettings(true, AdPosition::Top_Right, AdSize(0, 0));
    SwitchAndWait("gallery");
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(Logged(engine::LogType::Log, "SmallBannerLifecycle Hidden because Internal manager are Disabled!"), 1);
    // Show records the wish even though the manager is off: ShouldVisible turns true, but
    // IsVisible stays false and no view is added to the stack.
    banner->Show();
    EXPECT_TRUE(banner->ShouldVisible());
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_TRUE(OrderedViewsManager::Views().empty());

    fake->enabled[AdType::Small] = true;
    // The change made while the manager was off did not use up the override, so it is still there
    // to beat the gallery's hidden state.
    SwitchAndWait("gallery");  // the pending override shows it even here
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(banner->GetPosition(), AdPosition::Top_Right);
}

TEST_F(BannerLifecycleTest, HigherViewsAndFullScreenAdsHideTheBannerUntilTheyGo) {
    Start("menu");
    SwitchAndWait("Painter");
    ASSERT_TRUE(banner->IsVisible());
    Dialog dialog;
    // Even -100 is above the banner, whose order is the lowest 32-bit integer, checked at the end
    // of this test.
    OrderedViewsManager::AddView(&dialog, -100);
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(Logged(engine::LogType::Log, "SmallBannerLifecycle Hidden because found view with higher order!"), 1);
    OrderedViewsManager::RemoveView(&dialog);
    EXPECT_TRUE(banner->IsVisible());
    // Coming back is a new request to the manager, not just a change of flag: one show on entering
    // the scene and one after the dialog.
    EXPECT_EQ(Shows(), 2);

    OrderedViewsManager::SetVisibility(false);  // an interstitial on screen
    EXPECT_FALSE(banner->IsVisible());
    OrderedViewsManager::SetVisibility(true);
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(Shows(), 3);
    // After all the hiding and showing the banner is in the stack once, so returning does not add
    // it a second time.
    ASSERT_EQ(OrderedViewsManager::Views().size(), 1u);
    EXPECT_EQ(OrderedViewsManager::Views()[0].order, -2147483648);
}

TEST_F(BannerLifecycleTest, RefreshMapsTheSmartSizeAndReportsOnlyChanges) {
    Start("Painter");
    // The smart size maps to 320x50 and Undefined keeps the position. Nothing differs from the
    // current state, so the result is false and no event is raised.
    EXPECT_FALSE(banner->Refresh(AdPosition::Undefined, AdSize::Smart_banner()));  // already 320x50
    EXPECT_TRUE(banner->Refresh(AdPosition::Top_Centered, AdSize::Smart_banner()));
    EXPECT_EQ(banner->size(), AdSize(320, 50));
    EXPECT_FALSE(banner->Refresh(AdPosition::Undefined, AdSize(0, 0)));
    // Only the size changes here, but the event still carries the position kept from the earlier
    // refresh. The two calls that returned true give the two entries checked below.
    EXPECT_TRUE(banner->Refresh(AdPosition::Undefined, AdSize(300, 250)));
    EXPECT_EQ(banner->GetPosition(), AdPosition::Top_Centered);
    EXPECT_EQ(refreshes, (std::vector<std::string>{"Top_Centered (320 : 50)", "Top_Centered (300 : 250)"}));
}

TEST_F(BannerLifecycleTest, ANewLifecycleReplacesTheCurrentOneAndTheOldOneCanNoLongerShow) {
    // Created before Start, so the game's lifecycle made there has a current one to replace.
    auto framework = SmallBannerAdLifecycle::Create<SmallBannerAdLifecycle>();
    Start("menu");
    EXPECT_EQ(AdsManager::small_banner_lifecycle, banner);
    // A replaced lifecycle must stop listening to the fade, or two banners would react to one
    // scene change. The count therefore stays at one after each replacement.
    EXPECT_EQ(ServiceFade::LiveReceivers().size(), 1u);
    EXPECT_FALSE(framework->IsInternalEnabled());
    auto second = SmallBannerAdLifecycle::Create<SmallBannerLifecycle>();
    EXPECT_EQ(ServiceFade::LiveReceivers().size(), 1u);
    EXPECT_FALSE(banner->IsInternalEnabled());
    EXPECT_TRUE(second->IsInternalEnabled());
    // Equality is not object identity: two lifecycles of the game's class are equal although they
    // are separate objects, while the framework's base lifecycle is not equal to the game's.
    EXPECT_TRUE(second->Equals(static_cast<const Nuvik::IOrderedView&>(*banner)));
    EXPECT_FALSE(framework->Equals(static_cast<const Nuvik::IOrderedView&>(*banner)));
    SwitchAndWait("Painter");
    EXPECT_TRUE(second->IsVisible());
    EXPECT_FALSE(banner->IsVisible());
    // One line for each of the two game lifecycles; the framework's adds none to this count.
    EXPECT_EQ(Logged(engine::LogType::Log, "SmallBannerLifecycle with system linked"), 2);
}

TEST_F(BannerLifecycleTest, OffThePhonesTheBannerNeverShowsAndTheOverrideIsCleared) {
    // Replaces the Android platform chosen in SetUp, and comes before Start so that the lifecycle
    // is created on the unsupported platform.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    Start("menu");
    banner->OverrideSettings(true, AdPosition::Top_Left, AdSize(0, 0));
    SwitchAndWait("Painter");
    EXPECT_FALSE(banner->IsVisible());
    // Unlike a disabled manager, which leaves the override pending, an unsupported platform drops
    // it: the change resets both the permission and the position.
    EXPECT_EQ(banner->allow_next_show, 0);
    EXPECT_EQ(banner->next_show_pos, AdPosition::Undefined);
    EXPECT_EQ(Logged(engine::LogType::Log, "Hidden because current runtime platform not supported!"), 1);
}

TEST_F(BannerLifecycleTest, HideBannersHidesTheCurrentBanner) {
    Start("menu");
    SwitchAndWait("Painter");
    auto* go = engine::GameObject::Create("Hider");
    // Hiding through the component clears the wish as well as the visible state, so ShouldVisible
    // is false too.
    go->AddComponent<Nuvik::ADS::HideBanners>()->HideBannersInGame();
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_FALSE(banner->ShouldVisible());
}

}  // namespace
}  // namespace zp_tests
