#pragma once

#include <string>

#include "engine/core/fwd.h"

#include "framework/analytics/AnalyticsManager.h"

namespace Nuvik::AnalyticsLog {

/// The sink that forwards analytics events to the engine's own analytics.
class AnalyticsKelvoLog {
public:
    /// Start-up hook before the first scene: limits user tracking, switches device statistics off and
    /// subscribes `Log` (which also starts the bus).
    static void Subscrbe();
    /// Adds the start-up hook "Nuvik.AnalyticsLog.AnalyticsKelvoLog.Subscrbe" (before the first scene).
    static void Register(engine::TypeRegistry& registry);
    /// Forwards one event: start/close without parameters; "LogScreen" as "screen" = the "message"
    /// field; others with their fields, texts, 32-bit integers and floats unchanged, anything else as
    /// text. A null value (or any other failure) is logged with "Kelvo analytics" and nothing is sent.
    static void Log(const std::string& _event, const AnalyticsFields* fields);

    static constexpr const char* kLogPrefix = "Kelvo analytics";
};

/// The sink that forwards analytics events to the mobile analytics SDK.
class AnalyticsSdkLog {
public:
    static constexpr int event_param_name_limit = 40;
    static constexpr int param_value_length_limit = 100;
    static constexpr const char* kLogPrefix = "Mobile SDK analytics";
    static constexpr const char* kScreenClass = "game.scene";

    /// Start-up hook after the first scene: subscribes `Log`.
    static void Subscribe();
    /// Adds the start-up hook "Nuvik.AnalyticsLog.AnalyticsSdkLog.Subscribe" (after the first scene).
    static void Register(engine::TypeRegistry& registry);
    /// Forwards one event: names cut to 40 characters; start/close without parameters; "LogScreen"
    /// sets the current screen; other events get one parameter per field (null as 0, integers
    /// checked against the 32-bit range, floats and doubles as doubles, anything else as trimmed
    /// text cut to 100 characters). Any failure is logged with `kLogPrefix` and nothing is sent.
    static void Log(const std::string& _event, const AnalyticsFields* fields);
};

}  // namespace Nuvik::AnalyticsLog
