#pragma once

#include <utility>
#include <vector>

#include "engine/events/delegate.h"

namespace Nuvik::Audio {

/// A list of parameterless callbacks called together, in the order they were added: duplicates are
/// allowed, a null callback is ignored, and a callback that throws ends the call (the exception goes
/// to whoever called). Copies are independent lists.
class MulticastAction {
public:
    MulticastAction& operator+=(engine::Action action) {
        if (action) actions_.push_back(std::move(action));
        return *this;
    }
    MulticastAction& operator+=(const MulticastAction& other) {
        for (const auto& a : other.actions_) actions_.push_back(a);
        return *this;
    }
    /// Removes the last equal callback.
    MulticastAction& operator-=(const engine::Action& action) {
        for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
            if (*it == action) {
                actions_.erase(std::next(it).base());
                break;
            }
        }
        return *this;
    }
    void Invoke() const {
        const auto snapshot = actions_;
        for (const auto& a : snapshot) a();
    }
    void operator()() const { Invoke(); }
    explicit operator bool() const { return !actions_.empty(); }
    int Count() const { return static_cast<int>(actions_.size()); }
    void Clear() { actions_.clear(); }

private:
    std::vector<engine::Action> actions_;
};

}  // namespace Nuvik::Audio
