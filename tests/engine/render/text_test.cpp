#include "engine/render/text.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/font.h"

using namespace engine;

namespace {

std::shared_ptr<Font> Builtin() {
    auto font = Font::GetBuiltin("Arial.ttf");
    EXPECT_TRUE(font) << "the built-in font resolves to the content folder's DejaVuSans.ttf";
    return font;
}

// Number of pixels with any glyph coverage, and their bounding box (texture pixels).
struct Ink {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    Color32 first{};  // the first inked pixel found
};
Ink InkOf(const Texture2D& tex) {
    Ink ink;
    for (int y = 0; y < tex.height(); ++y) {
        for (int x = 0; x < tex.width(); ++x) {
            if (tex.pixels()[static_cast<std::size_t>(y) * tex.width() + x].a == 0) continue;
            if (ink.count++ == 0) ink.first = tex.pixels()[static_cast<std::size_t>(y) * tex.width() + x];
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

}  // namespace

TEST(Text, RendersLatinAndCyrillicGlyphs) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->HasCharacter(U'Ж'));
    EXPECT_TRUE(font->HasCharacter(U'é'));
    for (const char* text : {"Hello", "Привет, мир", "Ёжик"}) {
        TextSettings s;
        s.font = font;
        s.fontSize = 24;
        s.size = {200, 40};
        s.color = Color(1, 0, 0, 1);
        RenderedText r = TextGenerator::Render(text, s);
        ASSERT_TRUE(r.texture) << text;
        EXPECT_EQ(r.texture->width(), 200);
        EXPECT_EQ(r.texture->height(), 40);
        Ink ink = InkOf(*r.texture);
        EXPECT_GT(ink.count, 60) << text;
        // Glyph pixels carry the colour; the background stays transparent.
        EXPECT_EQ(ink.first.r, 255) << text;
        EXPECT_EQ(ink.first.g, 0) << text;
        EXPECT_EQ(r.texture->pixels()[0].a, 0) << text;
    }
}

TEST(Text, AlignmentPlacesTheInkInTheRectangle) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    struct Case {
        TextAnchor anchor;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2}, {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::MiddleLeft, 0, 1}};
    for (const auto& c : cases) {
        TextSettings s;
        s.font = font;
        s.fontSize = 20;
        s.size = {300, 120};
        s.alignment = c.anchor;
        Ink ink = InkOf(*TextGenerator::Render("Abc", s).texture);
        ASSERT_GT(ink.count, 0);
        const int cx = (ink.minX + ink.maxX) / 2;
        const int cyFromTop = 119 - (ink.minY + ink.maxY) / 2;
        EXPECT_EQ(cx * 3 / 300, c.column) << "anchor " << static_cast<int>(c.anchor) << " centre x " << cx;
        EXPECT_EQ(cyFromTop * 3 / 120, c.row) << "anchor " << static_cast<int>(c.anchor) << " centre y " << cyFromTop;
    }
}

TEST(Text, WrapsAtSpacesAndBreaksLongWords) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextSettings s;
    s.font = font;
    s.fontSize = 16;
    s.size = {120, 400};
    TextLayout layout = TextGenerator::Layout("one two three four five six seven\nsupercalifragilistic", s);
    ASSERT_GE(layout.lines.size(), 4u);
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, 120) << line.text;
        EXPECT_TRUE(line.text.empty() || line.text.front() != ' ') << line.text;
    }
    EXPECT_EQ(layout.lines[0].text.substr(0, 7), "one two");
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.lines[1].top - layout.lines[0].top, layout.lineHeight);

    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayout wide = TextGenerator::Layout("one two three four five six seven", s);
    ASSERT_EQ(wide.lines.size(), 1u);
    EXPECT_FALSE(wide.fits);
    RenderedText r = TextGenerator::Render("one two three four five six seven", s);
    EXPECT_GT(r.texture->width(), 120) << "an overflowing line widens the texture";

    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    s.size = {120, 30};
    TextLayout cut = TextGenerator::Layout("one two three four five six seven", s);
    EXPECT_EQ(cut.lines.size(), 1u);
    EXPECT_GT(cut.truncatedLines, 0);
}

TEST(Text, BestFitPicksTheLargestSizeThatFits) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextSettings s;
    s.font = font;
    s.size = {180, 50};
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 6;
    s.resizeTextMaxSize = 80;
    const char* text = "Раскраска для детей";
    int size = TextGenerator::BestFitSize(text, s);
    EXPECT_GT(size, 6);
    EXPECT_LT(size, 80);
    auto at = [&](int n) {
        TextSettings t = s;
        t.resizeTextForBestFit = false;
        t.fontSize = n;
        return TextGenerator::Layout(text, t).fits;
    };
    EXPECT_TRUE(at(size));
    EXPECT_FALSE(at(size + 1));
    EXPECT_EQ(TextGenerator::Layout(text, s).fontSize, size);

    // Nothing fits a tiny rectangle: the minimum is used.
    s.size = {4, 4};
    EXPECT_EQ(TextGenerator::BestFitSize(text, s), 6);
}

TEST(TextCache, RendersEachDistinctTextOnce) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextCache cache(2);
    TextSettings s;
    s.font = font;
    s.color = Color(0, 1, 0, 1);
    auto a = cache.Get("Play", s);
    auto b = cache.Get("Play", s);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(cache.renders(), 1u);
    Ink ink = InkOf(*a.texture);
    EXPECT_EQ(ink.first.r, 255) << "cached text is white, tinted when drawn";
    cache.Get("Stop", s);
    cache.Get("Menu", s);  // pushes out the least recently used ("Play")
    EXPECT_EQ(cache.size(), 2u);
    cache.Get("Play", s);
    EXPECT_EQ(cache.renders(), 4u);
}

TEST(Font, MissingAndBrokenFontsAreLoggedByName) {
    LogCapture logs;
    EXPECT_EQ(Font::LoadFromFile("/nonexistent/Comic.ttf"), nullptr);
    EXPECT_TRUE(logs.Contains(LogType::Error, "/nonexistent/Comic.ttf"));
    EXPECT_EQ(Font::LoadFromMemory({1, 2, 3, 4, 5}, "junk.ttf"), nullptr);
    EXPECT_TRUE(logs.Contains(LogType::Error, "\"junk.ttf\" is not a font"));
    EXPECT_EQ(Font::GetBuiltin("Wingdings.ttf"), nullptr);
    TextSettings s;
    EXPECT_FALSE(TextGenerator::Render("x", s).texture);
    EXPECT_TRUE(logs.Contains(LogType::Error, "no font"));
}
