#pragma once

#include <memory>
#include <vector>

#include "engine/events/delegate.h"
#include "engine/log/log.h"

namespace engine {

namespace detail {

/// The multicast event both engine event kinds share: handlers run in subscription order; duplicates
/// are allowed; removing takes out the last equal handler. Delivery walks a snapshot: a handler added
/// during delivery waits for the next one, and a handler removed during delivery is not called
/// afterwards. Dead bindings (ended targets) are skipped and dropped. `Guarded` decides what a
/// throwing handler does: unguarded, it ends that delivery (the exception reaches the caller);
/// guarded, it is logged with `Debug::LogException` and the remaining handlers still run.
/// @warning Main thread only.
template <bool Guarded, class... A>
class MulticastEvent {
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
    MulticastEvent& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    MulticastEvent& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }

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
            if constexpr (Guarded) {
                try {
                    n->handler(args...);
                } catch (...) {
                    Debug::LogException(std::current_exception());
                }
            } else {
                n->handler(args...);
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

}  // namespace detail

/// Plain multicast event (see detail::MulticastEvent): a handler that throws ends that delivery and
/// the exception reaches the caller.
template <class... A>
class Event : public detail::MulticastEvent<false, A...> {};

}  // namespace engine
