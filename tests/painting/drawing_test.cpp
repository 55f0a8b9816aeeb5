// Pixel results of the raster primitives on small pictures.

#include "painting/Drawing.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/math/random.h"

#include "painting/BezierCurve.h"
#include "painting/Mathfx.h"
#include "painting/PixelImage.h"

using engine::Color;
using engine::Color32;
using engine::LogCapture;
using engine::LogType;
using engine::Vector2;

namespace {

/// Restores the shared drawing state after each test.
class DrawingTest : public ::testing::Test {
protected:
    // The sample pattern and the spray source are static and outlive a test. Some tests install
    // lambdas that capture their local variables by reference, so a source left in place would be
    // called with dangling references by a later spray.
    void TearDown() override {
        Drawing::NumSamples = Samples::Samples4;
        Drawing::SetSprayRandom({});
    }
};

// Compares by index over the pixels of a, so both pictures must have the same size. A pixel counts
// once however many of its channels differ.
int CountChanged(const PixelImage& a, const PixelImage& b) {
    int n = 0;
    for (std::size_t k = 0; k < a.pixels.size(); ++k) n += a.pixels[k] == b.pixels[k] ? 0 : 1;
    return n;
}

// Has the shape of a view's apply hook: the context pointer must be the address of an int that
// outlives the view's use.
void CountApply(void* ctx) { ++*static_cast<int*>(ctx); }

/// Paint written out plainly from its description: a float block, `Sample` and `GaussFalloff`.
PixelImage LiteralPaint(PixelImage tex, Vector2 pos, float rad, Color col, float hardness) {
    const float W = static_cast<float>(tex.width);
    const float H = static_cast<float>(tex.height);
    // Clamping both ends to the picture makes the block empty when the dab lies wholly outside,
    // since start and end then meet at the same border.
    const float sx = std::clamp(pos.x - rad, 0.0f, W);
    const float sy = std::clamp(pos.y - rad, 0.0f, H);
    const float ex = std::clamp(pos.x + rad, 0.0f, W);
    const float ey = std::clamp(pos.y + rad, 0.0f, H);
    // Rounds to nearest, halves to even, where the line primitives truncate. With pos.x 11.3 and
    // rad 6.4 the block runs from 4.9 to 17.7, so 12.8 becomes 13 columns, written at texture
    // columns 4 to 16.
    const int bw = static_cast<int>(std::nearbyint(ex - sx));
    const int bh = static_cast<int>(std::nearbyint(ey - sy));
    std::vector<Color> block;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) block.push_back(tex.at(static_cast<int>(sx) + x, static_cast<int>(sy) + y));
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            // Positions keep the fraction of the block's origin while the texture index drops it:
            // with sx 4.9, texture column 4 is measured at 4.9. Rounding here would shift the
            // falloff against the library's result.
            const Vector2 p{sx + static_cast<float>(x), sy + static_cast<float>(y)};
            const Vector2 c = p + Vector2(0.5f, 0.5f);
            // The skip looks at the pixel centre only and reaches one unit past rad, so pixels on
            // the rim whose samples lie partly inside are still averaged.
            if ((c - pos).sqrMagnitude() > (rad + 1) * (rad + 1)) continue;
            Color& o = block[static_cast<std::size_t>(y * bw + x)];
            const std::vector<Vector2> samples = Drawing::Sample(p);
            // The sum starts with alpha 1, not 0, which is why the mean alpha comes out as (1 +
            // sum) / n and needs the cap below. Four samples of alpha 0 give 0.25; four opaque
            // ones give 1.25, capped to 1.
            Color acc(0, 0, 0, 1);
            for (const Vector2& s : samples) {
                const float f = Mathfx::GaussFalloff((s - pos).magnitude(), rad) * hardness;
                // A weight of zero adds the old colour unchanged, so every sample contributes
                // exactly one colour and dividing by the sample count stays right.
                acc = acc + (f > 0 ? Color::Lerp(o, col, f) : o);
            }
            const float n = static_cast<float>(samples.size());
            o = Color(acc.r / n, acc.g / n, acc.b / n, std::min(1.0f, acc.a / n));
        }
    }
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            tex.at(static_cast<int>(sx) + x, static_cast<int>(sy) + y) = block[static_cast<std::size_t>(y * bw + x)];
    return tex;
}

}  // namespace

// The order of the points matters as well as their values, since they are compared index by index.
TEST_F(DrawingTest, SamplePatternsListTheirPointsInOrder) {
    struct Case {
        Samples pattern;
        std::vector<Vector2> offsets;
    };
    const std::vector<Case> cases = {
        {Samples::None, {{0.5f, 0.5f}}},
        {Samples::Samples2, {{0.25f, 0.5f}, {0.75f, 0.5f}}},
        {Samples::Samples4, {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.75f}}},
        {Samples::Samples8,
         {{0.25f, 0.5f},
          {0.75f, 0.5f},
          {0.5f, 0.25f},
          {0.5f, 0.75f},
          {0.25f, 0.25f},
          {0.75f, 0.25f},
          {0.25f, 0.75f},
          {0.75f, 0.75f}}},
    };
    // A point away from the origin shows that the offsets are added to the given position.
    const Vector2 p{10.0f, 20.0f};
    for (const Case& c : cases) {
        Drawing::NumSamples = c.pattern;
        const std::vector<Vector2> got = Drawing::Sample(p);
        ASSERT_EQ(got.size(), c.offsets.size()) << static_cast<int>(c.pattern);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], p + c.offsets[i]);
    }

    // The grid runs along x first: index 1 has moved in x, while index 4 starts the second row.
    // Its outer points lie on the pixel's border, from 0 to 1.
    Drawing::NumSamples = Samples::Samples16;
    auto s16 = Drawing::Sample({0, 0});
    ASSERT_EQ(s16.size(), 16u);
    EXPECT_EQ(s16[1], Vector2(0.3f, 0.0f));
    EXPECT_EQ(s16[4], Vector2(0.0f, 0.3f));
    EXPECT_EQ(s16[15], Vector2(1.0f, 1.0f));

    // The pattern has 25 points despite its name, so averaging code must divide by the real size
    // of the list. Indices 4 to 19 hold a 4 by 4 grid from 0.2 to 0.8, x first, and the last five
    // begin at an edge midpoint and end at the centre.
    Drawing::NumSamples = Samples::Samples32;
    auto s32 = Drawing::Sample({0, 0});
    ASSERT_EQ(s32.size(), 25u);
    EXPECT_EQ(s32[3], Vector2(1.0f, 1.0f));
    EXPECT_EQ(s32[4], Vector2(0.2f, 0.2f));
    EXPECT_EQ(s32[5], Vector2(0.4f, 0.2f));
    EXPECT_EQ(s32[19], Vector2(0.8f, 0.8f));
    EXPECT_EQ(s32[20], Vector2(0.5f, 0.0f));
    EXPECT_EQ(s32[24], Vector2(0.5f, 0.5f));

    Drawing::NumSamples = Samples::RotatedDisc;
    auto disc = Drawing::Sample({0, 0});
    ASSERT_EQ(disc.size(), 8u);
    // Half of the disc's points lie outside the unit square of the pixel, so this pattern also
    // takes in a little of the neighbouring area.
    int outside = 0;
    for (const Vector2& v : disc) outside += (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) ? 1 : 0;
    EXPECT_EQ(outside, 4);
    EXPECT_NEAR(disc[4].x, 0.758f, 1e-6f);
    EXPECT_NEAR(disc[4].y, 1.465f, 1e-6f);
}

// The curve starts at 0.943 rather than 1, so a brush with hardness 1 does not fully reach its own
// colour even on the centre line.
TEST_F(DrawingTest, FalloffFollowsItsCurve) {
    const struct {
        float fraction;
        float value;
    } points[] = {{0.0f, 0.943f}, {0.25f, 0.784f}, {0.5f, 0.333f}, {0.75f, 0.054f}, {1.0f, 0.0026f}};
    for (auto p : points) {
        // The fractions are scaled to a radius of 20: 0.25 is a distance of 5 and gives 0.784.
        EXPECT_NEAR(Mathfx::GaussFalloff(p.fraction * 20.0f, 20.0f), p.value, 0.0006f) << p.fraction;
    }
    EXPECT_LT(Mathfx::GaussFalloff(25.0f, 20.0f), 0.0001f);
    // GaussFalloffSqr takes the squared distance and must agree with the plain form, also well
    // beyond the radius of 17. The tolerance has a relative part for the large values and a fixed
    // one for the tiny tail.
    for (float d = 0.0f; d < 40.0f; d += 0.37f) {
        const float a = Mathfx::GaussFalloff(d, 17.0f);
        EXPECT_NEAR(Mathfx::GaussFalloffSqr(d * d, 17.0f), a, 1e-6f + a * 1e-5f) << d;
    }
}

TEST_F(DrawingTest, NearestPointStrictProjectsAndClampsToTheSegment) {
    const Vector2 a{0, 0};
    const Vector2 b{10, 0};
    // The point projects onto the segment at x = 4; the next two project before its start and past
    // its end and are held at the end points.
    EXPECT_EQ(Mathfx::NearestPointStrict(a, b, {4, 3}), Vector2(4, 0));
    EXPECT_EQ(Mathfx::NearestPointStrict(a, b, {-5, 3}), Vector2(0, 0));
    EXPECT_EQ(Mathfx::NearestPointStrict(a, b, {15, -3}), Vector2(10, 0));
    // This segment is only about a millionth long. The expected result is still its start, not a
    // point spoiled by dividing by a length near zero.
    EXPECT_EQ(Mathfx::NearestPointStrict({3, 3}, {3, 3.000001f}, {9, 9}), Vector2(3, 3));
}

TEST_F(DrawingTest, CubicBezierRunsFromFirstToLastPoint) {
    const Vector2 p0{0, 0}, p1{0, 10}, p2{10, 10}, p3{10, 0};
    EXPECT_EQ(Mathfx::CubicBezier(0, p0, p1, p2, p3), p0);
    EXPECT_EQ(Mathfx::CubicBezier(1, p0, p1, p2, p3), p3);
    // A parameter past the end is clamped to 1, so the curve is not extrapolated.
    EXPECT_EQ(Mathfx::CubicBezier(2, p0, p1, p2, p3), p3);
    // At one half the weights are 1, 3, 3, 1 over 8: x = (30 + 10) / 8 = 5 and y = (30 + 30) / 8 =
    // 7.5.
    EXPECT_EQ(Mathfx::CubicBezier(0.5f, p0, p1, p2, p3), Vector2(5, 7.5f));
}

TEST_F(DrawingTest, PaintMatchesItsPlainDescriptionForEveryPattern) {
    // Red follows the column and green the row, so a block written at the wrong offset shows up.
    // Alpha runs from 128 to 243 and is never opaque, which leaves room for the averaging to raise
    // it.
    PixelImage base(24, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            base.at(x, y) = Color32(static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 12), 90,
                                    static_cast<std::uint8_t>(128 + x * 5));
    for (Samples s : {Samples::None, Samples::Samples2, Samples::Samples4, Samples::Samples8, Samples::Samples16,
                      Samples::Samples32, Samples::RotatedDisc}) {
        Drawing::NumSamples = s;
        // The three values cover no paint at all, a partial blend, and a weight that exceeds 1
        // near the centre.
        for (float hardness : {0.0f, 0.7f, 10.0f}) {
            // The first dab lies inside the picture, the second is cut by two borders, and the
            // third has its centre outside but still reaches in.
            for (Vector2 pos : {Vector2(11.3f, 9.6f), Vector2(1.5f, 18.2f), Vector2(-2.0f, 3.0f)}) {
                PixelImage got = base;
                Drawing::Paint(pos, 6.4f, Color(0.1f, 0.9f, 0.3f, 0.8f), hardness, got.view());
                const PixelImage want = LiteralPaint(base, pos, 6.4f, Color(0.1f, 0.9f, 0.3f, 0.8f), hardness);
                for (std::size_t k = 0; k < got.pixels.size(); ++k) {
                    const Color32 g = got.pixels[k];
                    const Color32 w = want.pixels[k];
                    // The falloff may differ from the plain power form in its last bit.
                    ASSERT_LE(std::abs(g.r - w.r) + std::abs(g.g - w.g) + std::abs(g.b - w.b) + std::abs(g.a - w.a), 1)
                        << "pattern " << static_cast<int>(s) << " hardness " << hardness << " pixel " << k;
                }
            }
        }
    }
}

TEST_F(DrawingTest, PaintWithoutHardnessKeepsRgbAndOnlyRaisesAlpha) {
    PixelImage tex(16, 16, Color32(40, 80, 120, 0));
    Drawing::Paint({8, 8}, 4, Color(1, 0, 0, 1), 0.0f, tex.view());
    // Four samples: alpha = (1 + 4 * 0) / 4.
    EXPECT_EQ(tex.at(8, 8), Color32(40, 80, 120, 64));
    EXPECT_EQ(tex.at(0, 0), Color32(40, 80, 120, 0)) << "beyond rad + 1";

    // With opaque pixels the four samples and the starting 1 add up to 5, and 5 / 4 is capped at
    // 1.
    PixelImage opaque(16, 16, Color32(40, 80, 120, 255));
    Drawing::Paint({8, 8}, 4, Color(1, 0, 0, 1), 3.0f, opaque.view());
    for (const Color32& c : opaque.pixels) EXPECT_EQ(c.a, 255) << "averaged opaque pixels stay opaque";
}

// A hardness of 10 multiplies the falloff, so the colour is full wherever the falloff is at least
// 0.1 and fades only further out.
TEST_F(DrawingTest, HardPaintTakesTheColourInsideAndReachesRadiusPlusOne) {
    PixelImage tex(40, 40, Color32(255, 255, 255, 255));
    Drawing::Paint({20, 20}, 10, Color(1, 0, 0, 1), 10.0f, tex.view());
    EXPECT_EQ(tex.at(20, 20), Color32(255, 0, 0, 255));
    EXPECT_EQ(tex.at(25, 20), Color32(255, 0, 0, 255)) << "0.55 rad: weight clamped to 1";
    EXPECT_NE(tex.at(28, 20), Color32(255, 0, 0, 255)) << "fades beyond about 0.68 rad";
    // 121 is (10 + 1) squared. The corners of the square block lie beyond it: pixel (10, 10) has
    // its centre 9.5 away on both axes, a squared distance of 180.5, and must stay white.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const float dx = x + 0.5f - 20, dy = y + 0.5f - 20;
            if (dx * dx + dy * dy > 121.0f) {
                ASSERT_EQ(tex.at(x, y), Color32(255, 255, 255, 255)) << x << "," << y;
            }
        }
    }
}

TEST_F(DrawingTest, DabsAreClippedToThePicture) {
    PixelImage tex(10, 10, Color32(255, 255, 255, 255));
    const PixelImage before = tex;
    // In these three calls both ends of the block clamp to the same border, which leaves nothing
    // to visit. The first spans -56 to -44 and becomes 0 to 0.
    Drawing::Paint({-50, 5}, 6, Color(1, 0, 0, 1), 10, tex.view());
    Drawing::PaintLine({-50, 5}, {-30, 5}, 6, Color(1, 0, 0, 1), 1, tex.view(), false);
    Drawing::DrawLine({20, 20}, {40, 40}, 3, Color(1, 0, 0, 1), tex.view());
    EXPECT_EQ(CountChanged(tex, before), 0);
    // Dabs centred on the corner pixels check that the clamped block still covers the first and
    // the last row and column.
    Drawing::Paint({0, 0}, 4, Color(1, 0, 0, 1), 10, tex.view());
    Drawing::Paint({9, 9}, 4, Color(1, 0, 0, 1), 10, tex.view());
    EXPECT_EQ(tex.at(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(tex.at(9, 9), Color32(255, 0, 0, 255));
}

// Unlike a dab, a painted line replaces the rgb outright wherever its weight is above zero; only
// the alpha is graded by the falloff.
TEST_F(DrawingTest, PaintLineTakesTheBrushRgbOverItsReachAndGradesAlpha) {
    PixelImage tex(40, 20, Color32(255, 255, 255, 0));
    Drawing::PaintLine({5, 10}, {35, 10}, 5, Color(0, 0, 1, 1), 1.0f, tex.view(), false);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The block reaches rad around the ends (rows 5 to 14); the test inside it rad + 1.
            if (y < 5 || y >= 15) {
                ASSERT_EQ(tex.at(x, y), Color32(255, 255, 255, 0)) << x << "," << y;
                continue;
            }
            const Vector2 c{x + 0.5f, y + 0.5f};
            const float d2 = (c - Mathfx::NearestPointStrict({5, 10}, {35, 10}, c)).sqrMagnitude();
            const Color32 px = tex.at(x, y);
            // 36 is (5 + 1) squared. Pixel (0, 5) is inside the block but has a squared distance
            // of 40.5 from the line's end, so the rounded cap leaves it alone.
            if (d2 > 36.0f) {
                ASSERT_EQ(px, Color32(255, 255, 255, 0)) << x << "," << y;
            } else {
                ASSERT_EQ(px.r, 0) << x << "," << y;
                ASSERT_EQ(px.b, 255) << x << "," << y;
                // The old alpha is 0, the brush alpha 1 and the hardness 1, so the lerp yields the
                // falloff itself.
                ASSERT_EQ(px.a, Color32::ToByte(Mathfx::GaussFalloff(std::sqrt(d2), 5.0f))) << x << "," << y;
            }
        }
    }
    PixelImage centred(10, 10, Color32(255, 255, 255, 0));
    // The line runs through the centres of row 5 and the block starts at a whole 2, so the
    // distance there is exactly 0 and alpha becomes 0.943 * 255, or 240.
    Drawing::PaintLine({1, 5.5f}, {9, 5.5f}, 3.5f, Color(0, 0, 1, 1), 1.0f, centred.view(), false);
    EXPECT_EQ(centred.at(5, 5).a, 240) << "0.943 on the centre line";
}

// Segments no longer than 0.00001 are left undrawn by the calls below, whether they use a colour,
// a reference picture or a stroke band.
TEST_F(DrawingTest, SegmentsWithoutLengthOrHardnessChangeNothing) {
    PixelImage tex(20, 20, Color32(10, 20, 30, 100));
    const PixelImage before = tex;
    int draws = 0;
    Drawing::SetSprayRandom([&draws] {
        ++draws;
        return 99;
    });
    Drawing::PaintLine({10, 10}, {10, 10}, 5, Color(1, 0, 0, 1), 1, tex.view(), false);
    // About 0.000005 long: not zero, yet still under the length limit.
    Drawing::PaintLine({10, 10}, {10.000005f, 10}, 5, Color(1, 0, 0, 1), 1, tex.view(), false);
    Drawing::PaintLine({10, 10}, {10, 10}, 5, before.view(), 1, tex.view());
    Drawing::DrawLine({10, 10}, {10, 10}, 5, Color(1, 0, 0, 1), tex.view(), true, Color(0, 1, 0, 1), 2);
    // This segment has length but no hardness. A weight of 0 must skip the pixel altogether, as
    // writing it would replace the rgb even with the alpha unchanged.
    Drawing::PaintLine({2, 10}, {18, 10}, 5, Color(1, 0, 0, 1), 0.0f, tex.view(), false);
    EXPECT_EQ(CountChanged(tex, before), 0);
    EXPECT_EQ(draws, 0);
}

TEST_F(DrawingTest, SprayWritesOnlyPixelsWhoseDrawIsAtLeast91) {
    PixelImage tex(60, 30, Color32(255, 255, 255, 255));
    int i = 0;
    std::vector<int> draws;
    Drawing::SetSprayRandom([&] {
        // 37 and 100 share no factor, so each run of 100 draws visits every value from 0 to 99
        // once, and exactly nine of them are 91 or more. The sequence starts 0, 37, 74, and its
        // ninth draw, 96, is the first that writes.
        const int d = (i++ * 37) % 100;
        draws.push_back(d);
        return d;
    });
    PixelImage plain = tex;
    Drawing::PaintLine({5, 15}, {55, 15}, 8, Color(0, 0, 0, 1), 1, tex.view(), true);
    // The same line without spray changes every pixel it covers from white to black, which makes
    // it a mask of the pixels that should each have used a draw.
    Drawing::PaintLine({5, 15}, {55, 15}, 8, Color(0, 0, 0, 1), 1, plain.view(), false);
    // Walk the covered pixels in block order (rows up, columns right), pairing them with the draws.
    std::size_t next = 0;
    int written = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (plain.at(x, y) == Color32(255, 255, 255, 255)) continue;
            ASSERT_LT(next, draws.size());
            // The index moves on for every covered pixel, written or not; moving it only for
            // written ones would pair all later pixels with the wrong draws.
            const bool write = draws[next++] >= 91;
            // A written dot moves towards black by the falloff: dark on the line, faint at the rim.
            const engine::Vector2 c{x + 0.5f, y + 0.5f};
            const float f =
                Mathfx::GaussFalloff((c - Mathfx::NearestPointStrict({5, 15}, {55, 15}, c)).magnitude(), 8.0f);
            const int expected = write ? Color32::ToByte(1.0f - f) : 255;
            EXPECT_NEAR(tex.at(x, y).r, expected, 1) << x << "," << y;
            EXPECT_EQ(tex.at(x, y).r, tex.at(x, y).b) << x << "," << y;
            EXPECT_EQ(tex.at(x, y).a, 255) << x << "," << y;
            written += write ? 1 : 0;
        }
    }
    EXPECT_EQ(next, draws.size()) << "one draw per covered pixel";
    // Guards against the pairing holding trivially: about nine pixels in a hundred must really
    // have been written.
    EXPECT_NEAR(static_cast<double>(written) / static_cast<double>(next), 0.09, 0.01);
}

TEST_F(DrawingTest, ASprayHeldOnOnePointBuildsUpARoundSoftSpot) {
    // One call per frame for a second, the finger still or trembling by a pixel.
    for (const engine::Vector2 tremble : {engine::Vector2(0, 0), engine::Vector2(1, 0)}) {
        // Seeding inside the loop gives the still and the trembling finger the same random
        // sequence.
        engine::Random::InitState(99);
        PixelImage tex(60, 60, Color32(255, 255, 255, 255));
        engine::Vector2 previous(30, 30);
        for (int frame = 0; frame < 60; ++frame) {
            const engine::Vector2 at = engine::Vector2(30, 30) + (frame % 2 == 0 ? engine::Vector2() : tremble);
            // With no tremble both ends are equal on every frame. A spray must still paint then,
            // whereas the same segment without spray changes nothing.
            Drawing::PaintLine(at, previous, 10, Color(0, 0, 1, 1), 0.6f, tex.view(), true);
            previous = at;
        }
        // Dark in the middle, lighter half way out, untouched at the corners of the reach.
        auto darkness = [&](int x0, int y0, int x1, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x, ++n) sum += 255 - tex.at(x, y).r;
            return sum / n;
        };
        // Single pixels are random, so areas are compared: 25 pixels around the centre against 10
        // pixels about 6 units out, with a radius of 10.
        const double middle = darkness(28, 28, 32, 32);
        const double halfWay = darkness(35, 28, 36, 32);
        EXPECT_GT(middle, 120) << tremble.x;
        EXPECT_LT(halfWay, middle * 0.7) << tremble.x;
        // These corners lie inside the square reach but farther than rad + 1 from the finger: (21,
        // 21) is about 12 away from (30, 30), where the limit is 11.
        for (const auto& corner : {std::pair{21, 21}, std::pair{39, 21}, std::pair{21, 39}, std::pair{39, 39}})
            EXPECT_LE(255 - tex.at(corner.first, corner.second).r, 2) << "round, not square " << tremble.x;
    }
}

TEST_F(DrawingTest, SprayWithTheEngineRandomWritesAboutNineInAHundred) {
    // No spray source is installed here, so the draws come from the engine's generator, and the
    // fixed seed makes the count repeatable.
    engine::Random::InitState(1234);
    PixelImage tex(200, 60, Color32(255, 255, 255, 255));
    Drawing::PaintLine({10, 30}, {190, 30}, 20, Color(0, 0, 0, 1), 1, tex.view(), true);
    int changed = 0;
    for (const Color32& c : tex.pixels) changed += c == Color32(255, 255, 255, 255) ? 0 : 1;
    // A strip 180 long and 2 * 21 wide plus two half discs of radius 21. The block is cut at rad
    // and at the picture's borders, so this slightly overstates the area, which the tolerance
    // takes up.
    const double covered = 180.0 * 42.0 + 3.14159 * 21.0 * 21.0;
    EXPECT_NEAR(changed / covered, 0.09, 0.015);
}

TEST_F(DrawingTest, ReferencePaintLineRevealsTheReferenceColours) {
    PixelImage ref(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ref.at(x, y) = Color32(static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 12), 7, 255);
    PixelImage tex(30, 20, Color32(255, 255, 255, 0));
    // The line runs through the centres of row 10, so the pixel checked below lies at distance 0
    // and gets the full 0.943.
    Drawing::PaintLine({3, 10.5f}, {27, 10.5f}, 4.5f, ref.view(), 1.0f, tex.view());
    const Color32 c = tex.at(15, 10);
    EXPECT_EQ(c.r, ref.at(15, 10).r);
    EXPECT_EQ(c.g, ref.at(15, 10).g);
    EXPECT_EQ(c.a, 240) << "alpha lerps to the reference's opaque alpha by 0.943";
    EXPECT_EQ(tex.at(15, 0), Color32(255, 255, 255, 0));

    // A reference smaller than the picture: the pixels it does not cover are left alone.
    PixelImage small(10, 10, Color32(1, 2, 3, 255));
    PixelImage big(30, 20, Color32(255, 255, 255, 0));
    // Column 5 is covered by the 10 by 10 reference and takes its colour. Column 20 lies beyond it
    // and keeps its own, although the line passes over it.
    Drawing::PaintLine({3, 8}, {27, 8}, 4, small.view(), 1.0f, big.view());
    EXPECT_EQ(big.at(5, 8).r, 1);
    EXPECT_EQ(big.at(20, 8), Color32(255, 255, 255, 0));
}

TEST_F(DrawingTest, DrawLineFillsItsHalfWidthAndCentresTheStrokeBandOnTheEdge) {
    int applied = 0;
    PixelImage tex(40, 30, Color32(255, 255, 255, 255));
    PixelView view = tex.view();
    // The hook counts how often the drawing code applies the view; one finished line should apply
    // it once, not once per row or pixel.
    view.applyFn = &CountApply;
    view.hookContext = &applied;
    // With a single sample at the pixel centre there is no averaging, so each row has one pure
    // colour.
    Drawing::NumSamples = Samples::None;
    // w = 4.5 rounds to 4, strokeWidth 2: band where 3 <= d <= 5, line where d < 4.
    Drawing::DrawLine({5, 15}, {35, 15}, 4.5f, Color(1, 0, 0, 1), view, true, Color(0, 0, 1, 1), 2.0f);
    EXPECT_EQ(applied, 1);
    const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
    struct Row {
        int y;
        Color32 want;
    } rows[] = {{15, red},  {13, red}, {12, red},  {11, blue}, {10, blue},
                {9, white}, {17, red}, {18, blue}, {19, blue}, {20, white}};
    // Row 12 has its centre at 12.5, 2.5 from the line, and is red. Row 11 is 3.5 away: inside the
    // line, but also inside the band, and the band wins. Row 10 at 4.5 is band only, and row 9 at
    // 5.5 is outside both.
    for (const Row& r : rows) EXPECT_EQ(tex.at(20, r.y), r.want) << "row " << r.y;

    // Without stroke the same edge pixels take the line colour or keep their own.
    PixelImage plain(40, 30, Color32(255, 255, 255, 255));
    Drawing::DrawLine({5, 15}, {35, 15}, 3.5f, Color(1, 0, 0, 1), plain.view());  // rounds to 4
    EXPECT_EQ(plain.at(20, 11), red);
    EXPECT_EQ(plain.at(20, 10), white);
}

TEST_F(DrawingTest, DrawLineAveragesItsSamples) {
    Drawing::NumSamples = Samples::Samples4;
    PixelImage tex(20, 20, Color32(0, 0, 0, 255));
    // Edge at y = 10: a pixel whose samples straddle it gets the mean.
    Drawing::DrawLine({0, 5}, {20, 5}, 5, Color(1, 1, 1, 1), tex.view());
    // The samples of row 9 lie between 9.25 and 9.75, all nearer to the line than 5, so the mean
    // is pure white.
    EXPECT_EQ(tex.at(10, 9), Color32(255, 255, 255, 255));
    EXPECT_EQ(tex.at(10, 10), Color32(0, 0, 0, 255));
    PixelImage half(20, 20, Color32(0, 0, 0, 255));
    // A band width (unused without stroke) widens the block beyond the line's edge at 8.4.
    Drawing::DrawLine({0, 3.4f}, {20, 3.4f}, 5, Color(1, 1, 1, 1), half.view(), false, Color(0, 0, 0, 1), 2);
    // Row 8: samples at y 8.5, 8.5, 8.25, 8.75 against the edge at 8.4: one inside.
    EXPECT_EQ(half.at(10, 8), Color32(64, 64, 64, 255));
    // Row 7's highest sample is at 7.75, still below the edge at 8.4, so all four take the line
    // colour.
    EXPECT_EQ(half.at(10, 7), Color32(255, 255, 255, 255));

    // The geometry uses the block's unrounded origin: a line at y = 10.5 with half width 5 starts its
    // block at 5.5, so texture row 10 is measured at 11 and stays outside.
    PixelImage shifted(20, 20, Color32(0, 0, 0, 255));
    Drawing::DrawLine({0, 10.5f}, {20, 10.5f}, 5, Color(1, 1, 1, 1), shifted.view());
    // The block covers ten rows, 5 to 14. Row 14 is measured from 5.5 + 9 = 14.5, its highest
    // sample is at 15.25 and so 4.75 from the line, inside the half width of 5. Row 15 is not part
    // of the block.
    EXPECT_EQ(shifted.at(10, 14), Color32(255, 255, 255, 255));
    EXPECT_EQ(shifted.at(10, 15), Color32(0, 0, 0, 255));
}

TEST_F(DrawingTest, BezierCurveSamplesItselfAndLogsItsChords) {
    LogCapture log;
    // The constructor samples the curve and logs, so the capture has to be in place before it
    // runs.
    BezierCurve c({0, 0}, {0, 40}, {40, 40}, {40, 0});
    // The rectangle bounds the four control points, not the curve: the curve itself rises only to
    // y = 30.
    EXPECT_EQ(c.rect, engine::Rect(0, 0, 40, 40));
    ASSERT_FALSE(c.points.empty());
    EXPECT_EQ(c.points.front(), Vector2(0, 0));
    EXPECT_GT(c.aproxLength, 0.0f);
    // There are two points per unit of approximate length. The small subtraction keeps a product
    // that rounding put just above a whole number from asking for one point more.
    EXPECT_EQ(c.points.size(), static_cast<std::size_t>(std::ceil(c.aproxLength * 2.0f - 1e-3f)));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string& line = entries[0].message;
    const auto five = line.find("     ");
    ASSERT_NE(five, std::string::npos);
    // The search starts after the five blanks, because they contain three blanks themselves and
    // would match first.
    const auto three = line.find("   ", five + 5);
    ASSERT_NE(three, std::string::npos);
    // The number before the five blanks is the first chord, from t = 0 to t = 0.05, which the
    // check below computes afresh.
    const float c1 = std::stof(line.substr(0, five));
    EXPECT_NEAR(c1,
                Vector2::Distance(Mathfx::CubicBezier(0, {0, 0}, {0, 40}, {40, 40}, {40, 0}),
                                  Mathfx::CubicBezier(0.05f, {0, 0}, {0, 40}, {40, 40}, {40, 0})),
                1e-4f);
    // Get rounds (count - 1) * t halves to even.
    BezierCurve small({0, 0}, {0, 0}, {1, 0}, {1, 0});
    // Replacing the sampled points by three known ones makes the chosen index visible as the x
    // value.
    small.points = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(small.Get(0.25f), Vector2(0, 0));  // 0.5 -> 0
    EXPECT_EQ(small.Get(0.75f), Vector2(2, 0));  // 1.5 -> 2
    // A parameter past 1 gives the last point instead of reading beyond the list.
    EXPECT_EQ(small.Get(7.0f), Vector2(2, 0));
}

TEST_F(DrawingTest, BezierNearnessNeedsLinkedKnots) {
    LogCapture log;
    BezierPoint a({10, 10}, {0, 0}, {20, 30});
    BezierPoint b({50, 10}, {40, 30}, {60, 0});
    // The tested point is the first knot itself, so the false result comes from the missing link
    // and not from the distance.
    EXPECT_FALSE(Mathfx::IsNearBezier({10, 10}, a, b, 3));
    EXPECT_TRUE(log.Contains(LogType::Error, "Curves Not The Same"));
    auto curve = std::make_shared<BezierCurve>(a.main, a.control2, b.control1, b.main);
    // Both neighbours must hold the same curve object: it is the outgoing curve of one knot and
    // the incoming curve of the next.
    a.curve2 = curve;
    b.curve1 = curve;
    // This works out to (30, 25), the top of a symmetric arch. The tangent is level there, so
    // moving straight up by 2.5 or 4 gives exactly that distance from the curve, on either side of
    // the limit 3.
    const Vector2 mid = Mathfx::CubicBezier(0.5f, a.main, a.control2, b.control1, b.main);
    EXPECT_TRUE(Mathfx::IsNearBezier(mid + Vector2(0, 2.5f), a, b, 3));
    EXPECT_FALSE(Mathfx::IsNearBezier(mid + Vector2(0, 4.0f), a, b, 3));
    EXPECT_FALSE(Mathfx::IsNearBezier({200, 200}, a, b, 3));
    const Vector2 near = Mathfx::NearestPointOnBezier(mid + Vector2(0, 2.5f), *curve, 0.01f, true);
    EXPECT_LT((near - mid).magnitude(), 1.0f);
    std::vector<BezierPoint> chain = {a, b};
    EXPECT_TRUE(Mathfx::IsNearBeziers(mid, chain, 1));
    // One knot makes no segment, so nothing can be near it.
    EXPECT_FALSE(Mathfx::IsNearBeziers(mid, std::vector<BezierPoint>{a}, 1));
}

TEST_F(DrawingTest, DrawBezierMatchesThePlainNearnessTestPixelByPixel) {
    std::vector<BezierPoint> knots = {BezierPoint({5, 8}, {0, 0}, {10, 30}), BezierPoint({30, 20}, {25, 35}, {40, 5}),
                                      BezierPoint({50, 10}, {45, 0}, {60, 20})};
    PixelImage tex(56, 40, Color32(255, 255, 255, 255));
    int applied = 0;
    PixelView view = tex.view();
    view.applyFn = &CountApply;
    view.hookContext = &applied;
    // Drawing also links the knots by giving neighbours a shared curve. The nearness tests further
    // down need those links, so this call has to come before them.
    Drawing::DrawBezier(knots, 2.4f, Color(0, 0.5f, 0, 1), view);  // radius rounds to 2
    EXPECT_EQ(applied, 1);
    ASSERT_TRUE(knots[0].curve2);
    EXPECT_EQ(knots[0].curve2, knots[1].curve1);
    EXPECT_EQ(knots[1].curve2, knots[2].curve1);
    // The first knot has no predecessor, so its incoming side stays empty.
    EXPECT_FALSE(knots[0].curve1);

    PixelImage want(56, 40, Color32(255, 255, 255, 255));
    // Reads the pattern that DrawBezier has just used; changing it in between would make the two
    // pictures differ.
    const auto offsets = Drawing::SampleOffsets(Drawing::NumSamples);
    int near = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 56; ++x) {
            const Vector2 p{static_cast<float>(x), static_cast<float>(y)};
            // The wide test is made at the pixel's corner with twice the radius and decides which
            // pixels are averaged at all. The narrow one then decides sample by sample between
            // curve colour and old colour.
            if (!Mathfx::IsNearBeziers(p, knots, 4.0f)) continue;
            Color acc(0, 0, 0, 1);
            const Color o = want.at(x, y);
            for (const Vector2& off : offsets)
                acc = acc + (Mathfx::IsNearBeziers(p + off, knots, 2.0f) ? Color(0, 0.5f, 0, 1) : o);
            const float n = static_cast<float>(offsets.size());
            want.at(x, y) = Color(acc.r / n, acc.g / n, acc.b / n, std::min(1.0f, acc.a / n));
            ++near;
        }
    }
    // Makes sure the curve covered a fair part of the picture, so that the equality below does not
    // just compare two blank ones.
    EXPECT_GT(near, 100);
    EXPECT_EQ(CountChanged(tex, want), 0);
    EXPECT_EQ(tex.at(5, 8), Color32(0, 128, 0, 255));

    PixelImage one(10, 10, Color32(255, 255, 255, 255));
    PixelView oneView = one.view();
    oneView.applyFn = &CountApply;
    oneView.hookContext = &applied;
    std::vector<BezierPoint> single = {BezierPoint({5, 5}, {0, 0}, {9, 9})};
    Drawing::DrawBezier(single, 3, Color(0, 0, 0, 1), oneView);
    // The counter is shared with the first drawing, which had left it at 1.
    EXPECT_EQ(applied, 1) << "one knot neither draws nor applies";
    EXPECT_EQ(CountChanged(one, PixelImage(10, 10, Color32(255, 255, 255, 255))), 0);
}

namespace {

/// The line primitives written out plainly from their description, with the library's own nearest
/// point and falloff, pixel by pixel over a float block.
struct Literal {
    static PixelImage DrawLine(PixelImage tex, Vector2 from, Vector2 to, float w, Color col, bool stroke,
                               Color strokeCol, float strokeWidth) {
        // Written as a negated comparison so that a length that is not a number also returns the
        // picture unchanged.
        if (!((to - from).magnitude() > 0.00001f)) return tex;
        // Both widths are rounded before anything is derived from them, so block, skip distance
        // and band all use the same whole numbers.
        w = std::nearbyint(w);
        strokeWidth = std::nearbyint(strokeWidth);
        const float e = w + strokeWidth;
        const float h = strokeWidth / 2.0f;
        const float W = static_cast<float>(tex.width), H = static_cast<float>(tex.height);
        const float sx = std::clamp(std::min(from.x, to.x) - e, 0.0f, W);
        const float sy = std::clamp(std::min(from.y, to.y) - e, 0.0f, H);
        const float ex = std::clamp(std::max(from.x, to.x) + e, 0.0f, W);
        const float ey = std::clamp(std::max(from.y, to.y) + e, 0.0f, H);
        // Truncates where Paint rounds: a block from 0 to 10.4 has ten rows and the partial
        // eleventh is dropped.
        const int bw = static_cast<int>(ex - sx), bh = static_cast<int>(ey - sy);
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                const Vector2 p{sx + static_cast<float>(x), sy + static_cast<float>(y)};
                const Vector2 c = p + Vector2(0.5f, 0.5f);
                if ((c - Mathfx::NearestPointStrict(from, to, c)).sqrMagnitude() > (w + h + 1) * (w + h + 1)) continue;
                Color32& px = tex.at(static_cast<int>(sx) + x, static_cast<int>(sy) + y);
                // The old colour is copied before px is overwritten, as all samples blend against
                // it. Pixels read only themselves, so writing straight into the picture gives the
                // same result as a separate block.
                const Color o = px;
                Color acc(0, 0, 0, 1);
                const auto samples = Drawing::Sample(p);
                for (const Vector2& s : samples) {
                    const float d2 = (s - Mathfx::NearestPointStrict(from, to, s)).sqrMagnitude();
                    // The band is tested before the line and includes both its limits, so it
                    // covers the line's outer half strip. With w 4 and h 1, a distance of 3.5 is
                    // band although it is also below 4.
                    if (stroke && (w - h) * (w - h) <= d2 && d2 <= (w + h) * (w + h)) {
                        acc = acc + strokeCol;
                    } else if (d2 < w * w) {
                        acc = acc + col;
                    } else {
                        acc = acc + o;
                    }
                }
                const float n = static_cast<float>(samples.size());
                px = Color(acc.r / n, acc.g / n, acc.b / n, std::min(1.0f, acc.a / n));
            }
        }
        return tex;
    }

    static PixelImage PaintLine(PixelImage tex, Vector2 from, Vector2 to, float rad, Color col, float hardness) {
        if (!((to - from).magnitude() > 0.00001f)) return tex;
        const float W = static_cast<float>(tex.width), H = static_cast<float>(tex.height);
        const float sx = std::clamp(std::min(from.x, to.x) - rad, 0.0f, W);
        const float sy = std::clamp(std::min(from.y, to.y) - rad, 0.0f, H);
        const float ex = std::clamp(std::max(from.x, to.x) + rad, 0.0f, W);
        const float ey = std::clamp(std::max(from.y, to.y) + rad, 0.0f, H);
        const int bw = static_cast<int>(ex - sx), bh = static_cast<int>(ey - sy);
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                const Vector2 c{sx + static_cast<float>(x) + 0.5f, sy + static_cast<float>(y) + 0.5f};
                const float d2 = (c - Mathfx::NearestPointStrict(from, to, c)).sqrMagnitude();
                // The rounded skip reaches rad + 1, but the block was built with rad alone, so
                // beside a level line the extra unit is cut off by the block.
                if (d2 > (rad + 1) * (rad + 1)) continue;
                const float f = Mathfx::GaussFalloffSqr(d2, rad) * hardness;
                Color32& px = tex.at(static_cast<int>(sx) + x, static_cast<int>(sy) + y);
                const Color o = px;
                // The rgb is taken over whole, however small the weight, while alpha moves from
                // the old value towards the brush's.
                if (f > 0) px = Color(col.r, col.g, col.b, engine::Mathf::Lerp(o.a, col.a, f));
            }
        }
        return tex;
    }

    // Differs from LiteralPaint in using the squared falloff and in writing each pixel back at
    // once. With the squared form the pixels can be compared exactly, without the tolerance of one
    // step that the power form needs.
    static PixelImage Paint(PixelImage tex, Vector2 pos, float rad, Color col, float hardness) {
        const float W = static_cast<float>(tex.width), H = static_cast<float>(tex.height);
        const float sx = std::clamp(pos.x - rad, 0.0f, W), sy = std::clamp(pos.y - rad, 0.0f, H);
        const float ex = std::clamp(pos.x + rad, 0.0f, W), ey = std::clamp(pos.y + rad, 0.0f, H);
        const int bw = static_cast<int>(std::nearbyint(ex - sx)), bh = static_cast<int>(std::nearbyint(ey - sy));
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                const Vector2 p{sx + static_cast<float>(x), sy + static_cast<float>(y)};
                const Vector2 c = p + Vector2(0.5f, 0.5f);
                if ((c - pos).sqrMagnitude() > (rad + 1) * (rad + 1)) continue;
                Color32& px = tex.at(static_cast<int>(sx) + x, static_cast<int>(sy) + y);
                const Color o = px;
                Color acc(0, 0, 0, 1);
                const auto samples = Drawing::Sample(p);
                for (const Vector2& s : samples) {
                    const float f = Mathfx::GaussFalloffSqr((s - pos).sqrMagnitude(), rad) * hardness;
                    acc = acc + (f > 0 ? Color::Lerp(o, col, f) : o);
                }
                const float n = static_cast<float>(samples.size());
                px = Color(acc.r / n, acc.g / n, acc.b / n, std::min(1.0f, acc.a / n));
            }
        }
        return tex;
    }
};

// Gives neighbouring pixels different values in all channels where possible. Red wraps through the
// byte cast on wide pictures (x = 40 gives 280, stored as 24), and alpha stays between 100 and
// 255.
PixelImage Gradient(int W, int H) {
    PixelImage img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.at(x, y) = Color32(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                                   static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(100 + (x * y) % 156));
    return img;
}

}  // namespace

TEST_F(DrawingTest, LinePrimitivesGiveExactlyThePixelsOfTheirPlainDescription) {
    std::mt19937 rng(99);
    // The range goes past the 61 by 47 picture on every side, so the cases include clipped
    // segments and ones that miss it entirely.
    std::uniform_real_distribution<float> coord(-15.0f, 75.0f);
    std::uniform_real_distribution<float> width(0.0f, 9.0f);
    const PixelImage base = Gradient(61, 47);
    const Samples patterns[] = {Samples::None,      Samples::Samples2,  Samples::Samples4,   Samples::Samples8,
                                Samples::Samples16, Samples::Samples32, Samples::RotatedDisc};
    for (int i = 0; i < 300; ++i) {
        // The pattern, stroke, band width and hardness follow the case number with periods 7, 2, 3
        // and 4, so they meet in changing combinations.
        Drawing::NumSamples = patterns[i % 7];
        const Vector2 from{coord(rng), coord(rng)};
        // Every fifth segment is exactly level, which random end points would hardly ever produce.
        const Vector2 to = (i % 5 == 0) ? Vector2(from.x + coord(rng), from.y) : Vector2(coord(rng), coord(rng));
        const float w = width(rng);
        // Every third case has no band width; the even ones among them still ask for a stroke and
        // so test a band of width zero.
        const float sw = (i % 3 == 0) ? 0.0f : width(rng);
        const Color col(0.9f, 0.1f, 0.3f, 0.7f);
        const Color band(0.1f, 0.2f, 0.95f, 1.0f);
        PixelImage got = base;
        Drawing::DrawLine(from, to, w, col, got.view(), i % 2 == 0, band, sw);
        // No difference at all is accepted, so any change to the order of the float operations in
        // the library can make this fail. The case number in the message, with the fixed seed,
        // finds the inputs again.
        ASSERT_EQ(CountChanged(got, Literal::DrawLine(base, from, to, w, col, i % 2 == 0, band, sw)), 0)
            << "DrawLine case " << i;

        PixelImage line = base;
        const float rad = width(rng) * 2.0f;
        // Cycles through 0, 0.7, 1.4 and 2.1. The dab below takes five times that, up to 10.5, to
        // reach weights well above 1.
        const float hardness = (i % 4) * 0.7f;
        Drawing::PaintLine(from, to, rad, col, hardness, line.view(), false);
        ASSERT_EQ(CountChanged(line, Literal::PaintLine(base, from, to, rad, col, hardness)), 0)
            << "PaintLine case " << i;

        PixelImage dab = base;
        Drawing::Paint(from, rad, col, hardness * 5.0f, dab.view());
        ASSERT_EQ(CountChanged(dab, Literal::Paint(base, from, rad, col, hardness * 5.0f)), 0) << "Paint case " << i;
    }
}
