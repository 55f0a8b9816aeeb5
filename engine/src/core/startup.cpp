/*
 * Keeps a process-wide table of named start-up hooks and runs those of one phase in table order.
 * The current World remembers the names it has run, so a hook runs once per world; without a world
 * it runs on each call. A hook that throws is logged and the rest still run.
 */
#include "engine/core/startup.h"

#include <algorithm>
#include <exception>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

namespace {

struct HookEntry {
    std::string name;
    StartupPhase phase;
    StartupHooks::Hook hook;
};

std::vector<HookEntry>& Table() {
    static std::vector<HookEntry> table;
    return table;
}

void LogHookFailure(std::exception_ptr e) {
    const ExceptionInfo info = ExceptionInfo::From(e);
    if (info.stackTrace.empty() && info.source.empty()) {
        // Nothing but the message to tell (the start-up switch's skip exception is such a one).
        Debug::Write(LogType::Exception, info.message);
    } else {
        Debug::LogException(e);
    }
}

}  // namespace

void StartupHooks::Register(std::string name, StartupPhase phase, Hook hook) {
    auto& table = Table();
    for (HookEntry& e : table) {
        if (e.name == name) {
            // Replaced in place, so a hook registered again keeps its position in the run order.
            e.phase = phase;
            e.hook = std::move(hook);
            return;
        }
    }
    table.push_back({std::move(name), phase, std::move(hook)});
}

void StartupHooks::Unregister(const std::string& name) {
    std::erase_if(Table(), [&name](const HookEntry& e) { return e.name == name; });
}

std::vector<std::string> StartupHooks::Names(StartupPhase phase) {
    std::vector<std::string> out;
    for (const HookEntry& e : Table()) {
        if (e.phase == phase) out.push_back(e.name);
    }
    return out;
}

int StartupHooks::Run(StartupPhase phase) {
    World* w = World::Current();
    // A copy, because a hook may register or unregister others during the loop.
    const std::vector<HookEntry> snapshot = Table();
    int ran = 0;
    for (const HookEntry& e : snapshot) {
        if (e.phase != phase || !e.hook) continue;
        if (w != nullptr) {
            auto& done = w->startupHooksRun_;
            if (std::find(done.begin(), done.end(), e.name) != done.end()) continue;
            // Noted before the call, so a hook that throws or calls Run itself is not started
            // twice.
            done.push_back(e.name);
        }
        ++ran;
        try {
            e.hook();
        } catch (...) {
            LogHookFailure(std::current_exception());
        }
    }
    return ran;
}

}  // namespace engine
