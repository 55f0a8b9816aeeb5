#pragma once

// A component that writes "<object name>.<call>" into a shared list for every lifecycle call, and
// runs an action registered for that key afterwards. Tests compare the whole list.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/time/time.h"

namespace zp_tests {

struct RecorderLog {
    static std::vector<std::string>& Entries() {
        static std::vector<std::string> entries;
        return entries;
    }
    /// Actions by "<object>.<call>", run after the call is recorded (they may throw).
    static std::map<std::string, std::function<void(engine::Behaviour&)>>& Actions() {
        static std::map<std::string, std::function<void(engine::Behaviour&)>> actions;
        return actions;
    }
    /// Calls that are recorded (fixed and gui are off by default).
    static std::set<std::string>& Recorded() {
        static std::set<std::string> calls;
        return calls;
    }
    /// Appends "@<frame>" to each entry.
    static bool& WithFrames() {
        static bool on = false;
        return on;
    }
    static void Reset() {
        Entries().clear();
        Actions().clear();
        Recorded() = {"awake", "enable", "start", "update", "late", "disable", "destroy"};
        WithFrames() = false;
    }
    static void Mark(const std::string& text) { Entries().push_back(text); }
};

class Recorder : public engine::Behaviour {
public:
    int value = 0;

protected:
    void Awake() override { On("awake"); }
    void OnEnable() override { On("enable"); }
    void Start() override { On("start"); }
    void FixedUpdate() override { On("fixed"); }
    void Update() override { On("update"); }
    void LateUpdate() override { On("late"); }
    void OnGUI() override { On("gui"); }
    void OnDisable() override { On("disable"); }
    void OnDestroy() override { On("destroy"); }

private:
    void On(const char* call) {
        const std::string key = gameObject().name() + "." + call;
        if (RecorderLog::Recorded().count(call) != 0) {
            std::string entry = key;
            if (RecorderLog::WithFrames()) entry += "@" + std::to_string(engine::Time::frameCount());
            RecorderLog::Entries().push_back(entry);
        }
        auto& actions = RecorderLog::Actions();
        const auto it = actions.find(key);
        if (it != actions.end()) {
            auto action = it->second;  // the action may change the table
            action(*this);
        }
    }
};

inline void RegisterRecorder() {
    engine::TypeRegistry::Instance().Register<Recorder>("Recorder").Field("value", &Recorder::value);
}

}  // namespace zp_tests
