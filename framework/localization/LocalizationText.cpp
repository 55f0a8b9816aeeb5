/*
 * Turns the content of a JSON or XML text file into a table of key and text pairs and looks texts
 * up in it. TryParse picks the parser by format, and each parser fills a fresh table that it hands
 * out only on success, so callers never see a half-read one. The language is not set here; whoever
 * installs the table does that.
 */
#include "framework/localization/LocalizationText.h"

#include "engine/data/xml.h"
#include "engine/log/log.h"

namespace Nuvik::Localization {

// Scans from the front, so the first of several equal keys wins and the cost grows with the table.
// The pointer refers into data and is valid only while that vector is unchanged.
const LocalTextData* LocalizationText::Find(std::string_view key) const {
    for (const LocalTextData& entry : data) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

std::string LocalizationText::operator()(std::string_view key, const std::string& defVal) const {
    const LocalTextData* entry = Find(key);
    return entry != nullptr ? entry->text : defVal;
}

namespace {
bool ParseJson(std::string_view content, std::shared_ptr<LocalizationText>& result, const std::string& source) {
    auto table = std::make_shared<LocalizationText>();
    const engine::JsonReadResult read = engine::JsonUtility::FromJsonOverwrite(content, *table, source);
    if (!read.Ok()) {
        // Covers text that is valid JSON but does not fit the table's fields; text that could not
        // be parsed at all gets no message from this function.
        if (read.parsed) engine::Debug::LogError("LocalizationText: " + source + " is not a text table");
        return false;
    }
    result = std::move(table);
    return true;
}

bool ParseXml(std::string_view content, std::shared_ptr<LocalizationText>& result, const std::string& source) {
    engine::XmlLoadResult doc = engine::Xml::Load(content, source);
    if (!doc) return false;
    const pugi::xml_node root = doc.document->document_element();
    if (std::string_view(root.name()) != "LocalizationText") {
        engine::Debug::LogError("LocalizationText: " + source + " has the root element <" + root.name() +
                                "> instead of <LocalizationText>");
        return false;
    }
    auto table = std::make_shared<LocalizationText>();
    // A missing data element yields an empty node with no children, so the result is an empty
    // table and success, not a failure. The nodes belong to doc, which must outlive this loop; the
    // entries keep their own strings.
    for (const pugi::xml_node entry : root.child("data").children("String")) {
        table->data.push_back({engine::Xml::Attribute(entry, "key"), engine::Xml::Attribute(entry, "text")});
    }
    result = std::move(table);
    return true;
}
}  // namespace

bool LocalizationText::TryParse(std::string_view content, TextFormat format, std::shared_ptr<LocalizationText>& result,
                                const std::string& lang_key) {
    // Cleared first, so every failing path leaves null even if the caller passed in an older
    // table.
    result = nullptr;
    switch (format) {
        case TextFormat::JsonSingleRoot:
        case TextFormat::JsonSeveralRoot:
            return ParseJson(content, result, lang_key);
        case TextFormat::XmlSingleRoot:
        case TextFormat::XmlSeveralRoot:
            return ParseXml(content, result, lang_key);
        default:
            return false;
    }
}

}  // namespace Nuvik::Localization
