#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include "animator_internal.h"

namespace engine {

using animator_detail::Values;

// ---- Animator ----------------------------------------------------------------------------------

std::string Animator::Where() const { return "Animator '" + gameObject().Path() + "'"; }

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
    if (enabledOnce_ && !keepAnimatorStateOnDisable) {
        ResetParameters();
        ResetStates();
    }
    enabledOnce_ = true;
}

void Animator::Update() {
    const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Advance(dt);
}

void Animator::EnsureBound() {
    if (controller != bound_ || (controller && runs_.empty())) Bind();
}

void Animator::Bind() {
    bound_ = controller;
    bindings_.clear();
    clipBindings_.clear();
    layerBindings_.clear();
    runs_.clear();
    params_.clear();
    if (!bound_) return;
    std::map<std::string, int> byKey;
    for (const AnimationClip& clip : bound_->clips) {
        std::vector<int> ids;
        for (const AnimationCurve& curve : clip.curves) {
            const std::string key = curve.path + "|" + curve.property;
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                auto b = std::make_shared<Binding>();
                b->path = curve.path;
                b->property = curve.property;
                Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
                std::string why;
                if (t == nullptr) {
                    why = "no object at '" + curve.path + "'";
                    b->broken = true;
                } else if (!b->Resolve(t->gameObject(), curve.width, why)) {
                    b->broken = true;
                }
                if (b->broken) {
                    Debug::LogWarning(Where() + ": clip '" + clip.name + "' animates '" + curve.property + "' of '" +
                                      curve.path + "': " + why + "; skipped");
                } else {
                    b->Read(b->bound);
                }
                it = byKey.emplace(key, static_cast<int>(bindings_.size())).first;
                bindings_.push_back(std::move(b));
            }
            const auto& b = bindings_[static_cast<std::size_t>(it->second)];
            ids.push_back(b->broken || b->width != curve.width ? -1 : it->second);
        }
        clipBindings_.push_back(std::move(ids));
    }
    for (const AnimatorLayer& layer : bound_->layers) {
        std::vector<int> ids;
        for (const AnimatorState& s : layer.states) {
            if (s.clip < 0) continue;
            for (int id : clipBindings_[static_cast<std::size_t>(s.clip)]) {
                if (id >= 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
            }
        }
        layerBindings_.push_back(std::move(ids));
    }
    ResetParameters();
    ResetStates();
}

void Animator::ResetParameters() {
    params_.clear();
    if (!bound_) return;
    for (const AnimatorParameter& p : bound_->parameters) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        params_.push_back(v);
    }
}

void Animator::ResetStates() {
    runs_.clear();
    if (!bound_) return;
    for (const AnimatorLayer& layer : bound_->layers) {
        LayerRun run;
        run.state = layer.states.empty() ? -1 : layer.defaultState;
        runs_.push_back(run);
    }
}

void Animator::RestoreBoundValues() {
    for (const auto& b : bindings_) {
        if (!b->broken) b->Write(b->bound);
    }
}

double Animator::StateLength(const AnimatorState& s) const {
    if (s.clip < 0) return 1.0;
    return bound_->clips[static_cast<std::size_t>(s.clip)].length;
}

double Animator::StateSpeed(const AnimatorState& s) const {
    double v = s.speed;
    if (!s.speedParameter.empty()) {
        const int p = bound_->FindParameter(s.speedParameter);
        if (p >= 0) v *= params_[static_cast<std::size_t>(p)].f;
    }
    return v;
}

int Animator::FindParam(std::string_view paramName, AnimatorParameterType type, const char* what) const {
    const_cast<Animator*>(this)->EnsureBound();
    const int p = bound_ ? bound_->FindParameter(paramName) : -1;
    bool fits = false;
    if (p >= 0) {
        const AnimatorParameterType actual = bound_->parameters[static_cast<std::size_t>(p)].type;
        fits = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger &&
                                  std::string_view(what) == "GetBool");
    }
    if (fits) return p;
    const std::string key = std::string(what) + ":" + std::string(paramName);
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        Debug::LogWarning(Where() + ": " + what + ": " +
                          (p < 0 ? "parameter '" + std::string(paramName) + "' does not exist"
                                 : "parameter '" + std::string(paramName) + "' is of another type"));
    }
    return -1;
}

void Animator::SetBool(std::string_view n, bool value) {
    const int p = FindParam(n, AnimatorParameterType::Bool, "SetBool");
    if (p >= 0) params_[static_cast<std::size_t>(p)].b = value;
}
bool Animator::GetBool(std::string_view n) const {
    const int p = FindParam(n, AnimatorParameterType::Bool, "GetBool");
    return p >= 0 && params_[static_cast<std::size_t>(p)].b;
}
void Animator::SetInteger(std::string_view n, int value) {
    const int p = FindParam(n, AnimatorParameterType::Int, "SetInteger");
    if (p >= 0) params_[static_cast<std::size_t>(p)].i = value;
}
int Animator::GetInteger(std::string_view n) const {
    const int p = FindParam(n, AnimatorParameterType::Int, "GetInteger");
    return p >= 0 ? params_[static_cast<std::size_t>(p)].i : 0;
}
void Animator::SetFloat(std::string_view n, float value) {
    const int p = FindParam(n, AnimatorParameterType::Float, "SetFloat");
    if (p >= 0) params_[static_cast<std::size_t>(p)].f = value;
}
float Animator::GetFloat(std::string_view n) const {
    const int p = FindParam(n, AnimatorParameterType::Float, "GetFloat");
    return p >= 0 ? params_[static_cast<std::size_t>(p)].f : 0.0f;
}
void Animator::SetTrigger(std::string_view n) {
    const int p = FindParam(n, AnimatorParameterType::Trigger, "SetTrigger");
    if (p >= 0) params_[static_cast<std::size_t>(p)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    const int p = FindParam(n, AnimatorParameterType::Trigger, "ResetTrigger");
    if (p >= 0) params_[static_cast<std::size_t>(p)].b = false;
}
bool Animator::HasParameter(std::string_view n) const {
    const_cast<Animator*>(this)->EnsureBound();
    return bound_ && bound_->FindParameter(n) >= 0;
}

namespace {
// Layer index and state index for "State" or "Layer.State" (on `layer`, or the first layer that has it).
std::pair<int, int> LocateState(const AnimatorController& c, std::string_view name, int layer) {
    for (int pass = 0; pass < 2; ++pass) {
        std::string_view layerName;
        std::string_view stateName = name;
        if (pass == 1) {
            const std::size_t dot = name.find('.');
            if (dot == std::string_view::npos) break;
            layerName = name.substr(0, dot);
            stateName = name.substr(dot + 1);
        }
        for (std::size_t li = 0; li < c.layers.size(); ++li) {
            if (layer >= 0 && static_cast<int>(li) != layer) continue;
            if (pass == 1 && c.layers[li].name != layerName) continue;
            const int s = c.layers[li].FindState(stateName);
            if (s >= 0) return {static_cast<int>(li), s};
        }
    }
    return {-1, -1};
}
}  // namespace

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    EnsureBound();
    const auto [li, si] = bound_ ? LocateState(*bound_, stateName, layer) : std::pair<int, int>{-1, -1};
    if (li < 0) {
        Debug::LogWarning(Where() + ": Play: no state named '" + std::string(stateName) + "'");
        return;
    }
    LayerRun& run = runs_[static_cast<std::size_t>(li)];
    const AnimatorState& s = bound_->layers[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(si)];
    run = LayerRun{};
    run.state = si;
    run.time = static_cast<double>(normalizedTime) * StateLength(s);
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer) {
    EnsureBound();
    const auto [li, si] = bound_ ? LocateState(*bound_, stateName, layer) : std::pair<int, int>{-1, -1};
    if (li < 0) {
        Debug::LogWarning(Where() + ": CrossFade: no state named '" + std::string(stateName) + "'");
        return;
    }
    LayerRun& run = runs_[static_cast<std::size_t>(li)];
    if (seconds <= 0.0f || run.state < 0) {
        Play(stateName, li);
        return;
    }
    run.next = si;
    run.nextTime = 0.0;
    run.nextFresh = true;
    run.elapsed = 0.0;
    run.duration = seconds;
}

void Animator::Rebind() {
    RestoreBoundValues();
    bound_ = nullptr;
    EnsureBound();
    Sample();
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int p = bound_->FindParameter(c.parameter);
        if (p < 0) return false;
        const ParamValue& v = params_[static_cast<std::size_t>(p)];
        const AnimatorParameterType type = bound_->parameters[static_cast<std::size_t>(p)].type;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = number != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int p = bound_->FindParameter(c.parameter);
        if (p >= 0 && bound_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger) {
            params_[static_cast<std::size_t>(p)].b = false;
        }
    }
}

bool Animator::ExitReached(const AnimatorTransition& t, const AnimatorState& s, double before, double after) const {
    if (!t.hasExitTime) return true;
    const double len = StateLength(s);
    if (len <= 0.0) return true;
    const double nb = before / len;
    const double na = after / len;
    const bool loop = s.clip >= 0 && bound_->clips[static_cast<std::size_t>(s.clip)].loop;
    if (!loop || t.exitTime >= 1.0f) return na >= t.exitTime;
    return na - std::floor(na) >= t.exitTime || std::floor(na) > std::floor(nb);
}

void Animator::StartTransition(LayerRun& run, const AnimatorLayer& layer, const AnimatorTransition& t) {
    const AnimatorState& dest = layer.states[static_cast<std::size_t>(t.destination)];
    const double start = static_cast<double>(t.offset) * StateLength(dest);
    if (t.duration <= 0.0f) {
        run.state = t.destination;
        run.time = start;
        run.next = -1;
        FireEvents(dest.clip, start, start, true);
        run.fresh = false;
        return;
    }
    run.next = t.destination;
    run.nextTime = start;
    FireEvents(dest.clip, start, start, true);
    run.nextFresh = false;
    run.elapsed = 0.0;
    run.duration = t.duration;
}

namespace {
struct PendingEvent {
    std::string function;
    nlohmann::json argument;
};
// Events found while stepping, delivered once the frame's values are written.
std::vector<PendingEvent>& Pending() {
    static std::vector<PendingEvent> pending;
    return pending;
}
}  // namespace

void Animator::FireEvents(int clipIndex, double from, double to, bool inclusive) {
    if (clipIndex < 0 || to < from) return;
    const AnimationClip& clip = bound_->clips[static_cast<std::size_t>(clipIndex)];
    if (clip.events.empty()) return;
    const double len = clip.length;
    auto due = [&](double at) { return (at > from || (inclusive && at == from)) && at <= to; };
    if (!clip.loop || len <= 0.0) {
        for (const AnimationEvent& e : clip.events) {
            if (due(e.time)) Pending().push_back({e.function, e.argument});
        }
        return;
    }
    const double first = std::floor(from / len);
    const double last = std::min(std::floor(to / len), first + 1000.0);
    for (double k = first; k <= last; k += 1.0) {
        for (const AnimationEvent& e : clip.events) {
            if (due(k * len + e.time)) Pending().push_back({e.function, e.argument});
        }
    }
}

void Animator::Step(float seconds) {
    const double dt = static_cast<double>(seconds) * speed;
    for (std::size_t li = 0; li < runs_.size(); ++li) {
        LayerRun& run = runs_[li];
        const AnimatorLayer& layer = bound_->layers[li];
        if (run.state < 0) continue;
        const AnimatorState& s = layer.states[static_cast<std::size_t>(run.state)];
        const double before = run.time;
        run.time += dt * StateSpeed(s);
        FireEvents(s.clip, before, run.time, run.fresh);
        run.fresh = false;
        if (run.next >= 0) {
            const AnimatorState& n = layer.states[static_cast<std::size_t>(run.next)];
            const double nb = run.nextTime;
            run.nextTime += dt * StateSpeed(n);
            FireEvents(n.clip, nb, run.nextTime, run.nextFresh);
            run.nextFresh = false;
            run.elapsed += dt;
            if (run.elapsed >= run.duration) {
                run.state = run.next;
                run.time = run.nextTime;
                run.next = -1;
            }
            continue;
        }
        const AnimatorTransition* taken = nullptr;
        for (const AnimatorTransition& t : layer.anyState) {
            if (t.destination == run.state && !t.canTransitionToSelf) continue;
            if (ExitReached(t, s, before, run.time) && ConditionsHold(t)) {
                taken = &t;
                break;
            }
        }
        if (taken == nullptr) {
            for (const AnimatorTransition& t : s.transitions) {
                if (ExitReached(t, s, before, run.time) && ConditionsHold(t)) {
                    taken = &t;
                    break;
                }
            }
        }
        if (taken != nullptr) {
            ConsumeTriggers(*taken);
            StartTransition(run, layer, *taken);
        }
    }
}

void Animator::Sample() {
    if (!bound_) return;
    std::vector<Values> values(bindings_.size());
    std::vector<char> written(bindings_.size(), 0);
    // The value a state gives a binding at clip time `time`; false when the state leaves it alone.
    auto valueOf = [&](const AnimatorState& s, double time, int id, Values& out) {
        if (s.clip >= 0) {
            const AnimationClip& clip = bound_->clips[static_cast<std::size_t>(s.clip)];
            const auto& ids = clipBindings_[static_cast<std::size_t>(s.clip)];
            for (std::size_t ci = 0; ci < ids.size(); ++ci) {
                if (ids[ci] != id) continue;
                double t = time;
                if (clip.loop && clip.length > 0.0f) {
                    t = std::fmod(time, static_cast<double>(clip.length));
                    if (t < 0.0) t += clip.length;
                } else {
                    t = std::clamp(time, 0.0, static_cast<double>(clip.length));
                }
                out = clip.curves[ci].Evaluate(static_cast<float>(t));
                return true;
            }
        }
        if (s.writeDefaults) {
            out = bindings_[static_cast<std::size_t>(id)]->bound;
            return true;
        }
        return false;
    };
    for (std::size_t li = 0; li < runs_.size(); ++li) {
        const LayerRun& run = runs_[li];
        if (run.state < 0) continue;
        const AnimatorLayer& layer = bound_->layers[li];
        const AnimatorState& s = layer.states[static_cast<std::size_t>(run.state)];
        for (int id : layerBindings_[li]) {
            Binding& b = *bindings_[static_cast<std::size_t>(id)];
            Values a{};
            bool hasA = valueOf(s, run.time, id, a);
            if (run.next >= 0) {
                const AnimatorState& n = layer.states[static_cast<std::size_t>(run.next)];
                Values d{};
                const bool hasD = valueOf(n, run.nextTime, id, d);
                if (hasA || hasD) {
                    Values current =
                        written[static_cast<std::size_t>(id)] ? values[static_cast<std::size_t>(id)] : Values{};
                    if ((!hasA || !hasD) && !written[static_cast<std::size_t>(id)]) b.Read(current);
                    if (!hasA) a = current;
                    if (!hasD) d = current;
                    const float w = static_cast<float>(std::clamp(run.elapsed / run.duration, 0.0, 1.0));
                    for (int i = 0; i < 4; ++i) a[i] = a[i] + (d[i] - a[i]) * w;
                    hasA = true;
                }
            }
            if (!hasA) continue;
            values[static_cast<std::size_t>(id)] = a;
            written[static_cast<std::size_t>(id)] = 1;
        }
    }
    for (std::size_t id = 0; id < bindings_.size(); ++id) {
        if (written[id]) bindings_[id]->Write(values[id]);
    }
}

void Animator::Advance(float seconds) {
    EnsureBound();
    if (!bound_) return;
    std::vector<PendingEvent> outer;
    outer.swap(Pending());
    Step(seconds);
    Sample();
    std::vector<PendingEvent> mine;
    mine.swap(Pending());
    Pending().swap(outer);
    GameObject& go = gameObject();
    Ref<GameObject> self = &go;
    for (const PendingEvent& e : mine) {
        if (!self) break;
        bool received = false;
        for (Component* c : go.GetAllComponents()) {
            const ComponentType* type = TypeRegistry::Instance().Find(typeid(*c));
            if (type == nullptr || !type->HasMethod(e.function)) continue;
            received = true;
            ++eventsFired_;
            try {
                type->Invoke(*c, e.function, e.argument);
            } catch (...) {
                Debug::LogBoundaryException("AnimationEvent " + e.function, std::current_exception(), go.Path());
            }
        }
        if (!received) {
            Debug::LogError(Where() + ": animation event '" + e.function + "' has no receiver on the object");
        }
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureBound();
    AnimatorStateInfo info;
    if (!bound_ || layer < 0 || layer >= static_cast<int>(runs_.size())) return info;
    const LayerRun& run = runs_[static_cast<std::size_t>(layer)];
    const AnimatorLayer& l = bound_->layers[static_cast<std::size_t>(layer)];
    info.layerName = l.name;
    if (run.state < 0) return info;
    const AnimatorState& s = l.states[static_cast<std::size_t>(run.state)];
    info.name = s.name;
    info.length = static_cast<float>(StateLength(s));
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(run.time / info.length) : 1.0f;
    info.speed = s.speed;
    info.loop = s.clip >= 0 && bound_->clips[static_cast<std::size_t>(s.clip)].loop;
    return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!bound_ || layer < 0 || layer >= static_cast<int>(runs_.size())) return info;
    const LayerRun& run = runs_[static_cast<std::size_t>(layer)];
    const AnimatorLayer& l = bound_->layers[static_cast<std::size_t>(layer)];
    info.layerName = l.name;
    if (run.next < 0) return info;
    const AnimatorState& s = l.states[static_cast<std::size_t>(run.next)];
    info.name = s.name;
    info.length = static_cast<float>(StateLength(s));
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(run.nextTime / info.length) : 1.0f;
    info.speed = s.speed;
    info.loop = s.clip >= 0 && bound_->clips[static_cast<std::size_t>(s.clip)].loop;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(runs_.size()) && runs_[static_cast<std::size_t>(layer)].next >= 0;
}

std::string Animator::CurrentStateName(int layer) const { return GetCurrentAnimatorStateInfo(layer).name; }

int Animator::layerCount() const {
    const_cast<Animator*>(this)->EnsureBound();
    return bound_ ? static_cast<int>(bound_->layers.size()) : 0;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    const_cast<Animator*>(this)->EnsureBound();
    return bound_ && LocateState(*bound_, stateName, layer).first >= 0;
}

void Animator::Register(TypeRegistry& registry) {
    registry.Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .EnumField("updateMode", &Animator::updateMode,
                   {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}})
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Method("SetTrigger", std::function<void(Animator&, const Json&)>(
                                  [](Animator& a, const Json& arg) { a.SetTrigger(detail::ArgumentAsString(arg)); }))
        .Method("ResetTrigger", std::function<void(Animator&, const Json&)>([](Animator& a, const Json& arg) {
                    a.ResetTrigger(detail::ArgumentAsString(arg));
                }))
        .Method("Play", std::function<void(Animator&, const Json&)>(
                            [](Animator& a, const Json& arg) { a.Play(detail::ArgumentAsString(arg)); }))
        .Method("Rebind", &Animator::Rebind);
}

}  // namespace engine
