#pragma once

#include <string>
#include <vector>

#include "engine/routines/routine.h"
#include "engine/time/time.h"

namespace zp_tests {

/// A minimal frame loop in the order the world uses: begin the frame, the fixed steps due, the update
/// phase, the end-of-frame phase. Fresh clock per test. Declare what routines write to before the
/// driver: routines still running are destroyed with it.
class FrameDriver {
public:
    FrameDriver() {
        engine::Time::Reset();
        engine::RoutineRunner::SetCurrent(&runner);
    }
    ~FrameDriver() {
        engine::RoutineRunner::SetCurrent(nullptr);
        engine::Time::Reset();
    }
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    void Step(double delta = 1.0 / 60.0) {
        engine::Time::BeginFrame(delta);
        for (int i = 0, n = engine::Time::FixedStepsDue(); i < n; ++i) {
            engine::Time::ConsumeFixedStep();
            runner.RunFixedPhase();
        }
        runner.RunUpdatePhase();
        runner.RunEndOfFramePhase();
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }

    engine::RoutineRunner runner;
};

/// Appends to a shared list when destroyed (a scope guard inside a routine).
struct Guard {
    std::vector<std::string>* log;
    std::string text;
    ~Guard() { log->push_back(text); }
};

}  // namespace zp_tests
