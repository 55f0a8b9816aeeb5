/*
 * Tests waiting for a usable network and the plug shown while offline. Four tests drive a wait by
 * hand through MoveNext, which returns true while waiting and false once the wait is over; another
 * runs it as a routine through stepped frames. The first step only records the network state, so a
 * message appears at the second step at the earliest. The WiFi-only choice is static and carries
 * over from one wait to the next. The last two tests step game time to exercise the plug's regular
 * check.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

#include "../core/framework_world_test.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/localization/InitLocalization.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/net/NetworkReachabilityHandler.h"
#include "framework/net/UpdateAppButton.h"
#include "framework/settings/NuvikSettings.h"
#include "framework/ui/WarningPanel.h"

namespace zp_tests {
namespace {

using engine::NetworkReachability;
using Nuvik::NetworkReachabilityHandler;
using Nuvik::WaitAllowInternet;
using Nuvik::WarningPanel;

class NetworkWaitTest : public FrameworkWorldTest {
protected:
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        // Runs before each test of this class, so registration has to tolerate being repeated
        // within one process.
        Nuvik::RegisterFrameworkTypes();
    }
    static void Net(NetworkReachability n) { engine::Application::SetInternetReachability(n); }
    static std::string Message(WaitAllowInternet& w) {
        return w.panel() != nullptr ? w.panel()->warning_text->text() : std::string("<none>");
    }
};

TEST_F(NetworkWaitTest, OnALocalNetworkTheWaitEndsAtItsFirstStep) {
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible());
    EXPECT_FALSE(WarningPanel::IsShown());
}

TEST_F(NetworkWaitTest, WithoutNetworkTheWaitingMessageComesAtTheSecondStepAndGoesWithWiFi) {
    Net(NetworkReachability::NotReachable);
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    // The starting value 255 differs from the 0 recorded for no network, so the first step meets a
    // change of state and only notes it.
    EXPECT_EQ(wait->currentReachability(), 255);
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_EQ(wait->currentReachability(), 0);
    EXPECT_FALSE(wait->dialogVisible()) << "the first step only records the state";
    EXPECT_TRUE(wait->MoveNext());
    ASSERT_TRUE(wait->dialogVisible());
    EXPECT_EQ(Message(*wait), "Waiting for network connection");
    EXPECT_TRUE(wait->panel()->endless_process_enabled);
    // Kept because the end of the wait is expected to dispose of the panel, and this pointer lets
    // the test look at it afterwards.
    WarningPanel* panel = wait->panel();
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_EQ(wait->panel(), panel) << "shown once";
    Net(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible());
    EXPECT_TRUE(panel->disposed);
}

TEST_F(NetworkWaitTest, MobileDataAsksAboutWiFiOnlyAndTheAnswerDecides) {
    Net(NetworkReachability::ReachableViaCarrierDataNetwork);
    // Accepting with the box on keeps waiting without asking again.
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_TRUE(wait->MoveNext());
    ASSERT_TRUE(wait->dialogVisible());
    EXPECT_EQ(Message(*wait), "Recommended to use WiFi only");
    WarningPanel* question = wait->panel();
    EXPECT_EQ(question->toggle_text->text(), "Using WiFi only");
    EXPECT_TRUE(question->toggle->isOn());
    // Accepting stores the state of the box. The box starts on, so the choice stays WiFi only and
    // mobile data does not end the wait.
    question->accept_button->onClick.Invoke();
    EXPECT_TRUE(WaitAllowInternet::isUseWiFiOnly);
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_FALSE(WarningPanel::IsShown()) << "not asked again while the state stays";

    // Accepting with the box cleared ends the wait at the next step.
    auto second = NetworkReachabilityHandler::WaitAllowLoading();
    EXPECT_TRUE(second->MoveNext());
    EXPECT_TRUE(second->MoveNext());
    second->panel()->toggle->SetIsOn(false);
    second->panel()->accept_button->onClick.Invoke();
    EXPECT_FALSE(NetworkReachabilityHandler::isUseWiFiOnly());
    EXPECT_FALSE(second->MoveNext());

    // Cancelling does the same.
    NetworkReachabilityHandler::SetIsUseWiFiOnly(true);
    auto third = NetworkReachabilityHandler::WaitAllowLoading();
    EXPECT_TRUE(third->MoveNext());
    EXPECT_TRUE(third->MoveNext());
    third->panel()->cancel_button->onClick.Invoke();
    EXPECT_FALSE(WaitAllowInternet::isUseWiFiOnly);
    EXPECT_FALSE(third->MoveNext());
}

TEST_F(NetworkWaitTest, TheCallbacksEndTheWaitOrHideTheMessage) {
    Net(NetworkReachability::NotReachable);
    bool keepWaiting = true;
    bool display = false;
    // The first callback decides whether to go on waiting, the second whether the message may be
    // shown. Both read locals by reference, so flipping a flag takes effect at the next step, and
    // the wait must not be stepped after the test returns.
    auto wait = NetworkReachabilityHandler::WaitAllowLoading([&] { return keepWaiting; }, [&] { return display; });
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible()) << "the dialog callback says no";
    // A message held back is not lost: although the network state has not changed since the first
    // step, the next step shows it once the callback allows.
    display = true;
    EXPECT_TRUE(wait->MoveNext());
    EXPECT_TRUE(wait->dialogVisible());
    keepWaiting = false;
    EXPECT_FALSE(wait->MoveNext());
    EXPECT_FALSE(wait->dialogVisible());
}

TEST_F(NetworkWaitTest, TheWaitRunsAsARoutineAndTheMessageSpeaksRussian) {
    Net(NetworkReachability::NotReachable);
    auto wait = NetworkReachabilityHandler::WaitAllowLoading();
    (void)Nuvik::CoroutineHandler::Start(wait);
    StepFrames(4);
    EXPECT_TRUE(WarningPanel::IsShown());
    Net(NetworkReachability::ReachableViaLocalAreaNetwork);
    StepFrames(2);
    EXPECT_FALSE(WarningPanel::IsShown());
    EXPECT_EQ(NetworkReachabilityHandler::LangTextWaitNetworcConnection(), "Waiting for network connection");
    Nuvik::Localization::InitLocalization::Init();
    Languages::SetLanguage(Languages::Language::Russian);
    // No frames are stepped between the switch and this read, so the Russian text has to be there
    // at once, without waiting for a table to load.
    EXPECT_EQ(WaitAllowInternet::LangTextWaitNetworcConnection(), "Ожидание сетевого подключения");
}

TEST_F(NetworkWaitTest, TheOfflinePlugFollowsTheNetworkOnceASecondOfGameTime) {
    auto* go = engine::GameObject::CreateUI("Plug holder");
    // The holder is inactive while it is built, so that plug is assigned before SetActive enables
    // the component, which is then expected to hide the plug straight away.
    go->SetActive(false);
    auto* plugObject = engine::GameObject::CreateUI("Plug");
    auto* plug = go->AddComponent<Nuvik::Utility::NoInternetPlug>();
    plug->plug = plugObject;
    go->SetActive(true);
    EXPECT_TRUE(plug->action);
    EXPECT_FALSE(plugObject->activeSelf());
    Net(NetworkReachability::NotReachable);
    StepSeconds(0.5);
    EXPECT_FALSE(plugObject->activeSelf()) << "not checked yet";
    // Together with the 0.5 seconds above this makes 1.1, just past the one-second interval.
    StepSeconds(0.6);
    EXPECT_TRUE(plugObject->activeSelf());

    auto* systemGo = engine::GameObject::Create("EventSystem");
    auto* events = systemGo->AddComponent<engine::EventSystem>();
    engine::PointerEventData data;
    plug->OnPointerDown(data);
    EXPECT_EQ(events->currentSelectedGameObject(), go);

    go->SetActive(false);
    EXPECT_FALSE(plug->action);
    Net(NetworkReachability::ReachableViaLocalAreaNetwork);
    StepSeconds(1.5);
    EXPECT_TRUE(plugObject->activeSelf()) << "no checks while disabled";
}

TEST_F(NetworkWaitTest, AnAssetBundlePlugDoesNothingWhileBundlesAreOff) {
    auto settings = std::make_shared<Nuvik::NuvikSettingsData>();
    settings->asset_bundle_storage_enabled = false;
    Nuvik::NuvikSettings::SetForTests(settings);
    Net(NetworkReachability::NotReachable);
    auto* go = engine::GameObject::CreateUI("Plug holder");
    go->SetActive(false);
    auto* plugObject = engine::GameObject::CreateUI("Plug");
    auto* plug = go->AddComponent<Nuvik::Utility::NoInternetPlug>();
    plug->plug = plugObject;
    // Like the settings above, the flag is in place before the holder is activated, so it already
    // counts when the component is first enabled.
    plug->forAssetBundlesOnly = true;
    go->SetActive(true);
    StepSeconds(1.5);
    EXPECT_FALSE(plug->action);
    EXPECT_TRUE(plugObject->activeSelf()) << "left as it was";
}

}  // namespace
}  // namespace zp_tests
