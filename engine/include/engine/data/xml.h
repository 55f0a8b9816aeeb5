#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace engine {

/// Outcome of loading an XML document: the document (empty on failure) and, on failure, the reason
/// with its position ("<source>: XML error at line 3, column 7 (offset 41): Start-end tags mismatch").
struct XmlLoadResult {
    std::unique_ptr<pugi::xml_document> document;
    std::string error;
    explicit operator bool() const { return document != nullptr; }
};

/// Thin helpers over pugixml.
class Xml {
public:
    /// Parses XML text (UTF-8; a byte-order mark is skipped). Never throws: on failure logs the error
    /// naming `sourceName` (unless `logErrors` is false) and returns a result without a document.
    static XmlLoadResult Load(std::string_view text, std::string_view sourceName, bool logErrors = true);

    /// The text content of a node: its first text or CDATA child (empty when there is none).
    static std::string Text(const pugi::xml_node& node);
    /// An attribute's value, or `fallback` when the attribute is missing.
    static std::string Attribute(const pugi::xml_node& node, const char* name, std::string_view fallback = {});
};

}  // namespace engine
