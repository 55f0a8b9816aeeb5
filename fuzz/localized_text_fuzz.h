// The body shared by the localized text readers' fuzz targets: feeds arbitrary text to the reader of
// one format, checks that it reports a table exactly when it made one, then looks a few keys up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/log/log.h"

#include "framework/localization/LocalizationText.h"

inline int FuzzLocalizedText(const std::uint8_t* data, std::size_t size, Nuvik::TextFormat format) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    std::shared_ptr<Nuvik::Localization::LocalizationText> table;
    const bool parsed = Nuvik::Localization::LocalizationText::TryParse(
        std::string_view(reinterpret_cast<const char*>(data), size), format, table, "fuzz input");
    if (parsed != (table != nullptr)) __builtin_trap();
    if (table) {
        (void)(*table)("play_btn", "####");
        for (const auto& entry : table->data) (void)table->Find(entry.key);
    }
    return 0;
}
