/*
 * Plays JSON-described state machines over a GameObject hierarchy. Parser turns a controller file
 * into parameters, clips and layers, and LoadController shares the result through a cache per
 * world. Bind matches each curve to a property of an object and remembers its starting value.
 * Every Advance then runs Step, which moves the layer clocks, takes transitions and queues events;
 * Sample, which works out one value per property and writes it; and last the delivery of the
 * queued events. Parameter calls change only params_, which the next Step reads. Public calls that
 * need the controller go through EnsureBound first.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

using Values = std::array<float, 4>;

// Controllers parsed in this world, by resource path.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& ControllerCache() {
    // The map is a function-local static, so it exists before the first caller uses it, whatever
    // the order of static initialisation. The transparent std::less<> lets LoadController look up
    // a string_view without building a string.
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

// The initialiser's side effect is the point: it registers a hook that empties the cache when a
// world is created, so a new world parses its files again. An Animator that still holds a
// controller keeps it alive through its own shared_ptr.
[[maybe_unused]] const int kResetPerWorld =
    World::WorldCreated().Add("AnimatorControllerCache", [] { ControllerCache().clear(); });

// Eases t from 0 to 1 with zero slope at both ends. For example t = 0.25 gives 0.0625 * 2.5 =
// 0.15625, while 0, 0.5 and 1 map to themselves.
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

// ---- Parsing -----------------------------------------------------------------------------------

struct Parser {
    std::string file;
    bool ok = true;

    // Logging an error does not stop the parse. Each caller decides whether to drop the entry,
    // keep a default or give up on the whole object, so one run can report several mistakes in a
    // file.
    void Error(const std::string& where, const std::string& message) {
        Debug::LogError(file + ": " + where + ": " + message);
        ok = false;
    }
    void Warning(const std::string& where, const std::string& message) {
        Debug::LogWarning(file + ": " + where + ": " + message);
    }

    // Booleans are taken as 1 and 0, so keys for on/off properties can be written as true and
    // false. On failure `out` keeps its value, which lets callers pass a field that already holds
    // its default.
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
        // Unused slots stay zero: a single number fills only slot 0 with width 1, and [1, 2, 3]
        // becomes {1, 2, 3, 0} with width 3. The width must travel with the values, because the
        // zeros alone cannot tell a short value from a long one.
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

    // Returns false at the first mistake, and Clip then leaves the curve out. A curve that passes
    // has at least one key, all keys of one width, sorted by time; Clip relies on this when it
    // takes keys.back(), and Evaluate when it searches.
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
        out.width = 0;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const nlohmann::json& k = (*keys)[i];
            const std::string kw = where + ".keys[" + std::to_string(i) + "]";
            AnimationKey key;
            int width = 0;
            bool good = false;
            if (k.is_array() && k.size() == 2) {
                good = Number(k[0], key.time) && KeyValue(k[1], key.value, width);
            } else if (k.is_object() && k.contains("time") && k.contains("value")) {
                good = Number(k["time"], key.time) && KeyValue(k["value"], key.value, width);
            }
            if (!good) {
                Error(kw, "expected [time, value] with a value of 1 to 4 numbers");
                return false;
            }
            // The first key fixes the width of the curve. Evaluate blends slot by slot and Resolve
            // checks one width per curve, so a mixture such as a key of 1 number after a key of 3
            // is refused.
            if (out.width != 0 && width != out.width) {
                Error(kw, "has " + std::to_string(width) + " numbers, the first key " + std::to_string(out.width));
                return false;
            }
            out.width = width;
            out.keys.push_back(key);
        }
        // Keys may be listed in any order. The stable sort keeps keys of equal time in file order,
        // which allows a jump: with two keys at time 1 in the middle of a curve, Evaluate blends
        // towards the first before 1 and starts from the second at 1.
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
        return true;
    }

    // Only a value that is not an object fails the clip. A bad curve or event is logged and left
    // out while the rest of the clip stays usable.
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
                        // The time may be left out, in which case the event keeps AnimationEvent's
                        // default; a time that is present must be a number.
                        Error(ew, "expected {\"time\": seconds, \"function\": name}");
                        continue;
                    }
                    ev.function = e["function"].get<std::string>();
                    if (e.contains("argument")) ev.argument = e["argument"];
                    lastTime = std::max(lastTime, ev.time);
                    out.events.push_back(std::move(ev));
                }
                std::stable_sort(out.events.begin(), out.events.end(),
                                 [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            }
        }
        // Without an explicit length the clip ends at its latest key or event: curves ending at
        // 0.8 and an event at 1.2 give 1.2. An explicit "length" replaces this even when it is
        // shorter, and a value of 2 makes the loop hold its last keys for the remaining 0.8
        // seconds.
        out.length = lastTime;
        if (j.contains("length")) {
            if (!Number(j["length"], out.length) || out.length < 0.0f) {
                Error(where + ".length", "expected a number of seconds, 0 or more");
                out.length = lastTime;
            }
        }
        return true;
    }

    // Checks a condition against the type of its parameter, so the parameters of `c` must be
    // parsed already. Bool and Trigger go with If and IfNot, Int and Float with the four
    // comparisons; ConditionsHold relies on this pairing and does not check it again.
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
        // Bool and Trigger conditions may leave out the mode, which is then If, so {"parameter":
        // "Jump"} is enough for a trigger.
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

    // Resolves the destination by name within the same layer, so every state of `layer` must exist
    // before this runs. A malformed number is only logged and leaves the default in place, while
    // an unknown state or a bad condition rejects the transition.
    bool Transition(const nlohmann::json& j, const std::string& where, const AnimatorController& c,
                    const AnimatorLayer& layer, AnimatorTransition& out) {
        if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
            Error(where, "expected {\"to\": state name, ...}");
            return false;
        }
        const std::string to = j["to"].get<std::string>();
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
                // One bad condition rejects the whole transition. Keeping it with fewer conditions
                // would let it fire more readily than the file asks for.
                if (!Condition((*conds)[i], where + ".conditions[" + std::to_string(i) + "]", c, cond)) return false;
                out.conditions.push_back(std::move(cond));
            }
        }
        // Such a transition has to be dropped here: ExitReached is true without an exit time and
        // ConditionsHold is true for an empty list, so if it were kept it would be taken on the
        // first step.
        if (out.conditions.empty() && !out.hasExitTime) {
            Warning(where, "has neither a condition nor an exit time; it is never taken");
            return false;
        }
        return true;
    }

    void Transitions(const nlohmann::json& j, const std::string& where, const AnimatorController& c,
                     const AnimatorLayer& layer, std::vector<AnimatorTransition>& out) {
        // Layer passes null when the key is absent, which simply means there are no transitions.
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
        // Each entry of the list adds one state, even a malformed one, which gets a name such as
        // "#2". This keeps out.states[i] in line with entry i of the JSON, and the second pass
        // indexes both with the same i.
        for (std::size_t i = 0; i < states->size(); ++i) {
            const nlohmann::json& s = (*states)[i];
            const std::string sw = where + ".states[" + std::to_string(i) + "]";
            AnimatorState st;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                Error(sw, "expected an object with a \"name\"");
                st.name = "#" + std::to_string(i);
            } else {
                st.name = s["name"].get<std::string>();
            }
            if (s.is_object()) {
                // A state may have no clip, by leaving the key out or setting it to null. It then
                // keeps the index -1 without an error, gives no curve values, and StateLength
                // times it as one second long.
                if (const auto clip = s.find("clip"); clip != s.end() && !clip->is_null()) {
                    st.clip = clip->is_string() ? c.FindClip(clip->get<std::string>()) : -1;
                    if (st.clip < 0) Error(sw + ".clip", "names no clip of this controller");
                }
                if (s.contains("speed") && !Number(s["speed"], st.speed)) Error(sw + ".speed", "expected a number");
                st.speedParameter = s.value("speedParameter", std::string());
                // A speed parameter that is unknown or not a Float is cleared, so StateSpeed falls
                // back to the plain speed and never reads a value of another type.
                if (!st.speedParameter.empty()) {
                    const int p = c.FindParameter(st.speedParameter);
                    if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Float) {
                        Error(sw + ".speedParameter", "names no float parameter");
                        st.speedParameter.clear();
                    }
                }
                st.writeDefaults = s.value("writeDefaults", true);
            }
            // A repeated name is reported but the state stays, to keep the indices aligned.
            // FindState returns the first match, so transitions, Play and the default state reach
            // only the earlier of the two by name.
            if (out.FindState(st.name) >= 0) Error(sw, "repeats the state name '" + st.name + "'");
            out.states.push_back(std::move(st));
        }
        for (std::size_t i = 0; i < states->size(); ++i) {
            const nlohmann::json& s = (*states)[i];
            if (!s.is_object()) continue;
            // The call reads `out` to look up destinations while it appends to the transitions of
            // one of its states. That is fine because the states vector itself no longer grows, so
            // the references into it stay valid.
            Transitions(s.value("transitions", nlohmann::json()),
                        where + ".states[" + std::to_string(i) + "].transitions", c, out, out.states[i].transitions);
        }
        Transitions(j.value("anyState", nlohmann::json()), where + ".anyState", c, out, out.anyState);
        out.defaultState = 0;
        if (const auto def = j.find("defaultState"); def != j.end()) {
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

// Returns the shared controller for a resource path, or null with `error` set, and leaves the
// logging of that error to the caller. Failures are not cached, so a later call reads the file
// again. All users of a path get the same object, hence the const.
std::shared_ptr<const AnimatorController> LoadController(std::string_view path, std::string& error) {
    auto& cache = ControllerCache();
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
    // The name has to be the resource path, because FieldCodec::Write saves it as the reference to
    // the controller. It is set before the controller enters the cache and is shared.
    c->name = std::string(path);
    cache.emplace(std::string(path), c);
    return c;
}

// ---- Property access ---------------------------------------------------------------------------

int ComponentIndex(std::string_view s) {
    // Position and colour letters are interchangeable: both "x" and "r" pick number 0, and both
    // "w" and "a" number 3. Anything else gives -1, which Resolve reports as an unknown part.
    if (s == "x" || s == "r") return 0;
    if (s == "y" || s == "g") return 1;
    if (s == "z" || s == "b") return 2;
    if (s == "w" || s == "a") return 3;
    return -1;
}

}  // namespace

// ---- Curves, layers, controllers ---------------------------------------------------------------

std::array<float, 4> AnimationCurve::Evaluate(float time) const {
    // Outside the keys the value is held at the first or last key, and a curve without keys gives
    // zeros. After these three returns `time` lies strictly between the first and last key, so the
    // search below finds neither begin() nor end() and `after - 1` is valid.
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *after;
    const AnimationKey& a = *(after - 1);
    // Holds the earlier key until the time of the later one is reached, with no blending.
    if (interpolation == CurveInterpolation::Constant) return a.value;
    const float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    if (interpolation == CurveInterpolation::Smooth) t = SmoothStep(t);
    Values v{};
    // Blends each number on its own. With keys (0, 10) and (2, 20), time 0.5 gives t = 0.25 and so
    // 12.5 when linear; Smooth turns t into 0.15625 and gives 11.5625.
    for (int i = 0; i < 4; ++i) v[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    return v;
}

// Returns the first state with that name, or -1. Parsed transitions and LayerRun store this index,
// so the list of states must not be reordered once they exist.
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

// Parses in a fixed order: parameters, then clips, then layers, since states look up clips and
// parameters and conditions look up parameters. Broken entries are logged and skipped. The result
// is null only when `data` is not an object or no layer with states remains.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& data, const std::string& file) {
    Parser p{file};
    if (!data.is_object()) {
        p.Error("controller", "expected a JSON object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    if (const auto params = data.find("parameters"); params != data.end()) {
        if (!params->is_array()) p.Error("parameters", "expected a list");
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
                // A default of the wrong type is ignored without a message: a Bool falls back to
                // false, an Int given 2.5 to 0 and a Float to 0. Triggers take no default and
                // start unset.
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
            // The first parameter of a name wins. FindParameter could not return a second one, so
            // it is not added.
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
        // The is_array test sits in the loop condition, so a value of another kind is reported
        // once above and then gives no iterations.
        for (std::size_t i = 0; layers->is_array() && i < layers->size(); ++i) {
            AnimatorLayer layer;
            if ((*layers)[i].is_object() && p.Layer((*layers)[i], "layers[" + std::to_string(i) + "]", *c, layer)) {
                c->layers.push_back(std::move(layer));
            } else if (!(*layers)[i].is_object()) {
                p.Error("layers[" + std::to_string(i) + "]", "expected an object");
            }
        }
    } else if (data.contains("states")) {
        // Short form: without "layers", the controller object itself is read as its single layer,
        // with "states", "anyState" and "defaultState" at the top level.
        AnimatorLayer layer;
        if (p.Layer(data, "controller", *c, layer)) c->layers.push_back(std::move(layer));
    }
    // The rest of the code can count on at least one layer. EnsureBound, for one, treats an empty
    // runs_ as a sign that binding is still to be done.
    if (c->layers.empty()) {
        p.Error("controller", "has no layer with states");
        return nullptr;
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    std::string error;
    auto c = LoadController(path, error);
    if (!c) Debug::LogError("AnimatorController: " + error);
    return c;
}

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    // An empty name means the info describes no state, as GetNextAnimatorStateInfo returns outside
    // a transition, so it matches nothing.
    if (name.empty()) return false;
    if (stateName == name) return true;
    // Matches the long form "layer.state". The length is compared first, which keeps every index
    // and substr below in range: "Base Layer.Idle" needs 10 + 1 + 4 = 15 characters.
    return stateName.size() == layerName.size() + 1 + name.size() &&
           stateName.substr(0, layerName.size()) == layerName && stateName[layerName.size()] == '.' &&
           stateName.substr(layerName.size() + 1) == name;
}

// ---- Bindings ----------------------------------------------------------------------------------

struct Animator::Binding {
    // The kinds with their own accessors are read and written directly. Field covers every other
    // registered component field and goes through its JSON form.
    enum class Kind {
        LocalPosition,
        LocalScale,
        LocalEuler,
        AnchoredPosition,
        SizeDelta,
        Active,
        Enabled,
        Color,
        Field
    };

    std::string path;
    std::string property;
    Kind kind = Kind::Field;
    int index = -1;  // one number of the value, or -1 for all
    int width = 1;   // numbers of the whole value
    Ref<GameObject> object;
    Ref<Component> component;
    const ComponentType* type = nullptr;
    std::string field;
    // ReadAll refreshes this, and WholeWidth and WriteAll use it to tell the width and the JSON
    // type of the field. A Field binding must therefore be read once before it is written, which
    // the probe in Resolve takes care of.
    nlohmann::json fieldShape;  // the field's own JSON form (number, boolean or list)
    // The animated part as it was when Bind ran. States with writeDefaults fall back to it, and
    // RestoreBoundValues writes it back.
    Values bound{};
    // Set when the target cannot be resolved or a write fails. Write then returns at once, so the
    // warning is not repeated every frame.
    bool broken = false;

    bool Resolve(GameObject& go, int curveWidth, std::string& why);

    FieldContext Context() const {
        FieldContext ctx;
        ctx.file = "Animator";
        ctx.objectPath = object ? object->Path() : path;
        ctx.typeName = type != nullptr ? type->name() : std::string();
        return ctx;
    }

    // The whole current value.
    bool ReadAll(Values& out) {
        out = {};
        GameObject* go = object.get();
        if (go == nullptr) return false;
        Transform& t = go->transform();
        switch (kind) {
            case Kind::LocalPosition: {
                const Vector3 v = t.localPosition();
                out = {v.x, v.y, v.z, 0};
                return true;
            }
            case Kind::LocalScale: {
                const Vector3 v = t.localScale();
                out = {v.x, v.y, v.z, 0};
                return true;
            }
            case Kind::LocalEuler: {
                const Vector3 v = t.localEulerAngles();
                out = {v.x, v.y, v.z, 0};
                return true;
            }
            case Kind::AnchoredPosition:
            case Kind::SizeDelta: {
                RectTransform* r = go->rectTransform();
                if (r == nullptr) return false;
                const Vector2 v = kind == Kind::SizeDelta ? r->sizeDelta() : r->anchoredPosition();
                out = {v.x, v.y, 0, 0};
                return true;
            }
            case Kind::Active:
                out[0] = go->activeSelf() ? 1.0f : 0.0f;
                return true;
            case Kind::Enabled: {
                auto* b = dynamic_cast<Behaviour*>(component.get());
                if (b == nullptr) return false;
                out[0] = b->enabled() ? 1.0f : 0.0f;
                return true;
            }
            case Kind::Color: {
                Color c;
                if (auto* s = dynamic_cast<SpriteRenderer*>(component.get())) {
                    c = s->color;
                } else if (auto* g = dynamic_cast<Graphic*>(component.get())) {
                    c = g->color();
                } else {
                    return false;
                }
                out = {c.r, c.g, c.b, c.a};
                return true;
            }
            case Kind::Field: {
                Component* c = component.get();
                if (c == nullptr || type == nullptr) return false;
                // The type registry writes out all fields of the component and one is picked from
                // the result. This costs more than the direct kinds, and it happens on each read
                // of such a field, including the read behind a write to a single part.
                const nlohmann::json all = type->WriteFields(*c, Context());
                if (!all.contains(field)) return false;
                const nlohmann::json& v = all[field];
                fieldShape = v;
                if (v.is_number()) {
                    out[0] = v.get<float>();
                } else if (v.is_boolean()) {
                    out[0] = v.get<bool>() ? 1.0f : 0.0f;
                } else if (v.is_array() && !v.empty() && v.size() <= 4) {
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (!v[i].is_number()) return false;
                        out[i] = v[i].get<float>();
                    }
                } else {
                    return false;
                }
                return true;
            }
        }
        return false;
    }

    // Gives how many numbers the whole value has, not the part a curve animates. For a Field it
    // depends on fieldShape, so it is meaningful only after a successful ReadAll.
    int WholeWidth() const {
        switch (kind) {
            case Kind::LocalPosition:
            case Kind::LocalScale:
            case Kind::LocalEuler:
                return 3;
            case Kind::AnchoredPosition:
            case Kind::SizeDelta:
                return 2;
            case Kind::Active:
            case Kind::Enabled:
                return 1;
            case Kind::Color:
                return 4;
            case Kind::Field:
                return fieldShape.is_array() ? static_cast<int>(fieldShape.size()) : 1;
        }
        return 1;
    }

    bool WriteAll(const Values& v) {
        GameObject* go = object.get();
        if (go == nullptr) return false;
        Transform& t = go->transform();
        switch (kind) {
            case Kind::LocalPosition:
                t.SetLocalPosition({v[0], v[1], v[2]});
                return true;
            case Kind::LocalScale:
                t.SetLocalScale({v[0], v[1], v[2]});
                return true;
            case Kind::LocalEuler:
                t.SetLocalEulerAngles({v[0], v[1], v[2]});
                return true;
            case Kind::AnchoredPosition:
            case Kind::SizeDelta: {
                RectTransform* r = go->rectTransform();
                if (r == nullptr) return false;
                if (kind == Kind::SizeDelta) {
                    r->SetSizeDelta({v[0], v[1]});
                } else {
                    r->SetAnchoredPosition({v[0], v[1]});
                }
                return true;
            }
            case Kind::Active: {
                // Interpolated values count as on from 0.5: a linear curve from 0 to 1 over one
                // second switches the object on at 0.5 seconds. SetActive is called only on a
                // change, since this line is reached on every frame that animates the property.
                const bool on = v[0] >= 0.5f;
                if (go->activeSelf() != on) go->SetActive(on);
                return true;
            }
            case Kind::Enabled: {
                auto* b = dynamic_cast<Behaviour*>(component.get());
                if (b == nullptr) return false;
                const bool on = v[0] >= 0.5f;
                if (b->enabled() != on) b->SetEnabled(on);
                return true;
            }
            case Kind::Color: {
                const Color c(v[0], v[1], v[2], v[3]);
                if (auto* s = dynamic_cast<SpriteRenderer*>(component.get())) {
                    s->color = c;
                } else if (auto* g = dynamic_cast<Graphic*>(component.get())) {
                    g->SetColor(c);
                } else {
                    return false;
                }
                return true;
            }
            case Kind::Field: {
                Component* c = component.get();
                if (c == nullptr || type == nullptr) return false;
                nlohmann::json value;
                // The number is turned back into the JSON type that was read. Integers are rounded
                // to the nearest, halves away from zero, so a blend between 2 and 3 becomes 3 at
                // 2.5. Lists get as many numbers as the field had.
                if (fieldShape.is_boolean()) {
                    value = v[0] >= 0.5f;
                } else if (fieldShape.is_number_integer() || fieldShape.is_number_unsigned()) {
                    value = static_cast<int>(std::lround(v[0]));
                } else if (fieldShape.is_number()) {
                    value = v[0];
                } else {
                    value = nlohmann::json::array();
                    for (std::size_t i = 0; i < fieldShape.size(); ++i) value.push_back(v[i]);
                }
                // Hands ReadFields an object with just this one key, so the other fields of the
                // component are not part of the write.
                nlohmann::json fields = nlohmann::json::object();
                fields[field] = std::move(value);
                return type->ReadFields(*c, fields, Context());
            }
        }
        return false;
    }

    // The animated part of the value (one number, or the whole).
    bool Read(Values& out) {
        Values all{};
        if (!ReadAll(all)) return false;
        if (index < 0) {
            out = all;
        } else {
            out = {all[static_cast<std::size_t>(index)], 0, 0, 0};
        }
        return true;
    }

    void Write(const Values& v) {
        if (broken) return;
        bool ok = false;
        if (index < 0) {
            ok = WriteAll(v);
        } else {
            // Writing one part reads the whole value, replaces one number and writes it all back.
            // Writing 3 to "localPosition.y" of (1, 2, 5) gives (1, 3, 5). Reading afresh lets
            // separate curves for x and y add up instead of undoing each other.
            Values all{};
            ok = ReadAll(all);
            if (ok) {
                all[static_cast<std::size_t>(index)] = v[0];
                ok = WriteAll(all);
            }
        }
        // A failed write to an object that still exists ends this binding with a single warning.
        // When the object itself is gone nothing is logged.
        if (!ok && object) {
            broken = true;
            Debug::LogWarning("Animator: cannot write '" + property + "' of '" + object->Path() +
                              "'; it is no longer animated");
        }
    }
};

// Fills the target from the property text; false (with `why`) when it names nothing.
bool Animator::Binding::Resolve(GameObject& go, int curveWidth, std::string& why) {
    // Reads the property as target, name and optional part. "SpriteRenderer.color.a" splits into
    // the head "SpriteRenderer", the name "color" and index 3. After a failure the members may be
    // partly filled, so the caller has to mark the binding broken, as Bind does.
    Binding& b = *this;
    std::string rest = b.property;
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos) {
        why = "expected '<target>.<property>'";
        return false;
    }
    const std::string head = rest.substr(0, dot);
    rest = rest.substr(dot + 1);
    // A trailing one-letter part picks one number of the value.
    if (const std::size_t last = rest.rfind('.'); last != std::string::npos) {
        const int idx = ComponentIndex(std::string_view(rest).substr(last + 1));
        if (idx < 0) {
            why = "unknown part '" + rest.substr(last + 1) + "'";
            return false;
        }
        b.index = idx;
        rest = rest.substr(0, last);
    }
    b.object = &go;
    if (head == "transform") {
        if (rest == "localPosition") {
            b.kind = Kind::LocalPosition;
        } else if (rest == "localScale") {
            b.kind = Kind::LocalScale;
        } else if (rest == "localEulerAngles") {
            b.kind = Kind::LocalEuler;
        } else if (rest == "anchoredPosition" || rest == "sizeDelta") {
            if (go.rectTransform() == nullptr) {
                why = "the object is not a UI object";
                return false;
            }
            b.kind = rest == "sizeDelta" ? Kind::SizeDelta : Kind::AnchoredPosition;
        } else {
            why = "unknown transform property '" + rest + "'";
            return false;
        }
    } else if (head == "gameObject") {
        if (rest != "active") {
            why = "only gameObject.active can be animated";
            return false;
        }
        b.kind = Kind::Active;
    } else {
        Component* c = go.GetComponent(head);
        if (c == nullptr) {
            why = "the object has no " + head;
            return false;
        }
        b.component = c;
        b.type = TypeRegistry::Instance().Find(head);
        if (rest == "enabled") {
            if (dynamic_cast<Behaviour*>(c) == nullptr) {
                why = head + " cannot be switched off";
                return false;
            }
            // "enabled" is handled before the general case and needs a Behaviour. "color" is
            // direct only for sprite renderers and graphics; on other components it is treated as
            // a plain registered field.
            b.kind = Kind::Enabled;
        } else if (rest == "color" &&
                   (dynamic_cast<SpriteRenderer*>(c) != nullptr || dynamic_cast<Graphic*>(c) != nullptr)) {
            b.kind = Kind::Color;
        } else {
            b.kind = Kind::Field;
            b.field = rest;
        }
    }
    // A trial read proves that the value exists and consists of numbers. For a Field it also fills
    // fieldShape, so it has to come before WholeWidth.
    Values probe{};
    if (!b.ReadAll(probe)) {
        why = "the property cannot be read as numbers";
        return false;
    }
    const int whole = b.WholeWidth();
    // Refuses parts beyond the value: "sizeDelta.z" has index 2 but the value only 2 numbers.
    // Without this check the curve would animate a slot that WriteAll ignores.
    if (b.index >= whole) {
        why = "the value has only " + std::to_string(whole) + " numbers";
        return false;
    }
    // A curve for one part needs keys of a single number, a curve for the whole value exactly as
    // many as it has: "localPosition" takes 3, "localPosition.x" takes 1.
    const int expected = b.index >= 0 ? 1 : whole;
    if (curveWidth != expected) {
        why = "the keys have " + std::to_string(curveWidth) + " numbers, the property " + std::to_string(expected);
        return false;
    }
    b.width = expected;
    return true;
}

// ---- Animator ----------------------------------------------------------------------------------

std::string Animator::Where() const { return "Animator '" + gameObject().Path() + "'"; }

// Binding here records the starting values before the first Advance changes them.
void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
    // Only enabling again resets parameters and states. On the first enable the state set up by
    // Bind stays, including any parameters set in between.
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
    // Binds again when another controller was assigned, or when the layer runs are missing.
    // Comparing pointers is enough, since controllers are shared and const. The const getters
    // reach this through const_cast because binding happens on demand.
    if (controller != bound_ || (controller && runs_.empty())) Bind();
}

// Builds the tables that link the controller to the objects. They run parallel to it:
// clipBindings_ to the clips and, inside, to the curves; layerBindings_ and runs_ to the layers;
// params_ to the parameters. Binding records the values the objects hold at this moment as
// defaults, so after a change of controller the current pose becomes the new default.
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
            // Curves with the same path and property share one binding across all clips, so a
            // blend between two clips works on one value and one default. Broken bindings are kept
            // in the map as well, which limits the warning to one per property.
            const std::string key = curve.path + "|" + curve.property;
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                auto b = std::make_shared<Binding>();
                b->path = curve.path;
                b->property = curve.property;
                // An empty path means the Animator's own object; other paths are searched from its
                // transform.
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
            // Each curve adds an entry, with -1 for one that cannot be used, so that position ci
            // in the list stays curve ci. Sample depends on this when it picks the curve to
            // evaluate.
            ids.push_back(b->broken || b->width != curve.width ? -1 : it->second);
        }
        clipBindings_.push_back(std::move(ids));
    }
    // Collects every binding that some state of the layer animates, without repeats. If one
    // state's clip uses bindings 0 and 1 and another's uses 1 and 2, the layer gets 0, 1 and 2, so
    // Sample can return binding 2 to its default while the first state plays.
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
        // Bool and Trigger share the slot b. A trigger starts unset whatever its definition says.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        params_.push_back(v);
    }
}

void Animator::ResetStates() {
    runs_.clear();
    if (!bound_) return;
    for (const AnimatorLayer& layer : bound_->layers) {
        LayerRun run;
        // Puts each layer at the start of its default state. The index -1 marks a layer without
        // states, which Step and Sample skip.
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
    // A state without a clip counts as one second long, so exit times still work: an exitTime of
    // 0.5 is reached half a second in at normal speed.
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

// Returns the index of a parameter of the wanted type, or -1 after a warning. `what` is the
// calling method's name and also part of the key in warned_, so each method warns once per
// parameter name, not every frame. GetBool alone may also read a Trigger; SetBool may not set one.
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
    // The trigger stays set until a transition that names it is taken or ResetTrigger clears it.
    // It does not expire at the end of the frame, so one set during a blend is still there when
    // the blend ends.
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
    // The first pass takes the whole text as a state name, the second splits it at the first dot.
    // A state that is itself called "UI.Show" therefore wins over the state "Show" in the layer
    // "UI". A negative `layer` searches every layer in order.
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
    // Starting from a fresh LayerRun also drops a blend that was under way. The objects change
    // only at the next Sample, which Advance or Rebind brings.
    run = LayerRun{};
    run.state = si;
    // The start is a fraction of the state's length: 0.5 in a clip of 2 seconds starts at 1
    // second.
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
    // Without a blend time, or without a state to blend from, this is a direct cut. It also
    // ensures that run.duration is above zero, since Sample divides by it.
    if (seconds <= 0.0f || run.state < 0) {
        Play(stateName, li);
        return;
    }
    // Replaces the target of any blend in progress while the current state keeps playing.
    // nextFresh makes the next Step include events placed exactly at time 0 of the new state.
    run.next = si;
    run.nextTime = 0.0;
    run.nextFresh = true;
    run.elapsed = 0.0;
    run.duration = seconds;
}

void Animator::Rebind() {
    // The order matters. Restoring first puts the recorded values back on the objects, and
    // clearing bound_ forces EnsureBound to bind again, so Bind records those values and not the
    // animated pose. Sample then shows the default state at once, without advancing time or firing
    // events.
    RestoreBoundValues();
    bound_ = nullptr;
    EnsureBound();
    Sample();
}

// All conditions must hold, and an empty list holds. Checking has no side effects; triggers are
// cleared separately by ConsumeTriggers once the transition is really taken.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int p = bound_->FindParameter(c.parameter);
        if (p < 0) return false;
        const ParamValue& v = params_[static_cast<std::size_t>(p)];
        const AnimatorParameterType type = bound_->parameters[static_cast<std::size_t>(p)].type;
        // Int parameters are compared as floats, so one threshold field serves both types. Equals
        // and NotEqual compare exactly, with no tolerance.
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

// Clears only the triggers named by the transition taken; others stay set. Layers are stepped in
// order and share the parameters, so a trigger consumed by an earlier layer is already unset when
// a later layer checks it in the same step.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int p = bound_->FindParameter(c.parameter);
        if (p >= 0 && bound_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger) {
            params_[static_cast<std::size_t>(p)].b = false;
        }
    }
}

bool Animator::ExitReached(const AnimatorTransition& t, const AnimatorState& s, double before, double after) const {
    // A transition without an exit time depends on its conditions alone, and a state of zero
    // length counts as finished.
    if (!t.hasExitTime) return true;
    const double len = StateLength(s);
    if (len <= 0.0) return true;
    const double nb = before / len;
    const double na = after / len;
    const bool loop = s.clip >= 0 && bound_->clips[static_cast<std::size_t>(s.clip)].loop;
    // Times are counted in lengths of the state and keep growing past 1. For a clip that does not
    // loop, or an exitTime of 1 or more, the total is compared, so 2.5 means after two and a half
    // passes of a loop.
    if (!loop || t.exitTime >= 1.0f) return na >= t.exitTime;
    // In a loop an exitTime below 1 applies to every pass. The second test catches a step that
    // jumps over the window: with exitTime 0.9 and a move from 0.85 to 1.05 the fraction is only
    // 0.05, but the pass count rose from 0 to 1, so the exit was crossed.
    return na - std::floor(na) >= t.exitTime || std::floor(na) > std::floor(nb);
}

// Switches at once when the duration is zero, otherwise begins a blend. The offset is a fraction
// of the destination's length, so 0.25 in a clip of 2 seconds starts at 0.5 seconds.
void Animator::StartTransition(LayerRun& run, const AnimatorLayer& layer, const AnimatorTransition& t) {
    const AnimatorState& dest = layer.states[static_cast<std::size_t>(t.destination)];
    const double start = static_cast<double>(t.offset) * StateLength(dest);
    if (t.duration <= 0.0f) {
        run.state = t.destination;
        run.time = start;
        run.next = -1;
        // Fires events placed exactly at the starting time. Clearing the fresh flag afterwards
        // keeps the next Step from including that moment again and firing them twice.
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
// Holds copies of the name and argument. A receiver may assign another controller while events are
// being delivered, and a reference into the old one could then dangle.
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
    // Goes through each pass of the loop that the span touches. With length 1, an event at 0.2 and
    // a step from 0.9 to 2.3, passes 0 to 2 are tried, and the event fires at 1.2 and 2.2. The cap
    // of 1000 further passes bounds the work when a long step meets a very short clip.
    const double first = std::floor(from / len);
    const double last = std::min(std::floor(to / len), first + 1000.0);
    for (double k = first; k <= last; k += 1.0) {
        for (const AnimationEvent& e : clip.events) {
            if (due(k * len + e.time)) Pending().push_back({e.function, e.argument});
        }
    }
}

// Advances each layer by one step and takes at most one transition per layer. It writes nothing to
// the objects. bound_ must be set, which Advance checks beforehand.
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
            // During a blend both states run at their own speeds, while the blend itself follows
            // dt, scaled only by the Animator's speed.
            const AnimatorState& n = layer.states[static_cast<std::size_t>(run.next)];
            const double nb = run.nextTime;
            run.nextTime += dt * StateSpeed(n);
            FireEvents(n.clip, nb, run.nextTime, run.nextFresh);
            run.nextFresh = false;
            run.elapsed += dt;
            // The target becomes the current state and keeps the time it has already played, so
            // its motion goes on without a jump.
            if (run.elapsed >= run.duration) {
                run.state = run.next;
                run.time = run.nextTime;
                run.next = -1;
            }
            // No transition is looked for during a blend, not even in the step that completes it.
            // Only Play, CrossFade or a reset can change the target before then.
            continue;
        }
        const AnimatorTransition* taken = nullptr;
        // Any-state transitions come before the state's own, and in each list the first match
        // wins, so the order in the file is the priority. One that leads to the current state is
        // passed over unless it allows that; otherwise a condition that stays true would restart
        // the state every step.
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
            // Must follow the choice and not the check, so that a transition whose other
            // conditions fail leaves its triggers set.
            ConsumeTriggers(*taken);
            StartTransition(run, layer, *taken);
        }
    }
}

void Animator::Sample() {
    if (!bound_) return;
    // Results are gathered here first and written once at the end. Layers are handled in order and
    // each replaces what an earlier one stored, so the last layer that gives a property a value
    // decides it, without weights between layers.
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
                // Looping time is wrapped into the clip: 2.5 in a clip of length 1 becomes 0.5.
                // fmod keeps the sign, so when running backwards -0.25 has to be raised to 0.75.
                // Other clips are clamped, which holds their last value while run.time goes on
                // growing.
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
        // The clip has no usable curve for this property, though another state of the layer has.
        // With writeDefaults the property returns to the value from binding time; without it the
        // state leaves the property alone.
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
                    // When only one side of the blend has a value, the other side is the result of
                    // an earlier layer if there is one, otherwise what the object holds now.
                    if ((!hasA || !hasD) && !written[static_cast<std::size_t>(id)]) b.Read(current);
                    if (!hasA) a = current;
                    if (!hasD) d = current;
                    // The weight runs from 0 to 1 over the blend: 0.1 of 0.4 seconds gives 0.25,
                    // so going from 0 to 8 yields 2. Each number is blended on its own, so Euler
                    // angles going from 350 to 10 pass through 180.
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
    // The queue is shared by all Animators. Setting its contents aside and putting them back below
    // keeps the events apart when Advance is entered while another call is still running, for
    // instance from an event receiver.
    outer.swap(Pending());
    Step(seconds);
    Sample();
    std::vector<PendingEvent> mine;
    mine.swap(Pending());
    Pending().swap(outer);
    // Events are delivered only after Sample, so receivers see the objects in this frame's pose
    // and are free to change the Animator: stepping and sampling are over.
    GameObject& go = gameObject();
    Ref<GameObject> self = &go;
    for (const PendingEvent& e : mine) {
        // A receiver may destroy the object. The Ref is tested before each event, and the
        // remaining ones are dropped once it no longer refers to anything.
        if (!self) break;
        bool received = false;
        // Every component of the object that registers a method of this name is called, not just
        // the first.
        for (Component* c : go.GetAllComponents()) {
            const ComponentType* type = TypeRegistry::Instance().Find(typeid(*c));
            if (type == nullptr || !type->HasMethod(e.function)) continue;
            received = true;
            ++eventsFired_;
            try {
                type->Invoke(*c, e.function, e.argument);
            } catch (...) {
                // An exception is logged and contained here, so the other receivers and the
                // remaining events still get their turn.
                Debug::LogBoundaryException("AnimationEvent " + e.function, std::current_exception(), go.Path());
            }
        }
        if (!received) {
            Debug::LogError(Where() + ": animation event '" + e.function + "' has no receiver on the object");
        }
    }
}

// Reports the state a layer is in; during a blend this is still the state being left. A layer out
// of range, or no controller, gives a default info.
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
    // Counts whole passes too, so 2.5 means halfway through the third pass of a loop. A state of
    // zero length reports 1, as finished, and the division is avoided.
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(run.time / info.length) : 1.0f;
    // The state's own speed, without the speed parameter or the Animator's speed.
    info.speed = s.speed;
    info.loop = s.clip >= 0 && bound_->clips[static_cast<std::size_t>(s.clip)].loop;
    return info;
}

// Reports the target of a blend. Outside one it returns an info with only the layer name filled
// in, for which IsName is false.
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

// Accepts the same names as Play, including "Layer.State", and searches all layers when `layer` is
// negative.
bool Animator::HasState(int layer, std::string_view stateName) const {
    const_cast<Animator*>(this)->EnsureBound();
    return bound_ && LocateState(*bound_, stateName, layer).first >= 0;
}

void Animator::Register(TypeRegistry& registry) {
    // The names given here are what scene data and calls by name use, so renaming one breaks
    // existing data. The methods can be invoked with a JSON argument, also by animation events on
    // the same object. Play takes only the state name this way, so its layer and start time keep
    // their defaults.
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

// ---- Data field ----------------------------------------------------------------------------------

bool FieldCodec<std::shared_ptr<const AnimatorController>>::Read(const Json& j,
                                                                 std::shared_ptr<const AnimatorController>& out,
                                                                 const FieldContext& ctx, const std::string& field) {
    // Null or an empty string clears the reference and counts as success. On a failure below,
    // `out` keeps its previous value.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Error(field, "expected an animator controller resource path, got " + JsonKindName(j));
        return false;
    }
    std::string error;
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
    // Saves the resource path that LoadController stored as the name. A controller made directly
    // with FromJson gets no name there, so unless one is set later it is written as null.
    if (!v || v->name.empty()) return nullptr;
    return v->name;
}

}  // namespace engine
