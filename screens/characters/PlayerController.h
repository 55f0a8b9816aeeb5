#pragma once

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/data/enum_names.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"

/// The character kinds.
enum class PlayerType : int {
    tibbo = 0,  ///< the guide
    bramel = 1,
    mama = 2,
    pApa = 3,
    other = 4,  ///< background characters with a varying animation speed
    nonZundaCharacter = 5,
};
ENGINE_ENUM_NAMES(PlayerType, {PlayerType::tibbo, "tibbo"}, {PlayerType::bramel, "bramel"}, {PlayerType::mama, "mama"},
                  {PlayerType::pApa, "pApa"}, {PlayerType::other, "other"},
                  {PlayerType::nonZundaCharacter, "nonZundaCharacter"})

/// The value name of a kind ("tibbo", "pApa", ...), also used in preference keys.
const char* PlayerTypeName(PlayerType type);

/// Walk style; its value name is set as an animator bool while walking.
enum class WalkAnimType : int { Walk = 0, SpecRun = 1, Run = 2, BagWalk = 3 };
ENGINE_ENUM_NAMES(WalkAnimType, {WalkAnimType::Walk, "Walk"}, {WalkAnimType::SpecRun, "SpecRun"},
                  {WalkAnimType::Run, "Run"}, {WalkAnimType::BagWalk, "BagWalk"})

/// The value name of a walk style ("Walk", "SpecRun", "Run", "BagWalk").
const char* WalkAnimTypeName(WalkAnimType type);

/// Facing after `WalkStop`.
enum class WalkDirection : int { left = 0, right = 1, none = 2, inverse = 3 };

/// A talking and walking character, one scene component per character. It speaks voice lines by
/// clip name with a talking animation, walks to points in the plane (optionally along a queue and
/// with a change of scale), turns to face where it walks, and sets the gesture parameters of its
/// animator.
/// @warning Main thread only; the routines of a character end with its object.
class PlayerController : public engine::Behaviour {
public:
    /// The parameterless callback of `OnAnimationEnded`.
    using OnAnimationEvent = engine::Event<>;

    /// One queued walk target.
    struct WalkQueue {
        engine::Vector2 targetPosition;
        /// The scene object the point was taken from (not read by the walker).
        std::string pointName;
    };

    /// Raised by the animation event `CallAnimEnded`.
    static inline OnAnimationEvent OnAnimationEnded;

    /// The character's kind (scene value).
    PlayerType playerType = PlayerType::tibbo;
    /// The local scale when the character was created.
    engine::Vector3 defaultPlayerSize{1, 1, 1};
    /// World units per second (scene value).
    float walkSpeed = 4.5f;
    /// Further walk targets, first entry next.
    std::vector<WalkQueue> list_WalkQueue;
    /// The object's own animator, taken when the character is created (may be null).
    engine::Animator* animPlayer = nullptr;
    WalkAnimType currentWalkAnimType = WalkAnimType::Walk;
    /// A flag of the gallery's visitor logic; the character never reads it.
    bool isBusy = false;
    /// Animator parameter identifiers of "walking" and "Walk" (their index in the controller, -1
    /// when missing).
    int walkingAnim = -1;
    int walkAnim = -1;
    bool walkNow = false;
    engine::Vector2 targetPosition;
    engine::Vector2 targetPlayerSize{1, 1};
    /// Scale rate divisor of walks with a target scale; 0 until the first one.
    float distanseForScale = 0.0f;

    // ---- talking --------------------------------------------------------------------------------

    /// Speaks the clip `clipName` (looked up through the localization) in the VOICE group with the
    /// talking animation, and ends when that clip stopped playing; a name that no clip has ends
    /// within two frames and plays nothing. Start it on a component or nest it in a routine.
    [[nodiscard]] engine::Routine IeTalk(std::string clipName);
    /// Stops every voice line at once (all characters) and clears this character's talking bool.
    void StopTalking();

    // ---- walking --------------------------------------------------------------------------------

    void Walk(engine::Vector2 targetPos);
    /// Walks to the scene object named `pointName` (a missing object is logged and ignored).
    void Walk(const std::string& pointName);
    /// Walks to that object while the scale moves toward `defaultPlayerSize` × `targetScale`.
    void Walk(const std::string& pointName, float targetScale);
    void Walk(float Xdistance);
    void Walk(float Xdistance, float Ydistance);
    /// Appends the point of the scene object named `pointName` to the queue (a missing object is
    /// logged and ignored).
    void WalkAddQueue(const std::string& pointName);
    /// True from a `Walk` until the character stands exactly on its last target.
    bool WalkCheck() const { return walkNow; }
    void WalkStop(WalkDirection direction);
    void WalkSetWalkAnimType(WalkAnimType wat) { currentWalkAnimType = wat; }
    /// Faces right (0 degrees about the vertical axis) when the target lies right of the character,
    /// else left (180 degrees).
    void AutoSetDirection(engine::Vector2 target);

    // ---- gestures -------------------------------------------------------------------------------

    void SetDraw(bool draw);
    void SetApplause();
    void SetJoy();
    void Sit();
    /// True when layer 0 is in no transition, its state played past its end and is named
    /// `animNameCompare`.
    bool CheckAnim(const std::string& animNameCompare) const;
    /// Called by the animation events of the character's animations; raises `OnAnimationEnded`.
    void CallAnimEnded();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    void StartWalk(engine::Vector2 target, engine::Vector3 scale);
    engine::Vector2 Position2() const;
    void SetAnimBool(std::string_view name, bool value);
    [[nodiscard]] static engine::Routine RandomSpeed(engine::Animator* animator, engine::Ref<PlayerController> self);
};

/// Gives the object's animator a random start value: the float "random" in [0, 1].
class RandomAnim : public engine::Behaviour {
public:
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};
