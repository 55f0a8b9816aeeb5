/*
 * Translates bus events into calls to two analytics back ends, one class for each. Each sink
 * registers a start-up hook that later subscribes its Log to the bus. Log first handles the start,
 * close and screen events, then converts the remaining fields to the parameter types of its back
 * end. The conversion helpers throw on values they cannot send, and the catch block around each
 * Log turns that into a log entry. Conversion finishes before the send call is made, so an event
 * with one bad field is dropped whole.
 */
#include "framework/analytics/AnalyticsSinks.h"

#include <cstdint>
#include <exception>
#include <limits>

#include "engine/core/startup.h"
#include "engine/log/log.h"
#include "engine/native/analytics.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/Utils.h"

namespace Nuvik::AnalyticsLog {

namespace {

bool IsStartOrClose(const std::string& name) { return name == "CloseApplication" || name == "StartApplication"; }

/// The first `limit` characters (code points) of a UTF-8 text.
std::string CutCharacters(const std::string& text, int limit) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut waits for the start of the character after the limit, so it never splits
            // one: "aéb" with limit 2 is cut at byte 3 and gives "aé".
            if (count == limit) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

std::string Trim(const std::string& text) {
    const char* spaces = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// The first field with the key wins. The result refers into the caller's fields and is valid only
// as long as they are.
const AnalyticsValue& FieldOrThrow(const AnalyticsFields* fields, const std::string& key) {
    if (fields == nullptr) throw engine::ArgumentNullException("fields");
    for (const auto& [name, value] : *fields) {
        if (name == key) return value;
    }
    throw engine::Exception("The given key '" + key + "' was not present in the dictionary.");
}

engine::EngineAnalyticsParams ToEngineParams(const AnalyticsFields& fields) {
    engine::EngineAnalyticsParams params;
    for (const auto& [name, value] : fields) {
        // Null is refused here, while ToSdkParams sends it as 0.
        if (std::holds_alternative<std::monostate>(value)) throw engine::ArgumentNullException(name);
        if (const auto* text = std::get_if<std::string>(&value)) {
            params.emplace_back(name, *text);
        } else if (const auto* i32 = std::get_if<std::int32_t>(&value)) {
            params.emplace_back(name, *i32);
        } else if (const auto* f = std::get_if<float>(&value)) {
            params.emplace_back(name, *f);
        } else {
            // 64-bit integers, doubles and booleans end up here: 5000000000 is sent as
            // "5000000000" and true as "True".
            params.emplace_back(name, AnalyticsValueText(value));
        }
    }
    return params;
}

// The value stays 64-bit and only its range is tested: 2147483647 passes, while 2147483648 throws
// and so drops the event.
std::int64_t CheckedInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw engine::Exception("Value was either too large or too small for an Int32.");
    }
    return value;
}

std::vector<engine::AnalyticsSdkParameter> ToSdkParams(const AnalyticsFields& fields) {
    std::vector<engine::AnalyticsSdkParameter> params;
    for (const auto& [name, value] : fields) {
        engine::AnalyticsSdkParameter p{name, std::int64_t{0}};
        if (std::holds_alternative<std::monostate>(value)) {
            p.value = std::int64_t{0};
        } else if (const auto* i32 = std::get_if<std::int32_t>(&value)) {
            p.value = static_cast<std::int64_t>(*i32);
        } else if (const auto* i64 = std::get_if<std::int64_t>(&value)) {
            p.value = CheckedInt32(*i64);
        } else if (const auto* f = std::get_if<float>(&value)) {
            p.value = static_cast<double>(*f);
        } else if (const auto* d = std::get_if<double>(&value)) {
            p.value = *d;
        } else {
            // Strings and booleans reach this branch. Trimming comes before the cut, so leading
            // spaces do not use up the 100 characters.
            p.value = CutCharacters(Trim(AnalyticsValueText(value)), AnalyticsSdkLog::param_value_length_limit);
        }
        params.push_back(std::move(p));
    }
    return params;
}

}  // namespace

void AnalyticsKelvoLog::Subscrbe() {
    AwakeStatic::Done<AnalyticsKelvoLog>();
    // Both settings are made before subscribing, so they are in place when this sink receives its
    // first event.
    engine::EngineAnalytics::SetLimitUserTracking(true);
    engine::EngineAnalytics::SetDeviceStatsEnabled(false);
    AnalyticsManager::AddOnLogEvent(&AnalyticsKelvoLog::Log);
}

void AnalyticsKelvoLog::Log(const std::string& _event, const AnalyticsFields* fields) {
    // The bus ends a raise at the first sink that throws, so catching here lets the sinks after
    // this one still get the event.
    try {
        if (IsStartOrClose(_event)) {
            engine::EngineAnalytics::CustomEvent(_event);
            return;
        }
        const bool noFields = fields == nullptr || fields->empty();
        if (_event == "LogScreen") {
            // A screen event without fields is skipped silently here; the other sink logs it as a
            // failure, because its field lookup throws.
            if (noFields) return;
            const AnalyticsFields screen{{"screen", FieldOrThrow(fields, "message")}};
            engine::EngineAnalytics::CustomEvent(_event, ToEngineParams(screen));
            return;
        }
        if (noFields) {
            engine::EngineAnalytics::CustomEvent(_event);
        } else {
            engine::EngineAnalytics::CustomEvent(_event, ToEngineParams(*fields));
        }
    } catch (...) {
        Utils::LogException(std::current_exception(), kLogPrefix);
    }
}

void AnalyticsSdkLog::Subscribe() {
    AwakeStatic::Done<AnalyticsSdkLog>();
    AnalyticsManager::AddOnLogEvent(&AnalyticsSdkLog::Log);
}

void AnalyticsSdkLog::Log(const std::string& _event, const AnalyticsFields* fields) {
    try {
        // The bus already refuses names over 40 characters, so the cut matters only when Log is
        // called directly. The tests below use the cut name.
        const std::string name = CutCharacters(_event, event_param_name_limit);
        if (IsStartOrClose(name)) {
            engine::AnalyticsSdk::LogEvent(name);
            return;
        }
        if (name == "LogScreen") {
            const AnalyticsValue& message = FieldOrThrow(fields, "message");
            // Tested explicitly because AnalyticsValueText would turn null into an empty screen
            // name instead of failing.
            if (std::holds_alternative<std::monostate>(message)) throw engine::ArgumentNullException("message");
            engine::AnalyticsSdk::SetCurrentScreen(AnalyticsValueText(message), kScreenClass);
            return;
        }
        if (fields == nullptr || fields->empty()) {
            engine::AnalyticsSdk::LogEvent(name);
            return;
        }
        engine::AnalyticsSdk::LogEvent(name, ToSdkParams(*fields));
    } catch (...) {
        Utils::LogException(std::current_exception(), kLogPrefix);
    }
}

void AnalyticsKelvoLog::Register(engine::TypeRegistry&) {
    engine::StartupHooks::Register("Nuvik.AnalyticsLog.AnalyticsKelvoLog.Subscrbe",
                                   engine::StartupPhase::BeforeFirstScene, &AnalyticsKelvoLog::Subscrbe);
}

void AnalyticsSdkLog::Register(engine::TypeRegistry&) {
    // This sink joins later than the other one, so events logged before its hook runs do not reach
    // it.
    engine::StartupHooks::Register("Nuvik.AnalyticsLog.AnalyticsSdkLog.Subscribe",
                                   engine::StartupPhase::AfterFirstScene, &AnalyticsSdkLog::Subscribe);
}

}  // namespace Nuvik::AnalyticsLog
