/*
 * Puts the settings' log tag in front of each message for the engine log; the debug switch holds
 * back plain messages but no warnings or errors.
 */
#include "ads/AdsLog.h"

#include "engine/log/log.h"

#include "ads/AdsSettings.h"

namespace Nuvik::ADS {

void AdsLog::Log(const std::string& message) {
    if (AdsSettings::IsNativeDebugEnabled()) engine::Debug::Log(AdsSettings::log_tag + message);
}

void AdsLog::LogWarning(const std::string& message) { engine::Debug::LogWarning(AdsSettings::log_tag + message); }

void AdsLog::LogError(const std::string& message) { engine::Debug::LogError(AdsSettings::log_tag + message); }

}  // namespace Nuvik::ADS
