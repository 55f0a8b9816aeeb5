// The bridge to the native ad SDK, against the SDK's desktop stand-ins (which call back from threads
// of their own).
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/native/android.h"
#include "engine/native/stand_ins.h"

#include "ads/AdsPlugins.h"
#include "ads/native/OvraBridge.h"
#include "ads/native/OvraStandIn.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/NextFrameCall.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {
namespace {

namespace A = Nuvik::ADS::Android;
using engine::JavaValue;
using engine::NativeCall;
using Nuvik::ADS::AdPosition;
using Nuvik::ADS::AdSize;
using Outcome = A::OvraBridgeObjectStandIn::Outcome;

/// An Android device whose SDK is the stand-in, with the bridge installed as the ads manager.
class OvraBridgeTest : public AdsTest {
protected:
    // The base set-up runs first, then the platform turns to Android, and both Java classes are
    // registered before a test constructs a bridge. The last test shows what a missing bridge
    // class does: construction throws.
    void SetUp() override {
        AdsTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        stand = engine::StandInBridge::Current();
        ASSERT_TRUE(stand);
        bridgeClass = std::make_shared<A::OvraBridgeStandIn>();
        settingsClass = std::make_shared<A::OvraSettingsStandIn>();
        stand->RegisterClass(bridgeClass);
        stand->RegisterClass(settingsClass);
        A::RegisterOvraBridge();
        // The main-thread queue the SDK's callbacks feed exists from the game's start on.
        Nuvik::NextFrameCall::Add(engine::Action([] {}));
        StepFrames(1);
    }
    void TearDown() override {
        if (sdk) sdk->Drain();
        AdsTest::TearDown();
    }
    void Install(AdTypeFlags mask = AdTypeFlags::Everything) {
        bridge = std::make_shared<A::OvraBridge>("", mask);
        AdsInterop::manager = bridge;
        sdk = bridgeClass->last();
        ASSERT_TRUE(sdk);
        sdk->ClearCalls();
        stand->ClearCalls();
    }
    /// The member names of the calls on the bridge object, in order.
    std::vector<std::string> Calls() const {
        // Renders a call with its arguments, such as "show(0, null)", so that one comparison of
        // string lists covers names, values, order and the absence of extra calls.
        std::vector<std::string> out;
        for (const NativeCall& call : sdk->Calls()) {
            std::string line = call.member + "(";
            for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? ", " : "") + call.args[i].ToString();
            out.push_back(line + ")");
        }
        return out;
    }
    // Shows just the first argument of a call on the settings class, which is enough for its
    // one-argument setters; a call without arguments gives empty parentheses.
    std::vector<std::string> SettingsCalls() const {
        std::vector<std::string> out;
        for (const NativeCall& call : settingsClass->Calls())
            out.push_back(call.member + "(" + (call.args.empty() ? "" : call.args[0].ToString()) + ")");
        return out;
    }

    std::shared_ptr<engine::StandInBridge> stand;
    std::shared_ptr<A::OvraBridgeStandIn> bridgeClass;
    std::shared_ptr<A::OvraSettingsStandIn> settingsClass;
    std::shared_ptr<A::OvraBridge> bridge;
    // Null until a test builds a bridge. It is fetched again through last() whenever a bridge is
    // built without Install.
    std::shared_ptr<A::OvraBridgeObjectStandIn> sdk;
    using Strings = std::vector<std::string>;
};

// Builds the bridge by hand, because Install would discard the very calls this test compares.
TEST_F(OvraBridgeTest, ConstructionPassesTheSettingsThenMakesTheBridgeObjectAndAppliesTheBanner) {
    // These values differ on purpose so that they can be recognised below: three rows arrive as
    // the last constructor argument, FastRequests as setLoadingMode(1) and 45 as
    // setRefreshBannerDelay(45).
    record->providers.resize(3);
    record->loadingMode = Nuvik::ADS::Core::LoadingManagerMode::FastRequests;
    record->banner_refresh = 45;
    const int handlesBefore = engine::AndroidJavaObject::LiveHandleCount();
    bridge = std::make_shared<A::OvraBridge>("", AdTypeFlags::Everything);
    sdk = bridgeClass->last();
    ASSERT_TRUE(sdk);
    EXPECT_EQ(SettingsCalls(),
              (Strings{"setAnalyticsCollectionEnabled(true)", "setLoadingMode(1)", "setNativeDebug(true)",
                       "setTaggedForChildren(true)", "setRefreshBannerDelay(45)"}));
    // The copy is checked for its size first, with an assertion that stops the test, since the
    // lines after it index up to 5.
    const auto args = sdk->constructorArgs();
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].ToString(), "<android.app.Activity>");
    EXPECT_EQ(args[1], JavaValue::String(""));
    EXPECT_EQ(args[2], JavaValue::Int(static_cast<int>(AdTypeFlags::Everything)));
    EXPECT_EQ(args[3], JavaValue::String("Kelvo"));
    EXPECT_EQ(args[4], JavaValue::String(engine::Application::engineVersion()));
    EXPECT_EQ(args[5], JavaValue::Int(3));
    // The object's first own call places the banner: position number 3 at 320 by 50.
    EXPECT_EQ(Calls(), (Strings{"refreshBannerView(3, 320, 50)"}));
    // Only the bridge object and the settings class stay held; the activity and player are released.
    EXPECT_EQ(engine::AndroidJavaObject::LiveHandleCount(), handlesBefore + 2);
    // The bridge calls the SDK on the thread that constructs it; other threads appear only in the
    // opposite direction, when the SDK calls back.
    for (const NativeCall& call : stand->Calls()) EXPECT_EQ(call.thread, std::this_thread::get_id());
}

TEST_F(OvraBridgeTest, EveryManagerOperationIsOneCallAndNoneOrNativeCallNothing) {
    Install();
    // The type crosses as its number, 0 for Small. The recorded call is show(0, null), so the
    // network name given here does not reach the SDK.
    EXPECT_TRUE(bridge->ShowAd(AdType::Small, "AdMob"));
    EXPECT_FALSE(bridge->ShowAd(AdType::Native, ""));
    EXPECT_FALSE(bridge->ShowAd(AdType::None, ""));
    EXPECT_TRUE(bridge->HideAd(AdType::Small));
    // Hiding has a native counterpart for the banner alone; an interstitial is answered with false
    // and no call.
    EXPECT_FALSE(bridge->HideAd(AdType::Interstitial));
    EXPECT_FALSE(bridge->IsAdLoaded(AdType::None));
    EXPECT_FALSE(bridge->IsEnabled(AdType::None));
    EXPECT_EQ(bridge->GetInfoLastActiveAd(AdType::None), "");
    EXPECT_TRUE(bridge->GetAdMediationStatus(AdType::None).empty());
    EXPECT_TRUE(bridge->GetAdMediationOrder(AdType::None).empty());
    // Ten operations leave two native calls. The others are answered on this side with false, an
    // empty text or an empty list.
    EXPECT_EQ(Calls(), (Strings{"show(0, null)", "hideBanner()"}));

    sdk->ClearCalls();
    sdk->SetReady(2, true);
    sdk->SetLastActive(1, "AppLovin");
    EXPECT_TRUE(bridge->IsAdLoaded(AdType::Rewarded));
    EXPECT_FALSE(bridge->IsAdLoaded(AdType::Native));
    bridge->SetEnabled(AdType::Interstitial, false);
    EXPECT_FALSE(bridge->IsEnabled(AdType::Interstitial));
    EXPECT_EQ(bridge->GetActiveAdFlags(), AdTypeFlags::Everything & ~AdTypeFlags::Interstitial);
    EXPECT_EQ(bridge->GetInfoLastActiveAd(AdType::Interstitial), "AppLovin");
    // Neither way of muting may reach the SDK here. The mute goes over when the settings announce
    // it, as the test of announced changes shows, so a call from here would send it twice.
    bridge->SetMutedAdSounds(true);
    AdsInterop::SetMutedAdSounds(true);
    EXPECT_EQ(Calls(), (Strings{"isAdReady(2)", "isAdReady(3)", "enableAd(1, false)", "isEnabled(1)",
                                "getEnabledAdTypes()", "getLastActiveMediation(1)"}));
    EXPECT_EQ(settingsClass->CallCount("setMutedAdSounds"), 0);
}

TEST_F(OvraBridgeTest, ABannerRefreshMovesOrResizesTheNativeBannerAndTheAdaptiveSizeComesFromTheSdk) {
    Install();
    // A zero size means that the banner moves and keeps its size, so a position call goes out
    // instead of a full refresh.
    AdsInterop::RefreshBannerAd(AdPosition::Top_Left, AdSize(0, 0));
    AdsInterop::RefreshBannerAd(AdPosition::Bottom_Right, AdSize(320, 50));
    // The adaptive size crosses as -1, -1, which leaves the real measures to the SDK.
    AdsInterop::RefreshBannerAd(AdPosition::Top_Centered, AdSize::Adaptive_banner());
    EXPECT_EQ(Calls(),
              (Strings{"setBannerPositionId(1)", "refreshBannerView(5, 320, 50)", "refreshBannerView(0, -1, -1)"}));
    // While the banner is adaptive, its size is asked from the SDK, both by the bridge and by the
    // plugin facade. Once a fixed size is set below, the getter returns that size and ignores the
    // 411 by 64.
    sdk->SetAdaptiveSize(411, 64);
    EXPECT_EQ(bridge->GetBannerSize(), AdSize(411, 64));
    EXPECT_EQ(Nuvik::ADS::AdsPlugins::adaptiveBannerSize(), AdSize(411, 64));
    EXPECT_EQ(bridge->GetBannerPosition(), AdPosition::Top_Centered);
    bridge->SetBannerSize(AdSize(300, 250));
    bridge->SetBannerPosition(AdPosition::Bottom_Left);
    EXPECT_EQ(bridge->GetBannerSize(), AdSize(300, 250));
    EXPECT_EQ(bridge->GetBannerPosition(), AdPosition::Bottom_Left);
}

TEST_F(OvraBridgeTest, TheStatusListenerIsRegisteredOnceAndOnlyWhileTheStatusEventHasSubscribers) {
    Install();
    // Disabling before anything was registered must be harmless and send no removal.
    bridge->DisableStatusChangedListener();
    EXPECT_TRUE(Calls().empty());
    std::vector<std::shared_ptr<Nuvik::ADS::IAdStatus>> heard;
    const AdsManager::StatusHandler handler(
        this, [&heard](const std::shared_ptr<Nuvik::ADS::IAdStatus>& s) { heard.push_back(s); });
    // Subscribing and the explicit enable after it together give one registration; a second
    // listener would deliver each status twice.
    AdsManager::AddOnStatusChanged(handler);
    bridge->EnableStatusChangedListener();
    EXPECT_EQ(sdk->CallCount("addStatusChangedListener"), 1);
    EXPECT_EQ(sdk->ListenerCount(), 1);

    // State 10 reads as Cached, and the "version" text comes back from GetMediationInfo. The
    // malformed report that follows costs one exception line and yields no status, without holding
    // up the good one.
    sdk->ReportStatus(R"({"type": 1, "name": "AdMob", "state": 10, "ready": 1, "error": "", "version": "22.1"})");
    sdk->ReportStatus("{not json");
    sdk->Drain();
    // Both callbacks have run by now, on threads of the SDK, yet the subscribers have heard
    // nothing.
    ASSERT_EQ(sdk->CallbackThreads().size(), 2u);
    for (const auto id : sdk->CallbackThreads()) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(heard.empty());  // it reaches the subscribers on the main thread, at the next frame
    StepFrames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]->GetNetwork(), "AdMob");
    EXPECT_EQ(heard[0]->status(), Nuvik::ADS::Core::AdStatus::Cached);
    EXPECT_TRUE(heard[0]->IsReady());
    EXPECT_EQ(heard[0]->GetMediationInfo(), "22.1");
    EXPECT_EQ(tw().CountLogs(engine::LogType::Exception, ""), 1);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Exception, ""));

    // Removing the last subscriber takes the native listener away as well. It must be the same
    // handler object that was added.
    AdsManager::RemoveOnStatusChanged(handler);
    EXPECT_EQ(sdk->CallCount("removeStatusChangedListener"), 1);
    sdk->ReportStatus(R"({"type": 1, "name": "AdMob"})");  // nobody listens: nothing is read
    sdk->Drain();
    StepFrames(1);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(OvraBridgeTest, StatusAndOrderListsAreReadFromTheSdksTexts) {
    Install();
    // The first text is the status list and the second the order list, both for type 1. The third
    // status has neither state nor readiness, so it must read as Pending.
    sdk->SetLists(1,
                  R"({"infos": [{"type": 1, "name": "AdMob", "state": 1, "ready": 1},
                      {"type": 1, "name": "AppLovin", "state": 3, "ready": 2, "error": "no fill"},
                      {"type": 1, "name": "NuvikTarget"}]})",
                  R"({"infos": [{"name": "AdMob"}, {"name": "AppLovin"}]})");
    const auto statuses = bridge->GetAdMediationStatus(AdType::Interstitial);
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_TRUE(statuses[0]->IsReady());
    EXPECT_FALSE(statuses[1]->IsReady());  // only 1 counts as ready
    EXPECT_EQ(statuses[1]->GetError(), "no fill");
    EXPECT_EQ(statuses[2]->status(), Nuvik::ADS::Core::AdStatus::Pending);
    // Toggling goes to the SDK with the ad type and the network name. The rows keep the order of
    // the text, so the last recorded call names NuvikTarget.
    for (const auto& status : statuses) status->ToggleIgnoreMode();
    EXPECT_EQ(sdk->CallCount("toggleIgnoreModeFor"), 3);
    EXPECT_EQ(sdk->LastCall("toggleIgnoreModeFor")->args,
              (engine::JavaArgs{JavaValue::Int(1), JavaValue::String("NuvikTarget")}));
    // A row of the order holds just a name, which serves as both network and identifier. It is a
    // read-only view: setting its loading mode throws.
    const auto order = bridge->GetAdMediationOrder(AdType::Interstitial);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1]->network(), "AppLovin");
    EXPECT_EQ(order[1]->identifier(), "AppLovin");
    EXPECT_THROW(order[0]->SetLoadingModeDefault(Nuvik::ADS::Mediation::LoadingNetMode::Default), std::logic_error);
    EXPECT_TRUE(bridge->GetAdMediationStatus(AdType::Rewarded).empty());  // empty texts
    EXPECT_TRUE(bridge->GetAdMediationOrder(AdType::Rewarded).empty());
}

TEST_F(OvraBridgeTest, AClosedInterstitialRestartsTheIntervalOnlyWhileItIsOnScreen) {
    Install();
    int closed = 0;
    AdsInterop::OnInterstitialClosed += engine::Action(this, [&closed] { ++closed; });
    sdk->SetShowOutcome(1, Outcome::Closed);
    // Forty seconds outlast the 30-second interval between interstitials, so the show below is not
    // held back by it.
    StepFor(40);
    ASSERT_TRUE(AdsManager::ShowInterstitial(true));
    sdk->Drain();
    for (const auto id : sdk->CallbackThreads()) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(closed, 0);
    // The close was reported on an SDK thread and waits in the main-thread queue; this frame
    // delivers it.
    StepFrames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_LT(AdsManager::GetInterDelayLeft(), 30.0f + 0.01f);
    EXPECT_GT(AdsManager::GetInterDelayLeft(), 29.0f);  // restarted

    // A close that comes after the facade has cleared its flag only ends the wait.
    StepFor(40);
    // Calls the callback directly, with no show running. The close event still fires, making two,
    // but the interval that ran out during the 40 seconds stays at zero.
    bridge->interstitialCallback->onClosed();
    StepFrames(1);
    EXPECT_EQ(closed, 2);
    EXPECT_LT(AdsManager::GetInterDelayLeft(), 0.1f);

    // A failed show also ends in the close event, so code waiting for it is released, and the next
    // interstitial may follow at once.
    sdk->SetShowOutcome(1, Outcome::Failed, "no fill");
    ASSERT_TRUE(AdsManager::ShowInterstitial(true));
    sdk->Drain();
    StepFrames(1);
    EXPECT_EQ(closed, 3);
    EXPECT_LT(AdsManager::GetInterDelayLeft(), 0.1f);  // a failed show restarts nothing
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Ovra Interstitial show failed: no fill"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(OvraBridgeTest, RewardedOutcomesReachTheRewardedFlowBeforeTheFacadesEvent) {
    Install();
    Strings order;
    // Both the flow's callbacks and the facade's event write into one list, so the comparison
    // checks their order too. The player's result must come first: code that reacts to the close
    // can then rely on it.
    AdsInterop::OnRewardedClosed += engine::Action(this, [&order] { order.push_back("facade closed"); });
    sdk->SetShowOutcome(2, Outcome::Failed, "timeout");
    ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd([&order] { order.push_back("success"); },
                                                   [&order] { order.push_back("fail"); }, false, false));
    sdk->Drain();
    EXPECT_TRUE(order.empty());
    StepFrames(2);
    EXPECT_EQ(order, (Strings{"fail", "facade closed"}));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Ovra Rewarded show failed: timeout"));

    order.clear();
    sdk->SetShowOutcome(2, Outcome::Completed);
    ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd([&order] { order.push_back("success"); },
                                                   [&order] { order.push_back("fail"); }, false, false));
    sdk->Drain();
    StepFrames(2);
    EXPECT_EQ(order, (Strings{"success", "facade closed"}));
}

TEST_F(OvraBridgeTest, TheConsentFollowsTwoSecondsAfterStartUnlessItIsAwaited) {
    // 0 is sent as false, 1 as true, and 2 means that the answer is awaited, so nothing is sent.
    for (const int consent : {0, 1, 2}) {
        SCOPED_TRACE(consent);
        // The settings keep static state, so it is reset on each pass; otherwise the later passes
        // would not start like a fresh game.
        A::OvraSettings::ResetForNewWorld();
        settingsClass->ClearCalls();
        record->ask_consent = static_cast<std::uint8_t>(consent);
        A::OvraSettings started;
        // The two steps straddle the two-second delay: nothing at 1.9 seconds, and the call, if
        // one is due, by 2.2.
        StepFor(1.9);
        EXPECT_EQ(settingsClass->CallCount("setConsent"), 0);
        StepFor(0.3);
        if (consent == 2) {
            EXPECT_EQ(settingsClass->CallCount("setConsent"), 0);
        } else {
            ASSERT_EQ(settingsClass->CallCount("setConsent"), 1);
            EXPECT_EQ(settingsClass->Value("setConsent"), JavaValue::Bool(consent == 1));
        }
    }
}

TEST_F(OvraBridgeTest, AnnouncedSettingsChangesReachTheSdk) {
    Install();
    settingsClass->ClearCalls();
    AdsSettings::SetNativeDebug(false);
    AdsSettings::Content::SetTaggedForChildren(false);
    AdsSettings::Content::SetDesignedForFamilies(true);
    AdsSettings::Content::SetContentRating(Nuvik::ADS::ContentRating::PG);
    AdsSettings::SetConsent(true);
    AdsSettings::OnMuteAdSoundsChanged(true);
    // Six changes give five calls: the families setting has no call of its own. The PG rating
    // crosses as 2.
    EXPECT_EQ(SettingsCalls(), (Strings{"setNativeDebug(false)", "setTaggedForChildren(false)", "setContentRating(2)",
                                        "setConsent(true)", "setMutedAdSounds(true)"}));
    EXPECT_EQ(A::OvraSettings::GetContentRating(), 2);
    EXPECT_TRUE(A::OvraSettings::GetConsent());
    EXPECT_FALSE(A::OvraSettings::GetNativeDebug());
}

TEST_F(OvraBridgeTest, OnAndroidTheAdsManagerInstallsTheBridgeAndAFailingSdkInstallsNothing) {
    // Without a manager the initialisation has to install one, and on Android it picks the bridge,
    // built with the ad types enabled at that moment.
    AdsInterop::manager.reset();
    AdsManager::ForceInitialize();
    ASSERT_TRUE(std::dynamic_pointer_cast<A::OvraBridge>(AdsInterop::manager));
    sdk = bridgeClass->last();
    ASSERT_TRUE(sdk);
    EXPECT_EQ(sdk->constructorArgs()[2], JavaValue::Int(static_cast<int>(AdsInterop::GetEnabledAdTypes())));

    AdsInterop::manager.reset();
    // Counted after the first bridge is let go, so an equal count at the end proves that the
    // failed construction released the handles it had taken.
    const int handlesBefore = engine::AndroidJavaObject::LiveHandleCount();
    stand->RemoveClass(A::AndroidClasses::ovraBridge);
    EXPECT_THROW(AdsManager::ForceInitialize(), engine::AndroidJavaException);
    EXPECT_FALSE(AdsInterop::manager);
    EXPECT_EQ(engine::AndroidJavaObject::LiveHandleCount(), handlesBefore);
}

}  // namespace
}  // namespace zp_tests
