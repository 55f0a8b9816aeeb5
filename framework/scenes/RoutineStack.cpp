/*
 * Flattens nested routines into one that the engine can step. MoveNext loops over the stack until
 * a routine yields a real wait or none is left, so several routines may advance in one call.
 */
#include "framework/scenes/RoutineStack.h"

#include <exception>
#include <utility>

#include "framework/core/Utils.h"

namespace Nuvik::SceneManagement {

RoutineStack::RoutineStack(std::shared_ptr<engine::Enumerator> root, std::string errorPrefix, bool endWithEndOfFrame)
    : errorPrefix_(std::move(errorPrefix)), endWithEndOfFrame_(endWithEndOfFrame) {
    stack_.reserve(5);
    if (root) stack_.push_back(std::move(root));
}

bool RoutineStack::MoveNext() {
    if (waiting_) {
        // Set only when a wait was handed on, so onResume is not called on the first step or after
        // the closing end-of-frame wait.
        waiting_ = false;
        if (onResume) onResume();
    }
    while (!stack_.empty()) {
        std::shared_ptr<engine::Enumerator> top = stack_.back();
        engine::YieldValue yielded;
        try {
            if (!top->MoveNext()) {
                stack_.pop_back();
                continue;
            }
            yielded = top->Current();
        } catch (...) {
            Utils::LogException(std::current_exception(), errorPrefix_);
            stack_.pop_back();
            continue;
        }
        // Runs for nested yields too, before the push, and outside the try block: an exception
        // from the callback leaves MoveNext.
        if (onStep) onStep();
        if (yielded.kind() == engine::YieldValue::Kind::Nested) {
            if (auto nested = yielded.Nested()) stack_.push_back(std::move(nested));
            continue;
        }
        current_ = std::move(yielded);
        waiting_ = true;
        return true;
    }
    if (endWithEndOfFrame_ && !ending_) {
        ending_ = true;
        current_ = engine::EndOfFrame{};
        return true;
    }
    current_ = {};
    return false;
}

}  // namespace Nuvik::SceneManagement
