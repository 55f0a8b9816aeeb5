// Feeds arbitrary text to the localized text table's JSON reader, then looks a few keys up.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/log/log.h"

#include "framework/localization/LocalizationText.h"

// Parses the input once as single-root JSON, requires the returned flag and the table pointer to
// agree, then queries a table that was made with one fixed key and with each key it holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    std::shared_ptr<Nuvik::Localization::LocalizationText> table;
    const bool parsed =
        Nuvik::Localization::LocalizationText::TryParse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                        Nuvik::TextFormat::JsonSingleRoot, table, "fuzz input");
    // Traps on either mismatch: success with a null table, or failure with a table set.
    if (parsed != (table != nullptr)) __builtin_trap();
    if (table) {
        (void)(*table)("play_btn", "####");
        for (const auto& entry : table->data) (void)table->Find(entry.key);
    }
    return 0;
}
