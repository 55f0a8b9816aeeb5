#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routines/routine.h"

namespace Nuvik::SceneManagement {

/// Runs a routine together with the routines it nests, by hand, on a stack: each step steps the top
/// routine; a nested routine it yields is pushed and stepped at once; any other wait instruction is
/// handed to the engine (the step ends with it). A routine that ends is popped and the one below goes
/// on in the same step. A routine that throws is logged with `errorPrefix` and popped; the routine
/// below it goes on, so one failing nested routine never ends its parents.
///
/// With `endWithEndOfFrame` the runner yields one end-of-frame wait when the stack is empty, and ends
/// on the step after it. The loadables pass runs each loadable this way; background loads do too.
/// @warning Main thread only.
class RoutineStack : public engine::Enumerator {
public:
    RoutineStack(std::shared_ptr<engine::Enumerator> root, std::string errorPrefix, bool endWithEndOfFrame);

    /// Called after every successful step of a routine on the stack.
    std::function<void()> onStep;
    /// Called when the engine resumes the runner after a wait it handed on.
    std::function<void()> onResume;

    bool MoveNext() override;
    engine::YieldValue Current() const override { return current_; }

private:
    std::vector<std::shared_ptr<engine::Enumerator>> stack_;
    std::string errorPrefix_;
    engine::YieldValue current_;
    bool endWithEndOfFrame_ = false;
    bool waiting_ = false;
    bool ending_ = false;
};

}  // namespace Nuvik::SceneManagement
