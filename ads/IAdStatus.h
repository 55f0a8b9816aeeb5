#pragma once

#include <string>

#include "ads/AdEnums.h"
#include "framework/ads_facade/AdType.h"

namespace Nuvik::ADS {

/// The status of one waterfall row of one ad type, as the installed ads manager reports it (the
/// native SDK bridge from the SDK's status records, the managed waterfall from its agents). The
/// diagnostics window lists these and matches them to their rows by `GetIdentifier`.
class IAdStatus {
public:
    virtual ~IAdStatus() = default;
    /// The ad type of the row.
    virtual AdType GetAdType() = 0;
    virtual Core::AdStatus status() = 0;
    /// The row's identifier: the key that matches a status to its row.
    virtual std::string GetIdentifier() = 0;
    /// The ad network's name.
    virtual std::string GetNetwork() = 0;
    /// A text shown in brackets behind the row.
    virtual std::string GetMediationInfo() = 0;
    /// The last error; empty when there is none.
    virtual std::string GetError() = 0;
    /// An ad of this row is loaded and can be shown.
    virtual bool IsReady() = 0;
    /// Switches the row between ignored and taking part in the waterfall.
    virtual void ToggleIgnoreMode() = 0;
    /// The name of the row's loading mode.
    virtual std::string GetLoadingMode() = 0;
};

}  // namespace Nuvik::ADS
