// Feeds arbitrary text to the localized text table's XML reader, then looks a few keys up.
#include <cstddef>
#include <cstdint>

#include "framework/settings/TextFormat.h"
#include "localized_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzLocalizedText(data, size, Nuvik::TextFormat::XmlSingleRoot);
}
