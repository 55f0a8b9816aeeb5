// Behaviour of the flood fills, the colour tests and the rotation helper on small pictures.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/testing/test_world.h"

#include "painting/ImageProperties.h"
#include "painting/PixelImage.h"
#include "painting/TextureExtension.h"
#include "painting/TextureRotation.h"

using engine::Color;
using engine::Color32;
using engine::LogCapture;
using engine::LogType;

namespace {

// Checks the fills, colour tests and image rotation on small pictures whose results can be worked
// out by hand. Draw turns rows of text into pixels and Where turns filled pixels back into text;
// both flip the rows, because the pixel arrays hold the bottom row first. Where a fill takes a
// separate mask, the texture starts white, so the red area shows how far the fill got. The colours
// matter: kBorder is black with alpha 204, so black of a higher alpha is outline, while kClear has
// white RGB and is not.
const Color32 kWhite(255, 255, 255, 255);
const Color32 kClear(255, 255, 255, 0);
const Color32 kBlack(0, 0, 0, 255);
const Color32 kRed(255, 0, 0, 255);
const Color32 kBorder(0, 0, 0, 204);

/// A picture from rows written top row first ('.' background, '#' outline, other letters by `legend`).
struct Drawn {
    int width = 0;
    int height = 0;
    // Row by row from the bottom: pixel (x, y) is at y * width + x.
    std::vector<Color32> pixels;
};

// The first row sets the width, so there must be at least one row and none shorter than it. Only
// '#' is told apart; any other character becomes dot.
Drawn Draw(const std::vector<std::string>& rowsTopFirst, Color32 dot, Color32 hash) {
    Drawn d;
    d.height = static_cast<int>(rowsTopFirst.size());
    d.width = static_cast<int>(rowsTopFirst[0].size());
    d.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y) {
        // With three rows, y = 0 takes the string at index 2, the lowest one as written.
        const std::string& row = rowsTopFirst[static_cast<std::size_t>(d.height - 1 - y)];
        for (int x = 0; x < d.width; ++x)
            d.pixels[static_cast<std::size_t>(y) * d.width + x] = row[x] == '#' ? hash : dot;
    }
    return d;
}

/// The picture as rows top first: 'F' where the pixel equals `fill`, '.' elsewhere.
std::vector<std::string> Where(const std::vector<Color32>& px, int W, int H, Color32 fill) {
    std::vector<std::string> rows;
    // Goes from the highest row down, undoing the flip in Draw, so an expected picture reads the
    // same way as the drawn one.
    for (int y = H - 1; y >= 0; --y) {
        std::string r;
        for (int x = 0; x < W; ++x) r += px[static_cast<std::size_t>(y) * W + x] == fill ? 'F' : '.';
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST(ColourTests, ColorTestComparesTheMeanRgbDifferenceAndIgnoresAlpha) {
    const Color base = Color32(100, 100, 100, 255);
    struct Case {
        Color32 other;
        bool passes;
    } cases[] = {
        {Color32(132, 132, 132, 255), true},   // mean 32
        {Color32(133, 133, 133, 255), false},  // mean 33
        {Color32(132, 132, 133, 255), true},   // 97 / 3 = 32.33
        {Color32(132, 133, 133, 255), false},  // 98 / 3 = 32.67
        {Color32(68, 132, 100, 0), true},      // (32 + 32 + 0) / 3 = 21.3, alpha ignored
        {Color32(50, 150, 100, 255), false},   // (50 + 50 + 0) / 3 = 33.3
        {Color32(100, 100, 100, 0), true},     // alpha only
    };
    // The limit is pinned between 97 / 3, which passes, and 98 / 3, which doesn't. The area fills
    // further down cut between 32 and 33 as well for tolerance 5.
    for (const Case& c : cases) {
        EXPECT_EQ(TextureExtension::ColorTest(base, c.other, 5.0f / 100.0f), c.passes)
            << +c.other.r << "," << +c.other.g << "," << +c.other.b;
    }
    // The difference has to be below the limit, and 0 is not below 0, so a colour fails even
    // against itself.
    EXPECT_FALSE(TextureExtension::ColorTest(base, base, 0.0f));
}

TEST(ColourTests, IsDarkerNeedsEqualRgbAndAGreaterAlpha) {
    EXPECT_TRUE(TextureExtension::IsDarker(Color32(0, 0, 0, 205), kBorder));
    // Equal alpha doesn't count as darker, so for a border of 204 the outline begins at 205.
    EXPECT_FALSE(TextureExtension::IsDarker(Color32(0, 0, 0, 204), kBorder));
    EXPECT_FALSE(TextureExtension::IsDarker(Color32(1, 0, 0, 255), kBorder));
    EXPECT_TRUE(TextureExtension::IsDarker(Color(0, 0, 0, 0.9f), Color(0, 0, 0, 0.8f)));
    // A red of 0.001 is about a quarter of a byte step and would round to 0; the float form still
    // sees a different colour.
    EXPECT_FALSE(TextureExtension::IsDarker(Color(0.001f, 0, 0, 1), Color(0, 0, 0, 0.8f)));
}

TEST(ColourTests, EightBitPixelsSurviveTheFloatRoundTrip) {
    // All 256 values are tried. The fills take colours both as floats and as bytes, so a value
    // that came back one off would make equal colours differ.
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        EXPECT_EQ(Color32::ToByte(Color32::ToFloat(b)), b);
    }
}

TEST(ColourTests, PointNarrowsToSixteenBits) {
    // 70000 wraps to 70000 - 65536 = 4464, while -3 fits and is kept.
    const TextureExtension::Point p(70000, -3);
    EXPECT_EQ(p.x, static_cast<std::int16_t>(70000));
    EXPECT_EQ(p.y, -3);
}

TEST(BorderFill, StopsAtBlackOutlineAboveTheBorderAlphaOnly) {
    // Outline ring of alpha 205 with a gap of alpha 204 and a gap of near-black: the fill leaks
    // through both gaps.
    Drawn mask =
        Draw({"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}, kClear, Color32(0, 0, 0, 205));
    ImageProperties contour(mask.pixels, mask.width, mask.height);
    PixelImage tex(mask.width, mask.height, kWhite);
    // The start lies inside the ring, whose alpha is just one above the border's, so only columns
    // 2 to 5 of rows 2 and 3 can be reached.
    TextureExtension::FloodFillBorder32(tex.view(), contour, 3, 2, kRed, kBorder);
    EXPECT_EQ(Where(tex.pixels, 8, 6, kRed),
              (std::vector<std::string>{"........", "........", "..FFFF..", "..FFFF..", "........", "........"}));
    EXPECT_EQ(contour.colors[2 * 8 + 3], kRed) << "the mask keeps the fill colour";

    contour.colors[1 * 8 + 3] = Color32(0, 0, 0, 204);  // bottom edge pixel no longer outline
    contour.colors[3 * 8 + 6] = Color32(3, 3, 3, 255);  // right edge pixel dark but not black
    // Only the texture is fresh. The mask still holds red from the first fill, but red has other
    // RGB than the border and so doesn't hold back the second.
    PixelImage tex2(mask.width, mask.height, kWhite);
    TextureExtension::FloodFillBorder32(tex2.view(), contour, 3, 2, Color32(0, 255, 0, 255), kBorder);
    EXPECT_EQ(Where(tex2.pixels, 8, 6, Color32(0, 255, 0, 255)),
              (std::vector<std::string>{"FFFFFFFF", "F......F", "F.FFFFFF", "F.FFFF.F", "F..F...F", "FFFFFFFF"}));
}

TEST(BorderFill, AnOpaqueBlackFillBoundsLaterFills) {
    // No '#' is drawn, so the mask starts without any outline.
    Drawn mask = Draw({".....", ".....", "....."}, kClear, kBlack);
    ImageProperties contour(mask.pixels, 5, 3);
    PixelImage tex(5, 3, kWhite);
    // Black the middle column first through a one-column fill on a mask that walls it in.
    ImageProperties walls = contour;
    for (int y = 0; y < 3; ++y) {
        walls.colors[static_cast<std::size_t>(y) * 5 + 1] = kBlack;
        walls.colors[static_cast<std::size_t>(y) * 5 + 3] = kBlack;
    }
    // The fill writes black into the mask as well as the texture, which leaves column 2 as outline
    // for the next fill.
    TextureExtension::FloodFillBorder32(tex.view(), walls, 2, 1, kBlack, kBorder);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(walls.colors[static_cast<std::size_t>(y) * 5 + 2], kBlack);
    // Remove the walls: the black column alone now splits the picture.
    for (int y = 0; y < 3; ++y) {
        walls.colors[static_cast<std::size_t>(y) * 5 + 1] = kClear;
        walls.colors[static_cast<std::size_t>(y) * 5 + 3] = kClear;
    }
    // The texture isn't reset: column 2 is already black in it, and red reaches only columns 0 and
    // 1.
    TextureExtension::FloodFillBorder32(tex.view(), walls, 0, 0, kRed, kBorder);
    EXPECT_EQ(Where(tex.pixels, 5, 3, kRed), (std::vector<std::string>{"FF...", "FF...", "FF..."}));
}

TEST(BorderFill, StartOnAnOutlineFillsTheAreaToItsLeftOnly) {
    Drawn mask = Draw({"...#...", "...#...", "...#..."}, kClear, kBlack);
    ImageProperties contour(mask.pixels, 7, 3);
    PixelImage tex(7, 3, kWhite);
    // Two runs leave the start, one rightwards from the start pixel and one leftwards from its
    // left neighbour. The first ends at once on the outline at (3, 1), the second fills from (2,
    // 1), and columns 4 to 6 are not reached.
    TextureExtension::FloodFillBorder32(tex.view(), contour, 3, 1, kRed, kBorder);
    EXPECT_EQ(Where(tex.pixels, 7, 3, kRed), (std::vector<std::string>{"FFF....", "FFF....", "FFF...."}));

    // At the left edge there is no left neighbour: nothing is filled.
    Drawn edge = Draw({"#..", "#.."}, kClear, kBlack);
    ImageProperties edgeMask(edge.pixels, 3, 2);
    PixelImage edgeTex(3, 2, kWhite);
    // The open columns 1 and 2 stay unfilled as well, since the rightward run doesn't step over an
    // outline start.
    TextureExtension::FloodFillBorder32(edgeTex.view(), edgeMask, 0, 0, kRed, kBorder);
    EXPECT_EQ(Where(edgeTex.pixels, 3, 2, kRed), (std::vector<std::string>{"...", "..."}));
}

TEST(BorderFill, FillsToThePictureEdgesWithoutWrapping) {
    Drawn mask = Draw({"..#..", "..#..", "..#.."}, kClear, kBlack);
    ImageProperties contour(mask.pixels, 5, 3);
    PixelImage tex(5, 3, kWhite);
    // The start is the last pixel of row 0, at index 4. Index 5 is already (0, 1), on the far side
    // of the outline, so a fill that walked by index alone would turn up in the left columns.
    TextureExtension::FloodFillBorder32(tex.view(), contour, 4, 0, kRed, kBorder);
    EXPECT_EQ(Where(tex.pixels, 5, 3, kRed), (std::vector<std::string>{"...FF", "...FF", "...FF"}));
}

TEST(BorderFill, StartOutsideThePictureFillsNothing) {
    // x and y have to be checked separately: (5, 0) has index 5, which lies inside the 15 pixels
    // as (0, 1). The 40000 doesn't fit a signed 16-bit coordinate and would wrap to -25536.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {5, 0}, {0, 3}, {40000, 2}}) {
        ImageProperties contour(std::vector<Color32>(15, kClear), 5, 3);
        PixelImage tex(5, 3, kWhite);
        TextureExtension::FloodFillBorder32(tex.view(), contour, x, y, kRed, kBorder);
        TextureExtension::FloodFillArea(tex.view(), x, y, Color(1, 0, 0, 1), 5.0f);
        TextureExtension::FloodFillBorderColors(contour, contour, x, y, kRed, kBorder);
        EXPECT_EQ(Where(tex.pixels, 5, 3, kRed), (std::vector<std::string>{".....", ".....", "....."}));
        EXPECT_EQ(Where(contour.colors, 5, 3, kRed), (std::vector<std::string>{".....", ".....", "....."}));
    }
}

TEST(BorderFill, AMaskOfTheWrongSizeIsAnErrorAndFillsNothing) {
    LogCapture log;
    // A 5 x 3 picture needs 15 colours and this mask has 14, so a fill that relied on width and
    // height alone would read past the end.
    ImageProperties contour(std::vector<Color32>(14, kClear), 5, 3);
    PixelImage tex(5, 3, kWhite);
    TextureExtension::FloodFillBorder32(tex.view(), contour, 1, 1, kRed, kBorder);
    EXPECT_EQ(Where(tex.pixels, 5, 3, kRed), (std::vector<std::string>{".....", ".....", "....."}));
    EXPECT_TRUE(log.Contains(LogType::Error, "border mask"));

    ImageProperties broken(std::vector<Color32>(3, kClear), 5, 3);
    TextureExtension::FloodFillBorderColors(broken, broken, 1, 1, kRed, kBorder);
    // The short array is left at its size, not grown to match the picture.
    EXPECT_EQ(broken.colors.size(), 3u);
    EXPECT_TRUE(log.Contains(LogType::Error, "holds 3 colors for 5x3"));
}

TEST(BorderFill, TheFillToolFillsThePageThatIsItsOwnMask) {
    Drawn page = Draw({"#####", "#...#", "#####"}, kClear, kBlack);
    ImageProperties props(page.pixels, 5, 3);
    // The result refers to the page's own colours and is not a copy, which the address comparison
    // checks.
    std::vector<Color32>& result = TextureExtension::FloodFillBorderColors(props, props, 2, 1, kRed, kBorder);
    EXPECT_EQ(&result, &props.colors);
    EXPECT_EQ(Where(props.colors, 5, 3, kRed), (std::vector<std::string>{".....", ".FFF.", "....."}));
}

TEST(BorderFill, FloatFormsStopAtTheirBorders) {
    // Fill up to pixels equal to the border colour.
    Drawn pic = Draw({"..#..", "..#..", "....."}, kWhite, kBlack);
    PixelImage tex(5, 3);
    tex.pixels = pic.pixels;
    // The start is the top left corner. The fill gets round the black bar only through the bottom
    // row, y = 0.
    TextureExtension::FloodFillBorder(tex.view(), 0, 2, Color(1, 0, 0, 1), Color(0, 0, 0, 1));
    EXPECT_EQ(Where(tex.pixels, 5, 3, kRed), (std::vector<std::string>{"FF.FF", "FF.FF", "FFFFF"}));

    // Block form: returns the filled block and leaves the picture alone.
    Drawn maskPic = Draw({"......", "..#...", "..#...", "......"}, kClear, kBlack);
    PixelImage white(6, 4, kWhite);
    // The block covers x 1 to 3 and y 1 to 2, so its middle column is the outline at picture
    // column 2. In the whole picture the fill could go round through rows 0 and 3; the block's
    // edges prevent that. The start (0, 0) is the block's corner, which is (1, 1) in the picture.
    PixelImage block =
        TextureExtension::FloodFillBorder(white.view(), ConstPixelView(maskPic.pixels, 6, 4),
                                          engine::RectInt{1, 1, 3, 2}, 0, 0, Color(1, 0, 0, 1), Color(0, 0, 0, 0.8f));
    ASSERT_EQ(block.width, 3);
    ASSERT_EQ(block.height, 2);
    EXPECT_EQ(Where(block.pixels, 3, 2, kRed), (std::vector<std::string>{"F..", "F.."}));
    EXPECT_EQ(Where(white.pixels, 6, 4, kRed), (std::vector<std::string>{"......", "......", "......", "......"}));

    LogCapture log;
    // Of the 5 x 5 block at (4, 2), only 6 - 4 = 2 columns and 4 - 2 = 2 rows lie in the picture.
    PixelImage cut =
        TextureExtension::FloodFillBorder(white.view(), ConstPixelView(maskPic.pixels, 6, 4),
                                          engine::RectInt{4, 2, 5, 5}, 0, 0, Color(1, 0, 0, 1), Color(0, 0, 0, 0.8f));
    EXPECT_EQ(cut.width, 2);
    EXPECT_EQ(cut.height, 2);
    EXPECT_TRUE(log.Contains(LogType::Error, "is cut to the pictures"));
}

TEST(AreaFill, ToleranceFiveStopsAtAMeanDifferenceOf32AndAHalf) {
    // Columns: the start colour, then pixels 32 and 33 brighter per channel, and one that differs
    // only in alpha.
    PixelImage tex(4, 1);
    tex.pixels = {Color32(100, 100, 100, 255), Color32(100, 100, 100, 0), Color32(132, 132, 132, 255),
                  Color32(133, 133, 133, 255)};
    // Pixels are compared with the start colour, not with their neighbour: 133 is only 1 away from
    // 132 but 33 away from 100, so the last pixel stays.
    TextureExtension::FloodFillArea(tex.view(), 0, 0, Color(1, 0, 0, 1), 5.0f);
    EXPECT_EQ(Where(tex.pixels, 4, 1, kRed), (std::vector<std::string>{"FFF."}));

    PixelImage other(3, 1);
    // The last pixel equals the start colour but lies behind one outside the tolerance, and a fill
    // reaches only connected pixels.
    other.pixels = {Color32(100, 100, 100, 255), Color32(133, 133, 133, 255), Color32(100, 100, 100, 255)};
    TextureExtension::FloodFillArea(other.view(), 0, 0, Color(1, 0, 0, 1), 5.0f);
    EXPECT_EQ(Where(other.pixels, 3, 1, kRed), (std::vector<std::string>{"F.."}));
}

TEST(AreaFill, FillingAnAreaWithItsOwnColourChangesNothing) {
    PixelImage tex(6, 4, Color32(10, 20, 30, 255));
    // This pixel differs by 2 per channel, well within the tolerance, so it would take the fill
    // colour if the fill got as far as (2, 2).
    tex.at(2, 2) = Color32(12, 22, 32, 255);
    const std::vector<Color32> before = tex.pixels;
    TextureExtension::FloodFillArea(tex.view(), 3, 1, Color(Color32(10, 20, 30, 255)), 5.0f);
    // The start pixel already has the fill colour, so its run ends at once; the left run starts at
    // (2, 1), which also has it.
    EXPECT_EQ(tex.pixels, before);
}

TEST(AreaFill, AFillColourBetweenBytesStillFillsOnce) {
    // The written 8-bit fill colour lies within the tolerance of the start colour here.
    PixelImage tex(5, 5, Color32(128, 128, 128, 255));
    // 0.5 * 255 = 127.5 lies between two bytes, so a written pixel doesn't read back as exactly
    // the fill colour. The fill still has to end, and without leaving pixels out.
    TextureExtension::FloodFillArea(tex.view(), 2, 2, Color(0.5f, 0.5f, 0.5f, 1.0f), 5.0f);
    // The expected byte comes from the same conversion, so the test doesn't depend on how 127.5 is
    // rounded.
    for (const Color32& c : tex.pixels) EXPECT_EQ(c, Color32(Color(0.5f, 0.5f, 0.5f, 1.0f)));
}

TEST(AreaFill, ContourFormFillsWhereTheContourEqualsItsStartPixel) {
    Drawn contour = Draw({"..#", ".#.", "#.."}, kClear, kBlack);
    PixelImage tex(3, 3, kWhite);
    const std::vector<Color32> before = contour.pixels;
    // The white texture has no edges of its own; the shape comes from the contour. From (2, 0) the
    // clear pixels (1, 0) and (2, 1) join, while the three in the top left corner lie past the
    // diagonal.
    TextureExtension::FloodFillArea(tex.view(), ConstPixelView(contour.pixels, 3, 3), 2, 0, Color(1, 0, 0, 1));
    // Only horizontal and vertical neighbours join: the diagonal line splits the clear pixels.
    EXPECT_EQ(Where(tex.pixels, 3, 3, kRed), (std::vector<std::string>{"...", "..F", ".FF"}));
    EXPECT_EQ(contour.pixels, before) << "the contour is only read";
}

TEST(StrokeFill, FillsTheAreaAndMarksRunEndsBlueWithoutOverwritingItsOwnFill) {
    // An L-shaped area: queued points are reached again after their pixels are filled, which must
    // not turn them blue.
    Drawn pic = Draw({"#######", "#.....#", "#.###.#", "#.....#", "#######"}, kWhite, kBlack);
    PixelImage tex(7, 5);
    tex.pixels = pic.pixels;
    TextureExtension::Stroke(tex.view(), 1, 1, Color(1, 0, 0, 1), 3);
    const Color32 blue(0, 0, 255, 255);
    EXPECT_EQ(Where(tex.pixels, 7, 5, kRed),
              (std::vector<std::string>{".......", ".FFFFF.", ".F...F.", ".FFFFF.", "......."}));
    // Blue marks the pixels just left and right of a filled run. Row 1 fills x 1 to 5 and marks 0
    // and 6; row 2 has one-pixel runs at 1 and 5 and marks 0, 2, 4 and 6. The outline above and
    // below the runs stays unmarked, as does (3, 2).
    EXPECT_EQ(Where(tex.pixels, 7, 5, blue),
              (std::vector<std::string>{".......", "F.....F", "F.F.F.F", "F.....F", "......."}));
}

TEST(Rotation, PlacesThePictureInTheMiddleOfItsSquareAndRecordsTheCorner) {
    engine::TestWorld world;
    // RotateImage is static and returns only the picture, so the corner is read from this
    // component, which instance points to while it lives.
    TextureRotation& helper = *engine::GameObject::Create("Rotation")->AddComponent<TextureRotation>();
    PixelImage src(4, 2, kRed);
    PixelImage out = TextureRotation::RotateImage(src.view(), 0.4f);  // rounds to 0 degrees
    // side = trunc(1.5 * sqrt(2 * 16)) = 8; offsets (4 - 2, 4 - 1) = (2, 3).
    ASSERT_EQ(out.width, 8);
    ASSERT_EQ(out.height, 8);
    EXPECT_EQ(Where(out.pixels, 8, 8, kRed),
              (std::vector<std::string>{"........", "........", "........", "..FFFF..", "..FFFF..", "........",
                                        "........", "........"}));
    EXPECT_EQ(out.at(0, 0), Color32(0, 0, 0, 0));
    EXPECT_EQ(helper.startX, 2);
    EXPECT_EQ(helper.startY, 3);
    EXPECT_EQ(TextureRotation::instance, &helper);
    // Destroying the component has to clear instance, or it would be left pointing at a dead
    // object.
    engine::Object::DestroyImmediate(&helper);
    EXPECT_EQ(TextureRotation::instance, nullptr);
}

TEST(Rotation, QuarterTurnTurnsTheBlock) {
    // This test creates no helper component, so the rotation also has to work without one.
    PixelImage src(4, 2, kRed);
    // Before the turn the block covers x 2 to 5 and y 3 to 4 of the square. Destination (4, 2)
    // reads (2, 4), which is red; column 0 would read row 8, past the last row 7, and stays clear.
    PixelImage out = TextureRotation::RotateImage(src.view(), 90.0f);
    // Destination (x, y) reads the square at (y, 8 - x): the 4 x 2 block stands upright.
    EXPECT_EQ(Where(out.pixels, 8, 8, kRed),
              (std::vector<std::string>{"........", "........", "....FF..", "....FF..", "....FF..", "....FF..",
                                        "........", "........"}));
}

TEST(Rotation, ASourceTallerThanItsSquareIsCutNotOverrun) {
    // The side depends on the width alone, so 20 rows don't fit into 4. The vertical offset comes
    // to 2 - 10 = -8, and source rows that land outside the square must be skipped, not written.
    PixelImage src(2, 20, kRed);  // side = trunc(1.5 * sqrt(8)) = 4
    PixelImage out = TextureRotation::RotateImage(src.view(), 0.0f);
    ASSERT_EQ(out.width, 4);
    EXPECT_EQ(Where(out.pixels, 4, 4, kRed), (std::vector<std::string>{".FF.", ".FF.", ".FF.", ".FF."}));
    // A picture without pixels gives an empty result.
    EXPECT_TRUE(TextureRotation::RotateImage(PixelImage().view(), 10.0f).pixels.empty());
}

TEST(Rotation, ASourceTooWideForItsSquareIsAnError) {
    LogCapture log;
    PixelImage wide(12000, 1, kRed);  // side 25455 > 16384
    // The square would hold about 648 million pixels for a source of 12000, so an empty image
    // comes back instead.
    EXPECT_TRUE(TextureRotation::RotateImage(wide.view(), 0.0f).pixels.empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "TextureRotation"));
}
