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

/// A fresh test world; the world's creation puts the framework's process-wide state back
/// (preferences in the world's data folder, application and screen defaults, no event subscriptions
/// left from other tests), and errors nobody expected fail the test.
class FrameworkWorldTest : public engine::WorldTest {
protected:
    void TearDown() override {
        // Every error a test provokes is counted by it; anything else is a fault.
        for (const std::string& line : tw().UnexpectedErrors()) ADD_FAILURE() << "unexpected log entry: " << line;
        engine::WorldTest::TearDown();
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
