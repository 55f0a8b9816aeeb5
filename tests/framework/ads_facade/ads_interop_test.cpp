/*
 * Tests the static ads facade, which passes show, hide, enable and mute requests to a replaceable
 * manager, keeps the shown flags and the mask of enabled kinds, and raises events around them. A
 * typical test installs a FakeAdsManager, subscribes to events, drives the facade and compares the
 * recorded calls and events. The facade's state is static, so StartNextRun begins a new run where
 * a test needs that state built up again. Preferences live on across such a run, which is how the
 * stored mask is checked.
 */
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/world_test.h"

#include "fake_ads.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/screen/OrderedViewsManager.h"
#include "tests/support/next_run.h"

namespace zp_tests {
namespace {

using Nuvik::ADS::AdPosition;
using Nuvik::ADS::AdSize;
using Nuvik::ADS::AdType;
using Nuvik::ADS::Core::AdsInterop;
using Nuvik::ADS::Core::AdTypeFlags;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdsInteropTest : public engine::WorldTest {
protected:
    void SetUp() override { engine::WorldTest::SetUp(); }
    void TearDown() override { engine::WorldTest::TearDown(); }
    std::shared_ptr<FakeAdsManager> Install() {
        auto ads = std::make_shared<FakeAdsManager>();
        AdsInterop::manager = ads;
        return ads;
    }
    int Exceptions(std::string_view text) { return tw().CountLogs(engine::LogType::Exception, text); }
};

TEST_F(AdsInteropTest, WithoutAManagerNothingIsShownOrHiddenAndNoFlagMoves) {
    int events = 0;
    AdsInterop::OnInterstitialShown += [&] { ++events; };
    AdsInterop::OnShowBannerAd += [&](bool) { ++events; };
    for (AdType type : {AdType::Small, AdType::Interstitial, AdType::Rewarded, AdType::Native, AdType::None}) {
        EXPECT_FALSE(AdsInterop::ShowAd(type)) << engine::EnumNames<AdType>::ToString(type);
        EXPECT_FALSE(AdsInterop::HideAd(type));
    }
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(AdsInterop::interstitial_shown());
    EXPECT_FALSE(AdsInterop::rewarded_shown());
    AdsInterop::RefreshAdTypesStatus();
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Manager is null"));
    AdsInterop::SetMutedAdSounds(true);
    EXPECT_TRUE(AdsInterop::IsMutedAdSounds());
    auto ads = Install();
    EXPECT_THAT(ads->calls, IsEmpty()) << "a stored mute is not handed on later";
}

TEST_F(AdsInteropTest, NativeAndNoneNeverReachTheManager) {
    auto ads = Install();
    EXPECT_FALSE(AdsInterop::ShowAd(AdType::Native));
    EXPECT_FALSE(AdsInterop::ShowAd(AdType::None));
    EXPECT_FALSE(AdsInterop::ShowAd(static_cast<AdType>(7)));
    EXPECT_THAT(ads->calls, IsEmpty());
}

TEST_F(AdsInteropTest, AFullScreenAdSetsItsFlagBeforeTheRequestAndKeepsItUntilTheClosedHandlingEnds) {
    struct Case {
        AdType type;
        bool (*flag)();
        void (*close)();
    };
    const Case cases[] = {{AdType::Interstitial, &AdsInterop::interstitial_shown, &AdsInterop::InterstitialClosed},
                          {AdType::Rewarded, &AdsInterop::rewarded_shown, &AdsInterop::RewardedClosed}};
    for (const Case& c : cases) {
        auto ads = Install();
        std::vector<std::string> seen;
        AdsInterop::OnInterstitialShown += [&] { seen.push_back("interstitial shown"); };
        AdsInterop::OnRewardedShown += [&] { seen.push_back("rewarded shown"); };
        // The handler writes down the flag and the view state as they are while the closed event
        // runs. It is on both closed events, so one entry in the list also proves that just the
        // matching event was raised.
        auto onClosed = engine::Action(&seen, [&seen, &c] {
            seen.push_back(std::string("closed, flag ") + (c.flag() ? "set" : "clear") + ", views " +
                           (Nuvik::OrderedViewsManager::global_visible ? "visible" : "hidden"));
        });
        AdsInterop::OnInterstitialClosed += onClosed;
        AdsInterop::OnRewardedClosed += onClosed;

        // First a refused request: the flag is up while the manager is asked and down again
        // afterwards. Neither a shown nor a closed event fires, as the final list has no entry for
        // this step.
        ads->acceptShow = false;
        EXPECT_FALSE(AdsInterop::ShowAd(c.type));
        EXPECT_TRUE(ads->flagDuringShow) << "set during the request";
        EXPECT_FALSE(c.flag()) << "cleared after a refusal";
        EXPECT_TRUE(Nuvik::OrderedViewsManager::global_visible);

        ads->acceptShow = true;
        EXPECT_TRUE(AdsInterop::ShowAd(c.type));
        EXPECT_TRUE(c.flag());
        EXPECT_FALSE(Nuvik::OrderedViewsManager::global_visible) << "every ordered view hides";
        // Closing runs the handlers first and clears the flag and shows the views afterwards,
        // which is why the handler still saw the flag set and the views hidden.
        c.close();
        EXPECT_FALSE(c.flag());
        EXPECT_TRUE(Nuvik::OrderedViewsManager::global_visible);
        const std::string shown = c.type == AdType::Interstitial ? "interstitial shown" : "rewarded shown";
        EXPECT_THAT(seen, ElementsAre(shown, "closed, flag set, views hidden"));
        // The handlers hold a reference to this round's `seen`, which dies with the loop body, so
        // they must not be raised in the next round.
        zp_tests::StartNextRun();
    }
}

TEST_F(AdsInteropTest, AClosedCallWithoutAShowRaisesTheEventAndShowsTheViews) {
    int closed = 0;
    AdsInterop::OnInterstitialClosed += engine::Action(&closed, [&] { ++closed; });
    // The views are hidden by hand and no flag is set. FakeInterstitialRequest depends on this
    // path: it queues InterstitialClosed when a show is refused, with no ad on screen.
    Nuvik::OrderedViewsManager::SetVisibility(false);
    AdsInterop::InterstitialClosed();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Nuvik::OrderedViewsManager::global_visible);
    EXPECT_FALSE(AdsInterop::interstitial_shown());
}

TEST_F(AdsInteropTest, AThrowingShowClearsTheFlagAndTheClosedEventFollowsAtTheNextFrame) {
    struct Case {
        AdType type;
        bool (*flag)();
    };
    for (const Case& c : {Case{AdType::Interstitial, &AdsInterop::interstitial_shown},
                          Case{AdType::Rewarded, &AdsInterop::rewarded_shown}}) {
        auto ads = Install();
        ads->throwOnShow = true;
        int closed = 0;
        // Both events add to one counter, so a final count of 1 also rules out an event of the
        // other kind.
        AdsInterop::OnInterstitialClosed += engine::Action(&closed, [&] { ++closed; });
        AdsInterop::OnRewardedClosed += engine::Action(&closed, [&] { ++closed; });
        EXPECT_THROW(AdsInterop::ShowAd(c.type), std::runtime_error) << "the failure reaches the caller";
        EXPECT_TRUE(ads->flagDuringShow);
        EXPECT_FALSE(c.flag());
        // The closed event is put off, not raised while the exception unwinds: 0 now, 1 after one
        // frame, and still 1 after three more.
        EXPECT_EQ(closed, 0);
        StepFrames(1);
        EXPECT_EQ(closed, 1);
        StepFrames(3);
        EXPECT_EQ(closed, 1);
        zp_tests::StartNextRun();
    }
}

TEST_F(AdsInteropTest, TheShownFlagsCanBeReadFromTheSdkThread) {
    auto ads = Install();
    // 0 means never read, 1 shown, 2 not shown.
    std::atomic<int> sawShown{0};
    struct ThreadReading : FakeAdsManager {
        std::atomic<int>* seen = nullptr;
        bool ShowAd(AdType type, const std::string& network) override {
            // The thread is joined inside the request, so it reads the flag while the facade is
            // still waiting for the manager's answer.
            std::thread sdk([this] { *seen = AdsInterop::interstitial_shown() ? 1 : 2; });
            sdk.join();
            return FakeAdsManager::ShowAd(type, network);
        }
    };
    auto reading = std::make_shared<ThreadReading>();
    reading->seen = &sawShown;
    AdsInterop::manager = reading;
    EXPECT_TRUE(AdsInterop::ShowInterstitialAd());
    EXPECT_EQ(sawShown.load(), 1);
}

TEST_F(AdsInteropTest, PlainEventsCanBeSubscribedFromAnyThread) {
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&calls] {
            // 8 threads add 50 handlers each. A lost addition would leave the count below 400, and
            // the one raise below must reach them all.
            for (int i = 0; i < 50; ++i) AdsInterop::OnRewardedCompleted += [&calls] { ++calls; };
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(AdsInterop::OnRewardedCompleted.Count(), 400);
    AdsInterop::RewardedCompleted();
    EXPECT_EQ(calls.load(), 400);
}

TEST_F(AdsInteropTest, AThrowingPlainHandlerIsLoggedAndEndsThatRaiseOnly) {
    auto ads = Install();
    int later = 0;
    // Handlers run in the order they were added, so the thrower comes first and the second one is
    // cut off.
    AdsInterop::OnShowBannerAd += [](bool) { throw std::runtime_error("banner listener"); };
    AdsInterop::OnShowBannerAd += [&](bool) { ++later; };
    EXPECT_TRUE(AdsInterop::ShowAd(AdType::Small)) << "the show still counts";
    EXPECT_EQ(later, 0);
    EXPECT_EQ(Exceptions("AdsInterop runtime_error - banner listener"), 1);

    int closedLater = 0;
    AdsInterop::OnInterstitialClosed += engine::Action([] { throw std::runtime_error("safe listener"); });
    AdsInterop::OnInterstitialClosed += engine::Action(&closedLater, [&] { ++closedLater; });
    AdsInterop::InterstitialClosed();
    EXPECT_EQ(closedLater, 1) << "safe events go on with the others";
    // The second raise logs nothing new because the thrower was removed at the first, while the
    // other handler runs again and reaches 2.
    AdsInterop::InterstitialClosed();
    EXPECT_EQ(closedLater, 2);
    EXPECT_EQ(Exceptions("SafeEvent runtime_error - safe listener"), 1) << "and drop the thrower";
}

TEST_F(AdsInteropTest, HidingRaisesTheBannerEventOnlyForTheBanner) {
    auto ads = Install();
    int hidden = 0;
    AdsInterop::OnHideBannerAd += [&] { ++hidden; };
    EXPECT_TRUE(AdsInterop::HideAd(AdType::Small));
    EXPECT_TRUE(AdsInterop::HideAd(AdType::Interstitial));
    // Of the three hides, just the first raises the event: the second is not a banner, and the
    // third is refused by the manager although the call reaches it.
    ads->hideResult = false;
    EXPECT_FALSE(AdsInterop::HideAd(AdType::Small));
    EXPECT_EQ(hidden, 1);
    EXPECT_THAT(ads->calls, ElementsAre("HideAd Small", "HideAd Interstitial", "HideAd Small"));
}

TEST_F(AdsInteropTest, TheMaskIsReadFromThePreferenceAtFirstUseAndStoredWhenItChanges) {
    // 6 is 2 + 4, the bits of Interstitial and Rewarded. It is stored before the new run starts
    // because the mask is read from the preference at first use, and an earlier read would keep
    // the old value.
    engine::PlayerPrefs::SetInt("typesadsavailable", 6);
    zp_tests::StartNextRun();
    EXPECT_EQ(AdsInterop::GetEnabledAdTypes(), AdTypeFlags::Interstitial | AdTypeFlags::Rewarded);

    auto ads = Install();
    const auto savesBefore = engine::PlayerPrefs::SaveCount();
    AdsInterop::EnableAdTypes(AdTypeFlags::Rewarded);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("typesadsavailable", 0), 4);
    StepFrames(1);
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), savesBefore + 1) << "one queued save";
    // Small and Native were not in the mask before either, yet they are switched off again: a
    // change is handed on for all four kinds, not just for the differing ones.
    EXPECT_THAT(ads->calls, ElementsAre("SetEnabled Small off", "SetEnabled Interstitial off", "SetEnabled Rewarded on",
                                        "SetEnabled Native off"));
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_FALSE(AdsInterop::AllowAdditionalAd());

    zp_tests::StartNextRun();
    EXPECT_EQ(AdsInterop::GetEnabledAdTypes(), AdTypeFlags::Rewarded) << "survives a restart";
}

TEST_F(AdsInteropTest, AnUnchangedMaskWritesNothingButStillSetsEveryKindAndReportsOnlyRealChanges) {
    auto ads = Install();
    // Native is off and will obey, Small is off and ignores SetEnabled. Interstitial and Rewarded
    // are on already, so of the four calls just Native's changes a state.
    ads->enabled[AdType::Native] = false;
    ads->stuck = {AdType::Small};
    ads->enabled[AdType::Small] = false;
    std::vector<std::string> changes;
    AdsInterop::OnAdsEnabled += [&](AdType type, bool on) {
        changes.push_back(engine::EnumNames<AdType>::ToString(type) + (on ? " on" : " off"));
    };
    AdsInterop::EnableAdTypes(AdTypeFlags::Everything);
    // With nothing stored the mask already counts as Everything, so setting it is no change and
    // writes no key.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("typesadsavailable"));
    EXPECT_EQ(ads->calls.size(), 4u);
    EXPECT_THAT(changes, ElementsAre("Native on")) << "Small did not really change";
}

TEST_F(AdsInteropTest, AdditionalAdsNeedTheInterstitialFlagOnAMobileDevice) {
    struct Case {
        engine::RuntimePlatform platform;
        AdTypeFlags mask;
        bool allowed;
    };
    const Case cases[] = {{engine::RuntimePlatform::Android, AdTypeFlags::Everything, true},
                          {engine::RuntimePlatform::Android, AdTypeFlags::Small, false},
                          {engine::RuntimePlatform::LinuxPlayer, AdTypeFlags::Everything, false}};
    for (const Case& c : cases) {
        // The new run comes first so that the mask is not yet loaded when the preference is
        // written.
        zp_tests::StartNextRun();
        engine::Application::SetPlatform(c.platform);
        engine::PlayerPrefs::SetInt("typesadsavailable", static_cast<int>(c.mask));
        EXPECT_EQ(AdsInterop::AllowAdditionalAd(), c.allowed);
    }
}

TEST_F(AdsInteropTest, MuteReachesTheManagerOnlyWhenItChanges) {
    auto ads = Install();
    // Sound starts unmuted, so this first call changes nothing; of the four calls just the second
    // and the last get through.
    AdsInterop::SetMutedAdSounds(false);
    AdsInterop::SetMutedAdSounds(true);
    AdsInterop::SetMutedAdSounds(true);
    AdsInterop::SetMutedAdSounds(false);
    EXPECT_THAT(ads->calls, ElementsAre("Mute", "Unmute"));
}

TEST_F(AdsInteropTest, BannerShowsAndRefreshesReachTheirEvents) {
    auto ads = Install();
    std::vector<std::string> seen;
    AdsInterop::RefreshBannerAd(AdPosition::Top_Left, AdSize(320, 50));  // no event yet: nothing
    AdsInterop::OnRefreshBannerAd += [&](AdPosition pos, AdSize size) {
        seen.push_back(engine::EnumNames<AdPosition>::ToString(pos) + " " + size.ToString());
    };
    AdsInterop::OnShowBannerAd += [&](bool value) { seen.push_back(value ? "shown true" : "shown false"); };
    AdsInterop::RefreshBannerAd(AdPosition::Bottom_Right, AdSize::Smart_banner());
    // The one banner event in the list comes from this accepted show and carries false; the
    // refused show after it adds none.
    EXPECT_TRUE(AdsInterop::ShowAd(AdType::Small, "net"));
    ads->acceptShow = false;
    EXPECT_FALSE(AdsInterop::ShowBannerAd());
    EXPECT_THAT(seen, ElementsAre("Bottom_Right (Smart size)", "shown false"));
    EXPECT_THAT(ads->calls, ElementsAre("ShowAd Small net", "ShowAd Small"));
}

TEST(AdSizeTest, SizesPrintCompareAndHashAsValues) {
    struct Case {
        AdSize size;
        const char* text;
    };
    // Of these sizes (1, 1) and (-1, -1) print as names, while the mixed (1, -1) prints as plain
    // numbers.
    const Case cases[] = {
        {{1, 1}, "(Smart size)"}, {{-1, -1}, "(Adaptive size)"}, {{320, 50}, "(320 : 50)"}, {{1, -1}, "(1 : -1)"}};
    for (const Case& c : cases) EXPECT_EQ(c.size.ToString(), c.text);
    EXPECT_EQ(AdSize::Standard_banner_320x50(), AdSize(320, 50));
    EXPECT_TRUE(AdSize(320, 50).Equals(AdSize::Standard_banner_320x50()));
    EXPECT_FALSE(AdSize(320, 50).Equals(320));
    EXPECT_FALSE(AdSize(320, 50).Equals(std::any()));
    EXPECT_NE(AdSize(320, 50), AdSize(50, 320));
    EXPECT_EQ(AdSize(0, 0).GetHashCode(), -554085555);
    // Size (0, 0) leaves the bare constant, and here the sum is -2075219849, which still fits in
    // 32 bits.
    EXPECT_EQ(AdSize(1, 1).GetHashCode(), static_cast<std::int32_t>(-1521134295LL + 1 - 554085555LL));
    EXPECT_EQ(AdSize(320, 50).GetHashCode(), AdSize(320, 50).GetHashCode());
    EXPECT_FLOAT_EQ(AdSize(320, 50).ToVector2().x, 320.0f);
}

TEST(AdSizeTest, ConvertingToPixelsSkipsTheZeroSize) {
    zp_tests::StartNextRun();
    engine::Screen::SetDpi(320.0f);  // twice the reference density
    EXPECT_FLOAT_EQ(AdSize::ConvertToPixels(AdSize(0, 0)).x, 0.0f);
    // One zero side does not make the zero size: the height still becomes 50 * 2 = 100.
    const auto converted = AdSize::ConvertToPixels(AdSize(0, 50));
    EXPECT_FLOAT_EQ(converted.x, 0.0f);
    EXPECT_FLOAT_EQ(converted.y, 100.0f);
    EXPECT_FLOAT_EQ(AdSize(320, 50).ConvertToPixels().x, 640.0f);
    zp_tests::StartNextRun();
}

}  // namespace
}  // namespace zp_tests
