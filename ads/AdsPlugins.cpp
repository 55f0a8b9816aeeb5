/*
 * Refuses each requested ad with a log line and keeps the enabled types as a bit mask.
 */
#include "ads/AdsPlugins.h"

#include "ads/AdsLog.h"

namespace Nuvik::ADS {

bool IdleAdsManager::ShowAd(AdType type, const std::string& network) {
    AdsLog::Log("No ad network is built in: no " + engine::EnumNames<AdType>::ToString(type) + " ad" +
                (network.empty() ? std::string() : " of " + network) + " is shown");
    return false;
}

void IdleAdsManager::SetEnabled(AdType type, bool enabled) {
    const Core::AdTypeFlags flag = Core::FlagOf(type);
    // Clearing 4 from mask 5 leaves 1; other bits stay.
    enabled_ = enabled ? (enabled_ | flag) : (enabled_ & ~flag);
}

}  // namespace Nuvik::ADS
