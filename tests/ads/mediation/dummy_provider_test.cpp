// The test ad provider: simulated loads and failures, and its ads on screen with their buttons.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/object.h"
#include "engine/testing/render_testing.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

#include "framework/screen/CanvasConstructor.h"
#include "tests/ads/mediation/waterfall_fixture.h"

namespace zp_tests {
namespace {

class DummyProviderTest : public WaterfallTest {
protected:
    void SetUp() override {
        WaterfallTest::SetUp();
        // All three handlers append to one list, so a test can check the order of the events as
        // well as their number.
        AdsInterop::OnInterstitialClosed += engine::Action(this, [this] { events.push_back("interstitial closed"); });
        AdsInterop::OnRewardedCompleted += engine::Action(this, [this] { events.push_back("reward"); });
        AdsInterop::OnRewardedClosed += engine::Action(this, [this] { events.push_back("rewarded closed"); });
    }

    /// What the GUI drew last frame with a text that starts with `text`; null when nothing.
    static const engine::GUIDrawCommand* TextOf(const std::string& text) {
        // The returned pointer refers to an entry of the last frame's draw list. Use it before
        // stepping another frame.
        for (const engine::GUIDrawCommand& c : engine::GUI::drawnThisFrame()) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (c.text.rfind(text, 0) == 0) return &c;
        }
        return nullptr;
    }

    /// Taps the middle of the text's button; false when it is not on screen.
    bool Press(const std::string& text) {
        const engine::GUIDrawCommand* c = TextOf(text);
        if (c == nullptr) return false;
        const engine::Vector2 centre = c->rect.center();
        // GUI rectangles count y from the top of the screen and taps count it from the bottom, so
        // y is flipped. On a screen 300 high, a centre at y = 40 is tapped at y = 260.
        engine::Tap(tw(), {centre.x, static_cast<float>(engine::Screen::height()) - centre.y});
        return true;
    }

    std::vector<std::string> events;
};

// Each load uses a new row id ("", "f", "d"). A row with a known id would keep its agent and the
// state it already has, and no new request would be made under the changed settings.
TEST_F(DummyProviderTest, RequestsLoadOnTheNextFrameFailWithTheSetChanceAndWaitTheSetDelay) {
    Load({Row("Dummy")});
    StepFrames(3);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Idle);
    EXPECT_TRUE(AdsManager::IsAdReady(AdType::Interstitial));

    // The checks count on a sure failure at 2 and a sure success at 0, so the outcome does not
    // hang on chance.
    Dummy("Dummy")->fail_percent = 2;
    Load({Row("Dummy", "f")});
    StepFrames(3);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Error);
    EXPECT_EQ(Agent(AdType::Interstitial, 0)->GetError(), "No Fill");

    Dummy("Dummy")->fail_percent = 0;
    Dummy("Dummy")->request_delay = 3;
    Load({Row("Dummy", "d")});
    // The delay is 3 s. After 2 s the request is still open, and after 2 + 1.1 = 3.1 s it has been
    // answered.
    StepSeconds(2);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Loading);
    StepSeconds(1.1);
    EXPECT_EQ(Status(AdType::Interstitial, 0), AdStatus::Idle);
}

TEST_F(DummyProviderTest, TheInterstitialCoversTheScreenUntilItsButtonIsPressed) {
    engine::EnableRendering(tw(), 400, 300);
    Load({Row("Dummy", "T")});
    StepFrames(3);
    ASSERT_TRUE(AdsInterop::ShowInterstitialAd());
    StepFrames(2);
    ASSERT_NE(TextOf("T Close\n\nInterstitial Ad"), nullptr);
    // The button's background spans the screen.
    engine::Rect covered{1e9f, 1e9f, 0, 0};
    // The edges start at opposite extremes so that the first matching draw sets each of them, and
    // further draws can only widen the area. If nothing matches, the extremes remain and the
    // checks below fail.
    float right = -1e9f;
    float bottom = -1e9f;
    for (const engine::GUIDrawCommand& c : engine::GUI::drawnThisFrame()) {
        // Draws without a texture are dropped first. Otherwise they would match a skin whose
        // button has no background texture.
        if (!c.texture || c.texture != engine::GUI::skin().button.background) continue;
        covered.x = std::min(covered.x, c.rect.x);
        covered.y = std::min(covered.y, c.rect.y);
        right = std::max(right, c.rect.xMax());
        bottom = std::max(bottom, c.rect.yMax());
    }
    EXPECT_EQ(covered.x, 0.0f);
    EXPECT_EQ(covered.y, 0.0f);
    EXPECT_EQ(right, 400.0f);
    EXPECT_EQ(bottom, 300.0f);
    // The shorter side is 300, and 4 % of that is 12.
    EXPECT_EQ(Dummy("Dummy")->btnStyle.fontSize, 12) << "4 % of the shorter side";
    EXPECT_EQ(Logged(engine::LogType::Log, "[Dummy_T] Shown"), 1);
    ASSERT_TRUE(Press("T Close"));
    // The press is handled and the close reported over the following frames, so the events are
    // checked only after these steps.
    StepFrames(4);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed"}));
    EXPECT_FALSE(AdsInterop::interstitial_shown());
    EXPECT_EQ(TextOf("T Close"), nullptr);
    EXPECT_EQ(Logged(engine::LogType::Log, "[Dummy_T] Click"), 1);
    EXPECT_EQ(Logged(engine::LogType::Log, "[Dummy_T] Closed"), 1);
}

TEST_F(DummyProviderTest, ATapOnAFullScreenTestAdDoesNotReachTheGamesControlsUnderIt) {
    engine::EnableRendering(tw(), 400, 300);
    // The game's button hears taps through the event system and its input module. Without them no
    // tap would reach it, and the test would prove nothing.
    engine::GameObject* es = engine::GameObject::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    engine::RectTransform* canvas =
        Nuvik::CanvasConstructor::CreateCanvas("Game", engine::RenderMode::ScreenSpaceOverlay, 0);
    int gameClicks = 0;
    engine::Button* game =
        Nuvik::CanvasConstructor::AddButton(canvas, "game", engine::Action(this, [&gameClicks] { ++gameClicks; }));
    engine::RectTransform* rect = game->gameObject().rectTransform();
    // Anchors from corner to corner with no extra size stretch the button over the whole canvas,
    // so a tap that got through the ad at any point would be counted.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    Load({Row("Dummy", "T")});
    StepFrames(3);
    // This tap shows that the button can be hit before the ad appears. Without it, an unchanged
    // count later could just mean that the button never worked.
    engine::Tap(tw(), {200, 150});
    ASSERT_EQ(gameClicks, 1);  // the game's button works on its own

    ASSERT_TRUE(AdsInterop::ShowInterstitialAd());
    StepFrames(2);
    ASSERT_TRUE(Press("T Close"));
    StepFrames(4);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed"}));
    // The count is still the 1 from the tap before the ad. The press that closed the ad added
    // nothing.
    EXPECT_EQ(gameClicks, 1);
    engine::Tap(tw(), {200, 150});
    EXPECT_EQ(gameClicks, 2);  // and again once the ad is gone
}

// Both cases share one loaded row, so the second also needs the row to load again after its first
// ad was closed. The reward has to come before the close, and only the completing button logs a
// click.
TEST_F(DummyProviderTest, TheRewardedButtonsCloseWithoutOrWithTheReward) {
    struct Case {
        const char* button;
        std::vector<std::string> events;
        int clicks;
    };
    const Case cases[] = {
        {"R Close\n\nRewarded Video Ad", {"rewarded closed"}, 0},
        {"R Complete\n\nRewarded Video Ad", {"reward", "rewarded closed"}, 1},
    };
    Load({Row("Dummy", "R")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The events and logs of the case before are cleared, because the whole list and the exact
        // click count are compared.
        events.clear();
        tw().ClearLogs();
        // Gives the row time to be ready again after the previous case used its ad.
        StepSeconds(1);
        ASSERT_TRUE(AdsInterop::ShowRewarded());
        StepFrames(2);
        ASSERT_TRUE(Press(c.button));
        StepFrames(4);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(Logged(engine::LogType::Log, "[Dummy_R] Click"), c.clicks);
        EXPECT_FALSE(AdsInterop::rewarded_shown());
    }
}

TEST_F(DummyProviderTest, ListsFollowTheAgentsTheWaterfallKeeps) {
    Load({Row("Dummy", "a"), Row("Dummy", "b")});
    StepFrames(3);
    // The pointer stays usable across the reload below, because Dummy is still named there and its
    // provider is kept.
    DummyProvider* dummy = Dummy("Dummy");
    EXPECT_EQ(dummy->interstitials.size(), 2u);
    // Dropping row "a" leaves one agent of each type, and the provider's lists have to shrink from
    // 2 to 1 with it.
    Load({Row("Dummy", "b")});
    StepFrames(2);
    EXPECT_EQ(dummy->interstitials.size(), 1u);
    EXPECT_EQ(dummy->rewardeds.size(), 1u);
}

TEST_F(DummyProviderTest, SettingsChangesAreLoggedThroughTheNetworkWhileItIsNamed) {
    Load({Row("Dummy")});
    StepFrames(3);
    AdsSettings::SetConsent(true);
    AdsSettings::Content::SetContentRating(Nuvik::ADS::ContentRating::PG);
    // The "Internal" and "[Dummy]" parts show that the message went through the network's wrapper
    // and was not logged by the provider alone.
    EXPECT_EQ(Logged(engine::LogType::Log, "Internal\t[Dummy] Dummy Update consent True"), 1);
    EXPECT_EQ(Logged(engine::LogType::Log, "Internal\t[Dummy] Dummy Rating Filter Changed PG"), 1);
    Load({Row("Dummy1")});  // the Dummy network's wrapper goes; its provider object stays
    AdsSettings::SetConsent(false);
    // Without the wrapper nobody passes the change on, so the provider object stays silent
    // although it still exists.
    EXPECT_EQ(Logged(engine::LogType::Log, "Dummy Update consent False"), 0);
}

TEST_F(DummyProviderTest, TheRewardedFlowHearsTheRewardAndTheDiagnosticsHearEveryStatus) {
    std::vector<std::string> statuses;
    // Added before the load, so that the first change to Loading is heard too.
    AdsManager::AddOnStatusChanged(AdsManager::StatusHandler(this, [&statuses](const auto& s) {
        statuses.push_back(s->GetIdentifier() + " " + engine::EnumNames<AdStatus>::ToString(s->status()));
    }));
    Load({Row("Dummy", "R")});
    StepFrames(5);
    // The single row is used for the banner, the interstitial and the rewarded ad, which makes
    // three agents with the same identifier. Each goes through Loading and Idle once.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Dummy_R Loading"), 3) << "one row of each type";
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Dummy_R Idle"), 3);
    std::vector<std::string> outcome;
    // Both outcomes write to the same list, so the check at the end also proves that the failure
    // callback did not run and that success came once.
    ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd(engine::Action(this, [&outcome] { outcome.push_back("success"); }),
                                                   engine::Action(this, [&outcome] { outcome.push_back("fail"); }),
                                                   false, false));
    StepFrames(2);
    ASSERT_TRUE(Press("R Complete"));
    StepFrames(4);
    EXPECT_EQ(outcome, (std::vector<std::string>{"success"}));
}

}  // namespace
}  // namespace zp_tests
