#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/IAdStatus.h"
#include "ads/IMediationInfo.h"
#include "framework/ads_facade/AdType.h"
#include "framework/ads_facade/IAdsManager.h"

namespace Nuvik::ADS::Core {

/// An installed ads manager that also reports on its waterfall (the native SDK bridge on Android,
/// the managed waterfall elsewhere).
class IAdsInternalManager : public IAdsManager {
public:
    /// The identifier of the row (network) that served the last ad of the type; empty when none.
    virtual std::string GetInfoLastActiveAd(AdType type) = 0;
    /// The current status of every waterfall row of the type.
    virtual std::vector<std::shared_ptr<IAdStatus>> GetAdMediationStatus(AdType type) = 0;
    /// The waterfall order of the type.
    virtual std::vector<std::shared_ptr<IMediationInfo>> GetAdMediationOrder(AdType type) = 0;
};

}  // namespace Nuvik::ADS::Core
