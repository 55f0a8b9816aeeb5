#pragma once

#include <string>
#include <string_view>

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
        // Every error a test provokes is counted by it; anything else is a fault.
        for (const std::string& line : tw().UnexpectedErrors()) ADD_FAILURE() << "unexpected log entry: " << line;
        engine::WorldTest::TearDown();
        engine::Application::ResetForTests();
        engine::Screen::ResetForTests();
    }

    /// How many exception entries contain `text` (they count as expected from then on).
    int ExceptionLogs(std::string_view text) {
        tw().ExpectLog(engine::LogType::Exception, text);
        return tw().CountLogs(engine::LogType::Exception, text);
    }
    /// How many error entries contain `text` (they count as expected from then on).
    int ErrorLogs(std::string_view text) {
        tw().ExpectLog(engine::LogType::Error, text);
        return tw().CountLogs(engine::LogType::Error, text);
    }
};

}  // namespace zp_tests
