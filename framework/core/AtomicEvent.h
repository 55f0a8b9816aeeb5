#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/events/delegate.h"

namespace Nuvik {

/// A plain multicast event whose subscription is safe from any thread.
///
/// - Handlers are called in subscription order; duplicates are allowed; removing takes out the last
///   equal handler (same function on the same target); a null handler is ignored.
/// - Subscribing and unsubscribing replace the handler list as a whole under a short lock, so a raise
///   running at the same time keeps calling the list it started with.
/// - A handler that throws ends that raise: the exception reaches the caller of `Invoke` (callers
///   that must go on catch it there and log it). Dead bindings (ended targets) are skipped.
template <class... A>
class AtomicEvent {
public:
    using Handler = engine::Delegate<void(A...)>;

    AtomicEvent() = default;
    AtomicEvent(const AtomicEvent&) = delete;
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    /// Appends `handler` (any thread).
    void Add(Handler handler) {
        if (!handler) return;
        std::lock_guard<std::mutex> guard(mutex_);
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back(std::move(handler));
        list_ = std::move(next);
    }
    /// Removes the last equal handler, when there is one (any thread).
    void Remove(const Handler& handler) {
        if (!handler) return;
        std::lock_guard<std::mutex> guard(mutex_);
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == handler) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }
    AtomicEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    AtomicEvent& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }

    /// Calls the handlers of the current list, in order (see the class comment for exceptions).
    void Invoke(A... args) const {
        std::shared_ptr<const List> snapshot = Snapshot();
        if (!snapshot) return;
        for (const Handler& h : *snapshot) {
            if (h.IsAlive()) h(args...);
        }
    }

    /// The number of subscribed handlers.
    int Count() const {
        auto snapshot = Snapshot();
        return snapshot ? static_cast<int>(snapshot->size()) : 0;
    }
    explicit operator bool() const { return Count() > 0; }
    /// Removes every handler.
    void Clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        list_.reset();
    }

private:
    using List = std::vector<Handler>;

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return list_;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
};

}  // namespace Nuvik
