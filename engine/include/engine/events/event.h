#pragma once

#include <memory>
#include <vector>

#include "engine/events/delegate.h"

namespace engine {

/// Plain multicast event: handlers run in subscription order; duplicates are allowed; removing takes
/// out the last equal handler. Delivery walks a snapshot: a handler added during delivery waits for the
/// next one, and a handler removed during delivery is not called afterwards. A handler that throws ends
/// that delivery (the exception reaches the caller). Dead bindings (ended targets) are skipped and dropped.
/// @warning Main thread only.
template <class... A>
class Event {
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
    Event& operator+=(Handler h) { Add(std::move(h)); return *this; }
    Event& operator-=(const Handler& h) { Remove(h); return *this; }

    void Invoke(A... args) {
        if (nodes_.empty()) return;
        auto snapshot = nodes_;
        for (auto& n : snapshot) {
            if (n->removed) continue;
            if (!n->handler.IsAlive()) {
                Remove(n->handler);
                continue;
            }
            n->handler(args...);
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
