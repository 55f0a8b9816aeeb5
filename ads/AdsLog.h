#pragma once

#include <string>

namespace Nuvik::ADS {

/// The ad layer's log lines, tagged "Ovra ": debug lines only while the settings' `debugMode` is on,
/// warnings and errors always.
/// @warning Main thread only.
struct AdsLog {
    AdsLog() = delete;
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
};

}  // namespace Nuvik::ADS
