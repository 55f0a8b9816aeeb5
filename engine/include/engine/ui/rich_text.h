#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

/// What rich-text markup leaves of a text: the visible characters and the styles of tag pairs that
/// cover all of them (the retained Text draws a whole text in one style).
///
/// Markup: <b>, <i>, <size=N>, <color=#RRGGBB[AA]> and <color=name> (the usual colour names: red,
/// orange, green, ...); a closing tag closes the innermost open tag of its name when that is on
/// top. Unknown or unmatched tags are kept as written.
struct RichText {
    std::string visible;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    std::optional<int> size;
};

/// One run of visible text in one style: the styles of every matched tag pair around it (the
/// innermost colour and size win).
struct RichTextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    std::optional<int> size;
};

/// Parses rich-text markup (see RichText).
RichText ParseRichText(const std::string& text);
/// The same markup as runs of equal style, in text order; runs are never empty, and neighbouring
/// runs differ in style. A text without markup is one run (none for an empty text).
std::vector<RichTextRun> ParseRichTextRuns(const std::string& text);
/// A colour value of the markup ("#RRGGBB", "#RRGGBBAA" or a name, quotes allowed); false when it
/// is none.
bool ParseRichTextColor(std::string value, Color& out);

}  // namespace engine
