// The fast fills against the plain queue scheme, on many generated pictures and start points.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "paint_fixtures.h"
#include "painting/TextureExtension.h"
#include "reference_fill.h"

using engine::Color;
using engine::Color32;

namespace zp_tests {
namespace {

// Runs the fast flood fills of TextureExtension and plain reference fills on equal copies of a
// picture, then requires the results to match pixel for pixel. Pictures builds the inputs, Seeds
// picks start points inside, on and just outside the edges, FillColours derives colours from the
// start pixel, and SamePixels reports the first mismatch. The inputs come from fixed seeds, so
// that a failure can be repeated. The last test lets 25 rounds of fills build on each other, so
// what earlier fills leave in the texture and the mask is tested too.
struct Picture {
    std::string name;
    PixelImage art;        // the pixels filled by colour
    ImageProperties mask;  // outline mask for the border fills
};

// Returns thirteen pictures: five pages and eight patchworks. The patchworks include a single
// column, a single row and a single pixel, where a fill has no neighbours on some sides.
std::vector<Picture> Pictures() {
    std::vector<Picture> out;
    const struct {
        int w, h;
        std::uint32_t seed;
        int shapes;
    } pages[] = {{64, 48, 1, 12}, {97, 61, 2, 30}, {120, 90, 3, 60}, {33, 130, 4, 20}, {150, 40, 5, 25}};
    for (const auto& p : pages) {
        zp_tests::Page page = zp_tests::MakePage(p.w, p.h, p.seed, p.shapes);
        out.push_back({"page" + std::to_string(p.seed), page.art, page.mask});
    }
    const struct {
        int w, h;
        std::uint32_t seed;
        int colours, noise, patch;
    } patches[] = {{50, 40, 11, 4, 0, 3}, {71, 53, 12, 6, 12, 4}, {64, 64, 13, 3, 20, 1}, {90, 30, 14, 2, 6, 7},
                   {1, 37, 15, 2, 0, 2},  {41, 1, 16, 2, 0, 2},   {1, 1, 17, 1, 0, 1},    {2, 3, 18, 2, 0, 1}};
    for (const auto& p : patches) {
        PixelImage img = zp_tests::MakePatches(p.w, p.h, p.seed, p.colours, p.noise, p.patch);
        // A mask from the same patches: pixels of dark-enough patches become outline candidates.
        ImageProperties mask(img.pixels, p.w, p.h);
        std::mt19937 rng(p.seed);
        for (auto& c : mask.colors) {
            // The draw alone decides, whatever the pixel's colour: on average a sixth of the
            // pixels become opaque black, a sixth black with alpha 200 to 209, a sixth almost
            // black, and the other half keep the patch colour. Against a black border of alpha
            // 204, alphas 200 to 204 let the fill through and 205 to 209 stop it; a red of 1
            // doesn't match a black border at all.
            const int r = static_cast<int>(rng() % 6);
            if (r == 0)
                c = Color32(0, 0, 0, 255);
            else if (r == 1)
                c = Color32(0, 0, 0, static_cast<std::uint8_t>(200 + rng() % 10));
            else if (r == 2)
                c = Color32(1, 0, 0, 255);
        }
        out.push_back({"patches" + std::to_string(p.seed), img, mask});
    }
    return out;
}

// Twelve fixed points and eight random ones. The corners and edge middles come first, then one
// point just past each side. W and H must be at least 1, since the random points are taken modulo
// them. At 1 x 1 many points coincide, which only repeats a case.
std::vector<std::pair<int, int>> Seeds(int W, int H, std::uint32_t seed) {
    std::vector<std::pair<int, int>> s = {{0, 0},     {W - 1, 0}, {0, H - 1},     {W - 1, H - 1},
                                          {W / 2, 0}, {0, H / 2}, {W - 1, H / 2}, {W / 2, H - 1},
                                          {-1, 0},    {0, -1},    {W, 0},         {0, H}};
    std::mt19937 rng(seed);
    for (int i = 0; i < 8; ++i) s.emplace_back(static_cast<int>(rng() % W), static_cast<int>(rng() % H));
    return s;
}

::testing::AssertionResult SamePixels(const std::vector<Color32>& a, const std::vector<Color32>& b, int W) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    // The equal sizes checked above keep b[k] in range. The width turns index k back into a
    // position: with W = 64, k = 130 is reported as (2, 2).
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (!(a[k] == b[k])) {
            // The unary plus turns the byte channels into ints; without it the stream would print
            // them as characters.
            return ::testing::AssertionFailure()
                   << "first difference at (" << k % W << ", " << k / W << "): (" << +a[k].r << "," << +a[k].g << ","
                   << +a[k].b << "," << +a[k].a << ") vs (" << +b[k].r << "," << +b[k].g << "," << +b[k].b << ","
                   << +b[k].a << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

/// Fill colours: byte-exact, between bytes, the start pixel's own colour, a near colour inside the
/// tolerance, opaque black.
std::vector<Color> FillColours(Color32 start) {
    // Converted to float once, so the third colour is the start pixel itself and the fourth an
    // offset from it. The red offset of 0.02 is about 5 byte steps. The sums are passed on
    // unclamped: a start red of 255 gives 1.02, a start green of 0 gives -0.011.
    const Color s = start;
    return {Color(Color32(200, 30, 90, 255)), Color(0.123f, 0.456f, 0.789f, 0.5f), s,
            Color(s.r + 0.02f, s.g - 0.011f, s.b + 0.004f, s.a), Color(0, 0, 0, 1)};
}

}  // namespace

TEST(FillEquivalence, ToleranceFillMatchesTheQueueSchemeEverywhere) {
    int compared = 0;
    for (const Picture& pic : Pictures()) {
        const int W = pic.art.width;
        const int H = pic.art.height;
        for (auto [x, y] : Seeds(W, H, 7)) {
            // Start points can lie outside the picture, where no pixel may be read. Any colour
            // serves there, since both fills get the same one.
            const Color32 start = (x >= 0 && y >= 0 && x < W && y < H) ? pic.art.at(x, y) : Color32();
            for (const Color& fill : FillColours(start)) {
                for (float tol : {0.0f, 1.0f, 5.0f, 12.0f, 100.0f}) {
                    // Both copies come from the untouched picture, as the fills write in place and
                    // the next tolerance needs the original pixels.
                    PixelImage fast = pic.art;
                    PixelImage ref = pic.art;
                    TextureExtension::FloodFillArea(fast.view(), x, y, fill, tol);
                    reference::FloodFillArea(ref.view(), x, y, fill, tol);
                    ASSERT_TRUE(SamePixels(fast.pixels, ref.pixels, W))
                        << pic.name << " start (" << x << ", " << y << ") tolerance " << tol << " fill "
                        << fill.ToString();
                    ++compared;
                }
            }
        }
    }
    // The loops make 13 * 20 * 5 * 5 = 6500 comparisons. The bound catches generators that return
    // too little, which would otherwise let the test pass without comparing anything.
    EXPECT_GT(compared, 1000);
}

TEST(FillEquivalence, RecordToleranceFillMatchesTheQueueScheme) {
    for (const Picture& pic : Pictures()) {
        const int W = pic.art.width;
        const int H = pic.art.height;
        for (auto [x, y] : Seeds(W, H, 8)) {
            const Color32 start = (x >= 0 && y >= 0 && x < W && y < H) ? pic.art.at(x, y) : Color32();
            // The last two colours are the hard ones: the start pixel's own colour, and the same
            // RGB with alpha 0, which a colour test that ignores alpha can't tell from the
            // unfilled area.
            for (Color32 fill : {Color32(10, 200, 30, 255), start, Color32(start.r, start.g, start.b, 0)}) {
                ImageProperties fast(pic.art.pixels, W, H);
                ImageProperties ref(pic.art.pixels, W, H);
                TextureExtension::FloodFillArea(fast, x, y, fill, 5.0f);
                reference::FloodFillArea(ref, x, y, fill, 5.0f);
                ASSERT_TRUE(SamePixels(fast.colors, ref.colors, W)) << pic.name << " (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(FillEquivalence, ContourAreaFillMatchesTheQueueScheme) {
    for (const Picture& pic : Pictures()) {
        const int W = pic.art.width;
        const int H = pic.art.height;
        for (auto [x, y] : Seeds(W, H, 9)) {
            // Read from the mask and not from the art, because this fill spreads where the contour
            // equals its own start pixel. The derived fill colours then equal or nearly equal the
            // colour that is being compared.
            const Color32 start = (x >= 0 && y >= 0 && x < W && y < H) ? pic.mask.colors[y * W + x] : Color32();
            for (const Color& fill : FillColours(start)) {
                PixelImage fast = pic.art;
                PixelImage ref = pic.art;
                TextureExtension::FloodFillArea(fast.view(), pic.mask.view(), x, y, fill);
                reference::FloodFillArea(ref.view(), pic.mask.view(), x, y, fill);
                ASSERT_TRUE(SamePixels(fast.pixels, ref.pixels, W)) << pic.name << " (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(FillEquivalence, BorderFillsMatchTheQueueSchemeIncludingTheMask) {
    // An outline pixel has the border's RGB and a greater alpha. So the first border stops the
    // fill at black of alpha 205 and up, the second at black that is not fully transparent, the
    // third at nothing, since no alpha exceeds 255, and the last at the near-black (1, 0, 0, 255)
    // pixels.
    const Color32 borders[] = {Color32(0, 0, 0, 204), Color32(0, 0, 0, 0), Color32(0, 0, 0, 255),
                               Color32(1, 0, 0, 100)};
    for (const Picture& pic : Pictures()) {
        const int W = pic.art.width;
        const int H = pic.art.height;
        for (auto [x, y] : Seeds(W, H, 10)) {
            for (Color32 border : borders) {
                // Both blacks can turn into outline as they are written to the mask: alpha 255
                // exceeds the borders of 204 and 0, alpha 204 exceeds only 0. The fill then meets
                // its own pixels as walls.
                for (Color32 fill : {Color32(200, 30, 90, 255), Color32(0, 0, 0, 255), Color32(0, 0, 0, 204)}) {
                    PixelImage fastTex = pic.art;
                    PixelImage refTex = pic.art;
                    // The mask is copied too, since this fill writes its colour there as well as
                    // into the picture, and both results are compared.
                    ImageProperties fastMask = pic.mask;
                    ImageProperties refMask = pic.mask;
                    TextureExtension::FloodFillBorder32(fastTex.view(), fastMask, x, y, fill, border);
                    reference::FloodFillBorder32(refTex.view(), refMask, x, y, fill, border);
                    ASSERT_TRUE(SamePixels(fastTex.pixels, refTex.pixels, W))
                        << pic.name << " (" << x << ", " << y << ")";
                    ASSERT_TRUE(SamePixels(fastMask.colors, refMask.colors, W)) << pic.name << " mask";

                    // The Fill tool's form: the page is both picture and mask.
                    ImageProperties fastPage = pic.mask;
                    ImageProperties refPage = pic.mask;
                    TextureExtension::FloodFillBorderColors(fastPage, fastPage, x, y, fill, border);
                    reference::FloodFillBorderColors(refPage, refPage, x, y, fill, border);
                    ASSERT_TRUE(SamePixels(fastPage.colors, refPage.colors, W)) << pic.name << " page";

                    // Float forms.
                    const Color fborder = border;
                    PixelImage fastF = pic.art;
                    PixelImage refF = pic.art;
                    TextureExtension::FloodFillBorder(fastF.view(), pic.mask.view(), x, y, Color(fill), fborder);
                    reference::FloodFillBorder(refF.view(), pic.mask.view(), x, y, Color(fill), fborder);
                    ASSERT_TRUE(SamePixels(fastF.pixels, refF.pixels, W)) << pic.name << " float contour";
                }
            }
            const Color32 start = (x >= 0 && y >= 0 && x < W && y < H) ? pic.art.at(x, y) : Color32();
            // For a start inside the picture, the first border is the start pixel's own colour, so
            // the fill begins on a border pixel. The last one lies between two bytes, at 0.3 * 255
            // = 76.5.
            for (const Color& border : {Color(start), Color(Color32(0, 0, 0, 255)), Color(0.3f, 0.3f, 0.3f, 1.0f)}) {
                PixelImage fast = pic.art;
                PixelImage ref = pic.art;
                TextureExtension::FloodFillBorder(fast.view(), x, y, Color(0.9f, 0.1f, 0.2f, 1.0f), border);
                reference::FloodFillBorder(ref.view(), x, y, Color(0.9f, 0.1f, 0.2f, 1.0f), border);
                ASSERT_TRUE(SamePixels(fast.pixels, ref.pixels, W)) << pic.name << " equal-border";
            }
        }
    }
}

TEST(FillEquivalence, BlockBorderFillMatchesTheQueueScheme) {
    for (const Picture& pic : Pictures()) {
        const int W = pic.art.width;
        const int H = pic.art.height;
        // Below 4 pixels, W / 2 or H / 2 is 0 or 1, and a zero size would mean a modulus of zero
        // in Seeds.
        if (W < 4 || H < 4) continue;
        // The block stays inside the picture, so it comes back at full size: a 64 x 48 page gives
        // x 16 to 47 and y 9 to 32.
        const engine::RectInt area{W / 4, H / 5, W / 2, H / 2};
        // Start points count from the block's corner, not from the picture's.
        for (auto [x, y] : Seeds(area.width, area.height, 11)) {
            PixelImage fast = TextureExtension::FloodFillBorder(pic.art.view(), pic.mask.view(), area, x, y,
                                                                Color(0.2f, 0.9f, 0.1f, 1.0f), Color(0, 0, 0, 0.8f));
            PixelImage ref = reference::FloodFillBorder(pic.art.view(), pic.mask.view(), area, x, y,
                                                        Color(0.2f, 0.9f, 0.1f, 1.0f), Color(0, 0, 0, 0.8f));
            ASSERT_EQ(fast.width, area.width);
            ASSERT_EQ(fast.height, area.height);
            ASSERT_TRUE(SamePixels(fast.pixels, ref.pixels, area.width)) << pic.name << " (" << x << ", " << y << ")";
        }
    }
}

TEST(FillEquivalence, SequencesOfBucketFillsStayEqual) {
    // Many fills on one page in a row, as a child would bucket it: each fill's mask colours bound the
    // next ones, and the tolerance fills run over what earlier fills left.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        zp_tests::Page page = zp_tests::MakePage(110, 70, seed, 25);
        PixelImage fastTex = page.texture;
        PixelImage refTex = page.texture;
        ImageProperties fastMask = page.mask;
        ImageProperties refMask = page.mask;
        PixelImage fastArt = page.art;
        PixelImage refArt = page.art;
        std::mt19937 rng(seed);
        // Comparing after each fill names the first one that differs, before later fills build on
        // the difference.
        for (int i = 0; i < 25; ++i) {
            const int x = static_cast<int>(rng() % 110);
            const int y = static_cast<int>(rng() % 70);
            // About one fill in four is opaque black, which the border of alpha 204 treats as
            // outline from then on, so the open areas tend to shrink as the sequence runs.
            const Color32 fill = (rng() % 4 == 0)
                                     ? Color32(0, 0, 0, 255)
                                     : Color32(static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                               static_cast<std::uint8_t>(rng()), 255);
            TextureExtension::FloodFillBorder32(fastTex.view(), fastMask, x, y, fill, Color32(0, 0, 0, 204));
            reference::FloodFillBorder32(refTex.view(), refMask, x, y, fill, Color32(0, 0, 0, 204));
            ASSERT_TRUE(SamePixels(fastTex.pixels, refTex.pixels, 110)) << "seed " << seed << " fill " << i;
            ASSERT_TRUE(SamePixels(fastMask.colors, refMask.colors, 110)) << "seed " << seed << " fill " << i;

            // Dividing by 999 reaches both 0 and 1, and most of the values fall between two bytes.
            const Color fillF(static_cast<float>(rng() % 1000) / 999.0f, static_cast<float>(rng() % 1000) / 999.0f,
                              static_cast<float>(rng() % 1000) / 999.0f, 1.0f);
            // The tolerance fills keep to their own picture, so they neither see nor disturb the
            // mask and texture of the border fills.
            TextureExtension::FloodFillArea(fastArt.view(), x, y, fillF, 5.0f);
            reference::FloodFillArea(refArt.view(), x, y, fillF, 5.0f);
            ASSERT_TRUE(SamePixels(fastArt.pixels, refArt.pixels, 110)) << "seed " << seed << " area fill " << i;
        }
    }
}

}  // namespace zp_tests
