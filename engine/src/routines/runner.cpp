/*
 * Runs routines cooperatively: a started routine gets an Entry in a slot table, and the phase
 * calls resume the entries whose wait is over. Start runs the body to its first yield through
 * Advance, which also steps into nested routines and back out to the parents parked on them.
 * SetWait records what a yield waits for, and the update, fixed and end-of-frame phases test those
 * records. Stopping and failing only mark entries. Sweep destroys frames and frees slots when the
 * busy counter is zero, so a frame is not destroyed while it is still executing.
 */
#include <atomic>
#include <deque>
#include <exception>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/containers/slot_table.h"
#include "engine/log/log.h"
#include "engine/routines/routine.h"
#include "engine/time/time.h"

namespace engine {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Clock sums carry rounding; a timed wait that is due up to this much is over.
constexpr double kTimeTolerance = 1e-6;
// How many waiting parents a failure log names before it abbreviates.
constexpr int kLoggedParents = 4;

// Gives runners distinct ids, so a handle from one runner does not resolve in another. Only
// uniqueness matters, hence the relaxed ordering.
std::atomic<std::uint32_t> nextRunnerId{1};
RoutineRunner* currentRunner = nullptr;

enum class Wait { NextFrame, EndOfFrame, FixedStep, GameTime, RealTime, Condition, Async, Nested };
enum class Status { Running, Ended, Stopped };

double SanitizedDelay(double seconds) {
    // NaN and negative delays end at the first chance; +inf never ends.
    return seconds > 0 ? seconds : 0;
}

}  // namespace

struct RoutineRunner::State {
    struct Entry {
        std::shared_ptr<Enumerator> enumerator;
        Routine* routine = nullptr;  // the enumerator, when it is a coroutine routine
        // 0 means no owner; Describe then leaves the owner out.
        RoutineOwner owner = 0;
        std::string name;
        Status status = Status::Running;
        // True while this routine's own step is on the native stack; the phase walks skip such an
        // entry.
        bool executing = false;
        bool frameDestroyed = false;
        std::uint32_t parent = kNone;  // the routine parked on this one
        std::uint32_t child = kNone;   // the routine this one is parked on
        Wait wait = Wait::NextFrame;
        // An absolute time, on the game clock for GameTime and on the unscaled clock for RealTime;
        // other waits leave it unused.
        double until = 0;
        Until condition;
        std::shared_ptr<const AsyncOperationBase> async;
        // The frame in which the wait began. The update phase resumes the routine only in a later
        // frame.
        int waitFrame = 0;
        // The value of `serial` when the wait began. The fixed and end-of-frame phases use it in
        // place of the frame number, because several fixed steps can fall into one frame.
        std::uint64_t waitSerial = 0;
    };
    // The table keeps references to entries valid while routines start others.
    SlotTable<Entry> slots;
    std::vector<std::uint32_t> order;  // slots in use, in start order
    std::uint32_t id = nextRunnerId.fetch_add(1, std::memory_order_relaxed);
    std::uint64_t serial = 0;  // one per phase walk
    int busy = 0;              // walks and steps in progress: stops are deferred while > 0
    int stepping = 0;          // routine steps on the native stack right now
    // Set whenever an entry leaves the Running state, and cleared by Sweep at the start of a
    // round.
    bool sweepPending = false;
    bool shuttingDown = false;
    std::function<std::string(RoutineOwner)> ownerDescriber;

    Entry& At(std::uint32_t index) { return slots.At(index); }

    // Null when the handle belongs to another runner or its slot was freed since. An entry that is
    // stopped but not yet swept still resolves, so callers check the status too.
    const Entry* Resolve(std::uint32_t runnerId, std::uint32_t index, std::uint32_t generation) const {
        return runnerId == id ? slots.Find(index, generation) : nullptr;
    }

    // Adds an entry at the end of the start order, without running it. The enumerator must not be
    // null. The name is the given one, else the coroutine's function name, else the type name of
    // the enumerator.
    std::uint32_t Create(std::shared_ptr<Enumerator> enumerator, Routine* routine, RoutineOwner owner, std::string name,
                         std::uint32_t parent) {
        Entry e;
        e.enumerator = std::move(enumerator);
        e.routine = routine;
        e.owner = owner;
        e.parent = parent;
        if (!name.empty()) {
            e.name = std::move(name);
        } else if (routine != nullptr) {
            e.name = routine->Name();
        } else {
            const Enumerator& ref = *e.enumerator;
            e.name = ShortTypeName(typeid(ref));
        }
        const std::uint32_t index = slots.Add(std::move(e)).index;
        order.push_back(index);
        return index;
    }

    // Parks an entry on what it yielded. Both stamps are taken whatever the kind, and the
    // condition and operation of the previous wait are released first.
    void SetWait(Entry& e, const YieldValue& y) {
        e.waitFrame = Time::frameCount();
        e.waitSerial = serial;
        e.condition = Until{};
        e.async.reset();
        switch (y.kind()) {
            case YieldValue::Kind::Nothing:
            case YieldValue::Kind::NextFrame:
            case YieldValue::Kind::Nested:  // handled by the caller; never reaches here
                e.wait = Wait::NextFrame;
                break;
            case YieldValue::Kind::EndOfFrame:
                e.wait = Wait::EndOfFrame;
                break;
            case YieldValue::Kind::FixedStep:
                e.wait = Wait::FixedStep;
                break;
            case YieldValue::Kind::GameSeconds:
                e.wait = Wait::GameTime;
                // At game time 10.0, a yield of 0.5 seconds gives 10.5. A negative or NaN delay
                // gives 10.0, which is due at once but still waits for the next frame through
                // waitFrame.
                e.until = Time::timeAsDouble() + SanitizedDelay(y.Seconds());
                break;
            case YieldValue::Kind::RealSeconds:
                e.wait = Wait::RealTime;
                e.until = Time::unscaledTimeAsDouble() + SanitizedDelay(y.Seconds());
                break;
            case YieldValue::Kind::Until:
                e.wait = Wait::Condition;
                e.condition = *y.AsUntil();
                break;
            case YieldValue::Kind::Async:
                e.wait = Wait::Async;
                e.async = y.Async();
                break;
        }
    }

    // Builds the text for failure logs, such as: routine "C" of owner 7 awaited by "B" awaited by
    // "A". It follows the parent links, so they must still be in place when it is called.
    std::string Describe(const Entry& e) {
        std::string text = "routine \"" + e.name + "\"";
        if (e.owner != 0) {
            std::string owner;
            if (ownerDescriber) {
                // An exception from the describer falls back to the owner number, so the original
                // failure still gets logged.
                try {
                    owner = ownerDescriber(e.owner);
                } catch (...) {
                    owner.clear();
                }
            }
            if (owner.empty()) owner = "owner " + std::to_string(e.owner);
            text += " of " + owner;
        }
        int named = 0;
        for (std::uint32_t p = e.parent; p != kNone; p = At(p).parent) {
            if (named == kLoggedParents) {
                text += " ...";
                break;
            }
            text += " awaited by \"" + At(p).name + "\"";
            ++named;
        }
        return text;
    }

    /// Logs the failure of a routine and ends it together with the parents waiting on it.
    void Fail(std::uint32_t index, std::exception_ptr error) {
        Entry& e = At(index);
        // Logged before the links are cut below, because Describe lists the waiting parents
        // through them.
        Debug::LogBoundaryException("routine \"" + e.name + "\"", error, "in " + Describe(e));

        e.status = Status::Ended;
        // A failure ends the chain upwards. If A awaits B and B awaits C, an exception in C ends
        // all three with one log entry, and neither A nor B is resumed.
        std::uint32_t p = std::exchange(e.parent, kNone);
        while (p != kNone) {
            Entry& pe = At(p);
            pe.child = kNone;
            if (pe.status != Status::Running) break;
            pe.status = Status::Ended;
            p = pe.parent;
        }
        sweepPending = true;
    }

    /// Marks a routine stopped, with the chain of children it waits on.
    void StopEntry(std::uint32_t index) {
        Entry& e = At(index);
        if (e.status != Status::Running) return;
        // A stop goes down the chain, a failure goes up. If A awaits B and B awaits C, stopping B
        // also stops C, while A is released to go on.
        for (std::uint32_t c = index; c != kNone;) {
            Entry& ce = At(c);
            if (ce.status != Status::Running) break;
            ce.status = Status::Stopped;
            c = ce.child;
        }
        // Its parent goes on at the next frame, as if the child had ended.
        if (e.parent != kNone) {
            Entry& p = At(e.parent);
            p.child = kNone;
            if (p.status == Status::Running) {
                p.wait = Wait::NextFrame;
                // Stamping the current frame keeps the parent from being resumed in the frame of
                // the stop, even if the update walk has not reached it yet.
                p.waitFrame = Time::frameCount();
                p.waitSerial = serial;
            }
            e.parent = kNone;
        }
        sweepPending = true;
    }

    static void DestroyFrame(Entry& e) {
        if (e.frameDestroyed) return;
        // Set before anything is destroyed: destructors run below can call back into the runner,
        // and the frame must not be destroyed twice.
        e.frameDestroyed = true;
        e.condition = Until{};
        e.async.reset();
        // Destroy the coroutine frame now, even if someone else still holds the routine, so that the
        // innermost frames go first; then drop the runner's share of the step object.
        if (Routine* r = std::exchange(e.routine, nullptr)) r->Destroy();
        std::shared_ptr<Enumerator> dropped = std::move(e.enumerator);
        dropped.reset();
    }

    /// Destroys the frames of ended and stopped routines (innermost first) and frees their slots.
    void Sweep() {
        // While a walk or a step is in progress this does nothing; the outermost BusyScope sweeps
        // when it ends.
        if (busy > 0) return;
        // Holding busy up makes stops from the destructors below only mark their entries. They set
        // sweepPending again, and the loop takes another round for them.
        ++busy;
        while (sweepPending) {
            sweepPending = false;
            // A child is created after its parent and so stands later in the order; walking
            // backwards destroys it first. Plain indices are used because a destructor may start a
            // routine and grow the vector.
            for (std::size_t i = order.size(); i-- > 0;) {
                Entry& e = At(order[i]);
                if (e.status != Status::Running && !e.frameDestroyed) DestroyFrame(e);
            }
            std::size_t kept = 0;
            // Closes the gaps while keeping start order: with slots 3, 5, 7 and 5 finished, 3 and
            // 7 remain. An entry marked after the loop above passed it stays in the list until the
            // next round.
            for (std::size_t i = 0; i < order.size(); ++i) {
                const std::uint32_t index = order[i];
                const Entry& entry = slots.At(index);
                if (entry.status != Status::Running && entry.frameDestroyed) {
                    // A slot whose generation would wrap is retired, so old handles never match.
                    (void)slots.Remove(index);
                } else {
                    order[kept++] = index;
                }
            }
            order.resize(kept);
        }
        --busy;
    }

    struct BusyScope {
        State& s;
        explicit BusyScope(State& state) : s(state) { ++s.busy; }
        ~BusyScope() {
            if (--s.busy == 0 && s.sweepPending) s.Sweep();
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
    };

    /// Runs steps from `index` on: the routine's step, then (a trampoline, no recursion) the first step
    /// of each nested routine it yields, and the parent of each routine that ends.
    void Advance(std::uint32_t index) {
        // Also covers the first step made by Start: a routine that stops itself or ends there is
        // swept when this scope closes, after the last use of its entry.
        BusyScope scope(*this);
        std::uint32_t cur = index;
        for (;;) {
            Entry& e = At(cur);
            if (e.status != Status::Running) return;
            bool goesOn = false;
            YieldValue yielded;
            e.executing = true;
            ++stepping;
            try {
                // StepOwned goes around the check in MoveNext, which rejects routines claimed by a
                // runner.
                goesOn = e.routine != nullptr ? RoutineRunner::StepOwned(*e.routine) : e.enumerator->MoveNext();
                // Current is not read from a routine that stopped itself during the step, as its
                // yield no longer matters.
                if (goesOn && e.status == Status::Running) yielded = e.enumerator->Current();
            } catch (...) {
                --stepping;
                e.executing = false;
                if (e.status == Status::Running) {
                    Fail(cur, std::current_exception());
                } else {
                    // The routine was stopped during its own step and then threw. The stop has
                    // already released the parent, so the exception must not end that parent too.
                    sweepPending = true;
                }
                return;
            }
            --stepping;
            e.executing = false;
            // Stopped during its own step: the sweep destroys it (the stop already told the parent).
            if (e.status != Status::Running) return;

            if (!goesOn) {
                e.status = Status::Ended;
                sweepPending = true;
                // If B ends during frame 12, A, which awaited it, continues in frame 12. The link
                // is cut so that later stops of B's entry cannot touch A.
                const std::uint32_t parent = std::exchange(e.parent, kNone);
                if (parent == kNone) return;
                Entry& p = At(parent);
                p.child = kNone;
                if (p.status != Status::Running) return;
                cur = parent;  // the parent goes on in this same pass
                continue;
            }

            // A nested routine takes its first step in this pass. Since the loop only moves `cur`,
            // a long chain of nested routines does not deepen the native stack.
            if (std::shared_ptr<Enumerator> nested = yielded.Nested()) {
                Routine* routine = dynamic_cast<Routine*>(nested.get());
                // Claimed before an entry exists, because two entries for one coroutine would both
                // resume and destroy the same frame.
                if (routine != nullptr && !RoutineRunner::Claim(*routine)) {
                    Fail(cur, std::make_exception_ptr(InvalidOperationException(
                                  "A routine that a runner already runs cannot be awaited again")));
                    return;
                }
                // The child inherits the owner, so StopAll and Count by owner include it. The
                // empty name makes Create derive one.
                const std::uint32_t child = Create(std::move(nested), routine, e.owner, {}, cur);
                Entry& parentEntry = At(cur);  // still valid: the deque keeps references
                parentEntry.wait = Wait::Nested;
                parentEntry.child = child;
                cur = child;
                continue;
            }

            SetWait(e, yielded);
            return;
        }
    }
};

bool RoutineRunner::StepOwned(Routine& routine) { return routine.Step(); }

// Marks a coroutine as belonging to a runner; false when it already does. The mark sits in the
// promise, so it stays with the coroutine when the Routine is moved. An empty Routine has no
// promise and is accepted; its first step simply ends it.
bool RoutineRunner::Claim(Routine& routine) {
    if (!routine.handle_) return true;
    bool& owned = routine.handle_.promise().runnerOwned;
    if (owned) return false;
    owned = true;
    return true;
}

RoutineRunner::RoutineRunner() : state_(std::make_unique<State>()) {}

RoutineRunner::~RoutineRunner() {
    if (currentRunner == this) currentRunner = nullptr;
    State& s = *state_;
    s.shuttingDown = true;
    // Raised and not lowered again, so a Stop made by a destructor below returns from Sweep at
    // once and leaves the order alone during the loop.
    ++s.busy;
    // Marking comes before any destruction, so that code running in destructors already sees these
    // routines as not running.
    for (std::uint32_t index : s.order) {
        State::Entry& e = s.At(index);
        if (e.status == Status::Running) e.status = Status::Stopped;
    }
    // Destructors of routine locals may stop others; nothing new starts (see Start).
    for (std::size_t i = s.order.size(); i-- > 0;) State::DestroyFrame(s.At(s.order[i]));
}

RoutineHandle RoutineRunner::Start(Routine routine, RoutineOwner owner, std::string debugName) {
    // An empty Routine yields an empty handle without a log entry, unlike the null pointer in the
    // overload below.
    if (!routine) return {};
    return Start(std::shared_ptr<Enumerator>(std::make_shared<Routine>(std::move(routine))), owner,
                 std::move(debugName));
}

RoutineHandle RoutineRunner::Start(std::shared_ptr<Enumerator> routine, RoutineOwner owner, std::string debugName) {
    State& s = *state_;
    if (!routine) {
        Debug::LogError("RoutineRunner: cannot start a null routine");
        return {};
    }
    if (s.shuttingDown) return {};
    Routine* coroutine = dynamic_cast<Routine*>(routine.get());
    if (coroutine != nullptr && !Claim(*coroutine)) {
        Debug::LogError("RoutineRunner: routine \"" + (debugName.empty() ? coroutine->Name() : debugName) +
                        "\" is already started");
        return {};
    }
    const std::uint32_t index = s.Create(std::move(routine), coroutine, owner, std::move(debugName), kNone);
    // Made before the first step: the routine may end in it and have its slot freed, and the
    // generation read afterwards would no longer be the one it started with.
    const RoutineHandle handle(s.id, index, s.slots.GenerationOf(index));
    // The body runs up to its first yield inside Start, so its early effects are visible to the
    // caller on return.
    s.Advance(index);
    return handle;
}

void RoutineRunner::Stop(RoutineHandle handle) {
    State& s = *state_;
    // A stale or foreign handle is ignored, so stopping a routine that has already ended does
    // nothing.
    if (s.Resolve(handle.runner_, handle.index_, handle.generation_) == nullptr) return;
    s.StopEntry(handle.index_);
    s.Sweep();
}

void RoutineRunner::Stop(const Enumerator* routine) {
    State& s = *state_;
    if (routine == nullptr) return;
    // The search goes on after a match, because an enumerator that is not a Routine is not claimed
    // and can have been started several times.
    for (std::size_t i = 0; i < s.order.size(); ++i) {
        const std::uint32_t index = s.order[i];
        if (s.At(index).enumerator.get() == routine) s.StopEntry(index);
    }
    s.Sweep();
}

void RoutineRunner::StopAll(RoutineOwner owner) {
    State& s = *state_;
    for (std::size_t i = 0; i < s.order.size(); ++i) {
        const std::uint32_t index = s.order[i];
        // Stopping a parent also marks the children it waits on; when the loop reaches those,
        // StopEntry returns early.
        if (s.At(index).owner == owner) s.StopEntry(index);
    }
    s.Sweep();
}

void RoutineRunner::StopAll() {
    State& s = *state_;
    for (std::size_t i = 0; i < s.order.size(); ++i) s.StopEntry(s.order[i]);
    s.Sweep();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    const State::Entry* e = state_->Resolve(handle.runner_, handle.index_, handle.generation_);
    return e != nullptr && e->status == Status::Running;
}

std::size_t RoutineRunner::Count() const {
    std::size_t n = 0;
    // Ended and stopped entries stay in the order until they are swept, so the status has to be
    // checked and the vector's size is not the answer.
    for (std::uint32_t index : state_->order) {
        if (state_->slots.At(index).status == Status::Running) ++n;
    }
    return n;
}

std::size_t RoutineRunner::Count(RoutineOwner owner) const {
    std::size_t n = 0;
    for (std::uint32_t index : state_->order) {
        const State::Entry& e = state_->slots.At(index);
        if (e.status == Status::Running && e.owner == owner) ++n;
    }
    return n;
}

// Names the kind of the recorded wait. Nothing means the handle has no running routine; a routine
// that yielded nothing is reported as NextFrame, since SetWait stores it that way.
YieldValue::Kind RoutineRunner::WaitingFor(RoutineHandle handle) const {
    const State::Entry* e = state_->Resolve(handle.runner_, handle.index_, handle.generation_);
    if (e == nullptr || e->status != Status::Running) return YieldValue::Kind::Nothing;
    switch (e->wait) {
        case Wait::NextFrame:
            return YieldValue::Kind::NextFrame;
        case Wait::EndOfFrame:
            return YieldValue::Kind::EndOfFrame;
        case Wait::FixedStep:
            return YieldValue::Kind::FixedStep;
        case Wait::GameTime:
            return YieldValue::Kind::GameSeconds;
        case Wait::RealTime:
            return YieldValue::Kind::RealSeconds;
        case Wait::Condition:
            return YieldValue::Kind::Until;
        case Wait::Async:
            return YieldValue::Kind::Async;
        case Wait::Nested:
            return YieldValue::Kind::Nested;
    }
    return YieldValue::Kind::Nothing;
}

std::string RoutineRunner::Name(RoutineHandle handle) const {
    const State::Entry* e = state_->Resolve(handle.runner_, handle.index_, handle.generation_);
    if (e == nullptr || e->status != Status::Running) return {};
    return e->name;
}

void RoutineRunner::SetOwnerDescriber(std::function<std::string(RoutineOwner)> describer) {
    state_->ownerDescriber = std::move(describer);
}

void RoutineRunner::RunUpdatePhase() {
    State& s = *state_;
    if (s.stepping > 0 || s.busy > 0) {
        Debug::LogError("RoutineRunner: a phase cannot run from inside a routine");
        return;
    }
    // Defers sweeping to the end of the walk, so the order can grow but not shrink or shift under
    // the loop.
    State::BusyScope scope(s);
    ++s.serial;
    // Frame and clocks are read once, so routines in this walk are judged against the same moment.
    const int frame = Time::frameCount();
    const double gameTime = Time::timeAsDouble();
    const double realTime = Time::unscaledTimeAsDouble();
    // Routines started during the walk are appended past this count. Start has already run their
    // first step.
    const std::size_t count = s.order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = s.order[i];
        State::Entry& e = s.At(index);
        // A routine parked in frame 12 is first considered in frame 13, even when its delay is
        // zero or its condition already holds.
        if (e.status != Status::Running || e.executing || frame <= e.waitFrame) continue;
        bool ready = false;
        switch (e.wait) {
            case Wait::NextFrame:
                ready = true;
                break;
            case Wait::GameTime:
                // With until at 10.5 and the clock at 10.4999995, the sum is 10.5000005 and the
                // wait is over; without the tolerance it would last one more frame.
                ready = gameTime + kTimeTolerance >= e.until;
                break;
            case Wait::RealTime:
                ready = realTime + kTimeTolerance >= e.until;
                break;
            case Wait::Condition:
                try {
                    // The condition is user code and may stop its own routine. The entry stays in
                    // place until the sweep, and Advance returns at once for a stopped one.
                    ready = e.condition.condition() == e.condition.resumeWhen;
                } catch (...) {
                    if (e.status == Status::Running) s.Fail(index, std::current_exception());
                    continue;
                }
                break;
            case Wait::Async:
                try {
                    ready = e.async == nullptr || e.async->isDone();
                } catch (...) {
                    if (e.status == Status::Running) s.Fail(index, std::current_exception());
                    continue;
                }
                break;
            // These do not become ready here: the first two have their own phases, and a nested
            // wait ends through the child in Advance or StopEntry.
            case Wait::EndOfFrame:
            case Wait::FixedStep:
            case Wait::Nested:
                break;
        }
        if (ready) s.Advance(index);
    }
}

namespace {
// Resumes, in start order, every running routine parked on `kind` since before this walk.
template <class State, class Wait>
void RunWaitPhase(State& s, Wait kind) {
    if (s.stepping > 0 || s.busy > 0) {
        Debug::LogError("RoutineRunner: a phase cannot run from inside a routine");
        return;
    }
    typename State::BusyScope scope(s);
    // A routine that parks again during walk 7 is stamped 7 and fails the test 7 < 7, so it runs
    // once in this walk and is due in walk 8.
    const std::uint64_t serial = ++s.serial;
    const std::size_t count = s.order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = s.order[i];
        const auto& e = s.At(index);
        if (e.status == Status::Running && !e.executing && e.wait == kind && e.waitSerial < serial) s.Advance(index);
    }
}
}  // namespace

void RoutineRunner::RunFixedPhase() { RunWaitPhase(*state_, Wait::FixedStep); }

void RoutineRunner::RunEndOfFramePhase() { RunWaitPhase(*state_, Wait::EndOfFrame); }

RoutineRunner* RoutineRunner::Current() { return currentRunner; }
void RoutineRunner::SetCurrent(RoutineRunner* runner) { currentRunner = runner; }

}  // namespace engine
