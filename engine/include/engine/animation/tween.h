#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/data/enum_names.h"
#include "engine/events/delegate.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"

/// The tweening library: values (floats, 2D and 3D vectors, colours) animated from their current value
/// to a target over a duration, with the usual easing curves, on game or unscaled time.
///
/// A tween is made by `Tweens::To` with a getter and a setter; it is shared (`TweenHandle`) and stays
/// valid after it ends (it then reads as not active). Every live tween advances once a frame, in
/// creation order, in the update phase (after the components' `Update`), by the frame's game time
/// delta or, with `SetUpdate(true)`, by its unscaled delta: a game-time tween stands still while the
/// time scale is 0.
///
/// Life of a tween: created playing; after its delay it reads its start value (the getter) and sets
/// the eased value through the setter each frame; at the end it sets the target exactly, runs
/// `OnComplete` and is killed (`OnKill`). `Kill` ends it at once without completing (or completing
/// with `Kill(true)`); a paused tween keeps its place until `Play`.
///
/// Safe mode (on by default): a tween whose target object (`SetTarget`) has been destroyed, or whose
/// getter or setter throws, is killed quietly (a verbose log line says so). Without safe mode the
/// exception is logged as an error with the tween's name and the tween is killed.
///
/// Each engine world is one run: the library starts afresh with it (default settings, no tweens).
/// @warning Main thread only.
namespace engine {

/// Easing curves (the classic Penner set). `OutQuad` is the default.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};
ENGINE_ENUM_NAMES(Ease, {Ease::Linear, "Linear"}, {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"},
                  {Ease::InOutSine, "InOutSine"}, {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"},
                  {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"},
                  {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"},
                  {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"},
                  {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"},
                  {Ease::InOutExpo, "InOutExpo"}, {Ease::InCirc, "InCirc"}, {Ease::OutCirc, "OutCirc"},
                  {Ease::InOutCirc, "InOutCirc"}, {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
                  {Ease::InOutElastic, "InOutElastic"}, {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"},
                  {Ease::InOutBack, "InOutBack"}, {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"},
                  {Ease::InOutBounce, "InOutBounce"})

/// The eased fraction of `t` (clamped to 0..1): 0 at 0 and 1 at 1; Back and Elastic overshoot between.
float EaseValue(Ease ease, float t);

/// How much the library logs: errors only, also warnings (default), or also its informative lines.
enum class TweenLogBehaviour { ErrorsOnly, Default, Verbose };
ENGINE_ENUM_NAMES(TweenLogBehaviour, {TweenLogBehaviour::ErrorsOnly, "ErrorsOnly"},
                  {TweenLogBehaviour::Default, "Default"}, {TweenLogBehaviour::Verbose, "Verbose"})

/// How a looping tween starts its next loop: from the start again, or back and forth.
enum class LoopType { Restart, Yoyo };

/// The library's settings (`Tweens::Init`).
struct TweenSettings {
    /// Killed tweens are kept and reused by later `To` calls (a handle held past the kill may then
    /// address a new tween). Off by default.
    bool recycleAllByDefault = false;
    /// See the safe mode in the module comment.
    bool useSafeMode = true;
    TweenLogBehaviour logBehaviour = TweenLogBehaviour::Default;
    /// Tweens kept ready before the lists grow (a warning when they do).
    int tweenersCapacity = 200;
    /// Tweens marked as sequences (`SetAsSequence`) kept ready, as above.
    int sequencesCapacity = 50;
};

class Tween;
/// A shared reference to a tween. Stays valid after the tween ended.
using TweenHandle = std::shared_ptr<Tween>;

/// One tween (see the module comment).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- set-up (fluent) -------------------------------------------------------------------

    Tween& SetEase(Ease ease);
    /// Seconds to wait (on the tween's own clock) before it starts.
    Tween& SetDelay(float seconds);
    /// True: the tween runs on unscaled time, so it goes on while the time scale is 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    /// The object the tween animates: `Tweens::Kill(target)` addresses it, and a destroyed target ends
    /// it (see safe mode).
    Tween& SetTarget(const Object* target);
    /// Loops (-1: for ever; 1: once). Each loop takes the whole duration.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// A name for log lines.
    Tween& SetId(std::string id);
    /// Counts the tween against the sequence capacity instead of the tween capacity.
    Tween& SetAsSequence();
    /// Called once when the tween reaches its end.
    Tween& OnComplete(Action callback);
    /// Called after every frame's update of the value.
    Tween& OnUpdate(Action callback);
    /// Called once when the tween is killed (after completing or by `Kill`).
    Tween& OnKill(Action callback);

    // ---- control -----------------------------------------------------------------------------

    /// Stops advancing; nothing when killed or already paused.
    void Pause();
    /// Advances again; nothing when killed or already playing.
    void Play();
    /// Ends the tween; with `complete` it first jumps to the end and completes.
    void Kill(bool complete = false);
    /// Jumps to the end value, completes and is killed (loops for ever: jumps to the end of this loop
    /// and goes on).
    void Complete();

    // ---- state -------------------------------------------------------------------------------

    /// Not killed.
    bool IsActive() const { return active_; }
    /// Active and not paused.
    bool IsPlaying() const { return active_ && playing_; }
    /// Reached its end.
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    /// Seconds of the current loop played (without the delay).
    float Elapsed() const { return elapsed_; }
    Ease ease() const { return ease_; }
    bool isIndependentUpdate() const { return unscaled_; }
    bool isSequence() const { return sequence_; }
    const std::string& id() const { return id_; }
    /// The target object, or null (also once it has been destroyed).
    Object* target() const { return target_.get(); }

    /// A wait for routines: `co_await tween->WaitForCompletion();` resumes once the tween is no longer
    /// active or has completed.
    std::shared_ptr<AsyncOperationBase> WaitForCompletion();

protected:
    explicit Tween(float duration);
    /// Reads the start value (when the tween starts).
    virtual void Capture() = 0;
    /// Sets the value for the eased fraction.
    virtual void Apply(float eased) = 0;

private:
    friend class Tweens;
    void Advance(float delta);
    void Finish();
    void Reinit(float duration);
    void Fail(const std::string& what);

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    float delayLeft_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    bool active_ = true;
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool sequence_ = false;
    bool hasTarget_ = false;
    int loops_ = 1;
    int loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ref<Object> target_;
    std::string id_;
    Action onComplete_;
    Action onUpdate_;
    Action onKill_;
};

/// The library's entry points.
class Tweens {
public:
    Tweens() = delete;

    /// Sets the settings (also the lists' capacities). Without a call the defaults hold.
    static void Init(const TweenSettings& settings);
    static const TweenSettings& settings();

    /// A tween from the getter's value (read when it starts) to `end` over `duration` seconds (0: it
    /// ends at its first update).
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                          float duration);
    static TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                          float duration);
    static TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

    /// Pauses every playing tween; returns how many.
    static int PauseAll();
    /// Plays every paused tween; returns how many.
    static int PlayAll();
    /// Kills every tween; returns how many.
    static int KillAll(bool complete = false);
    /// Kills the tweens of `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    /// The active tweens that are paused, in creation order (empty list when none).
    static std::vector<TweenHandle> PausedTweens();
    /// The active tweens that are playing, in creation order.
    static std::vector<TweenHandle> PlayingTweens();
    static int TotalActiveTweens();
    static int TotalPlayingTweens();
    /// The capacities now (they grow when more tweens are alive).
    static int TweenersCapacity();
    static int SequencesCapacity();

    /// Advances every tween by one frame (the world does this in its update phase; tests may call it).
    static void Update(float deltaTime, float unscaledDeltaTime);

    /// Back to the start of a run (done for every new engine world).
    static void ResetForNewWorld();

private:
    friend class Tween;
    static TweenHandle Add(TweenHandle tween);
    static void Log(TweenLogBehaviour level, const std::string& message);
};

}  // namespace engine
