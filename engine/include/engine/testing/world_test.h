#pragma once

// GoogleTest fixture around TestWorld. Include from tests only (gtest is not part of the engine).

#include <memory>

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

namespace engine {

/// A fresh TestWorld per test. Override `Options()` to change the content folder, delta or seed.
class WorldTest : public ::testing::Test {
protected:
    virtual TestWorldOptions Options() const { return {}; }

    void SetUp() override { testWorld_ = std::make_unique<TestWorld>(Options()); }
    void TearDown() override { testWorld_.reset(); }

    TestWorld& tw() { return *testWorld_; }
    World& world() { return testWorld_->world(); }
    void StepFrames(int n = 1) { testWorld_->StepFrames(n); }
    void StepSeconds(double s) { testWorld_->StepSeconds(s); }
    bool ExpectLog(LogType type, std::string_view text) { return testWorld_->ExpectLog(type, text); }

private:
    std::unique_ptr<TestWorld> testWorld_;
};

}  // namespace engine
