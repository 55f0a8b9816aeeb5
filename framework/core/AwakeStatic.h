#pragma once

#include <string>
#include <typeinfo>

#include "engine/log/log.h"

namespace Nuvik {

/// The global start-up switch. Every static start-up hook of the app calls `AwakeStatic::Done` as its
/// first statement; while the switch is off the call throws `SkipAwakeStatic` and the hook does nothing
/// (the engine's hook runner logs the exception and goes on with the next hook).
///
/// `enabled` is true when a run starts (each engine world counts as one run). Loading the settings asset
/// (`NuvikSettings::Init`) copies its `static_awake_initialization` flag into it; nothing else writes it.
class AwakeStatic {
public:
    /// Thrown by `Done` while the switch is off. It carries no data: its message is
    /// "by Nuvik Settings.", its stack trace and source are empty.
    class SkipAwakeStatic : public engine::Exception {
    public:
        SkipAwakeStatic();
        std::string Message() const override { return "by Nuvik Settings."; }
        std::string StackTrace() const override { return {}; }
        std::string Source() const override { return {}; }
        std::string TypeName() const override { return "SkipAwakeStatic"; }
    };

    /// The switch. Main thread only.
    static inline bool enabled = true;

    /// Returns when the switch is on; otherwise throws a new `SkipAwakeStatic`. `target` (the class of
    /// the calling hook) takes no part in the decision.
    static void Done(const std::type_info& target);
    /// `Done(typeid(T))`.
    template <class T>
    static void Done() {
        Done(typeid(T));
    }
};

}  // namespace Nuvik
