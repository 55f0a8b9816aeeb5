// The touch blocker over the native banner and the banner plate.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scenes/scene_manager.h"
#include "engine/ui/graphic.h"

#include "ads/AdsPlugins.h"
#include "ads/BannerLifecycle.h"
#include "ads/BannerPanel.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::ADS::AdPosition;
using Nuvik::ADS::AdSize;
using Nuvik::ADS::SmallBannerLifecycle;
using Nuvik::ADS::Core::BannerListener;
using Nuvik::ADS::Core::BannerPannelCollider;
using Nuvik::ADS::Core::SmallBannerAdLifecycle;

/// A phone screen with an orthographic camera of half-height 5 at the origin, the game's banner
/// lifecycle and a touch blocker.
class BannerPanelTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        fake->enabled[AdType::Small] = true;
        // At 160 dpi one banner unit is one pixel, so the 320x50 banner measures 320x50 pixels
        // unless a test sets another density.
        SetScreen(1280, 720, 160);
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        banner = SmallBannerAdLifecycle::Create<SmallBannerLifecycle>();
    }
    static void SetScreen(int w, int h, float dpi) {
        engine::Screen::SetSize(w, h);
        engine::Screen::SetDpi(dpi);
    }
    // The box goes on before the blocker, so the blocker can find it as soon as it is added.
    // Without a box, `box` keeps pointing at the one from an earlier call, if there was one.
    BannerPannelCollider* MakeBlocker(bool withBox = true) {
        auto* go = engine::GameObject::Create("Blocker");
        if (withBox) box = go->AddComponent<engine::BoxCollider2D>();
        return go->AddComponent<BannerPannelCollider>();
    }
    // The 0x0 size leaves the banner's size alone, so only the position changes before the banner
    // is shown.
    void ShowBanner(AdPosition pos) {
        (void)banner->Refresh(pos, AdSize(0, 0));
        banner->Show();
    }
    /// World units per screen pixel.
    static float Unit() { return 10.0f / static_cast<float>(engine::Screen::height()); }
    /// The screen point as a world point, for the camera of this fixture.
    static engine::Vector2 World(float x, float y) {
        // The screen's centre maps to the world origin. At 1280x720 a pixel is 10/720 of a unit,
        // so the screen point (0, 0) becomes about (-8.89, -5).
        return {(x - engine::Screen::width() / 2.0f) * Unit(), (y - engine::Screen::height() / 2.0f) * Unit()};
    }
    // Needs a blocker made with a box beforehand, since `box` is null until then.
    bool Blocks(float x, float y) const { return box->OverlapPoint(World(x, y)); }

    engine::Camera* camera = nullptr;
    engine::BoxCollider2D* box = nullptr;
    std::shared_ptr<SmallBannerLifecycle> banner;
};

void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(BannerPanelTest, TheBlockerCoversTheBannerPlusItsMarginOnEveryScreen) {
    struct Case {
        int w, h;
        float dpi;
        AdPosition pos;
    };
    const Case cases[] = {
        {1280, 720, 160, AdPosition::Bottom_Centered},  {1920, 1080, 320, AdPosition::Bottom_Centered},
        {2732, 2048, 264, AdPosition::Bottom_Centered}, {1920, 1080, 320, AdPosition::Top_Right},
        {2732, 2048, 264, AdPosition::Top_Left},        {1280, 720, 160, AdPosition::Bottom_Right},
    };
    // One blocker serves all the cases, so it must follow each new screen, density and position
    // when the banner is shown again.
    auto* blocker = MakeBlocker();
    for (const Case& c : cases) {
        const std::string what =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " " + engine::EnumNames<AdPosition>::ToString(c.pos);
        SetScreen(c.w, c.h, c.dpi);
        ShowBanner(c.pos);
        ASSERT_TRUE(banner->IsVisible()) << what;
        // Banner units scale by dpi / 160: at 320 dpi the banner is 640x100 pixels.
        const float bw = 320.0f * c.dpi / 160.0f;  // the banner in pixels
        const float bh = 50.0f * c.dpi / 160.0f;
        const float u = Unit();
        // The margin is a fifth of the banner's height, added to both dimensions. At 320 dpi that
        // makes 660x120 pixels, converted to world units.
        ExpectNear(box->size, {(bw + 0.2f * bh) * u, 1.2f * bh * u}, what);
        const engine::Vector2 anchor = BannerListener::GetAnchor(c.pos);
        const engine::Vector3 at = blocker->transform().position();
        // The object itself sits at the anchor point of the screen, not at the banner's centre;
        // the touch checks below prove where the box lies.
        ExpectNear({at.x, at.y}, World(anchor.x * c.w, anchor.y * c.h), what);
        // The banner's rectangle, from the anchor away from its edge: inside it and within half the
        // margin around it a touch is blocked, beyond that it is not.
        const float left = anchor.x * (c.w - bw);
        const float bottom = anchor.y * (c.h - bh);
        // Half the margin lies on each side, 5 pixels for a banner 50 high. The checks step one
        // pixel inside or two outside that edge, so rounding on the edge itself cannot decide
        // them.
        const float half = 0.1f * bh;
        EXPECT_TRUE(Blocks(left + bw / 2, bottom + bh / 2)) << what;
        EXPECT_TRUE(Blocks(left - half + 1, bottom - half + 1)) << what;
        EXPECT_TRUE(Blocks(left + bw + half - 1, bottom + bh + half - 1)) << what;
        EXPECT_FALSE(Blocks(left - half - 2, bottom + bh / 2)) << what;
        EXPECT_FALSE(Blocks(left + bw / 2, bottom + bh + half + 2)) << what;
        banner->Hide();
        // Hiding must empty the box, or touches would stay blocked where no banner is.
        EXPECT_EQ(box->size, (engine::Vector2{0, 0})) << what;
        EXPECT_FALSE(Blocks(left + bw / 2, bottom + bh / 2)) << what;
    }
}

TEST_F(BannerPanelTest, TheAdaptiveSizeIsTheSdksOrTheStandardOneAndNeverNegative) {
    auto* blocker = MakeBlocker();
    (void)blocker;
    (void)banner->Refresh(AdPosition::Bottom_Centered, AdSize::Adaptive_banner());
    banner->Show();
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), (engine::Vector2{320, 50}));
    const float u = Unit();
    // At 160 dpi the margin is 0.2 * 50 = 10 pixels, so the standard 320x50 banner gives a box of
    // 330x60 pixels.
    ExpectNear(box->size, {(320 + 10) * u, 60 * u}, "standard");
    Nuvik::ADS::AdsPlugins::adaptiveBannerSize = [] { return AdSize(640, 100); };
    banner->Hide();
    banner->Show();
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), (engine::Vector2{640, 100}));
    Nuvik::ADS::AdsPlugins::adaptiveBannerSize = [] { return AdSize(-1, -1); };
    // The size is asked for at each call, so the new answer counts without showing the banner
    // again, and a negative one falls back to the standard size.
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), (engine::Vector2{320, 50}));
    // The hook is static and would otherwise still answer in later tests.
    Nuvik::ADS::AdsPlugins::adaptiveBannerSize = nullptr;
}

TEST_F(BannerPanelTest, TheBlockerFollowsTheFacadesBannerEventsOnlyWhileEnabled) {
    ShowBanner(AdPosition::Bottom_Centered);
    auto* blocker = MakeBlocker();  // enabled mid-scene: it matches the banner at once
    EXPECT_GT(box->size.x, 0.0f);

    // Disabling the type empties the box and enabling it restores the size, with no direct call to
    // the banner or the blocker.
    AdsManager::DisableAdTypes(AdTypeFlags::Small);  // the Small type's enabled event
    EXPECT_EQ(box->size, (engine::Vector2{0, 0}));
    AdsManager::EnableAdTypes(AdTypeFlags::Small);
    EXPECT_GT(box->size.x, 0.0f);
    const engine::Vector2 shown = box->size;

    AdsManager::DisableAdTypes(AdTypeFlags::Interstitial);  // other types change nothing
    // 7x7 is a marker that no real update would produce: if it survives the next event, the
    // blocker did not recompute.
    box->size = {7, 7};
    AdsManager::EnableAdTypes(AdTypeFlags::Interstitial);
    EXPECT_EQ(box->size, (engine::Vector2{7, 7}));

    // A refresh updates from the banner as it is, whatever the event says.
    AdsInterop::RefreshBannerAd(AdPosition::Top_Left, AdSize(1, 1));
    // The box also loses the 7x7 marker here, which shows that the refresh did trigger an update,
    // but with the real banner's size and not the event's 1x1.
    EXPECT_EQ(box->size, shown);

    blocker->SetEnabled(false);
    banner->Hide();
    // While disabled the blocker misses the hide and keeps its old size; enabling it again catches
    // up with the hidden banner.
    EXPECT_EQ(box->size, shown);
    blocker->SetEnabled(true);
    EXPECT_EQ(box->size, (engine::Vector2{0, 0}));
}

TEST_F(BannerPanelTest, WithoutACameraTheBlockerIsEmptyAtTheOriginAndWithoutABoxItDoesNothing) {
    ShowBanner(AdPosition::Top_Centered);
    // The camera goes before the blocker is made, so the blocker's first update already runs
    // without one. The banner is visible, so the empty box is due to the camera alone.
    engine::Object::DestroyImmediate(&camera->gameObject());
    auto* blocker = MakeBlocker();
    EXPECT_EQ(box->size, (engine::Vector2{0, 0}));
    EXPECT_EQ(box->offset, (engine::Vector2{0, 0}));
    EXPECT_EQ(blocker->transform().position(), (engine::Vector3{0, 0, 0}));
    auto* bare = MakeBlocker(false);
    // Calling the update directly must be harmless without a box: the collider reference stays
    // empty and no error is logged.
    bare->UpdateBannerPanel();
    EXPECT_FALSE(bare->collider2d);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(BannerPanelTest, ThePlateStartsHiddenSurvivesSceneLoadsAndScalesToTheBanner) {
    auto* go = engine::GameObject::CreateUI("Plate");
    auto* image = go->AddComponent<engine::Image>();
    auto* plate = go->AddComponent<Plashka_Controller>();
    // Assigned before the first frame is stepped, since the plate hides this image by then.
    plate->Plashka = engine::Ref<engine::Image>(image);
    EXPECT_EQ(Plashka_Controller::Instance(), plate);
    StepFrames(1);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(go->scene().name(), "DontDestroyOnLoad");
    plate->Show_Plashka(true);
    EXPECT_TRUE(image->enabled());

    // The stand-in display is the screen: 1280x720 pixels, landscape.
    EXPECT_EQ(Plashka_Controller::DisplayMetricsAndroid::WidthPixels(), 1280);
    EXPECT_EQ(Plashka_Controller::DisplayMetricsAndroid::HeightPixels(), 720);
    plate->Get_Size_Banner();
    // With a zero banner size only the constant 0.1 is left of each scale, and z is set to 0.
    EXPECT_EQ(image->rectTransform().localScale(), (engine::Vector3{0.1f, 0.1f, 0}));  // no banner on screen
    EXPECT_EQ(Logged(engine::LogType::Log, "Size banner  = (0.00, 0.00)"), 1);
    ShowBanner(AdPosition::Bottom_Centered);
    plate->Get_Size_Banner();
    const engine::Vector3 scale = image->rectTransform().localScale();
    // For a 320x50 banner both axes agree: 320 * 0.003125 + 0.1 = 1.1 and 50 * 0.02 + 0.1 = 1.1.
    EXPECT_NEAR(scale.x, 1.1f, 1e-5f);
    EXPECT_NEAR(scale.y, 1.1f, 1e-5f);
    // Each of the two Get_Size_Banner calls logs these four lines, while the banner line differs
    // between the calls and so appears once for each size.
    for (const char* line : {"Size Wight  = 1280", "Size Height  = 720", "Size WightN  = 1280", "Size HeightN  = 720"})
        EXPECT_EQ(Logged(engine::LogType::Log, line), 2) << line;
    EXPECT_EQ(Logged(engine::LogType::Log, "Size banner  = (320.00, 50.00)"), 1);
}

TEST_F(BannerPanelTest, OffAndroidTheDisplayMetricsAreZeroAndThePlateUsesTheScreen) {
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    SetScreen(1536, 2048, 320);
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    auto* go = engine::GameObject::CreateUI("Plate");
    auto* plate = go->AddComponent<Plashka_Controller>();
    plate->Plashka = engine::Ref<engine::Image>(go->AddComponent<engine::Image>());
    EXPECT_EQ(Plashka_Controller::DisplayMetricsAndroid::WidthPixels(), 0);
    EXPECT_EQ(Plashka_Controller::DisplayMetricsAndroid::HeightPixels(), 0);
    // At 320 dpi the banner is 640x100 pixels, so both scales come to 2.1: 640 * 0.003125 + 0.1
    // and 100 * 0.02 + 0.1.
    ShowBanner(AdPosition::Bottom_Centered);
    plate->Get_Size_Banner();
    const engine::Vector3 scale = plate->Plashka->rectTransform().localScale();
    EXPECT_NEAR(scale.x, 640.0f * 0.003125f + 0.1f, 1e-4f);
    EXPECT_NEAR(scale.y, 100.0f * 0.02f + 0.1f, 1e-4f);
    // Both display metrics are zero here, so dividing by them would give an infinite or undefined
    // scale; this rules that out.
    EXPECT_TRUE(std::isfinite(scale.x) && std::isfinite(scale.y));
}

}  // namespace
}  // namespace zp_tests
