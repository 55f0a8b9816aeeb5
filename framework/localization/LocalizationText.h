#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json.h"

#include "framework/settings/Languages.h"
#include "framework/settings/TextFormat.h"

namespace Nuvik::Localization {

/// One entry of a localized text table.
struct LocalTextData {
    std::string key;
    std::string text;
    void Fields(engine::JsonMapper& m) { m("key", key)("text", text); }
};

/// A language's text table: entries in file order; keys compare exactly and the first entry with a key
/// wins.
///
/// File forms: JSON, one object whose member "data" is an array of objects with the strings "key" and
/// "text" (other members ignored, a missing one left empty); XML, the root element `LocalizationText`
/// whose child `data` holds one element `String` per entry with the attributes `key` and `text`.
class LocalizationText {
public:
    /// The text lookups give for a missing key.
    static constexpr const char* empty = "####";

    std::vector<LocalTextData> data;

    Languages::Language loaded_lang() const { return loadedLang_; }
    void SetLoadedLang(Languages::Language lang) { loadedLang_ = lang; }

    /// The text of the first entry with `key`, or `defVal`.
    std::string operator()(std::string_view key, const std::string& defVal) const;
    /// The first entry with `key`, or null.
    const LocalTextData* Find(std::string_view key) const;

    /// Parses a text file of `format`. JSON and XML: true with the table in `result` when the text is
    /// a table of that form; a text that is not (broken syntax, another root element, fields of the
    /// wrong kind) is logged as an error naming `lang_key` (the file's source) and gives false with a
    /// null result. Any other format: false, null.
    static bool TryParse(std::string_view content, TextFormat format, std::shared_ptr<LocalizationText>& result,
                         const std::string& lang_key);

    void Fields(engine::JsonMapper& m) { m("data", data); }

private:
    Languages::Language loadedLang_ = Languages::Language::None;
};

}  // namespace Nuvik::Localization
