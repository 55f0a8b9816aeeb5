/*
 * Checks that XML text loads into a document read through static helpers, and that broken input
 * gives a false result carrying an error text. LogCapture holds what is logged, so a failure is
 * checked in the result and in the log.
 */
#include "engine/data/xml.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace {

TEST(Xml, LoadsADocumentAndReadsTextsAndAttributes) {
    // The leading UTF-8 byte order mark must not keep the root element from being found.
    auto r = engine::Xml::Load(
        "\xEF\xBB\xBF<texts><text key=\"hello\">Привет</text><text key=\"cdata\"><![CDATA[a < b]]></text></texts>",
        "LanguageText/Textrussian");
    ASSERT_TRUE(r);
    auto first = r.document->child("texts").child("text");
    EXPECT_EQ(engine::Xml::Attribute(first, "key"), "hello");
    EXPECT_EQ(engine::Xml::Text(first), "Привет");
    EXPECT_EQ(engine::Xml::Text(first.next_sibling()), "a < b");
    EXPECT_EQ(engine::Xml::Attribute(first, "missing", "fallback"), "fallback");
}

TEST(Xml, ABrokenDocumentIsALoggedErrorWithSourceAndPosition) {
    engine::LogCapture log;
    auto r = engine::Xml::Load("<texts>\n  <text>one</txt>\n</texts>", "LanguageText/Textenglish");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("LanguageText/Textenglish"), std::string::npos);
    EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "LanguageText/Textenglish"));

    engine::LogCapture quiet;
    // Passing false as the third argument keeps the failure out of the log.
    EXPECT_FALSE(engine::Xml::Load("", "empty", false));
    EXPECT_TRUE(quiet.Entries().empty());
}

}  // namespace
