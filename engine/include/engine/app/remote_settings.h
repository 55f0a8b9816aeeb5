#pragma once

#include <map>
#include <string>

#include "engine/events/event.h"

namespace engine {

/// The platform's remote-settings service: named values that a server hands the app, read with a
/// default for keys it does not hold, and an event raised whenever a new set of values has arrived.
///
/// The desktop build talks to no server: it holds no values unless the app runner or a test sets
/// them (`SetValues`), and `Updated` is raised only by `NotifyUpdated`. Values are kept as texts; a
/// text that does not read as the asked type gives the default. Each world starts with no values
/// and no handlers.
/// @warning Main thread only.
class RemoteSettings {
public:
    RemoteSettings() = delete;

    /// The value of `key` as a whole number ("45", "-1"); `defaultValue` when absent or not a whole
    /// number in the 32-bit range.
    static int GetInt(const std::string& key, int defaultValue = 0);
    /// The value of `key` as a bool ("true"/"false" in any letter case, "1"/"0"); `defaultValue`
    /// otherwise.
    static bool GetBool(const std::string& key, bool defaultValue = false);
    /// The value of `key`; `defaultValue` when absent.
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    /// Whether the service holds `key`.
    static bool HasKey(const std::string& key);

    /// Replaces every value (the app runner, tests). Does not raise `Updated`.
    static void SetValues(std::map<std::string, std::string> values);
    /// Raises `Updated`, as the service does when new values have arrived.
    static void NotifyUpdated();
    /// Raised after new values have arrived.
    static Event<>& Updated();

    /// No values, no handlers (done for every new world).
    static void ResetForNewWorld();
};

}  // namespace engine
