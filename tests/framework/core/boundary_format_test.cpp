// Exceptions caught by the engine at its own boundaries read like every other caught exception of
// the framework: "<prefix> <Type> - <message>", with the trace cleaned and closed by "^^^".
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/routines/routine.h"

#include "tests/framework/core/framework_world_test.h"

namespace {

class ThrowsInUpdate : public engine::Behaviour {
protected:
    void Update() override { throw std::runtime_error("paint pot spilled"); }
};

engine::Routine FailsLater() {
    co_await engine::WaitNextFrame();
    throw std::logic_error("brush lost");
}

class BoundaryFormat : public zp_tests::FrameworkWorldTest {};

TEST_F(BoundaryFormat, AComponentCallThatThrowsIsLoggedInTheFrameworkFormatAndTheFrameGoesOn) {
    auto* go = engine::GameObject::Create("Easel");
    go->AddComponent<ThrowsInUpdate>();
    tw().StepFrames(2);
    EXPECT_EQ(ExceptionLogs("ThrowsInUpdate.Update runtime_error - paint pot spilled"), 2);
    const auto logs = tw().Logs();
    bool closed = false;
    for (const auto& e : logs) {
        if (e.message.find("paint pot spilled") != std::string::npos) closed = e.stackTrace.ends_with("\n^^^");
    }
    EXPECT_TRUE(closed);
}

TEST_F(BoundaryFormat, ARoutineStepThatThrowsIsLoggedInTheFrameworkFormat) {
    auto* go = engine::GameObject::Create("Host");
    auto* host = go->AddComponent<ThrowsInUpdate>();
    host->SetEnabled(false);
    (void)host->StartCoroutine(FailsLater(), "FailsLater");
    tw().StepFrames(2);
    EXPECT_EQ(ExceptionLogs("routine \"FailsLater\" logic_error - brush lost"), 1);
}

}  // namespace
