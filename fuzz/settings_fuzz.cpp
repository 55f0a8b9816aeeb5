// Feeds arbitrary text to the project settings asset's reader (the JSON record of the settings).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/data/json.h"
#include "engine/log/log.h"

#include "framework/settings/NuvikSettingsData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Initialised on the first call only, as the fuzzer calls this function many times in one
    // process.
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    Nuvik::NuvikSettingsData settings;
    (void)engine::JsonUtility::FromJsonOverwrite(std::string_view(reinterpret_cast<const char*>(data), size), settings,
                                                 "ProjectSettings.json");
    // Runs whatever the first read returned, so a partly overwritten record is also written out
    // and read into a fresh object. The two records are not compared.
    const std::string again = engine::JsonUtility::ToJson(settings);
    Nuvik::NuvikSettingsData back;
    (void)engine::JsonUtility::FromJsonOverwrite(std::string_view(again), back, "ProjectSettings-again.json");
    return 0;
}
