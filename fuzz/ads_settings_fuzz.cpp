// Feeds arbitrary text to the ads settings asset's reader: the record, its range checks, its rows
// with their identifiers and OS black lists, and the record written and read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/json.h"

#include "ads/AdsSettingsData.h"
#include "ads/MediationInfo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    Nuvik::ADS::Core::AdsSettingsData record;
    const auto result =
        engine::JsonUtility::FromJsonOverwrite(fuzz::Text(data, size), record, "AdsSettingsAndroid.json");
    if (!result.parsed) return 0;
    record.CheckRanges("AdsSettingsAndroid.json");
    // What the waterfalls read of the rows once the record is checked.
    for (const auto order : {&record.Banner, &record.Interstitial, &record.Rewarded}) {
        for (const std::int32_t index : *order) {
            const auto& row = record.providers.at(static_cast<std::size_t>(index));
            (void)row.ToString();
            for (const float version : {-1.0f, 8.0f, 21.0f, 28.0f, 14.4f})
                (void)Nuvik::ADS::Mediation::MediationInfo::IsOsBlocked(row.blacklist_os, version);
            (void)Nuvik::ADS::Mediation::MediationInfo::IsNetworkBlocked({row.net + "*", row.label_}, row.identifier());
        }
    }
    const std::string again = engine::JsonUtility::ToJson(record);
    Nuvik::ADS::Core::AdsSettingsData back;
    const auto reread = engine::JsonUtility::FromJsonOverwrite(std::string_view(again), back, "again.json");
    if (!reread.Ok()) __builtin_trap();
    back.CheckRanges("again.json");
    if (engine::JsonUtility::ToJson(back) != again) __builtin_trap();
    return 0;
}
