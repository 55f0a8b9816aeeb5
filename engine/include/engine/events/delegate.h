#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

/// Object whose bindings can tell when it is gone. Components carry one (see core), so a delegate
/// bound to a destroyed component reads as dead and events drop it.
class LifeTracked {
public:
    LifeTracked() : life_(std::make_shared<char>(0)) {}
    LifeTracked(const LifeTracked&) : life_(std::make_shared<char>(0)) {}
    LifeTracked& operator=(const LifeTracked&) { return *this; }
    virtual ~LifeTracked() = default;
    /// Token that expires when this object ends (or when EndLife is called).
    std::weak_ptr<const void> LifeToken() const { return life_; }

protected:
    /// Ends every binding to this object now (destruction does it too).
    void EndLife() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

namespace detail {
inline std::uintptr_t NextDelegateId() {
    static std::atomic<std::uintptr_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
template <class T>
const void* TypeTag() {
    static const char tag = 0;
    return &tag;
}
template <auto M>
const void* MethodTag() {
    static const char tag = 0;
    return &tag;
}
}  // namespace detail

template <class Sig>
class Delegate;

/// A callable with an identity, so that two delegates compare equal when they call the same function
/// on the same target:
/// - a free function: equal to any delegate of the same function;
/// - `Bind<&T::Method>(obj)`: equal to any binding of the same method on the same object;
/// - a capture-less lambda or other empty callable type: equal to any delegate of that type;
/// - any other callable (a capturing lambda, a std::function): equal only to copies of itself,
///   unless a target is named with `Delegate(target, callable)`, which makes it equal to any delegate
///   of the same callable type on the same target.
/// A delegate bound to a LifeTracked target is dead once that target ends: `IsAlive()` is false and
/// calling it does nothing (and returns a default value).
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}  // NOLINT: implicit null

    /// A free function.
    Delegate(R (*fn)(A...)) {  // NOLINT: implicit like the game's method groups
        if (fn != nullptr) {
            fn_ = fn;
            key_ = reinterpret_cast<const void*>(fn);
        }
    }

    /// Any callable. Empty (capture-less) types share an identity per type; others get a fresh one.
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                       !std::is_pointer_v<std::decay_t<F>> && std::is_invocable_r_v<R, F&, A...>>>
    Delegate(F&& f) : fn_(std::forward<F>(f)) {  // NOLINT: implicit like C# lambdas
        if constexpr (std::is_empty_v<std::decay_t<F>>) {
            key_ = detail::TypeTag<std::decay_t<F>>();
        } else {
            key_ = reinterpret_cast<const void*>(detail::NextDelegateId());
        }
    }

    /// A callable on behalf of `target`: equal to delegates of the same callable type on the same target.
    template <class T, class F>
    Delegate(T* target, F&& f) : fn_(std::forward<F>(f)), key_(detail::TypeTag<std::decay_t<F>>()), target_(target) {
        if constexpr (std::is_base_of_v<LifeTracked, T>) {
            if (target != nullptr) {
                life_ = static_cast<const LifeTracked*>(target)->LifeToken();
                tracked_ = true;
            }
        }
    }

    /// A member function on an object.
    template <auto Method, class T>
    static Delegate Bind(T* obj) {
        Delegate d;
        if (obj == nullptr) return d;
        d.fn_ = [obj](A... args) -> R { return (obj->*Method)(std::forward<A>(args)...); };
        d.key_ = detail::MethodTag<Method>();
        d.target_ = obj;
        if constexpr (std::is_base_of_v<LifeTracked, T>) {
            d.life_ = static_cast<const LifeTracked*>(obj)->LifeToken();
            d.tracked_ = true;
        }
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    /// False for an empty delegate and for one whose LifeTracked target has ended.
    bool IsAlive() const {
        if (!fn_) return false;
        return !tracked_ || !life_.expired();
    }
    /// The object the delegate is bound to, or null.
    const void* Target() const { return target_; }

    /// Calls the delegate; a dead or empty one does nothing and returns R{}.
    R operator()(A... args) const {
        if (!IsAlive()) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return fn_(std::forward<A>(args)...);
    }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (!a.fn_ || !b.fn_) return !a.fn_ && !b.fn_;
        return a.key_ == b.key_ && a.target_ == b.target_;
    }
    friend bool operator==(const Delegate& a, std::nullptr_t) { return !a.fn_; }

private:
    std::function<R(A...)> fn_;
    const void* key_ = nullptr;
    bool tracked_ = false;
    const void* target_ = nullptr;
    std::weak_ptr<const void> life_;
};

/// Parameterless action, the common case.
using Action = Delegate<void()>;

}  // namespace engine
