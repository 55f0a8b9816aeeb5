#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/data/json.h"

#include "ads/AdEnums.h"
#include "ads/IMediationInfo.h"

namespace Nuvik::ADS::Mediation {

/// One waterfall row of the ads settings: a network, a label that tells rows of one network apart,
/// the network's arguments, a level, a loading mode and the OS versions on which the row is not
/// used. Its stored form (settings assets, downloaded settings) has these field names as keys.
class MediationInfo : public IMediationInfo {
public:
    /// The arguments that mark a demo row.
    static constexpr const char* demo_id = "DEMO";

    std::string net;
    std::string label_;
    std::string settings;
    std::int32_t lvl_ = 0;
    LoadingNetMode load_mode = LoadingNetMode::Unknown;
    /// Comma-separated OS versions: "<21" (below 21), ">28" (above 28), "28" or "14.4" (that one).
    std::string blacklist_os;

    MediationInfo() = default;
    explicit MediationInfo(std::string net_);
    MediationInfo(std::string net_, std::string label, std::string settings_);
    MediationInfo(std::string net_, std::string label, std::string settings_, std::int32_t lvl);

    std::string network() const override { return net; }
    std::string label() const override { return label_; }
    std::string arguments() const override { return settings; }
    std::string identifier() const override;
    int lvl() const override { return lvl_; }
    void SetLoadingModeDefault(LoadingNetMode mode) override;
    bool IsDemo() const override { return settings == demo_id; }

    /// Equal network and label (the arguments take no part).
    bool Equals(const MediationInfo& other) const { return net == other.net && label_ == other.label_; }
    friend bool operator==(const MediationInfo& a, const MediationInfo& b) { return a.Equals(b); }
    /// Derived from `identifier` alone.
    std::size_t GetHashCode() const;
    /// The identifier, then " with no settings" or " with " and the arguments.
    std::string ToString() const;

    /// The endless row of the maker's own network: "NuvikTarget", label "Endless", no arguments.
    static MediationInfo CreateNuvikTargetLow();

    /// Whether the waterfall leaves this row out: the remote network black list names it, or its
    /// `blacklist_os` names the running system's version. Errors are logged; an OS-list error counts
    /// as not blocked.
    bool IsBlocked() const;

    /// Whether a network black list (entries trimmed; "AdMob*" is a prefix) names `identifier`.
    static bool IsNetworkBlocked(const std::vector<std::string>& blacklist, const std::string& identifier);
    /// Whether an OS black list names `version` (a negative version blocks nothing). Entries whose
    /// number cannot be read are skipped.
    static bool IsOsBlocked(const std::string& blacklist, float version);

    void Fields(engine::JsonMapper& m);
};

}  // namespace Nuvik::ADS::Mediation
