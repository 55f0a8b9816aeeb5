/*
 * Checks text layout and rendering by measuring results rather than comparing stored images. The
 * tests fill a TextSettings with the built-in font, hand it to TextGenerator or TextCache, and
 * judge the output by line data, by texture identity or by pixels counted with InkOf and HuesIn.
 * Tests that look at one word or one line first work out its pixel columns from Font::MeasureWidth
 * and its rows from the layout's line tops. Texture rows count from the bottom while line tops
 * count from the top, so such rows are flipped before use.
 */
#include "engine/render/text.h"

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/font.h"

using namespace engine;

namespace {

// EXPECT records a missing font but still returns the null pointer, since a fatal ASSERT needs a
// void function. Callers therefore ASSERT on the result themselves before using it.
std::shared_ptr<Font> Builtin() {
    auto font = Font::GetBuiltin("Arial.ttf");
    EXPECT_TRUE(font) << "the built-in font resolves to the content folder's DejaVuSans.ttf";
    return font;
}

// Number of pixels with any glyph coverage, and their bounding box (texture pixels).
struct Ink {
    int count = 0;
    // The limits start inverted so that the first inked pixel replaces all four. With no ink they
    // stay at 1 << 30 and -1, so the box means something only when count is above zero.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    Color32 first{};  // the first inked pixel found
};
Ink InkOf(const Texture2D& tex) {
    Ink ink;
    for (int y = 0; y < tex.height(); ++y) {
        for (int x = 0; x < tex.width(); ++x) {
            if (tex.pixels()[static_cast<std::size_t>(y) * tex.width() + x].a == 0) continue;
            // The post-increment makes this true just once, for the first hit in scan order: row 0
            // from left to right, then row 1 and so on.
            if (ink.count++ == 0) ink.first = tex.pixels()[static_cast<std::size_t>(y) * tex.width() + x];
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// Inked pixels of the texture's columns [x0, x1) by colour: how many are mostly green, mostly red,
// mostly blue (a glyph's edge blends nothing: each pixel is one colour at some coverage).
struct Hues {
    int green = 0, red = 0, blue = 0;
};
// Both ranges are half-open and clamped to the texture, so a negative start or an end past the
// edge is fine. The default y1 stands for the full height.
Hues HuesIn(const Texture2D& tex, int x0, int x1, int y0 = 0, int y1 = 1 << 30) {
    Hues h;
    for (int y = std::max(0, y0); y < std::min(tex.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(tex.width(), x1); ++x) {
            const Color32 p = tex.pixels()[static_cast<std::size_t>(y) * tex.width() + x];
            // Faint edge pixels are skipped; the counts rest on pixels with at least about half
            // coverage.
            if (p.a < 128) continue;
            // The three conditions exclude each other, so a pixel adds to one counter at most. A
            // mixed colour such as (128, 128, 0) adds to none.
            if (p.g > 200 && p.r < 50 && p.b < 50) ++h.green;
            if (p.r > 200 && p.g < 50 && p.b < 50) ++h.red;
            if (p.b > 200 && p.r < 50 && p.g < 50) ++h.blue;
        }
    }
    return h;
}

// Pure primaries, so that a pixel drawn in one of them lands in exactly one of the HuesIn
// counters.
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

}  // namespace

TEST(Text, RendersLatinAndCyrillicGlyphs) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->HasCharacter(U'Ж'));
    EXPECT_TRUE(font->HasCharacter(U'é'));
    // The strings cover plain Latin, Cyrillic with punctuation, and a Cyrillic letter with a
    // diaeresis, the last two as multi-byte UTF-8.
    for (const char* text : {"Hello", "Привет, мир", "Ёжик"}) {
        TextSettings s;
        s.font = font;
        s.fontSize = 24;
        s.size = {200, 40};
        s.color = Color(1, 0, 0, 1);
        RenderedText r = TextGenerator::Render(text, s);
        ASSERT_TRUE(r.texture) << text;
        // The texture has the size of the rectangle, not of the ink, as long as the text fits
        // inside.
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

// Puts a short word in a 300 by 120 rectangle and checks which third of the width and of the
// height the centre of its ink falls into.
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
        // The temporary RenderedText lives until the end of this statement, which keeps its
        // texture alive while InkOf reads it.
        Ink ink = InkOf(*TextGenerator::Render("Abc", s).texture);
        ASSERT_GT(ink.count, 0);
        const int cx = (ink.minX + ink.maxX) / 2;
        // Row 0 is the bottom one, so the centre is flipped to count from the top: ink around row
        // 110 gives 119 - 110 = 9, in the top third.
        const int cyFromTop = 119 - (ink.minY + ink.maxY) / 2;
        // Integer division turns a position into a third of the width: 20 * 3 / 300 is 0, 150
        // gives 1 and 280 gives 2.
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
    // The newline forces a break whatever the width. The last word has no space to break at, so it
    // can meet the 120 pixel limit checked below only by being split inside the word.
    TextLayout layout = TextGenerator::Layout("one two three four five six seven\nsupercalifragilistic", s);
    ASSERT_GE(layout.lines.size(), 4u);
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, 120) << line.text;
        EXPECT_TRUE(line.text.empty() || line.text.front() != ' ') << line.text;
    }
    EXPECT_EQ(layout.lines[0].text.substr(0, 7), "one two");
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.lines[1].top - layout.lines[0].top, layout.lineHeight);

    // Without wrapping the words stay on one line, which is wider than the 120 pixel rectangle, so
    // the layout reports that it does not fit.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayout wide = TextGenerator::Layout("one two three four five six seven", s);
    ASSERT_EQ(wide.lines.size(), 1u);
    EXPECT_FALSE(wide.fits);
    RenderedText r = TextGenerator::Render("one two three four five six seven", s);
    EXPECT_GT(r.texture->width(), 120) << "an overflowing line widens the texture";

    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    // A height of 30 holds one line at this font size but not two. The lines that do not fit are
    // left out of the result and show up in truncatedLines.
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
    // Strict bounds show that the answer is not just one end of the allowed range, and they keep
    // size + 1 within the range for the probe below.
    EXPECT_GT(size, 6);
    EXPECT_LT(size, 80);
    // Lays the text out at one fixed size. Best fit has to be off in the copy, or the layout would
    // pick its own size and ignore fontSize.
    auto at = [&](int n) {
        TextSettings t = s;
        t.resizeTextForBestFit = false;
        t.fontSize = n;
        return TextGenerator::Layout(text, t).fits;
    };
    // Together these two lines define "largest": the chosen size fits and the next one up does
    // not.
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
    // Room for two entries, so the third distinct text below has to push one out.
    TextCache cache(2);
    TextSettings s;
    s.font = font;
    s.color = Color(0, 1, 0, 1);
    auto a = cache.Get("Play", s);
    auto b = cache.Get("Play", s);
    // Comparing the texture pointers shows that the second call returned the stored texture and
    // not an equal copy.
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(cache.renders(), 1u);
    Ink ink = InkOf(*a.texture);
    // The settings ask for green, whose red channel is 0. A red value of 255 therefore shows that
    // the colour was not baked into the texture.
    EXPECT_EQ(ink.first.r, 255) << "cached text is white, tinted when drawn";
    cache.Get("Stop", s);
    cache.Get("Menu", s);  // pushes out the least recently used ("Play")
    EXPECT_EQ(cache.size(), 2u);
    cache.Get("Play", s);
    // Renders so far: "Play" 1, "Stop" 2, "Menu" 3, and "Play" again 4 because its entry was gone.
    EXPECT_EQ(cache.renders(), 4u);
}

TEST(Text, LinesKnowWhereTheyStartInTheText) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextSettings s;
    s.font = font;
    s.fontSize = 16;
    // The narrow width forces wrapping, while the height and the vertical overflow keep every line
    // in the result.
    s.size = {90, 1000};
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // The texts cover ordinary wrapping, runs of spaces, both kinds of line ending with an empty
    // line, a word broken in the middle, and multi-byte letters, where offsets must count bytes
    // and not characters.
    for (const char* text : {"one two three four five six", "  lead   and   gaps  ", "a\r\nb\n\nc",
                             "supercalifragilisticexpialidocious word", "Ёжик и заяц идут домой"}) {
        const std::string_view all(text);
        TextLayout layout = TextGenerator::Layout(text, s);
        ASSERT_GT(layout.lines.size(), 1u) << text;
        std::size_t previousEnd = 0;
        for (const auto& line : layout.lines) {
            // This must stop the test first, because substr throws when its start lies past the
            // end of the string.
            ASSERT_LE(line.start + line.text.size(), all.size()) << text;
            EXPECT_EQ(all.substr(line.start, line.text.size()), line.text) << text;
            // Starts may jump ahead of the previous end, since the space at a wrap or a newline
            // need not belong to a line. They may never go back or overlap.
            EXPECT_GE(line.start, previousEnd) << text;
            previousEnd = line.start + line.text.size();
        }
    }
}

TEST(Text, RunsDrawTheirColoursOnTheTextsOwnLayout) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextSettings s;
    s.font = font;
    s.fontSize = 24;
    s.size = {300, 40};
    s.alignment = TextAnchor::MiddleCenter;
    s.color = kBlue;
    const std::string text = "GREEN RED BLUE";
    // Run lengths are in bytes and follow one another from the start of the text: "GREEN " takes 6
    // and "RED " takes 4, so bytes 10 to 13 are left without a run. The trailing 0 keeps the font
    // size of the settings.
    const TextRun runs[] = {{6, kGreen, FontStyle::Normal, 0}, {4, kRed, FontStyle::Normal, 0}};  // "BLUE": s.color
    RenderedText plain = TextGenerator::Render(text, s);
    RenderedText inRuns = TextGenerator::Render(text, s, runs);
    ASSERT_TRUE(inRuns.texture);
    // Equal dimensions are required before the loop below, which compares both pixel arrays by the
    // same index.
    ASSERT_EQ(inRuns.texture->width(), plain.texture->width());
    ASSERT_EQ(inRuns.texture->height(), plain.texture->height());
    EXPECT_EQ(inRuns.offset, plain.offset);

    // The glyphs sit where the plain text's do: runs change colours, not places.
    int differing = 0;
    // Small differences in coverage are tolerated, up to 8 levels for a pixel and fewer than 10
    // pixels beyond that. A glyph shifted to another place would change far more.
    for (std::size_t i = 0; i < plain.texture->pixels().size(); ++i)
        differing += std::abs(plain.texture->pixels()[i].a - inRuns.texture->pixels()[i].a) > 8 ? 1 : 0;
    EXPECT_LT(differing, 10);

    const TextLine line = TextGenerator::Layout(text, s).lines.at(0);
    // The columns of the spaces between words lie outside the green and red ranges, so an edge
    // that reaches slightly past its word is not counted against the neighbour.
    const int greenEnd = line.x + font->MeasureWidth("GREEN", 24);
    const int redStart = line.x + font->MeasureWidth("GREEN ", 24);
    const int redEnd = line.x + font->MeasureWidth("GREEN RED", 24);
    const int blueStart = line.x + font->MeasureWidth("GREEN RED ", 24);
    const Hues left = HuesIn(*inRuns.texture, 0, greenEnd);
    const Hues middle = HuesIn(*inRuns.texture, redStart, redEnd);
    const Hues right = HuesIn(*inRuns.texture, blueStart, inRuns.texture->width());
    EXPECT_GT(left.green, 40);
    EXPECT_EQ(left.red + left.blue, 0);
    EXPECT_GT(middle.red, 30);
    EXPECT_EQ(middle.green + middle.blue, 0);
    EXPECT_GT(right.blue, 30) << "bytes after the last run take the settings' colour";
    EXPECT_EQ(right.green + right.red, 0);
}

TEST(Text, RunsFollowTheirTextAcrossAWrap) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextSettings s;
    s.font = font;
    s.fontSize = 20;
    // Wide enough for "green green" with 4 pixels to spare, so the next word has to wrap.
    s.size = {font->MeasureWidth("green green", 20) + 4, 80};
    const std::string text = "green green red red";
    TextLayout layout = TextGenerator::Layout(text, s);
    ASSERT_EQ(layout.lines.size(), 2u);
    ASSERT_EQ(layout.lines[1].text, "red red");
    // The space at the break belongs to the green run: the second line is red from its first glyph.
    const TextRun runs[] = {{12, kGreen, FontStyle::Normal, 0}, {7, kRed, FontStyle::Normal, 0}};
    RenderedText r = TextGenerator::Render(text, s, runs);
    const int h = r.texture->height();
    // With h = 80, a top of 0 and a line height of 24, the first line would cover rows 56 to 79.
    const int firstLineBottom = h - layout.lines[0].top - layout.lineHeight;  // rows count from the bottom
    const Hues first = HuesIn(*r.texture, 0, r.texture->width(), firstLineBottom, h - layout.lines[0].top);
    // Looks only at the width of the first "r". If run lengths were counted over the drawn
    // characters, the space dropped at the break would shift the colours by one and this letter
    // would come out green.
    const Hues second = HuesIn(*r.texture, 0, font->MeasureWidth("r", 20), h - layout.lines[1].top - layout.lineHeight,
                               h - layout.lines[1].top);
    const Hues secondAll =
        HuesIn(*r.texture, 0, r.texture->width(), h - layout.lines[1].top - layout.lineHeight, h - layout.lines[1].top);
    EXPECT_GT(first.green, 40);
    EXPECT_EQ(first.red, 0);
    EXPECT_GT(second.red, 3);
    EXPECT_EQ(secondAll.green, 0);
}

TEST(Text, BoldRunsUseTheBoldFaceWithoutMovingTheLineBreaks) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextSettings s;
    s.font = font;
    s.fontSize = 20;
    // Exactly the width of the first line in the normal face. Layout is not told about runs, so
    // the breaks stay where the normal face puts them even though bold glyphs need more room.
    s.size = {font->MeasureWidth("Kelvo: 1.22.333", 20), 80};
    const std::string text = "Kelvo: 1.22.333 ZundaPaint";
    const TextRun normal[] = {{7, kGreen, FontStyle::Normal, 0}, {19, kRed, FontStyle::Normal, 0}};
    const TextRun bold[] = {{7, kGreen, FontStyle::Normal, 0}, {19, kRed, FontStyle::Bold, 0}};
    RenderedText thin = TextGenerator::Render(text, s, normal);
    RenderedText thick = TextGenerator::Render(text, s, bold);
    // The same two lines; the bold run reaches further and carries more ink.
    ASSERT_EQ(TextGenerator::Layout(text, s).lines.size(), 2u);
    const Ink thinInk = InkOf(*thin.texture);
    const Ink thickInk = InkOf(*thick.texture);
    // Equal top and bottom rows show that the bold run stays on the same lines at the same height.
    EXPECT_EQ(thickInk.minY, thinInk.minY);
    EXPECT_EQ(thickInk.maxY, thinInk.maxY);
    EXPECT_GT(thickInk.maxX, thinInk.maxX);
    // Integer arithmetic for "more than a tenth more ink": 1000 thin pixels require over 1100 bold
    // ones.
    EXPECT_GT(thickInk.count, thinInk.count * 11 / 10);
    EXPECT_GT(thick.texture->width(), thin.texture->width()) << "the texture widens to hold the bold glyphs";
    // The bold run starts where the plain one does, after the green part.
    const int redStart = font->MeasureWidth("Kelvo: ", 20);
    const TextLayout layout = TextGenerator::Layout(text, s);
    const int firstLineBottom = thick.texture->height() - layout.lines[0].top - layout.lineHeight;
    // Only the first line is checked, since the second is red from its left edge. The last column
    // before the red text is left out to allow for a glyph edge that reaches over.
    EXPECT_EQ(HuesIn(*thick.texture, 0, redStart - 1, firstLineBottom).red, 0);
    EXPECT_EQ(HuesIn(*thick.texture, redStart, thick.texture->width()).green, 0);
}

TEST(Text, LinePiecesCutALineAtItsRuns) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    const std::string text = "abcdefgh";
    const TextRun runs[] = {{3, kGreen, FontStyle::Normal, 0}, {2, kRed, FontStyle::Bold, 30}, {3, kBlue}};
    // The line covers bytes 2 to 6, while the runs cover 0 to 2, 3 to 4 and 5 to 7. The overlaps
    // are "c", "de" and "fg", so the first and last runs are clipped to the line.
    const auto pieces = TextGenerator::LinePieces(*font, text, 2, 5, runs, 12);  // "cdefg"
    ASSERT_EQ(pieces.size(), 3u);
    // Each entry is start byte, length, run index and width. The middle piece is measured in its
    // run's own face and size of 30; the other runs have no size and take the 12 passed in.
    const std::tuple<std::size_t, std::size_t, std::size_t, int> expected[] = {
        {2, 1, 0, font->MeasureWidth("c", 12)},
        {3, 2, 1, font->MeasureWidth("de", 30, FontStyle::Bold)},
        {5, 2, 2, font->MeasureWidth("fg", 12)},
    };
    int x = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& [start, length, run, width] = expected[i];
        EXPECT_EQ(pieces[i].start, start) << i;
        EXPECT_EQ(pieces[i].length, length) << i;
        EXPECT_EQ(pieces[i].run, run) << i;
        EXPECT_EQ(pieces[i].width, width) << i;
        EXPECT_EQ(pieces[i].x, x) << i;
        // Pieces sit side by side, so each one's x is the sum of the widths before it.
        x += width;
    }
    // An empty line at the very end of the text is valid input and gives no pieces, not one of
    // zero length.
    EXPECT_TRUE(TextGenerator::LinePieces(*font, text, 8, 0, runs, 12).empty());
}

TEST(TextCache, RunsArePartOfTheKey) {
    auto font = Builtin();
    ASSERT_TRUE(font);
    TextCache cache;
    TextSettings s;
    s.font = font;
    const std::string text = "AdMob: Loading";
    // Each non-empty variant covers all 14 bytes of the text and differs from the second one in a
    // single property, so a key that left that property out would return the wrong texture.
    const std::vector<std::vector<TextRun>> variants = {
        {},
        {{5, kGreen}, {9, kRed}},
        {{5, kGreen}, {9, kBlue}},                  // another colour
        {{6, kGreen}, {8, kRed}},                   // another boundary
        {{5, kGreen, FontStyle::Bold}, {9, kRed}},  // another face
    };
    std::vector<RenderedText> first;
    for (const auto& runs : variants) first.push_back(cache.Get(text, s, runs));
    // The later count relies on the default capacity holding all five entries; an evicted one
    // would be rendered again.
    EXPECT_EQ(cache.renders(), variants.size());
    for (std::size_t i = 0; i < variants.size(); ++i)
        EXPECT_EQ(cache.Get(text, s, variants[i]).texture, first[i].texture) << i;
    EXPECT_EQ(cache.renders(), variants.size());
    // The colour after the runs counts too; a plain text ignores it (rendered white).
    s.color = kBlue;
    // The runs already cover the whole text, so the picture would not change, yet the settings'
    // colour still makes a separate entry.
    cache.Get(text, s, variants[1]);
    EXPECT_EQ(cache.renders(), variants.size() + 1);
    // The first entry was stored with an empty run list, so this also shows that no runs and an
    // empty list share one key.
    EXPECT_EQ(cache.Get(text, s).texture, first[0].texture);
    // Runs are rendered in their colours, not white.
    EXPECT_GT(HuesIn(*first[1].texture, 0, first[1].texture->width()).green, 20);
}

TEST(Font, MissingAndBrokenFontsAreLoggedByName) {
    // Created before the loads, since it has to be in place when the errors are logged.
    LogCapture logs;
    EXPECT_EQ(Font::LoadFromFile("/nonexistent/Comic.ttf"), nullptr);
    EXPECT_TRUE(logs.Contains(LogType::Error, "/nonexistent/Comic.ttf"));
    // The name passed along with the bytes serves only to identify the font, here in the error
    // message.
    EXPECT_EQ(Font::LoadFromMemory({1, 2, 3, 4, 5}, "junk.ttf"), nullptr);
    EXPECT_TRUE(logs.Contains(LogType::Error, "\"junk.ttf\" is not a font"));
    EXPECT_EQ(Font::GetBuiltin("Wingdings.ttf"), nullptr);
    TextSettings s;
    // The settings carry no font, and rendering answers with an empty texture and a logged error.
    EXPECT_FALSE(TextGenerator::Render("x", s).texture);
    EXPECT_TRUE(logs.Contains(LogType::Error, "no font"));
}
