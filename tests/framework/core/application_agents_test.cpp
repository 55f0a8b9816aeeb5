/*
 * Checks two services that pass engine changes on to subscribers: one for pause, focus and quit,
 * one for turns between portrait and landscape. Subscribing creates the service on demand, which
 * the tests see in the static `agent` of its class. A Recorder turns the callbacks into texts in
 * one list, so a single comparison covers both which handlers ran and in what order. Preference
 * writes are measured against a SaveCount taken earlier in the test, not against a fixed number.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/io/player_prefs.h"

#include "framework/core/ApplicationEventAgent.h"
#include "framework/core/OrientationMonitor.h"
#include "framework/core/ServiceContainer.h"
#include "framework_world_test.h"

namespace {

using engine::Application;
using engine::PlayerPrefs;
using engine::Screen;
using engine::ScreenOrientation;
using Nuvik::ApplicationEventAgent;
using Nuvik::OrientationMonitor;

class ApplicationAgentsTest : public zp_tests::FrameworkWorldTest {};

struct Recorder {
    std::vector<std::string> got;
    void Pause(bool p) { got.push_back(p ? "pause" : "resume"); }
    void Focus(bool f) { got.push_back(f ? "focus" : "blur"); }
    // Stores the save count at the moment of the call, which reveals whether the save came before
    // or after the handlers.
    void Quit() { got.push_back("quit saves=" + std::to_string(PlayerPrefs::SaveCount())); }
    void Flip() { got.push_back("flip"); }
};

TEST_F(ApplicationAgentsTest, PauseFocusAndQuitReachTheirSubscribersAndPausingOrQuittingSavesPreferences) {
    Recorder r;
    // The service does not exist until someone subscribes; the next line creates it.
    EXPECT_EQ(ApplicationEventAgent::agent, nullptr);
    ApplicationEventAgent::OnPause += ApplicationEventAgent::BoolHandler::Bind<&Recorder::Pause>(&r);
    ASSERT_NE(ApplicationEventAgent::agent, nullptr);
    // The service sits on the game object shared by the framework's services, not on one of its
    // own.
    EXPECT_EQ(&ApplicationEventAgent::agent->gameObject(), Nuvik::ServiceContainer::gameObject());
    ApplicationEventAgent::OnFocus += ApplicationEventAgent::BoolHandler::Bind<&Recorder::Focus>(&r);
    ApplicationEventAgent::OnQuit += ApplicationEventAgent::QuitHandler::Bind<&Recorder::Quit>(&r);

    PlayerPrefs::SetInt("level", 3);
    // The baseline is taken after the change, so the pause below has something to write.
    const auto saves = PlayerPrefs::SaveCount();
    Application::NotifyPause(true);
    EXPECT_EQ(PlayerPrefs::SaveCount(), saves + 1);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    Application::NotifyPause(false);
    EXPECT_EQ(PlayerPrefs::SaveCount(), saves + 1);  // resuming writes nothing
    Application::NotifyFocus(false);
    Application::NotifyFocus(true);
    // Makes the preferences unsaved again. Without a change, quitting would write nothing and the
    // count would stay at saves + 1.
    PlayerPrefs::SetInt("level", 4);
    Application::NotifyQuitting();
    EXPECT_EQ(PlayerPrefs::SaveCount(), saves + 2);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    // The quit handlers run before the save.
    EXPECT_EQ(r.got, (std::vector<std::string>{"pause", "resume", "blur", "focus",
                                               "quit saves=" + std::to_string(saves + 1)}));
}

TEST_F(ApplicationAgentsTest, QuittingWithNothingChangedWritesNoPreferences) {
    Recorder r;
    ApplicationEventAgent::OnQuit += ApplicationEventAgent::QuitHandler::Bind<&Recorder::Quit>(&r);
    PlayerPrefs::SetInt("level", 3);
    // Writes the change beforehand, so nothing is left to save when the application quits.
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto saves = PlayerPrefs::SaveCount();
    Application::NotifyQuitting();
    // The handler still runs; it is just the write that is skipped.
    EXPECT_EQ(r.got, (std::vector<std::string>{"quit saves=" + std::to_string(saves)}));
    EXPECT_EQ(PlayerPrefs::SaveCount(), saves);
}

TEST_F(ApplicationAgentsTest, RemovingAHandlerStopsItsCalls) {
    Recorder r;
    // A handler is identified by its object and method, so an equal one can be used to remove it.
    auto h = ApplicationEventAgent::BoolHandler::Bind<&Recorder::Pause>(&r);
    ApplicationEventAgent::OnPause += h;
    ApplicationEventAgent::OnPause -= h;
    Application::NotifyPause(true);
    EXPECT_TRUE(r.got.empty());

    // Removing from an event no one subscribed to is harmless.
    ApplicationEventAgent::OnQuit -= ApplicationEventAgent::QuitHandler::Bind<&Recorder::Quit>(&r);
    // With no subscriber left or ever added, the event is null, and removing does not create an
    // empty one.
    EXPECT_TRUE(ApplicationEventAgent::applicationQuit == nullptr);
}

class OrientationMonitorTest : public zp_tests::FrameworkWorldTest {
protected:
    // Must be called before subscribing. The headless screen does not turn between portrait and
    // landscape by default, and the monitor then refuses the subscription.
    void AllowBoth() {
        Screen::SetAutorotateToPortrait(true);
        Screen::SetAutorotateToLandscapeLeft(true);
    }
};

TEST_F(OrientationMonitorTest, AFlipToLandscapeWithAListenerLogsChangedOnceAndCallsItOnce) {
    AllowBoth();
    // Set before subscribing, because the monitor takes the orientation it finds then as its
    // starting point.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Recorder r;
    OrientationMonitor::OnOrientationChanged += OrientationMonitor::Handler::Bind<&Recorder::Flip>(&r);
    ASSERT_NE(OrientationMonitor::agent, nullptr);
    EXPECT_FALSE(OrientationMonitor::IsLandscape());
    // Frames without a turn must not call the listener, not even the first one after subscribing.
    StepFrames(2);
    EXPECT_TRUE(r.got.empty());

    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    // Three frames pass after one turn, yet the listener is called once: the new state is
    // remembered and not reported again.
    StepFrames(3);
    EXPECT_EQ(r.got, std::vector<std::string>{"flip"});
    EXPECT_EQ(ErrorLogs("Changed"), 1);
    EXPECT_TRUE(OrientationMonitor::IsLandscape());

    // Left to right is no flip; back to portrait upside down is.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // This frame lets the monitor see the left side on its own. Otherwise the screen would go from
    // right straight to portrait, and a wrong call for left and right would go unnoticed.
    StepFrames(1);
    Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
    StepFrames(1);
    EXPECT_EQ(r.got, (std::vector<std::string>{"flip", "flip"}));
    tw().ExpectLog(engine::LogType::Error, "Changed");
}

TEST_F(OrientationMonitorTest, WithoutListenersNothingIsLoggedAndTheFlagKeepsTheFirstOrientation) {
    AllowBoth();
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Recorder r;
    auto h = OrientationMonitor::Handler::Bind<&Recorder::Flip>(&r);
    OrientationMonitor::OnOrientationChanged += h;
    // Removing the last listener switches the service off but leaves it in place, so `agent` can
    // still be used below.
    OrientationMonitor::OnOrientationChanged -= h;
    EXPECT_FALSE(OrientationMonitor::agent->enabled());
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    StepFrames(3);
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(ErrorLogs("Changed"), 0);
    // The two answers differ on purpose. IsLandscape returns the flag stored while the screen was
    // in portrait, and the disabled service no longer updates it; CheckLandscapeOrientation looks
    // at the screen as it is now.
    EXPECT_FALSE(OrientationMonitor::IsLandscape());
    EXPECT_TRUE(OrientationMonitor::CheckLandscapeOrientation());
}

TEST_F(OrientationMonitorTest, ADeviceThatCannotTurnBetweenLandscapeAndPortraitIsNotSubscribed) {
    // The headless screen turns between the two landscape sides only.
    Recorder r;
    // AllowBoth is not called here, so the subscription is dropped: neither a service nor a
    // handler is left behind.
    OrientationMonitor::OnOrientationChanged += OrientationMonitor::Handler::Bind<&Recorder::Flip>(&r);
    EXPECT_EQ(OrientationMonitor::agent, nullptr);
    EXPECT_TRUE(OrientationMonitor::changed == nullptr);
    // Removing then does nothing either.
    OrientationMonitor::OnOrientationChanged -= OrientationMonitor::Handler::Bind<&Recorder::Flip>(&r);
    EXPECT_EQ(OrientationMonitor::agent, nullptr);
}

}  // namespace
