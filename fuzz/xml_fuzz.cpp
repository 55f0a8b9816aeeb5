// Feeds arbitrary text to the XML reader and walks whatever it accepts.
#include <cstddef>
#include <cstdint>

#include <pugixml.hpp>

#include "engine/data/xml.h"

#include "fuzz_support.h"

namespace {

void Walk(const pugi::xml_node& node, int depth) {
    // Bounds the recursion so deeply nested input cannot exhaust the stack: with the root at 0,
    // nodes down to depth 64 are read and their children at 65 return at once.
    if (depth > 64) return;
    (void)engine::Xml::Text(node);
    (void)engine::Xml::Attribute(node, "name", "none");
    for (const pugi::xml_node& child : node.children()) Walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const engine::XmlLoadResult result = engine::Xml::Load(fuzz::Text(data, size), "fuzz.xml", false);
    if (result) Walk(*result.document, 0);
    return 0;
}
