#pragma once

#include <compare>
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "engine/events/delegate.h"

/// Routines: work that runs over several frames on the main thread.
///
/// A routine is either a C++20 coroutine returning `engine::Routine`, or a hand-written step object
/// derived from `engine::Enumerator`. Each step ends by yielding a wait instruction (a `YieldValue`):
/// nothing (resume next frame), `NextFrame`, `EndOfFrame`, `FixedStep`, `GameSeconds`, `RealSeconds`,
/// an `Until` condition, an async operation, or a nested routine (run that to its end first). A
/// `RoutineRunner` resumes them; see its rules below.
///
/// Coding rules for routines:
/// - Routines take their parameters by value. A reference parameter dangles as soon as the caller's
///   statement ends, because the body runs later.
/// - Lambdas that are routines capture nothing: the lambda object dies before the body runs. Pass what
///   the body needs as parameters instead. A member function routine captures `this`: start it with
///   the component as owner, so destroying the component stops it.
namespace engine {

// ---- Wait instructions (plain data: the runner decides when they are over). ----

/// Resume at the next frame's update phase.
struct NextFrame {};
/// Resume in the end-of-frame phase (this frame's when yielded before it, else the next frame's).
struct EndOfFrame {};
/// Resume after the next fixed step.
struct FixedStep {};
/// Resume once `seconds` of game (scaled) time have passed since the moment it is yielded. It never
/// ends while the time scale is 0; at scale 0.5 it lasts twice as long in real time. Yielding the same
/// value again waits the full delay again.
struct GameSeconds {
    double seconds = 0;
};
/// Resume once `seconds` of unscaled time have passed since the moment it is yielded (the time scale
/// does not matter). Yielding it again waits the full delay again.
struct RealSeconds {
    double seconds = 0;
};
/// Resume at the first update phase (from the next frame on) in which `condition()` returns
/// `resumeWhen`. A condition bound to a target that has ended returns false.
struct Until {
    Delegate<bool()> condition;
    bool resumeWhen = true;
};

/// The names the game's code knows these instructions by.
using WaitForEndOfFrame = EndOfFrame;
using WaitForFixedUpdate = FixedStep;
using WaitForSeconds = GameSeconds;
using WaitForSecondsRealtime = RealSeconds;

/// Anything a routine can wait on until it reports done (scene loads, web requests). The runner asks
/// `isDone()` once per update phase, from the frame after it was yielded.
class AsyncOperationBase {
public:
    virtual ~AsyncOperationBase() = default;
    virtual bool isDone() const = 0;
};

class Enumerator;
class Routine;

/// What one step of a routine yields. Copyable; a nested routine is held by shared pointer.
class YieldValue {
public:
    enum class Kind { Nothing, NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds, Until, Nested, Async };

    /// Nothing: resume at the next frame.
    YieldValue() = default;
    YieldValue(std::nullptr_t) {}                  // NOLINT: implicit, like yielding null
    YieldValue(NextFrame v) : value_(v) {}         // NOLINT
    YieldValue(EndOfFrame v) : value_(v) {}        // NOLINT
    YieldValue(FixedStep v) : value_(v) {}         // NOLINT
    YieldValue(GameSeconds v) : value_(v) {}       // NOLINT
    YieldValue(RealSeconds v) : value_(v) {}       // NOLINT
    YieldValue(Until v) : value_(std::move(v)) {}  // NOLINT
    /// A nested step object; null means nothing.
    YieldValue(std::shared_ptr<Enumerator> nested);  // NOLINT
    template <class E>
    requires(std::derived_from<E, Enumerator> && !std::same_as<E, Enumerator>) YieldValue(std::shared_ptr<E> nested)
        : YieldValue(std::shared_ptr<Enumerator>(std::move(nested))) {}  // NOLINT
    /// A nested routine (held from now on by this value and its copies); an empty routine means nothing.
    YieldValue(Routine&& nested);  // NOLINT
    /// An async operation; null means nothing.
    YieldValue(std::shared_ptr<const AsyncOperationBase> operation);  // NOLINT
    template <class A>
    requires(std::derived_from<A, AsyncOperationBase> && !std::same_as<A, const AsyncOperationBase>)
        YieldValue(std::shared_ptr<A> operation)  // NOLINT
        : YieldValue(std::shared_ptr<const AsyncOperationBase>(std::move(operation))) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsNothing() const { return value_.index() == 0; }
    /// The delay of a `GameSeconds` or `RealSeconds` value, else 0.
    double Seconds() const;
    /// The condition of an `Until` value, else null.
    const Until* AsUntil() const { return std::get_if<Until>(&value_); }
    /// The nested routine or step object, else null.
    std::shared_ptr<Enumerator> Nested() const;
    /// The async operation, else null.
    std::shared_ptr<const AsyncOperationBase> Async() const;

private:
    std::variant<std::monostate, NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds, Until,
                 std::shared_ptr<Enumerator>, std::shared_ptr<const AsyncOperationBase>>
        value_;
};

/// A resumable step object: the hand-written form of a routine (the framework's waits, fade jobs,
/// loaders). `MoveNext` runs one step and returns whether the routine goes on; `Current` is what that
/// step yielded (read only after `MoveNext` returned true). An exception from `MoveNext` or `Current`
/// ends the routine when a runner runs it (see `RoutineRunner`).
class Enumerator {
public:
    virtual ~Enumerator() = default;
    virtual bool MoveNext() = 0;
    /// What the last step yielded; nothing by default.
    virtual YieldValue Current() const { return {}; }
    /// Restarts the step object. By default it is not supported and throws
    /// `InvalidOperationException` ("Reset not supported").
    virtual void Reset();
};

/// The return type of every routine coroutine.
///
/// - Lazy: calling the coroutine function only builds its frame (arguments copied in); nothing of the
///   body runs until a runner starts it or someone hand-steps it with `MoveNext`.
/// - Move-only and owning: destroying a `Routine` destroys its frame (live locals and by-value
///   arguments are destroyed).
/// - Its body awaits wait instructions and other routines:
///   `co_await WaitNextFrame();`, `co_await WaitSeconds(1.5);`, `co_await WaitRealSeconds(0.2);`,
///   `co_await WaitEndOfFrame();`, `co_await WaitFixedStep();`, `co_await WaitUntil(condition);`,
///   `co_await OtherRoutine(args);` (nesting), `co_await stepObject;` (a `std::shared_ptr` to an
///   `Enumerator`), `co_await operation;` (a `std::shared_ptr` to an `AsyncOperationBase`), or
///   `co_await yieldValue;` (whatever a `YieldValue` holds). Awaiting anything else does not compile.
/// - Each `co_await` stores the instruction as data (`Current()`) and suspends; the resumer decides
///   what to do with it. The runner honours it; a hand-stepper may inspect it or ignore it (a nested
///   routine that the hand-stepper does not run itself is then skipped).
/// - Single resumer: once a runner has started a routine, only that runner resumes it. `MoveNext` on
///   a routine a runner owns throws `InvalidOperationException`; hand-stepping is for routines that
///   were never started.
class [[nodiscard]] Routine final : public Enumerator {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        /// The default debug name is the coroutine function's name (`__builtin_FUNCTION`, which both
        /// g++ and clang offer; clang 14 has no std::source_location).
        explicit promise_type(const char* where = __builtin_FUNCTION()) noexcept : function(where) {}

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        /// Always suspends: the resumer sees the end and goes on from its own loop, never by symmetric
        /// transfer (deep chains of routines that end at once must not grow the native stack).
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        std::suspend_always await_transform(NextFrame v) { return Yield(v); }
        std::suspend_always await_transform(EndOfFrame v) { return Yield(v); }
        std::suspend_always await_transform(FixedStep v) { return Yield(v); }
        std::suspend_always await_transform(GameSeconds v) { return Yield(v); }
        std::suspend_always await_transform(RealSeconds v) { return Yield(v); }
        std::suspend_always await_transform(Until v) { return Yield(std::move(v)); }
        std::suspend_always await_transform(YieldValue v) { return Yield(std::move(v)); }
        std::suspend_always await_transform(Routine&& nested) { return Yield(YieldValue(std::move(nested))); }
        template <class E>
        requires std::derived_from<E, Enumerator> std::suspend_always await_transform(std::shared_ptr<E> nested) {
            return Yield(YieldValue(std::move(nested)));
        }
        template <class A>
        requires std::derived_from<A, AsyncOperationBase> std::suspend_always await_transform(
            std::shared_ptr<A> operation) {
            return Yield(YieldValue(std::move(operation)));
        }
        /// Anything else cannot be awaited in a routine.
        template <class T>
        void await_transform(T&&) = delete;

        YieldValue current;            ///< what the body waits on now
        std::exception_ptr exception;  ///< what the body threw, until the resumer picks it up
        const char* function;          ///< the coroutine's signature (static storage)
        bool runnerOwned = false;      ///< a runner has started it: no hand-stepping any more
        bool resuming = false;         ///< its body runs right now (a step may not resume itself)

    private:
        std::suspend_always Yield(YieldValue v) {
            current = std::move(v);
            return {};
        }
    };

    /// An empty routine: it ends at once.
    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() override { Destroy(); }

    /// Runs the body to its next `co_await` (true) or to its end (false). An exception from the body
    /// ends the routine and is thrown from here. False at once for an empty or finished routine.
    /// @warning Throws `InvalidOperationException` when a runner owns the routine (single resumer), and
    /// when called from inside the routine's own body.
    bool MoveNext() override;
    /// What the body awaits now (nothing before the first step and after the end).
    YieldValue Current() const override;
    /// True for an empty routine and one whose body has ended.
    bool IsDone() const noexcept { return !handle_ || handle_.done(); }
    /// Whether it holds a frame (a body that may still run or has ended but was not destroyed).
    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    /// The coroutine function's name with its parameter types ("Fade(float)"), or "" when empty.
    std::string Name() const;
    /// Destroys the frame now (live locals and arguments are destroyed); the routine becomes empty.
    void Destroy() noexcept;

private:
    friend class RoutineRunner;
    explicit Routine(Handle h) noexcept : handle_(h) {}
    /// One step without the single-resumer check (the owning runner's own call).
    bool Step();
    Handle handle_;
};

inline Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        Destroy();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

// ---- Awaitable helpers for routine bodies (also usable as yield values of step objects). ----

inline NextFrame WaitNextFrame() { return {}; }
inline EndOfFrame WaitEndOfFrame() { return {}; }
inline FixedStep WaitFixedStep() { return {}; }
/// Game-time wait, see `GameSeconds`.
inline GameSeconds WaitSeconds(double seconds) { return {seconds}; }
/// Unscaled-time wait, see `RealSeconds`.
inline RealSeconds WaitRealSeconds(double seconds) { return {seconds}; }
/// Waits until `condition()` is true (checked once per update phase from the next frame on).
inline Until WaitUntil(Delegate<bool()> condition) { return {std::move(condition), true}; }
/// Waits while `condition()` is true.
inline Until WaitWhile(Delegate<bool()> condition) { return {std::move(condition), false}; }

/// Wraps a routine for the places that take a step object (it can then be hand-stepped, nested or
/// started through `Start(std::shared_ptr<Enumerator>)`).
inline std::shared_ptr<Enumerator> ToEnumerator(Routine routine) {
    return std::make_shared<Routine>(std::move(routine));
}

/// Who a routine belongs to: a component's id, or 0 for none. Destroying the owner must stop its
/// routines (`StopAll(owner)`), as member-function routines use `this`.
using RoutineOwner = std::uint64_t;

/// A weak reference to a routine in a runner: {index, generation} plus the runner's id. It can stop
/// the routine and ask whether it still runs, never resume it. The default handle is null. Handles
/// stay distinct after their routine ends, even when its slot is reused (a slot whose generation
/// would wrap is retired). Not `[[nodiscard]]`: most routines are started and never stopped.
class RoutineHandle {
public:
    constexpr RoutineHandle() = default;
    /// False only for the null handle (a handle of a routine that ended is still non-null).
    explicit operator bool() const { return generation_ != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
    friend auto operator<=>(const RoutineHandle&, const RoutineHandle&) = default;
    std::uint32_t Index() const { return index_; }
    std::uint32_t Generation() const { return generation_; }

private:
    friend class RoutineRunner;
    constexpr RoutineHandle(std::uint32_t runner, std::uint32_t index, std::uint32_t generation)
        : runner_(runner), index_(index), generation_(generation) {}
    std::uint32_t runner_ = 0;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// Runs routines for one world, on the main thread.
///
/// Rules:
/// - **Single resumer.** Only the runner resumes the routines it started (see `Routine`).
/// - **Start.** `Start` runs the routine's first step at once, synchronously, up to its first wait,
///   and returns its handle. A routine that ends in that first step returns a non-null handle that
///   reads not running. An empty routine or a null step object returns the null handle.
/// - **Phases.** The world calls, in this order each frame: `Time::BeginFrame`; then for each fixed
///   step due: `Time::ConsumeFixedStep`, the components' fixed updates, `RunFixedPhase`; the
///   components' updates; `RunUpdatePhase`; the late updates and rendering; `RunEndOfFramePhase`.
///   - `RunUpdatePhase` resumes next-frame, game-seconds, real-seconds, until and async waits; a
///     wait yielded in frame N is looked at from frame N+1 on, so every such wait lasts at least one
///     frame, and a routine resumes at most once per update phase.
///   - `RunFixedPhase` resumes the fixed-step waits yielded before this fixed step began.
///   - `RunEndOfFramePhase` resumes the end-of-frame waits yielded before this phase began (a
///     routine started or resumed during the frame that yields `EndOfFrame` resumes the same frame).
///   A wait yielded while a phase walks is never resumed by that same walk.
/// - **Order.** Within a phase routines resume in start order (a nested routine counts as started
///   when its parent yields it).
/// - **Clock.** Timed waits read game time and unscaled time from `Time`, which change only between
///   frames: a wait yielded at game time t for s seconds ends in the first update phase whose game
///   time is at least t + s (tolerance 1e-6 s against rounding). Each phase reads the clock once.
/// - **Nested routines.** Yielding a routine or step object starts it as a child at once (its first
///   step runs in the same call) and parks the parent on it. When the child ends, the parent is
///   resumed in the same pass, right after, from the runner's own loop (a trampoline: neither
///   symmetric transfer nor recursion, so chains of any depth that end at once use constant stack).
///   Children belong to the parent's owner and count in `Count`.
/// - **Stop.** Stopping destroys the routine's frame: destructors of its live locals run. Stopping a
///   parent stops the child it waits on first (innermost frames are destroyed first). Stopping a
///   child alone lets its parent go on at the next frame's update phase, as if the child had ended.
///   A stop of the routine that is running right now (it stops itself, or code it calls does) only
///   marks it; its frame is destroyed when its step returns. Stops made while the runner walks a
///   phase or runs a first step are swept when that walk or step is over; other stops destroy at once.
///   When several frames go at once they are destroyed in reverse start order (children before
///   their parents). A stopped routine reads not running at once. Stopping a null, ended or foreign
///   handle does nothing.
/// - **Errors.** A routine or step object that throws (from its step, `Current`, an `Until` condition
///   or an async operation's `isDone`) is logged and ended; the other routines run on. The log gets
///   one exception entry: the message is "<TypeName>: <Message>" as `Debug::LogException` writes it,
///   and the stack trace ends with a line naming the routine, its owner (see `SetOwnerDescriber`) and
///   the parents waiting on it: `in routine "Fade(float)" of Canvas/Panel awaited by "Show()"`. A
///   parent waiting on a failed child ends too, without a second entry: its frame is destroyed, it
///   is not resumed.
/// - **Owner.** Routines carry their owner's id; `StopAll(owner)` ends them, children included.
///
/// @warning Main thread only. Do not run a phase from inside a routine (logged and ignored).
class RoutineRunner {
public:
    RoutineRunner();
    /// Destroys every routine still held, children before parents.
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Starts a coroutine routine: runs its first step now, returns its handle.
    /// `debugName` names it in logs; empty uses the coroutine function's name.
    RoutineHandle Start(Routine routine, RoutineOwner owner = 0, std::string debugName = {});
    /// Starts a step object (or a wrapped routine): runs its first `MoveNext` now, returns its handle.
    /// `debugName` empty uses the step object's type name. A null step object is an error (logged).
    RoutineHandle Start(std::shared_ptr<Enumerator> routine, RoutineOwner owner = 0, std::string debugName = {});

    /// Stops the routine (see the stop rule). Null, ended and foreign handles are ignored.
    void Stop(RoutineHandle handle);
    /// Stops every running routine (top-level or nested) whose step object is `routine`.
    void Stop(const Enumerator* routine);
    /// Stops every routine of the owner (children included). Owner 0 stops those without an owner.
    void StopAll(RoutineOwner owner);
    /// Stops every routine.
    void StopAll();

    bool IsRunning(RoutineHandle handle) const;
    /// Running routines, nested children included.
    std::size_t Count() const;
    std::size_t Count(RoutineOwner owner) const;
    /// What a running routine waits on now (`Nothing` when it is not running; a routine that yielded
    /// nothing reads `NextFrame`).
    YieldValue::Kind WaitingFor(RoutineHandle handle) const;
    /// The name the routine is logged under ("" when not running).
    std::string Name(RoutineHandle handle) const;

    /// Gives the log a text for an owner id (the core passes the owner object's path).
    void SetOwnerDescriber(std::function<std::string(RoutineOwner)> describer);

    /// Frame phases; see the phase rule for what each resumes and when the world calls it.
    void RunUpdatePhase();
    void RunFixedPhase();
    void RunEndOfFramePhase();

    /// The runner of the world that is current (set by the world), or null.
    static RoutineRunner* Current();
    static void SetCurrent(RoutineRunner* runner);

private:
    struct State;
    /// Steps a routine this runner owns (bypasses the single-resumer check meant for others).
    static bool StepOwned(Routine& routine);
    /// Marks a routine as owned by a runner; false when a runner owns it already.
    static bool Claim(Routine& routine);
    std::unique_ptr<State> state_;
};

}  // namespace engine
