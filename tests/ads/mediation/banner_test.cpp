// The banner waterfall: matching position and size, the visible banner's choice and its 5 s rule,
// refreshes and a replacing manager.
#include <gtest/gtest.h>

#include "engine/testing/render_testing.h"
#include "engine/time/time.h"
#include "engine/ui/gui.h"

#include "tests/ads/mediation/waterfall_fixture.h"

namespace zp_tests {
namespace {

/// A banner lifecycle that wants the banner on screen at the bottom, 320 x 50.
class ShownLifecycle : public Nuvik::ADS::ISmallBannerLifecycle {
public:
    void OverrideSettings(std::optional<bool>, AdPosition, AdSize) override {}
    bool Refresh(AdPosition, AdSize) override { return true; }
    void Show() override {}
    void Hide() override {}
    void RefreshForCurrentScene() override {}
    bool visible_now() const override { return true; }
    AdPosition position() const override { return AdPosition::Bottom_Centered; }
    // The adaptive marker is not a real size. The banner manager resolves it to 320 x 50, and the
    // tests compare against that size.
    AdSize size() const override { return AdSize::Adaptive_banner(); }
    AdSize next_show_size() const override { return AdSize(0, 0); }
};

class BannerTest : public WaterfallTest {
protected:
    void SetUp() override {
        WaterfallTest::SetUp();
        // Installed after the base set-up, so it replaces whatever lifecycle that left. It must
        // stand before a test calls Load, because the tests count on a banner being wanted from
        // the first frames on.
        AdsManager::small_banner_lifecycle = std::make_shared<ShownLifecycle>();
    }

    // Read from the static field on each call and not kept in the fixture, since a later Load can
    // put another manager in its place.
    static std::shared_ptr<BannerManager> Banner() { return MediationManager::banner_manager; }
    // The cast gives null when the row has no agent yet or belongs to another provider, so step
    // the frames that create the agent before using the result.
    static std::shared_ptr<RecAgent> Rec(int i) { return std::dynamic_pointer_cast<RecAgent>(Agent(AdType::Small, i)); }
    /// Whether the GUI drew a test banner's label in the last frame.
    static bool DrewBanner() {
        for (const engine::GUIDrawCommand& c : engine::GUI::drawnThisFrame()) {
            if (c.text.find("BANNER_AD") != std::string::npos) return true;
        }
        return false;
    }
    static std::shared_ptr<DummyProvider::BannerAgent> DummyBanner(int i) {
        return std::dynamic_pointer_cast<DummyProvider::BannerAgent>(Agent(AdType::Small, i));
    }
};

TEST_F(BannerTest, ANewPositionHidesTheBannerAndShowsOneLoadedForIt) {
    Load({Row("Dummy")});
    StepSeconds(6);
    ASSERT_TRUE(AdsInterop::ShowBannerAd());
    auto banner = DummyBanner(0);
    EXPECT_TRUE(banner->visible);
    EXPECT_EQ(banner->loadedPosition, AdPosition::Bottom_Centered);
    StepFrames(1);
    EXPECT_TRUE(DrewBanner());

    // A size of 0 x 0 keeps the current size, so only the position changes. The banner was loaded
    // for the bottom and no longer matches, so it goes within this call, before any frame runs.
    AdsInterop::RefreshBannerAd(AdPosition::Top_Centered, AdSize(0, 0));
    EXPECT_FALSE(banner->visible) << "hidden at once";
    EXPECT_EQ(Banner()->active_index, -1);
    // These frames let the row load again for the new position. The same agent object comes back
    // on screen, now with Top_Centered as its loaded position.
    StepFrames(4);
    EXPECT_TRUE(banner->visible);
    EXPECT_EQ(banner->loadedPosition, AdPosition::Top_Centered);
    EXPECT_EQ(Banner()->active_index, 0);

    AdsInterop::HideAd(AdType::Small);
    // The list of drawn commands belongs to the last frame, so a new frame has to run before the
    // label can be seen to be gone.
    StepFrames(1);
    EXPECT_FALSE(banner->visible);
    EXPECT_FALSE(DrewBanner());
}

TEST_F(BannerTest, TheTestBannerStandsWhereABannerOfItsSizeAndPositionStands) {
    engine::EnableRendering(tw(), 640, 360);
    Load({Row("Dummy", "B")});
    StepSeconds(6);
    ASSERT_TRUE(AdsInterop::ShowBannerAd());
    StepFrames(2);
    // The edges are worked out from the converted size, so the samples below stay right whatever
    // the scale from banner units to pixels.
    const engine::Vector2 px = AdSize(320, 50).ConvertToPixels();
    // The skin's button colour over the style's white fill.
    const engine::Color32 box(engine::GUI::skin().button.normal.background);
    // Bottom centre (rows counted from the bottom): just inside its left edge (clear of the label and
    // of the outline), and just outside it; just inside its top edge and just above it.
    const int left = 320 - static_cast<int>(px.x / 2);
    // The banner stands on row 0, so its height is also the row of its top edge. In the line
    // above, 320 is half of the 640 wide screen, not the banner's width. At one pixel per unit the
    // box covers columns 160 to 480 and rows 0 to 50, and the samples fall at (166, 25), (157,
    // 25), (180, 44) and (180, 53).
    const int top = static_cast<int>(px.y);
    const int middle = top / 2;
    EXPECT_EQ(engine::ReadPixel(tw(), left + 6, middle), box);
    EXPECT_NE(engine::ReadPixel(tw(), left - 3, middle), box);
    EXPECT_EQ(engine::ReadPixel(tw(), left + 20, top - 6), box);
    EXPECT_NE(engine::ReadPixel(tw(), left + 20, top + 3), box);
}

TEST_F(BannerTest, ARefreshChangesOnlyWhatItNames) {
    // The cases run in order on one manager, so each starts from what the last one left. The third
    // moves the banner to Top_Left, and the fourth names only a size and therefore still expects
    // Top_Left.
    struct Case {
        AdPosition pos;
        AdSize size;
        AdPosition wantPos;
        AdSize wantSize;
    };
    const Case cases[] = {
        {AdPosition::Undefined, AdSize(0, 0), AdPosition::Bottom_Centered, AdSize(320, 50)},
        {AdPosition::Undefined, AdSize::Adaptive_banner(), AdPosition::Bottom_Centered, AdSize(320, 50)},
        {AdPosition::Top_Left, AdSize(0, 0), AdPosition::Top_Left, AdSize(320, 50)},
        {AdPosition::Undefined, AdSize(300, 250), AdPosition::Top_Left, AdSize(300, 250)},
    };
    Load({Row("Dummy")});
    for (const Case& c : cases) {
        // The fields are checked without stepping a frame, so the call itself has to update them.
        // Undefined and 0 x 0 both mean "leave as it is".
        Banner()->RefreshBannerAd(c.pos, c.size);
        EXPECT_EQ(Banner()->position, c.wantPos);
        EXPECT_EQ(Banner()->size, c.wantSize);
    }
}

TEST_F(BannerTest, ABetterRowReplacesTheShownOneFiveSecondsAfterItsShowEvenAcrossAReload) {
    Load({Row("Rec", "0"), Row("Rec", "1"), Row("Rec", "2")});
    StepSeconds(6);
    EXPECT_TRUE(Banner()->visible) << "the lifecycle wants it on screen";
    EXPECT_EQ(Banner()->size, AdSize(320, 50)) << "the adaptive marker is the standard size";
    // Rec agents answer only when the test calls them. Failing rows 0 and 1 makes the waterfall go
    // on to row 2.
    Rec(0)->OnAdFailedToLoad("No Fill", 60);
    Rec(1)->OnAdFailedToLoad("No Fill", 60);
    StepFrames(3);
    ASSERT_EQ(Status(AdType::Small, 2), AdStatus::Loading);
    Rec(2)->OnAdLoaded();
    StepFrames(2);
    EXPECT_EQ(Banner()->active_index, 2) << "nothing was on screen: shown at once";
    EXPECT_EQ(Rec(2)->shows, 1);

    // Row 2 was shown just before this. The better row loads about 2 s after that show, the check
    // at about 4.5 s still finds row 2, and the one at about 5.1 s finds row 0.
    StepSeconds(2);
    // The pointer is kept across the reload. Its show count at the end proves that the same agent
    // survived and was the one shown.
    auto first = Rec(0);
    first->OnAdLoaded();
    StepFrames(1);
    // A new settings load takes over the pending choice.
    Load({Row("Rec", "0"), Row("Rec", "1"), Row("Rec", "2")});
    StepSeconds(2.5);
    EXPECT_EQ(Banner()->active_index, 2);
    StepSeconds(0.6);
    EXPECT_EQ(Banner()->active_index, 0);
    EXPECT_EQ(first->shows, 1);
    EXPECT_EQ(Logged(engine::LogType::Log, "Small\t[Rec_2] Hidden"), 1);
}

TEST_F(BannerTest, ShowingAndHidingWithNothingToShow) {
    Load({Row("Dummy")});
    StepSeconds(6);
    // Dummy has a banner, but a show by name does not fall back to another network, so asking for
    // Dummy1 fails.
    EXPECT_FALSE(AdsInterop::manager->ShowAd(AdType::Small, "Dummy1"));
    EXPECT_EQ(Logged(engine::LogType::Log, "Show Dummy1 Failed. No Fill"), 1);
    AdsInterop::manager->HideAd(AdType::Small);
    // The second hide finds nothing left to hide and must not log again, hence a count of 1 for
    // two calls.
    AdsInterop::manager->HideAd(AdType::Small);
    EXPECT_EQ(Logged(engine::LogType::Log, "Small\tHidden"), 1);
}

TEST_F(BannerTest, AShownRowWhoseLoadFailsIsReplacedAtOnce) {
    Load({Row("Rec", "0"), Row("Rec", "1")});
    StepSeconds(6);
    Rec(0)->OnAdLoaded();
    // Row 1 is loaded in advance, so a replacement is ready the moment row 0 fails.
    Rec(1)->OnAdLoaded();
    StepFrames(1);
    ASSERT_TRUE(AdsInterop::manager->ShowAd(AdType::Small, ""));
    EXPECT_EQ(Banner()->active_index, 0);
    // Choosing the same banner again leaves the last show time at 0.
    ASSERT_TRUE(AdsInterop::manager->ShowAd(AdType::Small, ""));
    EXPECT_EQ(Banner()->last_shown_timestamp, 0);
    Rec(0)->OnAdFailedToLoad("expired", 30);
    // One frame is enough here. A shown row that has lost its ad is replaced without the wait that
    // a merely better row has to sit out.
    StepFrames(1);
    EXPECT_EQ(Banner()->active_index, 1);
    EXPECT_EQ(Rec(1)->shows, 1);
}

}  // namespace
}  // namespace zp_tests
