/*
 * Loads XML text into a pugixml document, turning a parse failure into a message with line and
 * column, and offers small helpers to read a node's text and attributes.
 */
#include "engine/data/xml.h"

#include "engine/log/log.h"

namespace engine {

XmlLoadResult Xml::Load(std::string_view text, std::string_view sourceName, bool logErrors) {
    XmlLoadResult result;
    auto doc = std::make_unique<pugi::xml_document>();
    // The buffer is copied by pugixml, so text need not outlive the call.
    const auto parsed = doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (parsed) {
        result.document = std::move(doc);
        return result;
    }
    // Line and column of the failing offset, for a message a person can follow.
    const auto offset = static_cast<std::size_t>(parsed.offset < 0 ? 0 : parsed.offset);
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    result.error = std::string(sourceName) + ": XML error at line " + std::to_string(line) + ", column " +
                   std::to_string(column) + " (offset " + std::to_string(offset) + "): " + parsed.description();
    if (logErrors) Debug::LogError(result.error);
    return result;
}

// Only the first direct text or CDATA child counts: <p>a<b/>c</p> gives "a".
std::string Xml::Text(const pugi::xml_node& node) {
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    }
    return {};
}

// An attribute that is present but empty gives an empty string, not the fallback.
std::string Xml::Attribute(const pugi::xml_node& node, const char* name, std::string_view fallback) {
    auto a = node.attribute(name);
    if (!a) return std::string(fallback);
    return a.value();
}

}  // namespace engine
