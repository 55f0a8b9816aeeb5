/*
 * Checks how a text component sizes and parses its string. The fixture places one text with a
 * built-in font on a canvas, and the tests change its settings and read the derived values at
 * once, without stepping a frame. Measured sizes are compared with each other or with limits
 * rather than with exact pixel counts, as they depend on the font.
 */
#include <gtest/gtest.h>

#include "engine/render/font.h"

#include "ui_fixture.h"

namespace zp_tests {

using namespace engine;
namespace {

class TextTest : public UiTest {
protected:
    Text* MakeText(Rect r, const std::string& s) {
        canvas = MakeCanvas("Canvas");
        Text* t = MakeRect("Text", *canvas, r)->AddComponent<Text>();
        t->SetFont(Font::GetBuiltin("Arial.ttf"));
        t->SetText(s);
        return t;
    }
    Canvas* canvas = nullptr;
};

TEST_F(TextTest, BestFitPicksASmallerSizeForLongerTextWithinTheLimits) {
    Text* t = MakeText({0, 0, 200, 30}, "Hi");
    ASSERT_TRUE(t->font());
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(8);
    t->SetResizeTextMaxSize(40);
    const int shortSize = t->EffectiveFontSize();
    t->SetText("A much longer label that has to shrink to fit its box");
    const int longSize = t->EffectiveFontSize();
    EXPECT_LE(shortSize, 40);
    EXPECT_LT(longSize, shortSize);
    EXPECT_GE(longSize, 8);
    t->SetResizeTextForBestFit(false);
    // No test sets a font size, so this is the component's default, back in use once best fit is
    // off.
    EXPECT_EQ(t->EffectiveFontSize(), 14);
}

TEST_F(TextTest, PreferredSizesGrowWithTheTextAndWrapToTheWidth) {
    Text* t = MakeText({0, 0, 60, 30}, "word");
    const float one = t->preferredWidth();
    t->SetText("word word word word");
    // Four words and three spaces are wider than three words.
    EXPECT_GT(t->preferredWidth(), 3 * one);
    const float oneLine = t->font()->Height(14);
    EXPECT_GT(t->preferredHeight(), 2 * oneLine);  // wrapped into several lines at 60 wide
    // In a layout group the text's preferred height drives the row.
    auto* column = canvas->gameObject().AddComponent<VerticalLayoutGroup>();
    // Without this the single child would also be given the column's spare height and miss its
    // preferred one.
    column->SetChildForceExpandHeight(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(t->gameObject().rectTransform()->rect().height, t->preferredHeight(), 1.0f);
}

TEST_F(TextTest, RichTextTagsAreHiddenOnlyWhenWellFormed) {
    Text* t = MakeText({0, 0, 100, 30}, "");
    // Unclosed, mismatched and unknown tags stay in the output as plain characters.
    const std::pair<std::string, std::string> cases[] = {
        {"<b>Bold</b> text", "Bold text"},
        {"<color=#FF0000>red</color>", "red"},
        {"<color=red><size=20>big</size></color>", "big"},
        {"<b>open", "<b>open"},
        {"a < b > c", "a < b > c"},
        {"<i>x</b>", "<i>x</b>"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
    };
    for (const auto& [source, visible] : cases) {
        t->SetText(source);
        EXPECT_EQ(t->VisibleText(), visible) << source;
    }
    t->SetSupportRichText(false);
    t->SetText("<b>Bold</b>");
    EXPECT_EQ(t->VisibleText(), "<b>Bold</b>");
}

}  // namespace
}  // namespace zp_tests
