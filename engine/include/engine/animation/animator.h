#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

/// How a curve moves between two keys.
enum class CurveInterpolation {
    Linear,    ///< straight line between the keys
    Constant,  ///< holds a key's value until the next key
    Smooth,    ///< eases in and out between the keys (smoothstep)
};

/// One key of a curve: a time in seconds and a value of one to four numbers.
struct AnimationKey {
    float time = 0.0f;
    std::array<float, 4> value{};
};

/// The keys of one animated property of one object below the animator.
///
/// `path` names the object relative to the animator's object ("" is the object itself,
/// "Body/Arm" a descendant). `property` names what is written:
/// - "transform.localPosition", "transform.localScale", "transform.localEulerAngles" (3 numbers),
///   "transform.anchoredPosition", "transform.sizeDelta" (2 numbers, UI objects);
/// - "gameObject.active" (1 number: 0 inactive, 1 active);
/// - "<Type>.enabled" (1 number) for a component of that registered type;
/// - "<Type>.color" for a "SpriteRenderer" or a UI graphic ("Image", "Text", ...) (4 numbers);
/// - "<Type>.<field>" for any other field the type registered with numbers, lists of numbers or
///   a boolean.
/// A trailing ".x", ".y", ".z", ".w" (or ".r", ".g", ".b", ".a") animates one number of the value.
struct AnimationCurve {
    std::string path;
    std::string property;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    /// Numbers per key (1 to 4).
    int width = 1;
    /// Sorted by time.
    std::vector<AnimationKey> keys;

    /// The value at `time` (clamped to the first and last key).
    std::array<float, 4> Evaluate(float time) const;
};

/// A call made when the playhead passes `time`: every component of the animator's own object
/// whose registered type has a method named `function` is called with `argument` (null for none).
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    nlohmann::json argument;
};

/// A timed clip: property curves and events over `length` seconds, played once or in a loop.
struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;
};

/// The kinds of controller parameters.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// How a condition compares its parameter: If / IfNot for bools and triggers, the others for
/// numbers against `threshold`.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

/// A move from one state to another: taken when every condition holds and, with `hasExitTime`,
/// once the source state's normalized time has reached `exitTime` (below 1 on a looping state: in
/// every loop). Triggers named by its conditions are used up when it is taken. With a `duration`
/// (seconds) both states play and their values are blended; otherwise the switch is at once.
struct AnimatorTransition {
    int destination = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    /// Normalized time the destination starts at.
    float offset = 0.0f;
    /// For any-state transitions: whether it may restart the state already playing.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    /// Index into the controller's clips, or -1 for an empty state (one second long, writes nothing).
    int clip = -1;
    float speed = 1.0f;
    /// A float parameter that multiplies `speed` (empty: none).
    std::string speedParameter;
    /// Properties the layer animates but this state does not go back to their bound values.
    bool writeDefaults = true;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    /// Transitions checked first, from whatever state plays.
    std::vector<AnimatorTransition> anyState;

    /// The index of the state named `name`, or -1.
    int FindState(std::string_view name) const;
};

/// A state machine description read from a content file (see docs/animation.md for the format):
/// parameters, clips and layers of states with transitions. Shared, read-only once loaded.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;

    /// The controller at a resource path ("Animators/StarMarker" for
    /// content/Animators/StarMarker.json), parsed once per world and shared. Null (with one logged
    /// error naming the file) when missing or malformed.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
    /// Parses a controller; `file` names it in messages. Errors in one entry are logged naming the
    /// file and the entry, and that entry is left out; a controller without any state is refused
    /// (null).
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& data, const std::string& file);

    int FindParameter(std::string_view name) const;
    int FindClip(std::string_view name) const;
};

/// What a layer plays now.
struct AnimatorStateInfo {
    /// The state's name ("" when the animator has no controller).
    std::string name;
    /// The layer's name.
    std::string layerName;
    /// Time in the state divided by its length (grows past 1; its fraction is the loop position).
    float normalizedTime = 0.0f;
    /// The state's clip length in seconds.
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    /// True for the state's own name or "<layer name>.<state name>".
    bool IsName(std::string_view stateName) const;
};

/// Which clock an animator follows.
enum class AnimatorUpdateMode {
    Normal,        ///< game time (stops at time scale 0)
    UnscaledTime,  ///< real frame time (runs on while the game is paused)
};

/// Plays an AnimatorController on its object and the objects below it.
///
/// Frame: in its `Update` the animator advances every layer by the frame time (game or real time
/// by `updateMode`, times `speed`), fires the events the playheads passed, takes at most one
/// transition per layer and writes the sampled values. Parameters and `Play` set during the frame
/// before its `Update` take effect in that frame, later ones in the next.
///
/// Binding: on its first enable (and on `Rebind`, or when `controller` changes) the animator finds
/// the objects and properties its clips name and remembers their current values as the bound
/// values; a missing object or property is one logged warning and is skipped. Layers write in
/// order, a later layer over an earlier one.
///
/// Enable: unless `keepAnimatorStateOnDisable`, each enable after the first restarts every layer in
/// its default state and sets the parameters to their defaults (the properties keep their values).
/// @warning Main thread only. The controller is shared; do not change a loaded one.
class Animator : public Behaviour {
public:
    /// The controller (data field "controller": a resource path).
    std::shared_ptr<const AnimatorController> controller;
    /// Multiplies the frame time.
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    /// Parameters by name. An unknown name or a parameter of another type is a logged warning
    /// (once per name) and does nothing; getters then answer the type's zero.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// Sets a trigger: it stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    /// Starts a state at once (`stateName` or "<layer>.<state>"), at `normalizedTime`, on `layer`
    /// (-1: the first layer that has the state); a running transition is dropped. An unknown state
    /// is a logged warning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    /// Blends into a state over `seconds`.
    void CrossFade(std::string_view stateName, float seconds, int layer = -1);
    /// Back to the initial state: the bound values are written back, the parameters take their
    /// defaults, every layer restarts in its default state and its first frame is written.
    void Rebind();
    /// Advances by `seconds` as one frame would (for tools and tests; ignores `updateMode`).
    void Advance(float seconds);

    /// What `layer` plays (the source state while a transition runs).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination of the running transition (empty name when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// The name of the state `layer` plays ("" when none).
    std::string CurrentStateName(int layer = 0) const;
    int layerCount() const;
    bool HasState(int layer, std::string_view stateName) const;

    /// Registers "Animator" (fields "controller", "speed", "updateMode" by name and
    /// "keepAnimatorStateOnDisable"; methods "SetTrigger", "ResetTrigger", "Play", "Rebind").
    static void Register(TypeRegistry& registry);

    /// Events delivered so far (for tests and tools).
    int eventsFired() const { return eventsFired_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

public:
    /// One animated property of one object (internal).
    struct Binding;

private:
    struct LayerRun {
        int state = -1;
        double time = 0.0;  // seconds of clip time in the state
        bool fresh = true;  // events at the start time still due
        int next = -1;
        double nextTime = 0.0;
        bool nextFresh = true;
        double elapsed = 0.0;
        double duration = 0.0;
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    void EnsureBound();
    void Bind();
    void ResetStates();
    void ResetParameters();
    void RestoreBoundValues();
    void Step(float seconds);
    void Sample();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    bool ExitReached(const AnimatorTransition& t, const AnimatorState& s, double before, double after) const;
    void StartTransition(LayerRun& run, const AnimatorLayer& layer, const AnimatorTransition& t);
    void FireEvents(int clip, double from, double to, bool inclusive);
    double StateLength(const AnimatorState& s) const;
    double StateSpeed(const AnimatorState& s) const;
    int FindParam(std::string_view name, AnimatorParameterType type, const char* what) const;
    std::string Where() const;

    std::shared_ptr<const AnimatorController> bound_;
    std::vector<std::shared_ptr<Binding>> bindings_;
    // Per clip: the binding index of each of its curves (-1 when unbound).
    std::vector<std::vector<int>> clipBindings_;
    // Per layer: the bindings any state of the layer animates.
    std::vector<std::vector<int>> layerBindings_;
    std::vector<LayerRun> runs_;
    std::vector<ParamValue> params_;
    mutable std::vector<std::string> warned_;
    bool enabledOnce_ = false;
    int eventsFired_ = 0;
};

/// A controller field in data: a resource path; null or "" for none.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static bool Read(const Json& j, std::shared_ptr<const AnimatorController>& out, const FieldContext& ctx,
                     const std::string& field);
    static Json Write(const std::shared_ptr<const AnimatorController>& v, const FieldContext& ctx);
};

/// Registers the animation module's component types ("Animator", "ParticleSystem") once.
void RegisterAnimationTypes();

}  // namespace engine
