#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// When a start-up hook runs.
enum class StartupPhase {
    BeforeFirstScene,  ///< after the world is up, before the boot scene loads
    AfterFirstScene,   ///< right after the boot scene has loaded (its Awake/OnEnable calls done)
};

/// Start-up hooks: functions that run once per app start (per World boot) at a fixed point.
///
/// Hooks are registered by name into a process-wide table (re-registering a name replaces the
/// function; order within a phase is registration order, but callers must not rely on it).
/// `World::Boot` runs the phases; each hook runs at most once per world. A hook that throws is
/// logged and the next hook still runs: an exception whose stack trace and source are both empty is
/// logged as its message alone (LogType::Exception); any other is logged with Debug::LogException.
/// @warning Main thread only. Register from a library's registration function (see TypeRegistry for
/// why static registrars alone are not enough in static libraries).
class StartupHooks {
public:
    using Hook = std::function<void()>;

    static void Register(std::string name, StartupPhase phase, Hook hook);
    /// Removes a hook (tests).
    static void Unregister(const std::string& name);
    /// Names of the hooks of a phase, in registration order.
    static std::vector<std::string> Names(StartupPhase phase);

    /// Runs every hook of `phase` not yet run in the current world. Returns how many ran.
    static int Run(StartupPhase phase);
};

/// Registers a hook at static initialisation (only reliable where the object file is linked anyway).
struct StartupHookRegistrar {
    StartupHookRegistrar(std::string name, StartupPhase phase, StartupHooks::Hook hook) {
        StartupHooks::Register(std::move(name), phase, std::move(hook));
    }
};

}  // namespace engine
