/*
 * Implements the values a routine can yield and the Routine wrapper that owns a coroutine frame.
 * Step resumes the body to its next yield and rethrows what the body threw; MoveNext is the public
 * way in and refuses once a runner has claimed the routine. An empty Routine behaves like a
 * finished one.
 */
#include "engine/routines/routine.h"

#include <string>
#include <string_view>

#include "engine/log/log.h"

namespace engine {

// ---- YieldValue ----

YieldValue::YieldValue(std::shared_ptr<Enumerator> nested) {
    // A null pointer leaves the default value in place, so Nested() does not have to deal with a
    // nested kind that holds nothing.
    if (nested) value_ = std::move(nested);
}

YieldValue::YieldValue(std::shared_ptr<const AsyncOperationBase> operation) {
    if (operation) value_ = std::move(operation);
}

YieldValue::YieldValue(Routine&& nested) {
    if (nested) value_ = std::shared_ptr<Enumerator>(std::make_shared<Routine>(std::move(nested)));
}

double YieldValue::Seconds() const {
    if (const auto* g = std::get_if<GameSeconds>(&value_)) return g->seconds;
    if (const auto* r = std::get_if<RealSeconds>(&value_)) return r->seconds;
    return 0;
}

std::shared_ptr<Enumerator> YieldValue::Nested() const {
    if (const auto* n = std::get_if<std::shared_ptr<Enumerator>>(&value_)) return *n;
    return nullptr;
}

std::shared_ptr<const AsyncOperationBase> YieldValue::Async() const {
    if (const auto* a = std::get_if<std::shared_ptr<const AsyncOperationBase>>(&value_)) return *a;
    return nullptr;
}

// ---- Enumerator ----

void Enumerator::Reset() { throw InvalidOperationException("Reset not supported"); }

// ---- Routine ----

bool Routine::MoveNext() {
    if (handle_ && handle_.promise().runnerOwned) {
        throw InvalidOperationException("A started routine is resumed by its runner only");
    }
    return Step();
}

bool Routine::Step() {
    if (!handle_ || handle_.done()) return false;
    promise_type& p = handle_.promise();
    if (p.resuming) throw InvalidOperationException("A routine cannot resume itself");
    // What the body waited on is over: drop it before the body runs on (this also releases a
    // finished nested routine held by the value).
    p.current = YieldValue();
    // Resuming a coroutine that is not suspended is undefined behaviour; the flag turns a body
    // that steps itself into an exception.
    p.resuming = true;
    handle_.resume();
    p.resuming = false;
    if (p.exception) {
        // Taken out of the promise first, so the failure is thrown once; the next Step finds the
        // coroutine done and returns false.
        std::exception_ptr e = std::exchange(p.exception, nullptr);
        std::rethrow_exception(e);
    }
    return !handle_.done();
}

YieldValue Routine::Current() const {
    if (!handle_ || handle_.done()) return {};
    return handle_.promise().current;
}

std::string Routine::Name() const {
    if (!handle_) return {};
    std::string_view name = handle_.promise().function;
    // "engine::Routine Ns::Fade(float)" -> "Ns::Fade(float)": drop the return type.
    constexpr std::string_view returnType = "engine::Routine ";
    if (name.substr(0, returnType.size()) == returnType) name.remove_prefix(returnType.size());
    return std::string(name);
}

void Routine::Destroy() noexcept {
    // handle_ is cleared before the frame dies, so destructors of its locals that reach this
    // routine find it empty.
    if (handle_) std::exchange(handle_, nullptr).destroy();
}

}  // namespace engine
