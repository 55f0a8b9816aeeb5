#pragma once

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/world_test.h"
#include "framework/core/ApplicationEventAgent.h"
#include "framework/core/OrientationMonitor.h"

namespace zp_tests {

/// A fresh test world with the framework's process-wide state put back: preferences in the world's
/// data folder, application and screen defaults, no event subscriptions left from other tests.
class FrameworkWorldTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        engine::PlayerPrefs::ResetForTests(tw().dataDir());
        engine::Application::ResetForTests();
        engine::Screen::ResetForTests();
        Nuvik::ApplicationEventAgent::applicationPause.reset();
        Nuvik::ApplicationEventAgent::applicationFocus.reset();
        Nuvik::ApplicationEventAgent::applicationQuit.reset();
        Nuvik::OrientationMonitor::changed.reset();
    }
    void TearDown() override {
        engine::WorldTest::TearDown();
        engine::Application::ResetForTests();
        engine::Screen::ResetForTests();
    }

    int ExceptionLogs(std::string_view text) { return tw().CountLogs(engine::LogType::Exception, text); }
    int ErrorLogs(std::string_view text) { return tw().CountLogs(engine::LogType::Error, text); }
};

}  // namespace zp_tests
