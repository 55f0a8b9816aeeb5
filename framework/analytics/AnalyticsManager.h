#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/events/delegate.h"

#include "framework/analytics/AnalyticsEvents.h"
#include "framework/core/AtomicEvent.h"

namespace Nuvik {

/// A field value of an analytics event. Sinks tell texts, 32- and 64-bit integers, floats and
/// doubles apart; other values (booleans) travel as their text; `std::monostate` is a null value.
using AnalyticsValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;
/// An event's fields: names with values, in the order they were added (keys are unique by use).
using AnalyticsFields = std::vector<std::pair<std::string, AnalyticsValue>>;

/// The text form of a value, as the sinks send values they do not pass on as such: booleans as
/// "True"/"False", numbers in their shortest round-trip decimal form, null as the empty text.
std::string AnalyticsValueText(const AnalyticsValue& value);

/// The framework's analytics event bus.
///
/// Code anywhere logs an event as a name with named fields; the bus checks the name and hands the
/// event to every subscribed sink, on mobile platforms only. On first use in a run the bus follows
/// the active-scene changes ("LogScreen" with the new scene's name) and queues one
/// "StartApplication" for the next frame. Logging is main-thread only; subscribing is safe from
/// any thread (the handler list is replaced as a whole).
class AnalyticsManager {
public:
    /// A sink: the event's name and its fields, or null for an event without fields. Every sink of
    /// one event sees the same fields object.
    using EventHandler = engine::Delegate<void(const std::string&, const AnalyticsFields*)>;

    static constexpr const char* log_tag = "Analytics ► ";
    /// The longest event name the bus accepts.
    static constexpr int kEventNameLimit = 40;

    /// The sinks, called in subscription order (a plain multicast event: duplicates allowed).
    static void AddOnLogEvent(EventHandler handler);
    static void RemoveOnLogEvent(const EventHandler& handler);
    static int SinkCount();

    /// When above 0, appended to screen-view names as "_" and its decimal value. 0 at start.
    static inline std::int32_t game_mode = 0;

    /// An event with the one field `field_name` holding `value`.
    static void Log(const std::string& event_name, const std::string& field_name, AnalyticsValue value);
    /// An event with the given fields (null: no fields). A name that is empty or longer than 40
    /// characters is refused with an error; off mobile platforms nothing is sent; a sink that throws
    /// is logged and the sinks after it miss this event.
    static void Log(const std::string& event_name, const AnalyticsFields* fields);
    static void Log(const std::string& event_name, const AnalyticsFields& fields) { Log(event_name, &fields); }
    static void Log(AnalyticsEvents event, const AnalyticsFields* fields = nullptr);

    /// Each entry as key ":" value, joined by ";" in order; null gives the empty text.
    static std::string ConvertFieldsToString(const AnalyticsFields* fields);

private:
    static void EnsureStarted();
    static void OnActiveSceneChanged(const std::string& next);
    static void LogStartApplication();

    static inline bool started_ = false;
    static inline AtomicEvent<const std::string&, const AnalyticsFields*> onLogEvent_;
    static const int resetHook_;
};

}  // namespace Nuvik
