#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/fwd.h"
#include "engine/log/log.h"

namespace engine {

/// Identity of a live engine object (game object or component) in the world's object registry.
/// `index` is the registry slot; `generation` is a process-wide allocation serial given to the slot
/// when the object takes it (never 0 for a live object). A slot that is freed and reused gets a new
/// serial, so an id taken before the destruction never matches again, not even in a later world.
/// Limit: the serial is 32 bits, so ids stay unique for 4,294,967,295 allocations per process.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    /// True for an id that was ever given out (it may be stale).
    constexpr explicit operator bool() const { return generation != 0; }
    /// Both halves in one number (used as a routine owner).
    constexpr std::uint64_t Packed() const { return (static_cast<std::uint64_t>(index) << 32) | generation; }
    /// The id whose `Packed()` is `packed`.
    static constexpr ObjectId FromPacked(std::uint64_t packed) {
        return ObjectId{static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed)};
    }
    constexpr bool operator==(const ObjectId&) const = default;
};

/// Thrown when code reaches through an empty `Ref` (an object that was destroyed or never set).
/// Lifecycle calls catch it like any other exception: it is logged and the frame goes on.
class MissingReferenceException : public Exception {
public:
    using Exception::Exception;
    std::string TypeName() const override { return "MissingReferenceException"; }
};

namespace detail {
/// The live object behind an id in the current world, or null when it is gone (or no world runs).
Object* ResolveObject(ObjectId id) noexcept;
/// The registry id of a live object.
ObjectId IdOf(const Object& obj) noexcept;
[[noreturn]] void ThrowMissingReference(const std::type_info& type);
}  // namespace detail

/// Weak handle to a game object or component. It reads as empty once its object has been destroyed
/// (after the destroy flush of the frame; an object that is only pending destruction still reads),
/// even after the registry slot was reused by another object. Copyable, comparable, cheap
/// ({index, generation}); it never keeps its object alive.
///
/// The type is checked when the handle is made (from a `T*`, or `As<U>()` with a dynamic check), so
/// `get()` needs no cast at run time.
/// @warning Main thread only. A handle resolves through `World::Current()`: it reads empty when no
/// world runs or when it came from another world.
template <class T>
class [[nodiscard]] Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit null
    /// A handle to `obj` (empty for null).
    Ref(T* obj) : id_(obj != nullptr ? detail::IdOf(*obj) : ObjectId{}) {}  // NOLINT: implicit like a pointer
    /// Widening: a Ref<Derived> converts to Ref<Base>.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}  // NOLINT: implicit widening

    /// The object, or null once it is destroyed.
    T* get() const {
        Object* o = detail::ResolveObject(id_);
        return o != nullptr ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    /// The object; throws MissingReferenceException when it is gone.
    T* operator->() const {
        T* p = get();
        if (p == nullptr) detail::ThrowMissingReference(typeid(T));
        return p;
    }
    T& operator*() const { return *operator->(); }

    /// The id the handle was made from (stays the same after the object is gone).
    ObjectId id() const { return id_; }
    /// Narrowing with a run-time check: empty when the object is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    /// Forgets the object.
    void Reset() { id_ = {}; }

    /// Same object (two empty handles are equal; a stale and an empty one are not).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return id_ == o.id();
    }
    /// True when the object is gone or was never set (like comparing a destroyed object with null).
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    ObjectId id_;
};

}  // namespace engine
