#pragma once

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/events/delegate.h"
#include "engine/log/log.h"

namespace engine {

/// A multicast event whose handlers are each guarded: a handler that throws is logged with
/// `Debug::LogException` and the remaining handlers still run. Otherwise as `Event`: subscription
/// order, duplicates allowed, removing takes out the last equal handler, delivery walks a snapshot
/// (a handler added during delivery waits for the next one, one removed during delivery is not
/// called afterwards), dead bindings are skipped and dropped. Engine notifications (scene changes)
/// use it so one faulty listener cannot starve the others.
/// @warning Main thread only.
template <class... A>
class GuardedEvent {
public:
    using Handler = Delegate<void(A...)>;

    void Add(Handler h) {
        if (!h) return;
        nodes_.push_back(std::make_shared<Node>(Node{std::move(h), false}));
    }
    void Remove(const Handler& h) {
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
            if ((*it)->handler == h) {
                (*it)->removed = true;
                nodes_.erase(std::next(it).base());
                return;
            }
        }
    }
    GuardedEvent& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    GuardedEvent& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }

    /// Calls every handler; exceptions are logged, never passed on.
    void Invoke(A... args) {
        if (nodes_.empty()) return;
        auto snapshot = nodes_;
        for (auto& n : snapshot) {
            if (n->removed) continue;
            if (!n->handler.IsAlive()) {
                n->removed = true;
                std::erase(nodes_, n);
                continue;
            }
            try {
                n->handler(args...);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
    }
    void operator()(A... args) { Invoke(args...); }

    void Clear() {
        for (auto& n : nodes_) n->removed = true;
        nodes_.clear();
    }
    int Count() const { return static_cast<int>(nodes_.size()); }
    explicit operator bool() const { return !nodes_.empty(); }

private:
    struct Node {
        Handler handler;
        bool removed;
    };
    std::vector<std::shared_ptr<Node>> nodes_;
};

}  // namespace engine
