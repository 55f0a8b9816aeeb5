/*
 * Parses animator controllers from JSON, caches them by resource path, and supplies the name
 * lookups and curve sampling used on the result. LoadController reads the text and hands it to
 * FromJson, which takes one Parser through parameters, then clips, then layers; the order matters
 * because states and conditions look up names in the lists already built. A bad element is logged
 * with its place in the file and then dropped or given a default, so FromJson itself returns null
 * only for a non-object or when no layer is left. The field codec at the end saves a controller as
 * its path.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "engine/animation/animator.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include "animator_internal.h"

namespace engine {

using animator_detail::Values;

namespace {

// Controllers parsed in this world, by resource path.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& ControllerCache() {
    // As a function-local static the map is built on first use, whatever order the static
    // initialisers run in. std::less<> lets find take a string_view without making a string first.
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

// The constant exists for its initialiser, which registers the callback that empties the cache.
// Clearing drops only the cache's own references; a controller still held elsewhere lives on
// through its shared_ptr.
[[maybe_unused]] const int kResetPerWorld =
    World::WorldCreated().Add("AnimatorControllerCache", [] { ControllerCache().clear(); });

// Keeps 0 and 1 fixed and has zero slope at both, so the value eases out of one key and into the
// next. At t = 0.25 it gives 0.0625 * 2.5 = 0.15625.
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

// ---- Parsing -----------------------------------------------------------------------------------

struct Parser {
    std::string file;
    bool ok = true;

    // Logging does not stop the parse. The calling method decides whether the element is dropped,
    // so one load can report several mistakes.
    void Error(const std::string& where, const std::string& message) {
        Debug::LogError(file + ": " + where + ": " + message);
        ok = false;
    }
    void Warning(const std::string& where, const std::string& message) {
        Debug::LogWarning(file + ": " + where + ": " + message);
    }

    // On false `out` is untouched, so a field passed in keeps the default it already had. Booleans
    // count as 1 and 0, which lets keys for on/off properties be written as true and false.
    bool Number(const nlohmann::json& j, float& out) {
        if (j.is_number()) {
            out = j.get<float>();
            return true;
        }
        if (j.is_boolean()) {
            out = j.get<bool>() ? 1.0f : 0.0f;
            return true;
        }
        return false;
    }

    // A key value: a number, a boolean or a list of one to four numbers.
    bool KeyValue(const nlohmann::json& j, Values& out, int& width) {
        // Clearing first keeps the numbers past the width at zero: [2, 5] gives {2, 5, 0, 0} with
        // width 2.
        out = {};
        if (Number(j, out[0])) {
            width = 1;
            return true;
        }
        if (!j.is_array() || j.empty() || j.size() > 4) return false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!Number(j[i], out[i])) return false;
        }
        width = static_cast<int>(j.size());
        return true;
    }

    // A curve that is accepted has at least one key, and its keys share one width and are sorted
    // by time. Clip depends on this when it calls keys.back(), and Evaluate when it searches the
    // keys.
    bool Curve(const nlohmann::json& j, const std::string& where, AnimationCurve& out) {
        if (!j.is_object()) {
            Error(where, "expected an object");
            return false;
        }
        out.path = j.value("path", std::string());
        out.property = j.value("property", std::string());
        if (out.property.empty()) {
            Error(where, "has no \"property\"");
            return false;
        }
        const std::string interp = j.value("interpolation", std::string("Linear"));
        if (interp == "Linear") {
            out.interpolation = CurveInterpolation::Linear;
        } else if (interp == "Constant") {
            out.interpolation = CurveInterpolation::Constant;
        } else if (interp == "Smooth") {
            out.interpolation = CurveInterpolation::Smooth;
        } else {
            Error(where, "unknown interpolation '" + interp + "'");
            return false;
        }
        const auto keys = j.find("keys");
        if (keys == j.end() || !keys->is_array() || keys->empty()) {
            Error(where, "needs a non-empty list \"keys\"");
            return false;
        }
        // Zero means that no key has been read yet. The first key sets the width and later ones
        // must match it: a key with the value 1 followed by one with [2, 3] fails at the second,
        // with 2 numbers against 1.
        out.width = 0;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const nlohmann::json& k = (*keys)[i];
            const std::string kw = where + ".keys[" + std::to_string(i) + "]";
            AnimationKey key;
            int width = 0;
            bool good = false;
            // A key has two spellings: [0.5, [1, 2]] means the same as {"time": 0.5, "value": [1,
            // 2]}.
            if (k.is_array() && k.size() == 2) {
                good = Number(k[0], key.time) && KeyValue(k[1], key.value, width);
            } else if (k.is_object() && k.contains("time") && k.contains("value")) {
                good = Number(k["time"], key.time) && KeyValue(k["value"], key.value, width);
            }
            if (!good) {
                Error(kw, "expected [time, value] with a value of 1 to 4 numbers");
                return false;
            }
            if (out.width != 0 && width != out.width) {
                Error(kw, "has " + std::to_string(width) + " numbers, the first key " + std::to_string(out.width));
                return false;
            }
            out.width = width;
            out.keys.push_back(key);
        }
        // Evaluate needs the keys in time order. The sort is stable so that keys with equal times
        // keep their file order, which is how a jump is made: values 0, 5, 9, 9 at times 0, 1, 1,
        // 2 approach 5 just before 1 and give 9 at 1.
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
        return true;
    }

    // Only a clip that is not an object is refused. A bad curve or event is logged and left out
    // while the others are kept.
    bool Clip(const nlohmann::json& j, const std::string& where, AnimationClip& out) {
        if (!j.is_object()) {
            Error(where, "expected an object");
            return false;
        }
        out.loop = j.value("loop", false);
        float lastTime = 0.0f;
        if (const auto curves = j.find("curves"); curves != j.end()) {
            if (!curves->is_array()) {
                Error(where + ".curves", "expected a list");
            } else {
                for (std::size_t i = 0; i < curves->size(); ++i) {
                    AnimationCurve c;
                    if (Curve((*curves)[i], where + ".curves[" + std::to_string(i) + "]", c)) {
                        lastTime = std::max(lastTime, c.keys.back().time);
                        out.curves.push_back(std::move(c));
                    }
                }
            }
        }
        if (const auto events = j.find("events"); events != j.end()) {
            if (!events->is_array()) {
                Error(where + ".events", "expected a list");
            } else {
                for (std::size_t i = 0; i < events->size(); ++i) {
                    const nlohmann::json& e = (*events)[i];
                    const std::string ew = where + ".events[" + std::to_string(i) + "]";
                    AnimationEvent ev;
                    if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
                        (e.contains("time") && !Number(e["time"], ev.time))) {
                        Error(ew, "expected {\"time\": seconds, \"function\": name}");
                        continue;
                    }
                    ev.function = e["function"].get<std::string>();
                    if (e.contains("argument")) ev.argument = e["argument"];
                    lastTime = std::max(lastTime, ev.time);
                    out.events.push_back(std::move(ev));
                }
                // Stable again, so events at the same time stay in the order of the file.
                std::stable_sort(out.events.begin(), out.events.end(),
                                 [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            }
        }
        // Without "length" a clip lasts until its latest key or event: a curve ending at 1.5 and
        // an event at 2 give 2. An explicit length replaces this and may be shorter or longer.
        out.length = lastTime;
        if (j.contains("length")) {
            if (!Number(j["length"], out.length) || out.length < 0.0f) {
                Error(where + ".length", "expected a number of seconds, 0 or more");
                // Number may already have stored a negative length, so the computed one is put
                // back.
                out.length = lastTime;
            }
        }
        return true;
    }

    // The parameter's type decides what is allowed: Bool and Trigger take If or IfNot, Int and
    // Float take the comparing modes and need a threshold. The parameters must therefore be in `c`
    // before this runs.
    bool Condition(const nlohmann::json& j, const std::string& where, const AnimatorController& c,
                   AnimatorCondition& out) {
        if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string()) {
            Error(where, "expected {\"parameter\": name, \"mode\": ...}");
            return false;
        }
        out.parameter = j["parameter"].get<std::string>();
        const int p = c.FindParameter(out.parameter);
        if (p < 0) {
            Error(where, "names the unknown parameter '" + out.parameter + "'");
            return false;
        }
        const AnimatorParameterType type = c.parameters[static_cast<std::size_t>(p)].type;
        const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // Flags may leave the mode out and get "If". For numbers the default matches no entry of
        // the table, so a mode has to be given.
        const std::string mode = j.value("mode", std::string(flag ? "If" : ""));
        static const std::pair<const char*, AnimatorConditionMode> modes[] = {
            {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
            {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
        bool known = false;
        for (const auto& [n, m] : modes) {
            if (mode == n) {
                out.mode = m;
                known = true;
            }
        }
        const bool flagMode = out.mode == AnimatorConditionMode::If || out.mode == AnimatorConditionMode::IfNot;
        // For an unknown name out.mode still holds its default, so flagMode alone proves nothing
        // and `known` is tested as well. "If" on a Float gives flagMode true against flag false
        // and is refused.
        if (!known || flagMode != flag) {
            Error(where, "mode '" + mode + "' does not fit parameter '" + out.parameter + "'");
            return false;
        }
        if (!flag && (!j.contains("threshold") || !Number(j["threshold"], out.threshold))) {
            Error(where, "needs a number \"threshold\"");
            return false;
        }
        return true;
    }

    // False makes Transitions drop the element. A malformed exitTime, duration or offset is
    // logged, but the transition stays with the default number. A malformed condition drops the
    // whole transition, since leaving out just that condition would let it be taken more easily.
    bool Transition(const nlohmann::json& j, const std::string& where, const AnimatorController& c,
                    const AnimatorLayer& layer, AnimatorTransition& out) {
        if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
            Error(where, "expected {\"to\": state name, ...}");
            return false;
        }
        const std::string to = j["to"].get<std::string>();
        // Stored as an index into layer.states, so the order of the states must not change after
        // this.
        out.destination = layer.FindState(to);
        if (out.destination < 0) {
            Error(where, "goes to the unknown state '" + to + "'");
            return false;
        }
        out.hasExitTime = j.value("hasExitTime", false);
        if (j.contains("exitTime") && !Number(j["exitTime"], out.exitTime))
            Error(where + ".exitTime", "expected a number");
        if (j.contains("duration") && !Number(j["duration"], out.duration))
            Error(where + ".duration", "expected a number");
        if (j.contains("offset") && !Number(j["offset"], out.offset)) Error(where + ".offset", "expected a number");
        out.canTransitionToSelf = j.value("canTransitionToSelf", false);
        if (const auto conds = j.find("conditions"); conds != j.end()) {
            if (!conds->is_array()) {
                Error(where + ".conditions", "expected a list");
                return false;
            }
            for (std::size_t i = 0; i < conds->size(); ++i) {
                AnimatorCondition cond;
                if (!Condition((*conds)[i], where + ".conditions[" + std::to_string(i) + "]", c, cond)) return false;
                out.conditions.push_back(std::move(cond));
            }
        }
        if (out.conditions.empty() && !out.hasExitTime) {
            Warning(where, "has neither a condition nor an exit time; it is never taken");
            return false;
        }
        return true;
    }

    void Transitions(const nlohmann::json& j, const std::string& where, const AnimatorController& c,
                     const AnimatorLayer& layer, std::vector<AnimatorTransition>& out) {
        // Callers pass a null value when the key is absent, so a missing list is no error.
        if (j.is_null()) return;
        if (!j.is_array()) {
            Error(where, "expected a list");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            AnimatorTransition t;
            if (Transition(j[i], where + "[" + std::to_string(i) + "]", c, layer, t)) out.push_back(std::move(t));
        }
    }

    // First pass makes the states (so transitions can name any of them), second the transitions.
    bool Layer(const nlohmann::json& j, const std::string& where, const AnimatorController& c, AnimatorLayer& out) {
        out.name = j.value("name", std::string("Base Layer"));
        const auto states = j.find("states");
        if (states == j.end() || !states->is_array() || states->empty()) {
            Error(where, "needs a non-empty list \"states\"");
            return false;
        }
        for (std::size_t i = 0; i < states->size(); ++i) {
            const nlohmann::json& s = (*states)[i];
            const std::string sw = where + ".states[" + std::to_string(i) + "]";
            AnimatorState st;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                Error(sw, "expected an object with a \"name\"");
                // A broken state still takes its place in out.states, under a name such as "#2",
                // because the second pass pairs (*states)[i] with out.states[i]. Skipping it would
                // hand later transitions to the wrong states.
                st.name = "#" + std::to_string(i);
            } else {
                st.name = s["name"].get<std::string>();
            }
            if (s.is_object()) {
                if (const auto clip = s.find("clip"); clip != s.end() && !clip->is_null()) {
                    // A missing or null clip is allowed and leaves st.clip at its default. A clip
                    // that is not a string, or that names no parsed clip, gives -1 and an error.
                    st.clip = clip->is_string() ? c.FindClip(clip->get<std::string>()) : -1;
                    if (st.clip < 0) Error(sw + ".clip", "names no clip of this controller");
                }
                if (s.contains("speed") && !Number(s["speed"], st.speed)) Error(sw + ".speed", "expected a number");
                st.speedParameter = s.value("speedParameter", std::string());
                if (!st.speedParameter.empty()) {
                    // The name is cleared unless it belongs to a Float parameter, so a
                    // speedParameter that is not empty can be looked up again with success.
                    const int p = c.FindParameter(st.speedParameter);
                    if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Float) {
                        Error(sw + ".speedParameter", "names no float parameter");
                        st.speedParameter.clear();
                    }
                }
                st.writeDefaults = s.value("writeDefaults", true);
            }
            // The repeated state is kept so that the indices still match the JSON list. FindState
            // returns the first match, so transitions by that name go to the earlier state.
            if (out.FindState(st.name) >= 0) Error(sw, "repeats the state name '" + st.name + "'");
            out.states.push_back(std::move(st));
        }
        for (std::size_t i = 0; i < states->size(); ++i) {
            const nlohmann::json& s = (*states)[i];
            // A state that is not an object was reported in the first pass, and calling value() on
            // it would throw.
            if (!s.is_object()) continue;
            Transitions(s.value("transitions", nlohmann::json()),
                        where + ".states[" + std::to_string(i) + "].transitions", c, out, out.states[i].transitions);
        }
        Transitions(j.value("anyState", nlohmann::json()), where + ".anyState", c, out, out.anyState);
        out.defaultState = 0;
        if (const auto def = j.find("defaultState"); def != j.end()) {
            // -1 stands for both a value that is not a string and an unknown name. In either case
            // the first state, set above, remains the default; it exists because an empty list was
            // refused.
            const int d = def->is_string() ? out.FindState(def->get<std::string>()) : -1;
            if (d < 0) {
                Error(where + ".defaultState", "names no state of this layer; the first state is used");
            } else {
                out.defaultState = d;
            }
        }
        return true;
    }
};

// The reason for a failure goes into `error`, which Load sends to the log and the field codec
// reports through its context. Failures are not cached, so a later call for the same path tries
// again.
std::shared_ptr<const AnimatorController> LoadController(std::string_view path, std::string& error) {
    auto& cache = ControllerCache();
    // Callers asking for the same path share one parsed controller, which is why it is handed out
    // as const.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::optional<std::string> text = Resources::LoadText(path, {".json"});
    if (!text) {
        error = "no animator controller at '" + std::string(path) + "'";
        return nullptr;
    }
    const nlohmann::json data = JsonUtility::ParseQuietly(*text);
    if (data.is_discarded()) {
        error = std::string(path) + ".json: not valid JSON";
        return nullptr;
    }
    std::shared_ptr<AnimatorController> c = AnimatorController::FromJson(data, std::string(path) + ".json");
    if (!c) {
        error = std::string(path) + ".json: not a usable animator controller";
        return nullptr;
    }
    // The name must be set while the pointer is still non-const. The field codec writes this path
    // back when it saves a reference.
    c->name = std::string(path);
    cache.emplace(std::string(path), c);
    return c;
}

}  // namespace

// ---- Curves, layers, controllers ---------------------------------------------------------------

std::array<float, 4> AnimationCurve::Evaluate(float time) const {
    // No keys give all zeros. Outside the range of the keys the value of the nearest end is held,
    // with no extrapolation.
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. The two tests above guarantee that there is such a
    // key and that it is not the first, so `after - 1` is valid and the two times differ.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *after;
    const AnimationKey& a = *(after - 1);
    // The earlier key holds until the next one is reached.
    if (interpolation == CurveInterpolation::Constant) return a.value;
    const float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    if (interpolation == CurveInterpolation::Smooth) t = SmoothStep(t);
    Values v{};
    // All four numbers are blended; those past the width are zero in both keys and stay zero.
    // Between 0 at time 0 and 10 at time 2, time 0.5 gives t = 0.25: Linear yields 2.5, Smooth
    // 1.5625 and Constant 0.
    for (int i = 0; i < 4; ++i) v[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    return v;
}

// Searches in order and returns the first match, or -1. The parser keeps the result as a
// transition's destination and as the default state.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindClip(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clipName) return static_cast<int>(i);
    }
    return -1;
}

// The result may be missing elements that were reported as errors, but it has at least one layer
// with at least one state. The controller's name is not set here; LoadController does that.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& data, const std::string& file) {
    Parser p{file};
    if (!data.is_object()) {
        p.Error("controller", "expected a JSON object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    if (const auto params = data.find("parameters"); params != data.end()) {
        if (!params->is_array()) p.Error("parameters", "expected a list");
        // The loop repeats the is_array test so that a value of the wrong kind is reported once
        // and then skipped.
        for (std::size_t i = 0; params->is_array() && i < params->size(); ++i) {
            const nlohmann::json& j = (*params)[i];
            const std::string where = "parameters[" + std::to_string(i) + "]";
            if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
                p.Error(where, "expected {\"name\": ..., \"type\": ...}");
                continue;
            }
            AnimatorParameter par;
            par.name = j["name"].get<std::string>();
            const std::string type = j.value("type", std::string());
            const nlohmann::json def = j.value("default", nlohmann::json());
            if (type == "Bool") {
                par.type = AnimatorParameterType::Bool;
                // A default of the wrong JSON type is ignored without a message: 1 for a Bool
                // gives false, and 2.5 for an Int gives 0.
                par.defaultBool = def.is_boolean() && def.get<bool>();
            } else if (type == "Trigger") {
                par.type = AnimatorParameterType::Trigger;
            } else if (type == "Int") {
                par.type = AnimatorParameterType::Int;
                par.defaultInt = def.is_number_integer() ? def.get<int>() : 0;
            } else if (type == "Float") {
                par.type = AnimatorParameterType::Float;
                par.defaultFloat = def.is_number() ? def.get<float>() : 0.0f;
            } else {
                p.Error(where + ".type", "expected \"Bool\", \"Trigger\", \"Int\" or \"Float\"");
                continue;
            }
            // The first parameter of a name wins and the repeat is dropped, so a name stands for
            // one type.
            if (c->FindParameter(par.name) >= 0) {
                p.Error(where, "repeats the parameter name '" + par.name + "'");
                continue;
            }
            c->parameters.push_back(std::move(par));
        }
    }
    if (const auto clips = data.find("clips"); clips != data.end()) {
        if (!clips->is_object()) {
            p.Error("clips", "expected an object of clips by name");
        } else {
            for (const auto& [clipName, j] : clips->items()) {
                AnimationClip clip;
                clip.name = clipName;
                if (p.Clip(j, "clips." + clipName, clip)) c->clips.push_back(std::move(clip));
            }
        }
    }
    if (const auto layers = data.find("layers"); layers != data.end()) {
        if (!layers->is_array()) p.Error("layers", "expected a list");
        for (std::size_t i = 0; layers->is_array() && i < layers->size(); ++i) {
            AnimatorLayer layer;
            if ((*layers)[i].is_object() && p.Layer((*layers)[i], "layers[" + std::to_string(i) + "]", *c, layer)) {
                c->layers.push_back(std::move(layer));
            } else if (!(*layers)[i].is_object()) {
                p.Error("layers[" + std::to_string(i) + "]", "expected an object");
            }
        }
    } else if (data.contains("states")) {
        // Short form for a controller with one layer: with "states" at the top level and no
        // "layers", the whole document is read as that layer, including its "name", "anyState" and
        // "defaultState".
        AnimatorLayer layer;
        if (p.Layer(data, "controller", *c, layer)) c->layers.push_back(std::move(layer));
    }
    if (c->layers.empty()) {
        p.Error("controller", "has no layer with states");
        return nullptr;
    }
    return c;
}

// Same lookup as the field codec uses, but the failure goes to the log and the caller gets null.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    std::string error;
    auto c = LoadController(path, error);
    if (!c) Debug::LogError("AnimatorController: " + error);
    return c;
}

// Accepts the bare state name or the layer name, a dot and the state name. An info without a name
// matches nothing.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    // For "Base Layer.Run" the size must be 10 + 1 + 3 = 14. Testing it first keeps the index of
    // the dot and both substr calls inside the text.
    return stateName.size() == layerName.size() + 1 + name.size() &&
           stateName.substr(0, layerName.size()) == layerName && stateName[layerName.size()] == '.' &&
           stateName.substr(layerName.size() + 1) == name;
}

// ---- Data field ----------------------------------------------------------------------------------

bool FieldCodec<std::shared_ptr<const AnimatorController>>::Read(const Json& j,
                                                                 std::shared_ptr<const AnimatorController>& out,
                                                                 const FieldContext& ctx, const std::string& field) {
    // Null or an empty string clears the reference and counts as success.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Error(field, "expected an animator controller resource path, got " + JsonKindName(j));
        return false;
    }
    std::string error;
    // The result goes into a local first, so `out` keeps its old controller when loading fails.
    auto c = LoadController(j.get<std::string>(), error);
    if (!c) {
        ctx.Error(field, error);
        return false;
    }
    out = std::move(c);
    return true;
}

Json FieldCodec<std::shared_ptr<const AnimatorController>>::Write(const std::shared_ptr<const AnimatorController>& v,
                                                                  const FieldContext&) {
    // Without a controller, or for one without a name, there is no path to save, so null is
    // written; Read turns that back into an empty reference.
    if (!v || v->name.empty()) return nullptr;
    return v->name;
}

}  // namespace engine
