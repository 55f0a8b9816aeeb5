// Feeds arbitrary text to the store identity helpers: version numbers, store links with referral tags,
// the icon cache path, and the "IdentifierIOS" record read from the content folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"

#include "framework/core/ConstSettings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static const auto& dir = []() -> const std::filesystem::path& {
        const auto& d = fuzz::Scratch("const_settings_fuzz");
        engine::Resources::SetContentRoot(d / "content");
        engine::Paths::SetPersistentDataPath(d / "data");
        return d;
    }();
    const std::string text(fuzz::Text(data, size));
    // Up to four parts split at NUL bytes: alias, source, medium, campaign.
    std::vector<std::string> parts(4);
    std::size_t part = 0;
    for (char c : text) {
        if (c == '\0' && part + 1 < parts.size())
            ++part;
        else
            parts[part] += c;
    }
    (void)Nuvik::ConstSettings::GetVersionNumber(text);
    for (auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer,
                          engine::RuntimePlatform::WindowsPlayer}) {
        engine::Application::SetPlatform(platform);
        (void)Nuvik::ConstSettings::GetMarketURL(parts[0]);
        (void)Nuvik::ConstSettings::GetUTMLink(parts[0], parts[1], parts[2], parts[3]);
    }
    (void)Nuvik::ConstSettings::GetStorageIconPath(parts[0]);
    fuzz::Put(dir / "content/IdentifierIOS.json", text);
    Nuvik::IdentifierIOS::ResetForNewWorld();
    (void)Nuvik::IdentifierIOS::data().ToString();
    (void)Nuvik::ConstSettings::GetApplicationAlias(engine::RuntimePlatform::IPhonePlayer);
    return 0;
}
