#pragma once

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/events/delegate.h"
#include "engine/log/log.h"

namespace engine {

namespace detail {
/// Runs one editor-set call with `argument` in place of the call's own when the call has none
/// (the event's value is passed on: a toggle's bool, an input field's text). Logged on failure.
void InvokePersistentCall(const PersistentCall& call, const Json* dynamicArgument);
/// The event value as a call argument (bool, number or string); null for other types.
template <class V>
Json DynamicArgument(const V& v) {
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, bool> || std::is_arithmetic_v<D> || std::is_same_v<D, std::string>) {
        return Json(v);
    } else {
        return Json();
    }
}
}  // namespace detail

/// A UI event with two kinds of listeners:
/// - persistent calls, set in scene or template data ([{"target", "component", "method",
///   "argument"}], see PersistentCallList); a call without "argument" on an event with one value
///   gets that value (a toggle's new state, an input field's text);
/// - runtime listeners added in code with AddListener.
///
/// `Invoke` runs the persistent calls first, in data order, then the runtime listeners in the order
/// they were added. Every call is guarded: an exception is logged and the next listener still runs.
/// Delivery walks a snapshot: a listener added during delivery waits for the next one, and a
/// listener removed during delivery is not called afterwards. Listeners bound to a destroyed
/// component are skipped and dropped.
/// @warning Main thread only. The event must not move after scene data was read into it (deferred
/// references point into its persistent calls); as a component member it never does.
template <class... A>
class UIEvent {
public:
    using Listener = Delegate<void(A...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) = delete;
    UIEvent& operator=(const UIEvent&) = delete;

    /// Adds a runtime listener (duplicates allowed; an empty delegate is ignored).
    void AddListener(Listener listener) {
        if (!listener) return;
        nodes_.push_back(std::make_shared<Node>(Node{std::move(listener), false}));
    }
    /// Removes the last runtime listener equal to `listener` (same function on the same target).
    void RemoveListener(const Listener& listener) {
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
            if ((*it)->listener == listener) {
                (*it)->removed = true;
                nodes_.erase(std::next(it).base());
                return;
            }
        }
    }
    /// Removes every runtime listener; persistent calls stay.
    void RemoveAllListeners() {
        for (auto& n : nodes_) n->removed = true;
        nodes_.clear();
    }

    /// Runs the persistent calls, then the runtime listeners (see the class comment).
    void Invoke(A... args) {
        if (!persistent.calls.empty()) {
            const std::vector<PersistentCall> calls = persistent.calls;
            Json dynamic;
            if constexpr (sizeof...(A) == 1) dynamic = (detail::DynamicArgument(args), ...);
            for (const PersistentCall& call : calls) {
                detail::InvokePersistentCall(call, sizeof...(A) == 1 ? &dynamic : nullptr);
            }
        }
        if (nodes_.empty()) return;
        auto snapshot = nodes_;
        for (auto& n : snapshot) {
            if (n->removed) continue;
            if (!n->listener.IsAlive()) {
                n->removed = true;
                std::erase(nodes_, n);
                continue;
            }
            try {
                n->listener(args...);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
    }

    /// Number of runtime listeners.
    int ListenerCount() const { return static_cast<int>(nodes_.size()); }
    /// Number of editor-set calls.
    int GetPersistentEventCount() const { return persistent.Count(); }
    /// Method name of the editor-set call at `index` (empty when out of range).
    std::string GetPersistentMethodName(int index) const {
        if (index < 0 || index >= persistent.Count()) return {};
        return persistent.calls[static_cast<std::size_t>(index)].method;
    }

    /// The editor-set calls (read from data; code may add to them too).
    PersistentCallList persistent;

private:
    struct Node {
        Listener listener;
        bool removed;
    };
    std::vector<std::shared_ptr<Node>> nodes_;
};

/// Scene data for a UI event: its list of persistent calls.
template <class... A>
struct FieldCodec<UIEvent<A...>> {
    static bool Read(const Json& j, UIEvent<A...>& out, const FieldContext& ctx, const std::string& field) {
        return FieldCodec<PersistentCallList>::Read(j, out.persistent, ctx, field);
    }
    static Json Write(const UIEvent<A...>& v, const FieldContext& ctx) {
        return FieldCodec<PersistentCallList>::Write(v.persistent, ctx);
    }
};

}  // namespace engine
