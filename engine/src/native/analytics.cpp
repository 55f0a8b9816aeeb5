/*
 * Wraps analytics requests from two front ends, EngineAnalytics and AnalyticsSdk, in AnalyticsCall
 * records and passes them to one current backend. Unless another backend is set, that is an
 * AnalyticsRecorder, which keeps the calls in memory and can also append them to a file as one
 * JSON object per line. The backend and the two settings flags live in one process-wide state,
 * which is replaced whenever a world is created, so a custom backend has to be set after that
 * point.
 */
#include "engine/native/analytics.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/io/paths.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// The flags are kept here so that the getters answer without asking the backend. They do not
// filter events in Deliver().
struct AnalyticsState {
    std::shared_ptr<AnalyticsBackend> backend;
    bool limitUserTracking = false;
    bool deviceStats = true;
};

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialization.
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// The log file is opt-in through the environment: unset, empty or "0" leaves the recorder in
// memory only, while any other text, even "false", turns the file on.
std::shared_ptr<AnalyticsRecorder> MakeRecorder() {
    auto recorder = std::make_shared<AnalyticsRecorder>();
    const char* value = std::getenv(AnalyticsRecorder::kLogSwitch);
    if (value != nullptr && *value != '\0' && std::string_view(value) != "0") {
        recorder->SetLogFile(std::filesystem::path(Paths::PersistentDataPath()) / AnalyticsRecorder::kLogFileName);
    }
    return recorder;
}

// Each run starts with the services' defaults and a fresh recorder.
[[maybe_unused]] const int kResetPerWorld = World::WorldCreated().Add("engine.Analytics", [] {
    AnalyticsState& state = State();
    // Dropping the old state releases its backend. If nobody else holds that recorder, its
    // destructor closes the log before the next run starts its own.
    state = AnalyticsState{};
    state.backend = MakeRecorder();
});

void Deliver(AnalyticsCall call) { CurrentAnalyticsBackend().Deliver(call); }

// The kind decides which keys appear, and "service" tells the two front ends apart.
nlohmann::json ToJson(const AnalyticsCall& call) {
    nlohmann::json line;
    switch (call.kind) {
        case AnalyticsCall::Kind::EngineCustomEvent:
            line["service"] = "engine";
            line["event"] = call.name;
            break;
        case AnalyticsCall::Kind::EngineLimitTracking:
            line["service"] = "engine";
            line["limitUserTracking"] = call.flag;
            break;
        case AnalyticsCall::Kind::EngineDeviceStats:
            line["service"] = "engine";
            line["deviceStats"] = call.flag;
            break;
        case AnalyticsCall::Kind::SdkEvent:
            line["service"] = "sdk";
            line["event"] = call.name;
            break;
        case AnalyticsCall::Kind::SdkScreen:
            line["service"] = "sdk";
            line["screen"] = call.name;
            line["screenClass"] = call.screenClass;
            break;
    }
    // An event sent with an empty parameter list still writes "params": [], while one sent without
    // a list has no such key. An array of name/value entries keeps the order and any repeated
    // names, which a JSON object would not.
    if (call.hasParams) {
        nlohmann::json params = nlohmann::json::array();
        for (const auto& [name, value] : call.engineParams) {
            nlohmann::json entry{{"name", name}};
            // Visiting the variant stores the value under its own type, so a number stays a number
            // in the JSON rather than becoming text.
            std::visit([&entry](const auto& v) { entry["value"] = v; }, value);
            params.push_back(std::move(entry));
        }
        for (const AnalyticsSdkParameter& p : call.sdkParams) {
            nlohmann::json entry{{"name", p.name}};
            std::visit([&entry](const auto& v) { entry["value"] = v; }, p.value);
            params.push_back(std::move(entry));
        }
        line["params"] = std::move(params);
    }
    return line;
}

}  // namespace

AnalyticsRecorder::~AnalyticsRecorder() {
    if (logFd_ >= 0) ::close(logFd_);
}

// The call is stored in memory before any file work, so a log that cannot be opened or written
// loses nothing from calls_. Invalid UTF-8 in a name is replaced in the written line instead of
// making the serializer throw.
void AnalyticsRecorder::Deliver(const AnalyticsCall& call) {
    calls_.push_back(call);
    if (logFile_.empty() || logFailed_) return;
    if (logFd_ < 0 && !OpenLog()) return;
    // Non-finite floats have no JSON form; the serializer writes them as null.
    const std::string line = ToJson(call).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::size_t done = 0;
    // write() may take only part of the line: if 60 of 100 bytes go out, the next pass sends the
    // other 40. A signal that interrupts the call is simply retried.
    while (done < line.size()) {
        const ssize_t n = ::write(logFd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            FailLog(n < 0 ? std::strerror(errno) : "nothing was written");
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

bool AnalyticsRecorder::OpenLog() {
    // Opened once and kept: a link is not followed (the log stays in the data folder), and neither a FIFO
    // nor a device can hold the game (the open does not wait, and only a regular file is kept).
    const int fd =
        ::open(logFile_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // With O_NOFOLLOW a link gives ELOOP, and opening a FIFO for writing without waiting gives
        // ENXIO when it has no reader.
        FailLog(errno == ELOOP ? "it is a symbolic link" : errno == ENXIO ? "it is a FIFO" : std::strerror(errno));
        return false;
    }
    struct stat st {};
    // A FIFO that does have a reader opens without an error, so the type is checked on the open
    // descriptor as well.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        FailLog("it is not a regular file");
        return false;
    }
    logFd_ = fd;
    return true;
}

// Setting logFailed_ stops later deliveries from trying again, so a broken log is reported once
// and not for every event. SetLogFile() clears it.
void AnalyticsRecorder::FailLog(const std::string& why) {
    logFailed_ = true;
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
    Debug::LogError("Analytics: the event log " + logFile_.string() + " cannot be written (" + why +
                    "); events stay in memory");
}

// Nothing is opened here; the next Deliver() does that. An empty path turns file logging off.
void AnalyticsRecorder::SetLogFile(const std::filesystem::path& file) {
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
    logFile_ = file;
    logFailed_ = false;
}

// Passing null goes back to a new recorder with no calls in it.
void SetAnalyticsBackend(std::shared_ptr<AnalyticsBackend> backend) {
    State().backend = backend ? std::move(backend) : MakeRecorder();
}

// Creates the recorder on demand for calls made before a world exists. The reference is good only
// while that backend stays installed.
AnalyticsBackend& CurrentAnalyticsBackend() {
    AnalyticsState& state = State();
    if (!state.backend) state.backend = MakeRecorder();
    return *state.backend;
}

// Gives null when the installed backend is of another type, so callers must check.
AnalyticsRecorder* CurrentAnalyticsRecorder() { return dynamic_cast<AnalyticsRecorder*>(&CurrentAnalyticsBackend()); }

void EngineAnalytics::CustomEvent(const std::string& name) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::EngineCustomEvent;
    call.name = name;
    Deliver(std::move(call));
}

void EngineAnalytics::CustomEvent(const std::string& name, EngineAnalyticsParams params) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::EngineCustomEvent;
    call.name = name;
    call.hasParams = true;
    call.engineParams = std::move(params);
    Deliver(std::move(call));
}

// The flag is stored before delivery, so a backend that reads the getter while handling the call
// sees the new value.
void EngineAnalytics::SetLimitUserTracking(bool limit) {
    State().limitUserTracking = limit;
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::EngineLimitTracking;
    call.flag = limit;
    Deliver(std::move(call));
}

bool EngineAnalytics::limitUserTracking() { return State().limitUserTracking; }

void EngineAnalytics::SetDeviceStatsEnabled(bool enabled) {
    State().deviceStats = enabled;
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::EngineDeviceStats;
    call.flag = enabled;
    Deliver(std::move(call));
}

bool EngineAnalytics::deviceStatsEnabled() { return State().deviceStats; }

void AnalyticsSdk::LogEvent(const std::string& name) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::SdkEvent;
    call.name = name;
    Deliver(std::move(call));
}

void AnalyticsSdk::LogEvent(const std::string& name, std::vector<AnalyticsSdkParameter> params) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::SdkEvent;
    call.name = name;
    call.hasParams = true;
    call.sdkParams = std::move(params);
    Deliver(std::move(call));
}

void AnalyticsSdk::SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    AnalyticsCall call;
    call.kind = AnalyticsCall::Kind::SdkScreen;
    call.name = screenName;
    call.screenClass = screenClass;
    Deliver(std::move(call));
}

}  // namespace engine
