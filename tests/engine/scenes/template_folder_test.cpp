/*
 * Checks loading of a whole template folder: the order of the results, how they match a single
 * load, and which folder names give nothing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scenes/template.h"
#include "engine/testing/world_test.h"

using namespace engine;

namespace {

class TemplateFolderTest : public WorldTest {
protected:
    TestWorldOptions Options() const override {
        TestWorldOptions o;
        o.contentDir = ZP_TEST_DATA_DIR "/content";
        return o;
    }
};

TEST_F(TemplateFolderTest, LoadAllGivesEveryTemplateOfAFolderInPathOrder) {
    std::vector<std::string> names;
    for (const auto& t : Template::LoadAll("Templates")) names.push_back(t->source());
    EXPECT_EQ(names, (std::vector<std::string>{"Templates/Loop.json", "Templates/Panel.json"}));
    // A trailing slash and a missing extension must lead to equal results.
    EXPECT_EQ(Template::LoadAll("Templates/")[1], Template::Load("Templates/Panel"));

    EXPECT_TRUE(Template::LoadAll("Nothing here").empty());
    EXPECT_TRUE(Template::LoadAll("../Templates").empty());
    // Claims the refusal of "../Templates", so the next check shows the absent folder logged no
    // error.
    EXPECT_TRUE(ExpectLog(LogType::Error, "Template folder refused"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

}  // namespace
