// Feeds arbitrary text to the reader of the ads settings server's answer and merges what it accepts
// with a local record: whatever the server sends, the merged record's waterfalls name existing rows,
// the child-directed switches are never looser than the local ones and no unset value is left.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/AdsSettingsData.h"
#include "ads/MediationInfo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    using Nuvik::ADS::Core::AdsSettingsData;
    using Nuvik::ADS::Mediation::MediationInfo;
    AdsSettingsData local;
    local.providers = {MediationInfo("AdMob", "A", "local"), MediationInfo("NuvikTarget", "Top", "")};
    local.Banner = {0, 1};
    local.Interstitial = {1};
    local.children_tagged = 1;
    local.for_families = 0;
    local.ask_consent = 0;
    AdsSettingsData answer;
    answer.SetEmptyForOverwrite();
    if (!answer.Overwrite(std::string(fuzz::Text(data, size)))) return 0;
    answer.Overwrite(local, false);
    for (const auto order : {&answer.Banner, &answer.Interstitial, &answer.Rewarded})
        for (const std::int32_t index : *order)
            if (index < 0 || static_cast<std::size_t>(index) >= answer.providers.size()) __builtin_trap();
    if (answer.children_tagged != 1 || answer.for_families > 1 || answer.ask_consent == 1 || answer.ask_consent > 2)
        __builtin_trap();
    if (answer.interstitial_delay < 0 || answer.banner_refresh < 0 ||
        static_cast<int>(answer.loadingMode) == AdsSettingsData::kUnsetLoadingMode)
        __builtin_trap();
    answer.AddTargetAdToEnd();
    const std::size_t rows = answer.providers.size();
    answer.AddTargetAdToEnd();
    if (answer.providers.size() != rows) __builtin_trap();
    return 0;
}
