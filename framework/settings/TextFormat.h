#pragma once

#include <cstdint>

#include "engine/data/enum_names.h"

namespace Nuvik {

/// Formats of the localized text files. `none` switches localized texts off; the single-root and
/// several-root variants of one kind are read and named identically; `Obsolete` (the old CSV form) is
/// refused.
enum class TextFormat : std::uint8_t {
    none = 0,
    JsonSingleRoot = 1,
    XmlSingleRoot = 2,
    Obsolete = 3,
    JsonSeveralRoot = 4,
    XmlSeveralRoot = 5,
};
ENGINE_ENUM_NAMES(TextFormat, {TextFormat::none, "none"}, {TextFormat::JsonSingleRoot, "JsonSingleRoot"},
                  {TextFormat::XmlSingleRoot, "XmlSingleRoot"}, {TextFormat::Obsolete, "Obsolete"},
                  {TextFormat::JsonSeveralRoot, "JsonSeveralRoot"}, {TextFormat::XmlSeveralRoot, "XmlSeveralRoot"})

}  // namespace Nuvik
