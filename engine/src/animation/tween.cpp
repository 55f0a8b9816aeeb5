/*
 * Runs tweens: values moved from a start to an end over time through a getter and a setter.
 * Tweens::To builds or recycles a tween, resets it and adds it to one shared list. A routine
 * started in the current world calls Tweens::Update each frame, which advances the active tweens
 * and then sweeps out the dead ones. A tween reads its start value when it first runs, not when it
 * is made, and ends through Finish, Kill or Fail. The list, pool, settings and capacities live in
 * a single State, cleared for every new world.
 */
#include "engine/animation/tween.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {

namespace {

/// A tween of one value type, set through its getter and setter.
template <class V>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<V()> g, std::function<void(V)> s, V end, float duration)
        : Tween(duration), getter(std::move(g)), setter(std::move(s)), endValue(end) {}

    // Replaces only the value side of a recycled tween; its timing, flags and callbacks are
    // restored by Reinit, which has to follow.
    void Reset(std::function<V()> g, std::function<void(V)> s, V end) {
        getter = std::move(g);
        setter = std::move(s);
        endValue = end;
    }

    std::function<V()> getter;
    std::function<void(V)> setter;
    V startValue{};
    V endValue{};

protected:
    // Without a getter the tween starts from the type's default value.
    void Capture() override { startValue = getter ? getter() : V{}; }
    void Apply(float eased) override {
        // A linear blend: from 10 to 20 with eased at 0.25, the setter receives 12.5.
        if (setter) setter(startValue + (endValue - startValue) * eased);
    }
};

struct State {
    TweenSettings settings;
    // The capacities are thresholds for reserving memory and logging growth, not limits: a tween
    // beyond them is still added.
    int tweenersCapacity = 200;
    int sequencesCapacity = 50;
    std::vector<TweenHandle> tweens;  // live tweens, creation order
    std::vector<TweenHandle> pool;    // killed tweens kept for reuse
    // Used only for comparison, to tell whether the current world already has its pump.
    World* pumpWorld = nullptr;
};

State& S() {
    static State state;
    return state;
}

/// Advances the library once a frame in the update phase of the world it was started in.
class Pump final : public Enumerator {
public:
    // The first step just yields, so advancing begins with the next one. It always returns true,
    // so the routine does not end by itself.
    bool MoveNext() override {
        if (first_) {
            first_ = false;
            return true;
        }
        Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
        return true;
    }
    YieldValue Current() const override { return NextFrame{}; }
    void Reset() override {}

private:
    bool first_ = true;
};

// Starts one pump per world. Without a current world, tweens are still listed, but no pump is
// started until a later Add finds one.
void EnsurePump() {
    World* world = World::Current();
    if (world == nullptr || S().pumpWorld == world) return;
    S().pumpWorld = world;
    (void)world->routines().Start(std::make_shared<Pump>(), 0, "Tweens");
}

[[maybe_unused]] const int kResetPerRun =
    World::WorldCreated().Add("engine.Tweens", [] { Tweens::ResetForNewWorld(); });

// Logs an exception from a user callback and swallows it, so that one bad callback neither
// disturbs its tween's state changes nor stops the walk over the others.
void CallGuarded(const Action& callback, const char* what, const std::string& id) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Tween") + (id.empty() ? "" : " '" + id + "'") + ": " + what +
                        " callback failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string("Tween") + (id.empty() ? "" : " '" + id + "'") + ": " + what + " callback failed");
    }
}

// Takes the first pooled tween of the same value type, or makes a new one. A pooled tween still
// carries its old state, so callers must call Reinit before adding it. Reuse keeps the same
// object, so a handle held from its earlier life now refers to the new tween.
template <class V>
TweenHandle MakeValueTween(std::function<V()> getter, std::function<void(V)> setter, V end, float duration) {
    auto& pool = S().pool;
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (auto typed = std::dynamic_pointer_cast<ValueTween<V>>(*it)) {
            // Taken out of the pool before it is returned, so that it cannot be handed out twice;
            // typed keeps it alive.
            pool.erase(it);
            typed->Reset(std::move(getter), std::move(setter), end);
            return typed;
        }
    }
    return std::make_shared<ValueTween<V>>(std::move(getter), std::move(setter), end, duration);
}

}  // namespace

// ---- Tween ----------------------------------------------------------------------------------------

Tween::Tween(float duration) : duration_(std::max(0.0f, duration)) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    // Before the tween has started, a new delay restarts the wait in full; afterwards it has no
    // effect on the running tween.
    if (!started_) delayLeft_ = delay_;
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    unscaled_ = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    target_ = Ref<Object>(const_cast<Object*>(target));
    // Remembers that a target was given, so Advance can tell a destroyed target from one that was
    // never set.
    hasTarget_ = target != nullptr;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero is treated as one pass; a negative count loops without end.
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}
Tween& Tween::SetAsSequence() {
    sequence_ = true;
    return *this;
}
Tween& Tween::OnComplete(Action callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(Action callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(Action callback) {
    onKill_ = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (active_) playing_ = false;
}

void Tween::Play() {
    if (active_) playing_ = true;
}

// Ends the tween and runs the kill callback, once at most per life. With complete set, the value
// first jumps to the end of the current pass.
void Tween::Kill(bool complete) {
    if (!active_) return;
    if (complete) {
        Complete();
        // A finite tween has already been killed by Finish at this point, or by Fail. An endless
        // one is still active and is ended below.
        if (!active_) return;
    }
    // The flags drop before the callback, so a Kill from inside it returns at once.
    active_ = false;
    playing_ = false;
    CallGuarded(onKill_, "kill", id_);
}

void Tween::Complete() {
    if (!active_) return;
    try {
        // A tween that has not run yet has no start value, so it is read now.
        if (!started_) {
            Capture();
            started_ = true;
        }
        elapsed_ = duration_;
        // Every second Yoyo pass runs back to the start. With one pass done, the current one ends
        // at 0, the start value.
        const bool backwards = loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1;
        Apply(backwards ? 0.0f : 1.0f);
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    // An endless tween has no final pass: it jumps to the end of this one and stays active,
    // without its complete callback.
    if (loops_ < 0) return;
    Finish();
}

void Tween::Finish() {
    // Set before the callback, which can then already see the tween as complete. The complete
    // callback runs before the kill callback.
    complete_ = true;
    CallGuarded(onComplete_, "complete", id_);
    Kill(false);
}

// Ends the tween without its complete callback but with its kill callback. Safe mode only changes
// how loudly this is reported: a verbose message instead of an error.
void Tween::Fail(const std::string& what) {
    if (Tweens::settings().useSafeMode) {
        Tweens::Log(TweenLogBehaviour::Verbose,
                    "Tween" + (id_.empty() ? std::string() : " '" + id_ + "'") + " ended in safe mode: " + what);
    } else {
        Debug::LogError("Tween" + (id_.empty() ? std::string() : " '" + id_ + "'") + ": " + what);
    }
    active_ = false;
    playing_ = false;
    CallGuarded(onKill_, "kill", id_);
}

void Tween::Advance(float delta) {
    if (!IsPlaying()) return;
    // Checked before anything is applied, because the getter and setter may use the target.
    if (hasTarget_ && !target_) {
        if (Tweens::settings().useSafeMode) {
            Fail("its target was destroyed");
        } else {
            Fail("its target was destroyed (turn safe mode on to end such tweens quietly)");
        }
        return;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= delta;
        if (delayLeft_ > 0) return;
        // Time left over from the delay goes into the tween. With 0.1 s to wait and a 0.25 s step,
        // the tween advances by 0.15 s.
        delta = -delayLeft_;
        delayLeft_ = 0;
    }
    try {
        // Reading the start value only now means that changes made during the delay are taken into
        // account.
        if (!started_) {
            Capture();
            started_ = true;
        }
        elapsed_ += delta;
        bool loopEnded = false;
        if (duration_ <= 0 || elapsed_ >= duration_) {
            // Clamping makes a pass land exactly on its end. Time beyond it is dropped, not
            // carried into the next pass.
            elapsed_ = duration_;
            loopEnded = true;
        }
        // A zero duration counts as finished at once, which also avoids dividing by zero.
        const float fraction = duration_ <= 0 ? 1.0f : elapsed_ / duration_;
        const bool backwards = loopType_ == LoopType::Yoyo && loopsDone_ % 2 == 1;
        const float eased = EaseValue(ease_, fraction);
        // A backward pass mirrors the eased value: 0.25 becomes 0.75, so it starts at the end
        // value and eases towards the start.
        Apply(backwards ? 1.0f - eased : eased);
        CallGuarded(onUpdate_, "update", id_);
        // The setter or the update callback may have killed the tween; it must then neither loop
        // nor complete.
        if (!loopEnded || !active_) return;
        ++loopsDone_;
        // With three loops, the first two passes start another and the third falls through to
        // Finish.
        if (loops_ < 0 || loopsDone_ < loops_) {
            elapsed_ = 0;
            if (loopType_ == LoopType::Restart) Capture();
            return;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    } catch (...) {
        Fail("unknown exception");
        return;
    }
    Finish();
}

// Puts back every default, so that nothing from a recycled tween's last use remains: not its
// callbacks, target, id or loop count. It also makes the tween active again; otherwise Update
// would sweep it out unplayed.
void Tween::Reinit(float duration) {
    duration_ = std::max(0.0f, duration);
    delay_ = delayLeft_ = elapsed_ = 0;
    ease_ = Ease::OutQuad;
    unscaled_ = false;
    active_ = playing_ = true;
    started_ = complete_ = sequence_ = hasTarget_ = false;
    loops_ = 1;
    loopsDone_ = 0;
    loopType_ = LoopType::Restart;
    target_.Reset();
    id_.clear();
    onComplete_ = onUpdate_ = onKill_ = nullptr;
}

namespace {
class CompletionWait final : public AsyncOperationBase {
public:
    explicit CompletionWait(TweenHandle t) : tween(std::move(t)) {}
    // A killed or failed tween also counts as done, so a waiter is not left hanging.
    bool isDone() const override { return !tween || !tween->IsActive() || tween->IsComplete(); }
    TweenHandle tween;
};
}  // namespace

std::shared_ptr<AsyncOperationBase> Tween::WaitForCompletion() {
    // Needs the tween to be owned by a shared pointer, as those made here are. The wait object
    // keeps it alive.
    return std::make_shared<CompletionWait>(shared_from_this());
}

// ---- Tweens ---------------------------------------------------------------------------------------

void Tweens::Init(const TweenSettings& settings) {
    S().settings = settings;
    // At least one, whatever the settings say.
    S().tweenersCapacity = std::max(1, settings.tweenersCapacity);
    S().sequencesCapacity = std::max(1, settings.sequencesCapacity);
    S().tweens.reserve(static_cast<std::size_t>(S().tweenersCapacity + S().sequencesCapacity));
    Log(TweenLogBehaviour::Verbose,
        "Tweens initialised: recycling " + std::string(settings.recycleAllByDefault ? "on" : "off") + ", safe mode " +
            (settings.useSafeMode ? "on" : "off") + ", capacity " + std::to_string(S().tweenersCapacity) +
            " tweens and " + std::to_string(S().sequencesCapacity) + " sequences");
}

const TweenSettings& Tweens::settings() { return S().settings; }

TweenHandle Tweens::Add(TweenHandle tween) {
    EnsurePump();
    S().tweens.push_back(tween);
    int tweeners = 0;
    int sequences = 0;
    // Counts the whole list, including killed tweens that Update has not swept out yet. A tween
    // counts as a sequence only once SetAsSequence has been called, so one added through To is
    // first counted as a plain tween.
    for (const auto& t : S().tweens) (t->isSequence() ? sequences : tweeners)++;
    if (tweeners > S().tweenersCapacity) {
        // Grows by a quarter but at least by one: 200 becomes 250, and 3 becomes 4.
        const int grown = S().tweenersCapacity + std::max(1, S().tweenersCapacity / 4);
        Log(TweenLogBehaviour::Default, "Max Tweens reached: capacity has automatically been increased from " +
                                            std::to_string(S().tweenersCapacity) + " to " + std::to_string(grown));
        S().tweenersCapacity = grown;
    }
    if (sequences > S().sequencesCapacity) {
        const int grown = S().sequencesCapacity + std::max(1, S().sequencesCapacity / 4);
        Log(TweenLogBehaviour::Default, "Max Sequences reached: capacity has automatically been increased from " +
                                            std::to_string(S().sequencesCapacity) + " to " + std::to_string(grown));
        S().sequencesCapacity = grown;
    }
    return tween;
}

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    auto t = MakeValueTween<float>(std::move(getter), std::move(setter), end, duration);
    // Needed for recycled tweens, which would otherwise still be dead and keep their old settings.
    t->Reinit(duration);
    return Add(t);
}
TweenHandle Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration) {
    auto t = MakeValueTween<Vector2>(std::move(getter), std::move(setter), end, duration);
    t->Reinit(duration);
    return Add(t);
}
TweenHandle Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration) {
    auto t = MakeValueTween<Vector3>(std::move(getter), std::move(setter), end, duration);
    t->Reinit(duration);
    return Add(t);
}
TweenHandle Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    auto t = MakeValueTween<Color>(std::move(getter), std::move(setter), end, duration);
    t->Reinit(duration);
    return Add(t);
}

int Tweens::PauseAll() {
    int n = 0;
    for (const auto& t : std::vector<TweenHandle>(S().tweens)) {
        if (t->IsPlaying()) {
            t->Pause();
            ++n;
        }
    }
    return n;
}

int Tweens::PlayAll() {
    int n = 0;
    for (const auto& t : std::vector<TweenHandle>(S().tweens)) {
        if (t->IsActive() && !t->IsPlaying()) {
            t->Play();
            ++n;
        }
    }
    return n;
}

// Walks a copy because complete and kill callbacks may add tweens and so move the list's storage.
// Tweens they add are not killed here. The dead ones stay listed until the next Update.
int Tweens::KillAll(bool complete) {
    int n = 0;
    for (const auto& t : std::vector<TweenHandle>(S().tweens)) {
        if (t->IsActive()) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

int Tweens::Kill(const Object* target, bool complete) {
    // Null matches nothing, rather than every tween without a target.
    if (target == nullptr) return 0;
    int n = 0;
    for (const auto& t : std::vector<TweenHandle>(S().tweens)) {
        if (t->IsActive() && t->hasTarget_ && t->target() == target) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

std::vector<TweenHandle> Tweens::PausedTweens() {
    std::vector<TweenHandle> out;
    for (const auto& t : S().tweens) {
        if (t->IsActive() && !t->IsPlaying()) out.push_back(t);
    }
    return out;
}

std::vector<TweenHandle> Tweens::PlayingTweens() {
    std::vector<TweenHandle> out;
    for (const auto& t : S().tweens) {
        if (t->IsPlaying()) out.push_back(t);
    }
    return out;
}

// Has to test each tween, since the list can hold dead ones between updates.
int Tweens::TotalActiveTweens() {
    return static_cast<int>(
        std::count_if(S().tweens.begin(), S().tweens.end(), [](const TweenHandle& t) { return t->IsActive(); }));
}

int Tweens::TotalPlayingTweens() {
    return static_cast<int>(
        std::count_if(S().tweens.begin(), S().tweens.end(), [](const TweenHandle& t) { return t->IsPlaying(); }));
}

int Tweens::TweenersCapacity() { return S().tweenersCapacity; }
int Tweens::SequencesCapacity() { return S().sequencesCapacity; }

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    // Tweens made during this walk start with the next frame.
    const std::vector<TweenHandle> now(S().tweens);
    for (const auto& t : now) {
        // Checked again for each tween, because a callback from one earlier in the walk may have
        // killed it. Independent tweens use the unscaled time.
        if (t->IsActive()) t->Advance(t->isIndependentUpdate() ? unscaledDeltaTime : deltaTime);
    }
    auto& list = S().tweens;
    // Dead tweens leave the list only after the walk, and enter the pool only when recycling is
    // on. Those killed between frames are collected here too.
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->IsActive()) {
            ++it;
            continue;
        }
        if (S().settings.recycleAllByDefault) S().pool.push_back(*it);
        it = list.erase(it);
    }
}

// Drops every tween without running its callbacks and returns to default settings, so values given
// to Init last for one world only.
void Tweens::ResetForNewWorld() {
    State& s = S();
    s.settings = TweenSettings{};
    s.tweenersCapacity = s.settings.tweenersCapacity;
    s.sequencesCapacity = s.settings.sequencesCapacity;
    s.tweens.clear();
    s.pool.clear();
    // Forces a new pump even if the new world happens to occupy the old one's address.
    s.pumpWorld = nullptr;
}

void Tweens::Log(TweenLogBehaviour level, const std::string& message) {
    // Relies on the numeric order of the levels: a message above the configured level is dropped.
    if (static_cast<int>(S().settings.logBehaviour) < static_cast<int>(level)) return;
    if (level == TweenLogBehaviour::Default) {
        Debug::LogWarning(message);
    } else {
        Debug::Log(message);
    }
}

}  // namespace engine
