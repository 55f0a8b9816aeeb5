#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// A parameter value of the engine's own analytics: a text, a 32-bit integer or a float.
using EngineAnalyticsValue = std::variant<std::string, std::int32_t, float>;
/// Parameters of an engine analytics event, in the order they were given.
using EngineAnalyticsParams = std::vector<std::pair<std::string, EngineAnalyticsValue>>;

/// A parameter of the mobile analytics SDK: a name with a text, a 64-bit integer or a double.
struct AnalyticsSdkParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    friend bool operator==(const AnalyticsSdkParameter&, const AnalyticsSdkParameter&) = default;
};

/// One call that reached an analytics back end, as the desktop stand-in records it.
struct AnalyticsCall {
    enum class Kind {
        EngineCustomEvent,    ///< the engine's analytics: a custom event (`engineParams` may be empty)
        EngineLimitTracking,  ///< the engine's analytics: the user-tracking limit switch (`flag`)
        EngineDeviceStats,    ///< the engine's analytics: the device-statistics switch (`flag`)
        SdkEvent,             ///< the SDK: an event (`sdkParams` may be empty)
        SdkScreen,            ///< the SDK: the current screen (`name` and `screenClass`)
    };
    Kind kind = Kind::EngineCustomEvent;
    std::string name;
    bool hasParams = false;  ///< false for the parameterless forms of the event calls
    EngineAnalyticsParams engineParams;
    std::vector<AnalyticsSdkParameter> sdkParams;
    std::string screenClass;
    bool flag = false;
};

/// What a platform's analytics services do with the calls of `EngineAnalytics` and `AnalyticsSdk`.
/// A device build puts its own back end here (the engine's analytics service and the SDK's bridge);
/// the desktop uses `AnalyticsRecorder`.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Deliver(const AnalyticsCall& call) = 0;
};

/// The desktop stand-in of both analytics services: it records every call (for tests) and, when
/// asked, appends each one as one JSON line to a file so a developer can watch what the game reports.
/// The lines hold only what the game passed in (event name and parameters): no time, no identifier
/// of the device or of the player.
class AnalyticsRecorder : public AnalyticsBackend {
public:
    AnalyticsRecorder() = default;
    ~AnalyticsRecorder() override;
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    void Deliver(const AnalyticsCall& call) override;

    const std::vector<AnalyticsCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

    /// Starts (or, with an empty path, stops) writing JSON lines to `file`. The file is opened once, at
    /// the first event, and kept open; it must be a regular file: a symbolic link is not followed, and a
    /// FIFO or device is refused without waiting. A file that cannot be opened or written is logged once
    /// and the recorder goes on recording in memory.
    void SetLogFile(const std::filesystem::path& file);
    const std::filesystem::path& logFile() const { return logFile_; }

    /// The environment variable that switches the JSON-lines file on for a run: any value but empty
    /// or "0" writes "analytics.jsonl" in the persistent data folder.
    static constexpr const char* kLogSwitch = "ZP_ANALYTICS_LOG";
    static constexpr const char* kLogFileName = "analytics.jsonl";

private:
    bool OpenLog();
    void FailLog(const std::string& why);

    std::vector<AnalyticsCall> calls_;
    std::filesystem::path logFile_;
    int logFd_ = -1;
    bool logFailed_ = false;
};

/// The engine's own analytics service.
/// Per run (each world): a fresh `AnalyticsRecorder` back end, tracking not limited, device statistics
/// collected (the service's defaults until the game switches them). Main thread only.
class EngineAnalytics {
public:
    static void CustomEvent(const std::string& name);
    static void CustomEvent(const std::string& name, EngineAnalyticsParams params);
    static void SetLimitUserTracking(bool limit);
    static bool limitUserTracking();
    static void SetDeviceStatsEnabled(bool enabled);
    static bool deviceStatsEnabled();
};

/// The mobile analytics SDK (events with parameters, screen views). Main thread only.
class AnalyticsSdk {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, std::vector<AnalyticsSdkParameter> params);
    static void SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
};

/// The back end of both services for this run. `SetAnalyticsBackend(nullptr)` goes back to a fresh
/// recorder.
void SetAnalyticsBackend(std::shared_ptr<AnalyticsBackend> backend);
AnalyticsBackend& CurrentAnalyticsBackend();
/// The current back end when it is the desktop recorder, or null.
AnalyticsRecorder* CurrentAnalyticsRecorder();

}  // namespace engine
