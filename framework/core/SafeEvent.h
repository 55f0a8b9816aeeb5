#pragma once

#include <exception>
#include <iterator>
#include <list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/events/delegate.h"

namespace Nuvik {

namespace detail {
/// Logs an exception thrown by an event handler with the prefix "SafeEvent".
void LogSafeEventException(std::exception_ptr e) noexcept;
}  // namespace detail

/// The framework's multicast event over a handler signature (`SafeEvent<void(bool)>`). Only
/// signatures can be used: any other type argument does not compile.
template <class Sig>
class SafeEvent;

/// The framework's multicast event.
///
/// - Subscriptions are duplicate-free: adding a handler equal to a subscribed one (same function on the
///   same target, see `engine::Delegate`) does nothing; a null handler is ignored.
/// - `-=` removes the first equal handler.
/// - `Invoke` walks the handlers in subscription order. A handler that throws is logged with the prefix
///   "SafeEvent" and unsubscribed; a dead handler (its target ended) is unsubscribed without a call.
///   The walk remembers each node's successor before calling it: a handler added while the last one
///   runs is not called in this walk, one added while an earlier one runs is. A handler removed during
///   the walk is not called afterwards and the walk goes on.
/// - `InvokeAndClear` calls every handler once and unsubscribes them all; handlers that subscribe
///   during those calls land in a fresh list, are kept and are not called now. A handler that throws
///   is logged and the others still run.
/// - Handler results, for signatures that have one, are discarded.
///
/// An "event variable" that may hold no event is a `std::unique_ptr<SafeEvent<Sig>>`: `+=` on it
/// creates the event on the first subscription, `-=` on a null one does nothing, and `IsSet` is the
/// truth test (exists and has a handler).
/// @warning Main thread only; takes no lock.
template <class R, class... A>
class SafeEvent<R(A...)> {
public:
    using Handler = engine::Delegate<R(A...)>;

    SafeEvent() : list_(std::make_shared<List>()) {}
    SafeEvent(const SafeEvent&) = delete;
    SafeEvent& operator=(const SafeEvent&) = delete;

    /// Subscribes `handler` at the end unless it is null or an equal handler is subscribed.
    SafeEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    /// Removes the first equal handler, when there is one.
    SafeEvent& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }

    /// See `operator+=`; returns whether the handler was added.
    bool Add(Handler handler) {
        if (!handler) return false;
        if (Contains(handler)) return false;
        list_->nodes.push_back(Node{std::move(handler), false});
        ++list_->live;
        return true;
    }

    /// See `operator-=`; returns whether a handler was removed. During an `InvokeAndClear` a handler
    /// of the list being called can be removed too (it is then not called any more).
    bool Remove(const Handler& handler) {
        if (!handler) return false;
        if (RemoveFrom(*list_, handler)) return true;
        for (auto it = detached_.rbegin(); it != detached_.rend(); ++it) {
            if (RemoveFrom(**it, handler)) return true;
        }
        return false;
    }

    /// Whether an equal handler is subscribed.
    bool Contains(const Handler& handler) const {
        for (const Node& n : list_->nodes) {
            if (!n.dead && n.handler == handler) return true;
        }
        return false;
    }

    /// Calls the handlers (see the class comment).
    void Invoke(A... args) {
        std::shared_ptr<List> list = list_;
        WalkScope walk(*list);
        for (auto it = list->nodes.begin(); it != list->nodes.end();) {
            auto next = std::next(it);
            if (!it->dead) {
                if (!it->handler.IsAlive()) {
                    Kill(*list, it);
                } else {
                    // The handler is copied: it may unsubscribe itself while it runs.
                    Handler call = it->handler;
                    try {
                        call(args...);
                    } catch (...) {
                        detail::LogSafeEventException(std::current_exception());
                        if (!it->dead) Kill(*list, it);
                    }
                }
            }
            it = next;
        }
    }
    void operator()(A... args) { Invoke(args...); }

    /// Calls every handler once and unsubscribes them all (see the class comment).
    void InvokeAndClear(A... args) {
        if (list_->live == 0) return;
        std::shared_ptr<List> old = std::exchange(list_, std::make_shared<List>());
        detached_.push_back(old);
        {
            WalkScope walk(*old);
            for (auto it = old->nodes.begin(); it != old->nodes.end(); ++it) {
                if (it->dead || !it->handler.IsAlive()) continue;
                Handler call = it->handler;
                try {
                    call(args...);
                } catch (...) {
                    detail::LogSafeEventException(std::current_exception());
                }
            }
        }
        std::erase(detached_, old);
        ClearList(*old);
    }

    /// Removes every handler.
    void Clear() { ClearList(*list_); }

    /// The number of subscribed handlers.
    int Count() const { return list_->live; }
    /// True when at least one handler is subscribed.
    explicit operator bool() const { return list_->live > 0; }

private:
    struct Node {
        Handler handler;
        bool dead;
    };
    struct List {
        std::list<Node> nodes;
        int live = 0;     // nodes not dead
        int walkers = 0;  // walks in progress over this list: nodes are only marked, not erased
    };
    struct WalkScope {
        List& list;
        explicit WalkScope(List& l) : list(l) { ++list.walkers; }
        ~WalkScope() {
            if (--list.walkers == 0) std::erase_if(list.nodes, [](const Node& n) { return n.dead; });
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
    };

    static void Kill(List& list, typename std::list<Node>::iterator it) {
        if (it->dead) return;
        --list.live;
        if (list.walkers > 0) {
            it->dead = true;
        } else {
            list.nodes.erase(it);
        }
    }
    static bool RemoveFrom(List& list, const Handler& handler) {
        for (auto it = list.nodes.begin(); it != list.nodes.end(); ++it) {
            if (!it->dead && it->handler == handler) {
                Kill(list, it);
                return true;
            }
        }
        return false;
    }
    static void ClearList(List& list) {
        if (list.walkers > 0) {
            for (Node& n : list.nodes) n.dead = true;
        } else {
            list.nodes.clear();
        }
        list.live = 0;
    }

    std::shared_ptr<List> list_;
    std::vector<std::shared_ptr<List>> detached_;  // lists that InvokeAndClear walks right now
};

/// `+=` on an event variable: creates the event when it is null, then subscribes (a null handler
/// leaves a null event null).
template <class Sig>
std::unique_ptr<SafeEvent<Sig>>& operator+=(std::unique_ptr<SafeEvent<Sig>>& event,
                                            typename SafeEvent<Sig>::Handler handler) {
    if (!handler) return event;
    if (!event) event = std::make_unique<SafeEvent<Sig>>();
    *event += std::move(handler);
    return event;
}

/// `-=` on an event variable: removes the first equal handler when the event exists. A null event
/// stays null; an emptied event stays an (empty) event.
template <class Sig>
std::unique_ptr<SafeEvent<Sig>>& operator-=(std::unique_ptr<SafeEvent<Sig>>& event,
                                            const typename SafeEvent<Sig>::Handler& handler) {
    if (event) *event -= handler;
    return event;
}

/// The truth test of an event variable: the event exists and has at least one handler.
template <class Sig>
bool IsSet(const std::unique_ptr<SafeEvent<Sig>>& event) {
    return event != nullptr && static_cast<bool>(*event);
}

/// An event exposed through add and remove operations of its owner (`Owner::OnPause += handler`), for
/// events whose subscription does more than subscribing (creating a service, switching a check on).
template <class Sig>
class EventAccessor {
public:
    using Handler = typename SafeEvent<Sig>::Handler;
    using AddFn = void (*)(Handler);
    using RemoveFn = void (*)(const Handler&);

    constexpr EventAccessor(AddFn add, RemoveFn remove) : add_(add), remove_(remove) {}

    const EventAccessor& operator+=(Handler handler) const {
        add_(std::move(handler));
        return *this;
    }
    const EventAccessor& operator-=(const Handler& handler) const {
        remove_(handler);
        return *this;
    }

private:
    AddFn add_;
    RemoveFn remove_;
};

}  // namespace Nuvik
