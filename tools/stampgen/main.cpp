// Draws the stamp and sticker sets of the content pack and the pictures of the paint panels: for each
// picture a PNG (flat fills inside dark anti-aliased outlines on a transparent background) and, for the
// sets, the template that shows it as a UI image (a sticker also gets its outline as a second PNG). Everything is drawn
// with the painting code's own line primitive and border fill.
//
// Usage: zp_stampgen <content folder>. Running it again writes the same bytes (no randomness beyond
// fixed seeds).

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/math.h"
#include "engine/textures/image.h"

#include "painting/Drawing.h"
#include "painting/ImageProperties.h"
#include "painting/PixelImage.h"
#include "painting/TextureExtension.h"
#include "tools/common/crayons.h"

namespace {

using engine::Color32;
using engine::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;

// The crayon palette.
using namespace crayons;
// Differs from pure black on purpose of order: Picture draws its lines in {0, 0, 0} and swaps them
// for this ink at the end. Eyes and spots filled with kBlack therefore end up in the same colour
// as the outlines around them.
constexpr Color32 kBlack{20, 20, 24, 255};

/// One picture being drawn: outlines first, then seeded fills up to them.
class Picture {
public:
    explicit Picture(int size, float lineHalfWidth = 1.6f)
        : size_(size), half_(lineHalfWidth), outline_(size, size, Color32{255, 255, 255, 0}) {}

    int size() const { return size_; }
    void Line(Vector2 a, Vector2 b) { Drawing::DrawLine(a, b, half_, engine::Color(0, 0, 0, 1), outline_.view()); }
    // Joins consecutive points, then the last to the first if the shape is closed. With fewer than
    // three points there is no closing line, since it would retrace the one already drawn; one
    // point or none draws nothing.
    void Poly(const std::vector<Vector2>& points, bool closed = true) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1]);
        if (closed && points.size() > 2) Line(points.back(), points.front());
    }
    void Ellipse(Vector2 c, float rx, float ry, float rotationDeg = 0.0f) {
        std::vector<Vector2> pts;
        // The number of segments grows with the size so that the sides stay about 4 pixels long: a
        // circle of radius 52 gets (52 + 52) * 0.8 = 83 of them. Small shapes keep at least 20, so
        // an eye of radius 5, which would get 8, still looks round.
        const int n = std::max(20, static_cast<int>((rx + ry) * 0.8f));
        const float rot = rotationDeg * kPi / 180.0f;
        for (int i = 0; i < n; ++i) {
            const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
            const float x = std::cos(t) * rx, y = std::sin(t) * ry;
            // The point is first placed on the unrotated ellipse around the origin, then turned by
            // rot, then moved to c. Turning after adding c would swing the whole ellipse around
            // the picture's origin.
            pts.push_back({c.x + x * std::cos(rot) - y * std::sin(rot), c.y + x * std::sin(rot) + y * std::cos(rot)});
        }
        Poly(pts);
    }
    void Circle(Vector2 c, float r) { Ellipse(c, r, r); }
    /// An open arc from `fromDeg` to `toDeg`; without angles, a closed vertical lens of the ellipse.
    void Arc(Vector2 c, float rx, float ry, float fromDeg = -90.0f, float toDeg = 270.0f) {
        std::vector<Vector2> pts;
        // An arc has 32 segments whatever its size. The loop includes i = n so that the last point
        // lies exactly at toDeg; with the default angles that is the starting point again, which
        // closes the lens although Poly is told not to.
        const int n = 32;
        for (int i = 0; i <= n; ++i) {
            const float t = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / n) * kPi / 180.0f;
            pts.push_back({c.x + std::cos(t) * rx, c.y + std::sin(t) * ry});
        }
        Poly(pts, false);
    }
    void RoundRect(float x, float y, float w, float h, float r) {
        std::vector<Vector2> pts;
        // The corner centres run in the order in which the angle grows, starting at the right end
        // of the edge at y. Each corner covers 90 degrees in six steps of 15, and Poly's joins
        // between corners become the straight sides. The radius may be at most half of the shorter
        // side, or the centres pass each other; at exactly half, as in the pill (height 40, radius
        // 20), the ends are half circles.
        const Vector2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int i = 0; i <= 6; ++i) {
                const float t =
                    (static_cast<float>(corner) * 90.0f - 90.0f + static_cast<float>(i) * 15.0f) * kPi / 180.0f;
                pts.push_back({centres[corner].x + std::cos(t) * r, centres[corner].y + std::sin(t) * r});
            }
        }
        Poly(pts);
    }
    /// A star with `points` tips.
    void Star(Vector2 c, float outer, float inner, int points = 5) {
        std::vector<Vector2> pts;
        for (int i = 0; i < points * 2; ++i) {
            // Starts at 90 degrees, so that one tip points along +y, and alternates outer and
            // inner corners. Five tips give 10 corners, 36 degrees apart; four tips give 8
            // corners, 45 degrees apart.
            const float t = kPi / 2.0f + static_cast<float>(i) * kPi / static_cast<float>(points);
            const float r = i % 2 == 0 ? outer : inner;
            pts.push_back({c.x + std::cos(t) * r, c.y + std::sin(t) * r});
        }
        Poly(pts);
    }
    /// A round blob: a circle whose radius wobbles with a few fixed-seed harmonics.
    void Blob(Vector2 c, float r, unsigned seed, float wobble = 0.22f) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> phase(0.0f, 2.0f * kPi), amp(0.3f, 1.0f);
        float a[4], p[4];
        // The amplitude is drawn before the phase for each harmonic. The order of these draws is
        // part of the result: swapping them, or adding a harmonic that draws in between, changes
        // the blobs for the same seeds.
        for (int k = 0; k < 4; ++k) a[k] = amp(rng), p[k] = phase(rng);
        std::vector<Vector2> pts;
        const int n = 64;
        for (int i = 0; i < n; ++i) {
            const float t = 2.0f * kPi * static_cast<float>(i) / n;
            float rr = 1.0f;
            // Whole-numbered harmonics 2 to 5 make the radius meet itself again after a full turn.
            // The weights are at most 1, 1/2, 1/3 and 1/4, so the radius strays by at most 2.083 *
            // wobble: for 0.35 that is 0.73, leaving at least 0.27 of r. As long as wobble stays
            // below 0.48 the radius is positive and the centre is inside, which the callers that
            // seed their fill at the centre count on.
            for (int k = 0; k < 4; ++k) rr += wobble * a[k] * std::sin(static_cast<float>(k + 2) * t + p[k]) / (k + 1);
            pts.push_back({c.x + std::cos(t) * r * rr, c.y + std::sin(t) * r * rr});
        }
        Poly(pts);
    }
    // Colours the closed area that contains `seed`. Lines that cross a shape split it into several
    // areas, and each of those needs a seed of its own; an area without one stays transparent.
    void Fill(Vector2 seed, Color32 colour) { fills_.push_back({seed, colour}); }

    /// The finished picture: every seeded area filled, the outside left transparent.
    std::vector<Color32> Pixels() const {
        // Works on the finished outline, so the fills below see the complete set of lines. The
        // method is const and leaves outline_ alone, which lets OutlinePixels() be called
        // afterwards on the same picture.
        ImageProperties colours(outline_.pixels, size_, size_);
        for (const auto& f : fills_) {
            // Fills run in the order they were requested, with seeds cut down to whole pixels
            // (38.9 becomes 38). The border colour passed is black, so the lines must still be
            // black at this point; recolouring them to the ink has to wait until after this loop.
            TextureExtension::FloodFillBorderColors(colours, colours, static_cast<int>(f.seed.x),
                                                    static_cast<int>(f.seed.y), f.colour, Color32{0, 0, 0, 204});
        }
        // The outline takes the near-black ink colour (alpha kept for its soft edge).
        for (Color32& c : colours.colors) {
            // Matches colour channels that are exactly zero. Palette fills in kBlack have other
            // channel values and pass through, and the transparent background is white, so neither
            // is touched.
            if (c.r == 0 && c.g == 0 && c.b == 0 && c.a != 0) c = Color32(kBlack.r, kBlack.g, kBlack.b, c.a);
        }
        return colours.colors;
    }
    /// The outline alone, in the ink colour, on a transparent background.
    std::vector<Color32> OutlinePixels() const {
        std::vector<Color32> px = outline_.pixels;
        // Any pixel a line has touched, however faintly, becomes ink with its own alpha, so the
        // soft edge survives. The recorded fills play no part here.
        for (Color32& c : px) c = c.a != 0 ? Color32(kBlack.r, kBlack.g, kBlack.b, c.a) : Color32(255, 255, 255, 0);
        return px;
    }

private:
    struct Seed {
        // Kept as drawn, in fractions of a pixel; the conversion to a whole pixel happens in
        // Pixels().
        Vector2 seed;
        Color32 colour;
    };
    int size_;
    float half_;
    PixelImage outline_;
    std::vector<Seed> fills_;
};

/// A picture of one set: its name, its size in pixels, its size on the canvas in UI units, its drawing
/// and (for sparks) the colour its image is shown and merged in.
struct Item {
    // Used as the PNG's file name, the template's file name, the node's name and the end of the
    // sprite path, so it must be unique within its folder. The same name may appear in different
    // sets, as "Star" does.
    std::string name;
    int pixels;
    float ui;
    // Called once per picture, long after the function that built the item has returned, so the
    // closures have to capture what they use by value.
    std::function<void(Picture&)> draw;
    // White means no tint: WriteSet then leaves the "color" field out of the template.
    Color32 tint = kWhite;
};

Vector2 C(const Picture& p) { return {p.size() * 0.5f, p.size() * 0.5f}; }

// ---- Stamps: white shapes, tinted with the paint colour when stamped. ----
std::vector<Item> Stamps() {
    // Gives the stamps a common 128 pixel canvas and 110 UI units. Most coordinates below are
    // written out for that canvas, with 64 as its middle, so another pixel size here would leave
    // them off centre.
    auto s = [](const char* name, std::function<void(Picture&)> f) { return Item{name, 128, 110.0f, f}; };
    return {
        s("Star",
          [](Picture& p) {
              p.Star(C(p), 58, 26);
              p.Fill(C(p), kWhite);
          }),
        s("Heart",
          [](Picture& p) {
              std::vector<Vector2> pts;
              // The heart is a parametric curve. Scaled by 3.4 around (64, 68) it is 54.4 wide to
              // either side, has its notch at 68 + 5 * 3.4 = 85 and its lower tip at 68 - 17 * 3.4
              // = 10.2, so the seed (64, 64) is well inside. std::pow keeps the sign of a negative
              // sine because the exponent is a whole number.
              for (int i = 0; i < 60; ++i) {
                  const float t = 2.0f * kPi * i / 60.0f;
                  const float x = 16 * std::pow(std::sin(t), 3.0f);
                  const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                  pts.push_back({64 + x * 3.4f, 68 + y * 3.4f});
              }
              p.Poly(pts);
              p.Fill({64, 64}, kWhite);
          }),
        s("Flower",
          [](Picture& p) {
              for (int i = 0; i < 5; ++i) {
                  const float t = kPi / 2 + i * 2 * kPi / 5;
                  p.Circle({64 + std::cos(t) * 32, 64 + std::sin(t) * 32}, 24);
              }
              p.Circle({64, 64}, 18);
              // Neighbouring petals overlap: their centres are 37.6 apart and their radii add up
              // to 48. The overlap is a closed area of its own, hence two seeds per petal: one at
              // distance 42 in the petal's free part, and one at distance 22, half a petal further
              // round, which falls in the overlap just outside the middle circle of radius 18.
              for (int i = 0; i < 5; ++i) {
                  const float t = kPi / 2 + i * 2 * kPi / 5;
                  p.Fill({64 + std::cos(t) * 42, 64 + std::sin(t) * 42}, kWhite);
                  p.Fill({64 + std::cos(t + kPi / 5) * 22, 64 + std::sin(t + kPi / 5) * 22}, kWhite);
              }
              p.Fill({64, 64}, kLightGrey);
          }),
        s("Sun",
          [](Picture& p) {
              p.Circle(C(p), 30);
              for (int i = 0; i < 8; ++i) {
                  const float t = i * kPi / 4;
                  // d points along the ray and n across it. The ray's base is 36 from the centre
                  // and the disc's edge is at 30, so rays and disc never touch and the fills are
                  // separate; the ray's seed at 44 lies between base and tip (60).
                  const Vector2 d{std::cos(t), std::sin(t)}, n{-d.y, d.x};
                  p.Poly({{64 + d.x * 36 + n.x * 9, 64 + d.y * 36 + n.y * 9},
                          {64 + d.x * 60, 64 + d.y * 60},
                          {64 + d.x * 36 - n.x * 9, 64 + d.y * 36 - n.y * 9}});
                  p.Fill({64 + d.x * 44, 64 + d.y * 44}, kWhite);
              }
              p.Fill(C(p), kWhite);
          }),
        s("Paw",
          [](Picture& p) {
              p.Ellipse({64, 48}, 30, 25);
              const Vector2 toes[4] = {{30, 82}, {50, 100}, {78, 100}, {98, 82}};
              for (const Vector2& t : toes) {
                  p.Ellipse(t, 12, 15);
                  p.Fill(t, kWhite);
              }
              p.Fill({64, 48}, kWhite);
          }),
        s("Moon",
          [](Picture& p) {
              std::vector<Vector2> pts;
              // Traces the left half of the outer circle from the top to the bottom, after which
              // the second loop comes back up along a narrower ellipse, so both form one closed
              // crescent. Running the second loop forwards would make the joins cross the shape.
              for (int i = 0; i <= 30; ++i) {
                  const float t = kPi / 2 + kPi * i / 30.0f;
                  pts.push_back({64 + std::cos(t) * 54, 64 + std::sin(t) * 54});
              }
              for (int i = 30; i >= 0; --i) {
                  const float t = kPi / 2 + kPi * i / 30.0f;
                  pts.push_back({78 + std::cos(t) * 36, 64 + std::sin(t) * 44});
              }
              p.Poly(pts);
              // At half height the outer edge is at 64 - 54 = 10 and the inner edge at 78 - 36 =
              // 42; the seed's x of 26 is the middle between them.
              p.Fill({26, 64}, kWhite);
          }),
    };
}

// ---- Blots: soft round ink blobs without an outline line of their own (tinted when stamped). ----
std::vector<Item> Blots() {
    std::vector<Item> items;
    for (int i = 0; i < 6; ++i) {
        // A wobble of 0.3 lets the radius reach at most 34 * 1.625 = 55.25, just within the 56
        // pixels from the centre to the edge of this 112 pixel canvas. A bigger radius or wobble
        // needs a bigger canvas. The index is both the random seed's offset and the position of
        // the drops, so no two blots match.
        items.push_back({"Blot" + std::to_string(i + 1), 112, 100.0f, [i](Picture& p) {
                             p.Blob(C(p), 34, 100u + static_cast<unsigned>(i), 0.3f);
                             p.Circle({18.0f + 12 * (i % 3), 20.0f + 5 * i}, 7);
                             p.Circle({96.0f - 6 * (i % 2), 92.0f - 4 * i}, 5);
                             p.Fill(C(p), kWhite);
                             // The drops wander with the index, the first one from (18, 20) for i
                             // = 0 to (42, 45) for i = 5. They have seeds of their own because
                             // their outline keeps the body's fill out, even where a drop comes to
                             // lie over the body.
                             p.Fill({18.0f + 12 * (i % 3), 20.0f + 5 * i}, kWhite);
                             p.Fill({96.0f - 6 * (i % 2), 92.0f - 4 * i}, kWhite);
                         }});
    }
    return items;
}

// ---- Shots: colourful paint splats (pistol small, gun large). ----
std::vector<Item> Splats(const char* prefix, int pixels, float ui, unsigned seed) {
    const Color32 colours[6] = {kRed, kBlue, kGreen, kOrange, kPurple, kPink};
    std::vector<Item> items;
    for (int i = 0; i < 6; ++i) {
        const Color32 c = colours[i];
        // Captures colour, index and seed by value; the local colour table is gone by the time the
        // closure runs.
        items.push_back({std::string(prefix) + std::to_string(i + 1), pixels, ui, [c, i, seed](Picture& p) {
                             // The splat is laid out on a 96 pixel grid and scaled to the canvas:
                             // s is 1 for 96 pixels and 0.667 for 64, where the body's radius of
                             // 26 becomes 17.3. At a wobble of 0.35 the body reaches at most 45 of
                             // the grid's 48 pixels from the centre.
                             const float s = p.size() / 96.0f;
                             p.Blob(C(p), 26 * s, seed + static_cast<unsigned>(i), 0.35f);
                             p.Fill(C(p), c);
                             for (int k = 0; k < 3; ++k) {
                                 // Three drops stand 120 degrees apart, and the whole group turns
                                 // 50 degrees from one picture to the next: 0, 120 and 240 for i =
                                 // 0, then 50, 170 and 290 for i = 1.
                                 const float t = (i * 50 + k * 120) * kPi / 180.0f;
                                 const Vector2 d{48 * s + std::cos(t) * 38 * s, 48 * s + std::sin(t) * 38 * s};
                                 p.Circle(d, 5 * s);
                                 p.Fill(d, c);
                             }
                             // The highlight is drawn after the body's fill was requested but
                             // still stays free of the body's colour, because the fill runs when
                             // this ellipse is already there.
                             p.Ellipse({40 * s, 56 * s}, 7 * s, 4 * s, 30);
                             p.Fill({40 * s, 56 * s}, kWhite);
                         }});
    }
    return items;
}

// ---- Toys. ----
std::vector<Item> Toys() {
    auto t = [](const char* name, std::function<void(Picture&)> f) { return Item{name, 128, 120.0f, f}; };
    return {
        t("Ball",
          [](Picture& p) {
              p.Circle(C(p), 52);
              p.Line({12, 64}, {116, 64});
              // The lens is as tall as the ball and touches it at the top and the bottom. Together
              // with the horizontal line it cuts the ball into six areas, which is why six seeds
              // follow.
              p.Arc({64, 64}, 20, 52);
              p.Fill({64, 100}, kRed);
              p.Fill({30, 40}, kYellow);
              p.Fill({70, 40}, kBlue);
              p.Fill({30, 90}, kBlue);
              p.Fill({100, 90}, kYellow);
              p.Fill({98, 40}, kRed);
          }),
        t("Teddy",
          [](Picture& p) {
              p.Circle({64, 74}, 34);
              p.Circle({36, 104}, 13);
              p.Circle({92, 104}, 13);
              p.Ellipse({64, 62}, 14, 10);
              p.Circle({52, 84}, 5);
              p.Circle({76, 84}, 5);
              p.Fill({64, 96}, kBrown);
              // The head's outline runs through the ears. This seed is 42.5 from the head's
              // centre, beyond its radius of 34, so it lands in the part of the ear that sticks
              // out.
              p.Fill({36, 106}, kTan);
              p.Fill({92, 106}, kTan);
              p.Fill({64, 62}, kTan);
              p.Fill({52, 84}, kBlack);
              p.Fill({76, 84}, kBlack);
          }),
        t("Duck",
          [](Picture& p) {
              p.Ellipse({60, 48}, 44, 26);
              p.Circle({84, 86}, 22);
              p.Poly({{104, 88}, {124, 82}, {104, 76}});
              p.Circle({90, 92}, 4);
              p.Fill({60, 40}, kYellow);
              p.Fill({78, 80}, kYellow);
              p.Fill({112, 82}, kOrange);
              p.Fill({90, 92}, kBlack);
          }),
        t("Blocks",
          [](Picture& p) {
              // The boxes are 4 pixels apart. Two outlines with a half width of 1.8 take up 3.6 of
              // that, so moving the boxes closer would merge their lines.
              p.RoundRect(14, 14, 48, 48, 6);
              p.RoundRect(66, 14, 48, 48, 6);
              p.RoundRect(40, 66, 48, 48, 6);
              p.Fill({38, 38}, kRed);
              p.Fill({90, 38}, kBlue);
              p.Fill({64, 90}, kGreen);
          }),
        t("Car",
          [](Picture& p) {
              p.RoundRect(10, 36, 108, 34, 10);
              p.Poly({{32, 70}, {44, 98}, {88, 98}, {100, 70}});
              p.Circle({36, 36}, 14);
              p.Circle({92, 36}, 14);
              p.Fill({64, 52}, kBlue);
              p.Fill({64, 84}, kSky);
              p.Fill({36, 36}, kNavy);
              p.Fill({92, 36}, kNavy);
          }),
        t("Kite",
          [](Picture& p) {
              p.Poly({{64, 120}, {104, 70}, {64, 20}, {24, 70}});
              // Both lines run from corner to corner, so they part the kite into four closed
              // quarters. Opposite quarters share a colour.
              p.Line({24, 70}, {104, 70});
              p.Line({64, 120}, {64, 20});
              p.Fill({50, 86}, kPink);
              p.Fill({78, 86}, kYellow);
              p.Fill({50, 56}, kYellow);
              p.Fill({78, 56}, kPink);
          }),
    };
}

// ---- Doctor's kit. ----
std::vector<Item> MedInstruments() {
    auto t = [](const char* name, std::function<void(Picture&)> f) { return Item{name, 128, 110.0f, f}; };
    return {
        t("Plaster",
          [](Picture& p) {
              p.RoundRect(10, 46, 108, 36, 16);
              p.RoundRect(44, 50, 40, 28, 4);
              p.Fill({24, 64}, kTan);
              p.Fill({64, 64}, kCream);
          }),
        t("Thermometer",
          [](Picture& p) {
              p.RoundRect(54, 34, 20, 84, 10);
              p.Circle({64, 26}, 16);
              p.Fill({64, 90}, kWhite);
              p.Fill({64, 24}, kRed);
          }),
        t("Pill",
          [](Picture& p) {
              p.RoundRect(16, 44, 96, 40, 20);
              // The line spans the full height from 44 to 84. If it ended short of either edge,
              // the two colours would run into each other.
              p.Line({64, 44}, {64, 84});
              p.Fill({40, 64}, kRed);
              p.Fill({88, 64}, kWhite);
          }),
        t("FirstAidKit",
          [](Picture& p) {
              p.RoundRect(12, 20, 104, 76, 12);
              p.RoundRect(44, 96, 40, 16, 6);
              // A closed outline of 12 corners around (64, 58), which is also its seed. It keeps
              // clear of the case's walls, so the single white seed at (24, 40) can flow all the
              // way round it.
              p.Poly({{56, 36},
                      {72, 36},
                      {72, 50},
                      {86, 50},
                      {86, 66},
                      {72, 66},
                      {72, 80},
                      {56, 80},
                      {56, 66},
                      {42, 66},
                      {42, 50},
                      {56, 50}});
              p.Fill({24, 40}, kWhite);
              p.Fill({64, 58}, kRed);
              p.Fill({64, 104}, kGrey);
          }),
        t("Stethoscope",
          [](Picture& p) {
              p.Arc({64, 74}, 36, 42, 180, 360);
              p.Arc({64, 74}, 28, 34, 180, 360);
              // These two short lines close the ends of the two half ellipses and make them one
              // tube. At x = 64 the tube lies between y = 32 and y = 40, and its seed sits at 36,
              // in the middle; the vertical line ends on the inner curve and does not cut the
              // tube.
              p.Line({28, 74}, {36, 74});
              p.Line({92, 74}, {100, 74});
              p.Circle({64, 110}, 12);
              p.Line({64, 98}, {64, 40});
              p.Fill({64, 36}, kBlue);
              p.Fill({64, 110}, kLightGrey);
          }),
        t("Heartbeat",
          [](Picture& p) {
              p.RoundRect(10, 20, 108, 88, 14);
              // The trace is open and stops 8 pixels short of the frame on both sides. The fill
              // passes around its ends, so one seed colours the background above and below it.
              p.Poly({{18, 64}, {42, 64}, {52, 90}, {64, 36}, {76, 76}, {84, 64}, {110, 64}}, false);
              p.Fill({20, 30}, kTeal);
          }),
    };
}

// ---- Halloween. ----
std::vector<Item> HalloweenItems() {
    auto t = [](const char* name, std::function<void(Picture&)> f) { return Item{name, 128, 120.0f, f}; };
    return {
        t("Pumpkin",
          [](Picture& p) {
              p.Ellipse({64, 56}, 50, 40);
              // Has the same height as the outer ellipse and touches it at the top and the bottom,
              // which leaves three separate ribs to fill.
              p.Ellipse({64, 56}, 20, 40);
              p.RoundRect(58, 94, 12, 20, 4);
              p.Fill({30, 56}, kOrange);
              p.Fill({98, 56}, kOrange);
              p.Fill({64, 56}, kOrange);
              p.Fill({64, 104}, kGreen);
          }),
        t("Ghost",
          [](Picture& p) {
              std::vector<Vector2> pts;
              for (int i = 0; i <= 20; ++i) {
                  const float a = kPi * i / 20.0f;
                  pts.push_back({64 + std::cos(a) * 38, 76 + std::sin(a) * 40});
              }
              // The dome above ended at (26, 76). From here the hem zigzags between y = 20 and y =
              // 32 to the right side, and Poly closes the shape with the line back up to (102,
              // 76).
              pts.push_back({26, 20});
              pts.push_back({39, 32});
              pts.push_back({51, 20});
              pts.push_back({64, 32});
              pts.push_back({77, 20});
              pts.push_back({89, 32});
              pts.push_back({102, 20});
              p.Poly(pts);
              p.Circle({52, 82}, 6);
              p.Circle({76, 82}, 6);
              p.Fill({64, 60}, kWhite);
              p.Fill({52, 82}, kNavy);
              p.Fill({76, 82}, kNavy);
          }),
        t("Bat",
          [](Picture& p) {
              p.Poly({{64, 84},
                      {84, 92},
                      {120, 96},
                      {104, 72},
                      {96, 52},
                      {80, 60},
                      {64, 44},
                      {48, 60},
                      {32, 52},
                      {24, 72},
                      {8, 96},
                      {44, 92}});
              p.Circle({58, 78}, 3);
              p.Fill({64, 66}, kPurple);
          }),
        t("WitchHat",
          [](Picture& p) {
              p.Ellipse({64, 30}, 56, 14);
              p.Poly({{36, 34}, {72, 118}, {92, 34}});
              p.Fill({64, 22}, kPurple);
              p.Fill({66, 70}, kPurple);
          }),
        t("CandyCorn",
          [](Picture& p) {
              p.Poly({{64, 118}, {100, 20}, {28, 20}});
              // The ends of the band lines must sit on the sloping sides or the colours leak. At y
              // = 70 the candy's half width is 36 * (118 - 70) / 98 = 17.6, hence 46 and 82; at y
              // = 44 it is 27.2, and the line's thickness covers the last pixel.
              p.Line({46, 70}, {82, 70});
              p.Line({38, 44}, {90, 44});
              p.Fill({64, 90}, kWhite);
              p.Fill({64, 56}, kOrange);
              p.Fill({64, 30}, kYellow);
          }),
        t("Spider",
          [](Picture& p) {
              p.Circle({64, 60}, 24);
              for (int i = 0; i < 4; ++i) {
                  const float y = 48.0f + i * 10;
                  // The inner ends are 10 apart and the outer ends 18, so the legs fan out: for i
                  // = 0 to 3 the feet are at y = 34, 52, 70 and 88.
                  p.Line({42, y}, {14, y - 14 + i * 8});
                  p.Line({86, y}, {114, y - 14 + i * 8});
              }
              p.Line({64, 84}, {64, 124});
              p.Circle({56, 66}, 5);
              p.Circle({72, 66}, 5);
              p.Fill({64, 50}, kNavy);
              p.Fill({56, 66}, kWhite);
              p.Fill({72, 66}, kWhite);
          }),
    };
}

// ---- Candies. ----
std::vector<Item> Candies() {
    auto t = [](const char* name, std::function<void(Picture&)> f) { return Item{name, 128, 110.0f, f}; };
    return {
        t("Lollipop",
          [](Picture& p) {
              p.Circle({64, 82}, 36);
              p.Circle({64, 82}, 18);
              p.RoundRect(59, 6, 10, 40, 4);
              // 26 from the centre, so between the inner circle (18) and the outer one (36); the
              // middle gets its own seed below.
              p.Fill({64, 108}, kPink);
              p.Fill({64, 82}, kYellow);
              p.Fill({64, 20}, kWhite);
          }),
        t("Sweet",
          [](Picture& p) {
              p.Ellipse({64, 64}, 30, 22);
              p.Poly({{36, 64}, {8, 88}, {8, 40}});
              p.Poly({{92, 64}, {120, 88}, {120, 40}});
              p.Fill({64, 64}, kRed);
              p.Fill({18, 64}, kYellow);
              p.Fill({110, 64}, kYellow);
          }),
        t("Cupcake",
          [](Picture& p) {
              p.Poly({{30, 64}, {98, 64}, {86, 14}, {42, 14}});
              p.Blob({64, 80}, 34, 7u, 0.08f);
              p.Circle({64, 114}, 8);
              p.Fill({64, 36}, kTan);
              p.Fill({64, 90}, kPink);
              p.Fill({64, 114}, kRed);
          }),
        t("Donut",
          [](Picture& p) {
              p.Circle(C(p), 50);
              p.Circle(C(p), 16);
              // The seed is 32 from the centre, inside the ring between 16 and 50. The hole has no
              // seed and therefore stays transparent.
              p.Fill({64, 96}, kPink);
          }),
        t("IceCream",
          [](Picture& p) {
              p.Poly({{40, 72}, {88, 72}, {64, 8}});
              p.Circle({64, 86}, 28);
              p.Fill({64, 50}, kTan);
              p.Fill({64, 96}, kSky);
          }),
        t("Chocolate",
          [](Picture& p) {
              p.RoundRect(24, 14, 80, 100, 8);
              p.Line({64, 14}, {64, 114});
              p.Line({24, 48}, {104, 48});
              p.Line({24, 80}, {104, 80});
              // The three lines cut the bar into two columns and three rows. Each of the six
              // pieces is a closed area and gets its seed near its middle.
              for (float x : {44.0f, 84.0f}) {
                  for (float y : {30.0f, 64.0f, 98.0f}) p.Fill({x, y}, kBrown);
              }
          }),
    };
}

// ---- Sparks: white stars and twinkles shown and merged in their image's colour. ----
std::vector<Item> Sparks() {
    const Color32 colours[6] = {kYellow, kPink, kSky, kLime, kOrange, kPurple};
    std::vector<Item> items;
    for (int i = 0; i < 6; ++i) {
        // Even indices give a five-tipped star, odd ones a four-tipped one with a smaller inner
        // radius (6 instead of 9), which makes its rays slimmer. The picture stays white; the
        // colour goes into the item's tint and from there into the template.
        const int tips = i % 2 == 0 ? 5 : 4;
        items.push_back({"Spark" + std::to_string(i + 1), 48, 40.0f,
                         [tips, i](Picture& p) {
                             p.Star(C(p), 21, i % 2 == 0 ? 9.0f : 6.0f, tips);
                             p.Fill(C(p), kWhite);
                         },
                         colours[i]});
    }
    return items;
}

// ---- Stickers: each a fill picture (tinted with the chosen colour when the sticker allows it) and
// its outline laid over it. ----

void HeartShape(Picture& p, Vector2 c, float k) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 60; ++i) {
        const float t = 2.0f * kPi * i / 60.0f;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        // c is the origin of the curve and not the middle of the heart: the shape reaches from 17k
        // below c to about 12k above it, and 16k to either side. With k = 3.5 and c.y = 68 the tip
        // is at 8.5.
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({c.x + x * k, c.y + y * k});
    }
    p.Poly(pts);
}

// The shape helpers draw outlines only, so that the white and the colourful set can fill the same
// shape differently. The seeds in both sets are placed for these coordinates and must be checked
// when a shape changes.
void CarShape(Picture& p) {
    p.RoundRect(10, 36, 108, 34, 10);
    p.Poly({{32, 70}, {44, 98}, {88, 98}, {100, 70}});
    // Divides the cabin into two windows, so callers need a seed on either side of x = 66.
    p.Line({66, 70}, {66, 98});
    p.Circle({36, 36}, 14);
    p.Circle({92, 36}, 14);
}

void FishShape(Picture& p) {
    p.Ellipse({56, 64}, 40, 28);
    p.Poly({{94, 64}, {122, 90}, {122, 38}});
    p.Circle({36, 72}, 6);
    p.Arc({70, 64}, 10, 22, -70, 70);
}

void BalloonShape(Picture& p) {
    p.Ellipse({64, 78}, 36, 42);
    p.Poly({{58, 34}, {70, 34}, {64, 40}});
    p.Arc({64, 28}, 6, 22, 90, 270);
}

// White stickers: light shapes with details in light grey, recoloured by a tap on a colour.
std::vector<Item> WhiteStickers() {
    // Gives the white stickers 128 pixels and 150 UI units. WriteStickerSet uses the UI size for
    // the collider too, so it also sets the area that can be touched.
    auto s = [](const char* name, std::function<void(Picture&)> f) { return Item{name, 128, 150.0f, f}; };
    return {
        s("Star",
          [](Picture& p) {
              p.Star(C(p), 60, 27);
              p.Star(C(p), 20, 9);
              // 46 from the centre, in the upper ray of the outer star: beyond the small star's
              // tip at 20 and short of the big one's at 60.
              p.Fill({64, 110}, kWhite);
              p.Fill(C(p), kLightGrey);
          }),
        s("Heart",
          [](Picture& p) {
              HeartShape(p, {64, 68}, 3.5f);
              p.Ellipse({44, 86}, 9, 6, 30);
              p.Fill({64, 56}, kWhite);
              p.Fill({44, 86}, kLightGrey);
          }),
        s("CatFace",
          [](Picture& p) {
              p.Poly({{24, 74}, {22, 120}, {56, 96}});
              p.Poly({{104, 74}, {106, 120}, {72, 96}});
              p.Circle({64, 60}, 44);
              p.Circle({48, 70}, 7);
              p.Circle({80, 70}, 7);
              p.Poly({{58, 54}, {70, 54}, {64, 46}});
              // The two half ellipses meet at (64, 44), just under the nose, and form the mouth.
              // Both are open, so they do not fence off any part of the face, and the single white
              // seed below them covers it.
              p.Arc({56, 44}, 8, 6, 180, 360);
              p.Arc({72, 44}, 8, 6, 180, 360);
              p.Fill({64, 30}, kWhite);
              p.Fill({28, 108}, kLightGrey);
              p.Fill({100, 108}, kLightGrey);
              p.Fill({48, 70}, kBlack);
              p.Fill({80, 70}, kBlack);
              // Close to the middle of the small nose triangle, whose corners average to about
              // (64, 51.3). There is little room between its lines, so the seed has to move along
              // with the nose.
              p.Fill({64, 51}, kLightGrey);
          }),
        s("Flower",
          [](Picture& p) {
              std::vector<Vector2> pts;
              for (int i = 0; i < 120; ++i) {
                  const float t = 2.0f * kPi * i / 120.0f;
                  // A single curve with six petals, its radius running between 32 and 60. Nothing
                  // overlaps, so one seed at distance 36 fills the petals together; the middle
                  // circle of 18 stays inside the smallest radius.
                  const float r = 46 + 14 * std::cos(6 * t);
                  pts.push_back({64 + std::cos(t) * r, 64 + std::sin(t) * r});
              }
              p.Poly(pts);
              p.Circle(C(p), 18);
              p.Fill({100, 64}, kWhite);
              p.Fill(C(p), kLightGrey);
          }),
        s("Fish",
          [](Picture& p) {
              FishShape(p);
              p.Fill({56, 64}, kWhite);
              p.Fill({84, 64}, kLightGrey);
              p.Fill({110, 64}, kLightGrey);
              p.Fill({36, 72}, kBlack);
          }),
        s("Car",
          [](Picture& p) {
              CarShape(p);
              p.Fill({64, 52}, kWhite);
              p.Fill({54, 84}, kLightGrey);
              p.Fill({78, 84}, kLightGrey);
              p.Fill({36, 36}, kGrey);
              p.Fill({92, 36}, kGrey);
          }),
        s("Balloon",
          [](Picture& p) {
              BalloonShape(p);
              p.Ellipse({50, 94}, 8, 12, -20);
              p.Fill({64, 66}, kWhite);
              p.Fill({64, 36}, kWhite);
              p.Fill({50, 94}, kLightGrey);
          }),
        s("Sun",
          [](Picture& p) {
              p.Circle(C(p), 32);
              for (int i = 0; i < 8; ++i) {
                  // The rays are turned by 22.5 degrees, so none points straight at an edge. The
                  // tips at 62 then reach at most 62 * cos(22.5°) = 57.3 pixels sideways or
                  // upwards from the centre.
                  const float t = i * kPi / 4 + kPi / 8;
                  const Vector2 d{std::cos(t), std::sin(t)}, n{-d.y, d.x};
                  p.Poly({{64 + d.x * 38 + n.x * 10, 64 + d.y * 38 + n.y * 10},
                          {64 + d.x * 62, 64 + d.y * 62},
                          {64 + d.x * 38 - n.x * 10, 64 + d.y * 38 - n.y * 10}});
                  p.Fill({64 + d.x * 46, 64 + d.y * 46}, kLightGrey);
              }
              p.Circle({52, 72}, 5);
              p.Circle({76, 72}, 5);
              p.Arc({64, 60}, 16, 12, 200, 340);
              p.Fill({64, 44}, kWhite);
              p.Fill({52, 72}, kBlack);
              p.Fill({76, 72}, kBlack);
          }),
        s("House",
          [](Picture& p) {
              p.RoundRect(22, 10, 84, 66, 6);
              p.Poly({{12, 70}, {64, 118}, {116, 70}});
              p.RoundRect(52, 10, 24, 40, 4);
              p.RoundRect(30, 44, 16, 16, 3);
              p.RoundRect(82, 44, 16, 16, 3);
              // One seed does for both sides of the door: the door ends at y = 50 and the roof's
              // lower line is at 70, so the wall continues between them.
              p.Fill({36, 30}, kWhite);
              p.Fill({64, 96}, kLightGrey);
              p.Fill({64, 30}, kGrey);
              p.Fill({38, 52}, kLightGrey);
              p.Fill({90, 52}, kLightGrey);
          }),
    };
}

// Colourful stickers: finished pictures in the crayon colours, not recoloured.
std::vector<Item> ColorfulStickers() {
    auto s = [](const char* name, std::function<void(Picture&)> f) { return Item{name, 128, 150.0f, f}; };
    return {
        s("Ladybug",
          [](Picture& p) {
              p.Circle({64, 100}, 18);
              p.Ellipse({64, 56}, 44, 40);
              // Runs the full height of the body and separates the wing covers, each of which has
              // its own red seed clear of the spots.
              p.Line({64, 96}, {64, 16});
              for (const Vector2 d : {Vector2{42, 68}, Vector2{86, 68}, Vector2{44, 40}, Vector2{84, 40}}) {
                  p.Circle(d, 8);
                  p.Fill(d, kBlack);
              }
              p.Fill({64, 110}, kNavy);
              p.Fill({36, 54}, kRed);
              p.Fill({92, 54}, kRed);
          }),
        s("Rainbow",
          [](Picture& p) {
              const Color32 bands[4] = {kRed, kYellow, kGreen, kBlue};
              // Five half circles with radii 58, 48, 38, 28 and 18 border four bands. The two
              // lines after them run from the outermost foot to the innermost one (6 to 46 on the
              // left) and close the bands at the bottom.
              for (int i = 0; i <= 4; ++i) p.Arc({64, 30}, 58.0f - i * 10, 58.0f - i * 10, 0, 180);
              p.Line({6, 30}, {46, 30});
              p.Line({82, 30}, {122, 30});
              // Each seed sits at the top of its band, midway between two radii: 53 for the first,
              // between 58 and 48, then 10 less each time. That makes red the outermost band.
              for (int i = 0; i < 4; ++i) p.Fill({64, 30 + 53.0f - i * 10}, bands[i]);
              p.Blob({24, 26}, 16, 21u, 0.1f);
              p.Blob({104, 26}, 16, 22u, 0.1f);
              p.Fill({24, 22}, kWhite);
              p.Fill({104, 22}, kWhite);
          }),
        s("Rocket",
          [](Picture& p) {
              p.Poly({{64, 122}, {86, 90}, {86, 34}, {42, 34}, {42, 90}});
              // Cuts the nose off from the hull, so the red seed above it and the white seed below
              // it stay apart.
              p.Line({42, 90}, {86, 90});
              p.Circle({64, 66}, 11);
              p.Poly({{42, 58}, {20, 30}, {42, 34}});
              p.Poly({{86, 58}, {108, 30}, {86, 34}});
              p.Poly({{50, 34}, {64, 8}, {78, 34}});
              p.Fill({64, 104}, kRed);
              p.Fill({50, 50}, kWhite);
              p.Fill({64, 66}, kSky);
              p.Fill({32, 36}, kBlue);
              p.Fill({96, 36}, kBlue);
              p.Fill({64, 24}, kOrange);
          }),
        s("Apple",
          [](Picture& p) {
              p.Blob({64, 56}, 44, 31u, 0.06f);
              p.RoundRect(60, 96, 8, 24, 3);
              p.Ellipse({86, 108}, 16, 8, 20);
              p.Ellipse({44, 72}, 7, 11, 20);
              // The wobble of 0.06 allows a radius of at most 44 * 1.125 = 49.5, so the apple ends
              // at y = 105.5 at the highest. The stem's seed at 110 in the next line is therefore
              // above the apple's outline.
              p.Fill({64, 50}, kRed);
              p.Fill({64, 110}, kBrown);
              p.Fill({86, 108}, kGreen);
              p.Fill({44, 72}, kPink);
          }),
        s("Frog",
          [](Picture& p) {
              p.Ellipse({64, 52}, 50, 36);
              p.Circle({40, 92}, 18);
              p.Circle({88, 92}, 18);
              p.Circle({40, 94}, 8);
              p.Circle({88, 94}, 8);
              p.Arc({64, 54}, 30, 16, 200, 340);
              p.Fill({64, 30}, kLime);
              p.Fill({40, 80}, kLime);
              p.Fill({88, 80}, kLime);
              p.Fill({40, 94}, kNavy);
              p.Fill({88, 94}, kNavy);
          }),
        s("Balloon",
          [](Picture& p) {
              BalloonShape(p);
              p.Ellipse({50, 94}, 8, 12, -20);
              p.Fill({64, 66}, kPink);
              p.Fill({64, 36}, kPink);
              p.Fill({50, 94}, kWhite);
          }),
        s("Fish",
          [](Picture& p) {
              FishShape(p);
              p.Fill({56, 64}, kOrange);
              p.Fill({84, 64}, kYellow);
              p.Fill({110, 64}, kYellow);
              p.Fill({36, 72}, kNavy);
          }),
        s("Car",
          [](Picture& p) {
              CarShape(p);
              p.Fill({64, 52}, kRed);
              p.Fill({54, 84}, kSky);
              p.Fill({78, 84}, kSky);
              p.Fill({36, 36}, kNavy);
              p.Fill({92, 36}, kNavy);
          }),
        s("IceCream",
          [](Picture& p) {
              p.Poly({{40, 70}, {88, 70}, {64, 6}});
              p.Line({48, 50}, {78, 62});
              p.Line({54, 34}, {82, 48});
              p.Circle({64, 84}, 28);
              p.Circle({64, 116}, 8);
              p.Fill({64, 64}, kTan);
              p.Fill({56, 46}, kTan);
              p.Fill({64, 30}, kTan);
              p.Fill({64, 90}, kPink);
              p.Fill({64, 116}, kRed);
          }),
    };
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps PNG bytes and line ends as they are on every platform, and trunc replaces
    // the file of an earlier run. If the file cannot be opened, the write does nothing and the
    // stream tests false. The folder has to exist already.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WritePng(const std::filesystem::path& path, int w, int h, const std::vector<Color32>& pixels) {
    const std::vector<std::uint8_t> png = engine::EncodePng(w, h, pixels);
    // An empty result is taken as a failed encoding, so no empty file is written.
    if (png.empty()) return false;
    // The string is only a byte container here; built from iterators, it keeps zero bytes.
    return WriteFile(path, std::string(png.begin(), png.end()));
}

nlohmann::ordered_json Colour(Color32 c) {
    // Scales 0..255 to 0..1 and rounds to three decimals: 20 becomes 0.078. The rounding error is
    // at most 0.0005 * 255 = 0.13 of a step, so the original byte can be recovered by rounding.
    auto f = [](std::uint8_t v) { return std::round(v / 255.0 * 1000.0) / 1000.0; };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

bool WriteSet(const std::filesystem::path& content, const std::string& folder, const std::vector<Item>& items) {
    const std::filesystem::path dir = content / folder;
    std::error_code ec;
    // The error_code form reports failure without throwing, and folders that already exist are not
    // an error, so a repeated run gets through.
    std::filesystem::create_directories(dir / "Images", ec);
    if (ec) return false;
    for (const Item& item : items) {
        // Small pictures get thinner lines: the 48 pixel sparks and the 64 pixel splats use 1.2,
        // those from 96 pixels up use 1.8.
        Picture p(item.pixels, item.pixels >= 96 ? 1.8f : 1.2f);
        item.draw(p);
        // Stops at the first failure; files written before it stay on disk.
        if (!WritePng(dir / "Images" / (item.name + ".png"), item.pixels, item.pixels, p.Pixels())) return false;
        // The sprite path is relative to the content folder and has no ".png" ending. The image is
        // no raycast target.
        nlohmann::ordered_json image = {{"sprite", folder + "/Images/" + item.name}, {"raycastTarget", false}};
        if (item.tint != kWhite) image["color"] = Colour(item.tint);
        // The JSON library turns a braced list into an object when each element is a pair starting
        // with a string, and into an array otherwise. "components" therefore needs the extra pair
        // of braces to be a list holding one object. ordered_json keeps the keys in the order
        // written here.
        nlohmann::ordered_json node = {
            {"comment", "Generated by tools/stampgen; run scripts/generate-stamps to remake it."},
            {"name", item.name},
            {"rectTransform",
             {{"anchorMin", {0, 0}},
              {"anchorMax", {0, 0}},
              {"pivot", {0.5, 0.5}},
              {"anchoredPosition", {0, 0}},
              {"sizeDelta", {item.ui, item.ui}}}},
            {"components", {{{"type", "Image"}, {"fields", image}}}}};
        if (!WriteFile(dir / (item.name + ".json"), node.dump(2) + "\n")) return false;
    }
    return true;
}

// ---- The paint panels' pictures. ----
bool WritePanelPictures(const std::filesystem::path& content) {
    const std::filesystem::path dir = content / "PaintPanels" / "Images";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    struct Pic {
        const char* name;
        int size;
        std::function<void(Picture&)> draw;
    };
    // Unlike the sets, these pictures get no template of their own. Other templates refer to some
    // of them by path, so a name changed here must be changed there as well.
    const Pic pics[] = {
        // A colour button's round plate; its crayon ("PencilItem") is tinted with the button's colour.
        {"ColorButton", 96,
         [](Picture& p) {
             p.Circle(C(p), 42);
             p.Fill(C(p), kWhite);
         }},
        {"ColorButtonSelected", 96,
         [](Picture& p) {
             p.Circle(C(p), 44);
             p.Circle(C(p), 36);
             // 40 from the centre, midway between the two circles of 44 and 36, so the yellow
             // fills the ring and the white seed the disc inside it.
             p.Fill({48, 88}, kYellow);
             p.Fill(C(p), kWhite);
         }},
        {"PencilItem", 96,
         [](Picture& p) {
             p.Poly({{30, 20}, {66, 20}, {66, 62}, {48, 84}, {30, 62}});
             // Parts the crayon's body from its tip, so that the tip can have its own, greyer
             // fill.
             p.Line({30, 62}, {66, 62});
             p.Fill({48, 40}, kWhite);
             p.Fill({48, 70}, kLightGrey);
         }},
        // The eraser cursor: a soft ring with a rubber in the middle.
        {"EraserCursor", 96,
         [](Picture& p) {
             p.Circle(C(p), 40);
             p.RoundRect(30, 36, 36, 24, 6);
             // The ring's edge is at 48 - 40 = 8, so this seed lies just inside it and outside the
             // rubber. Alpha 90 of 255 makes the disc about 35 % opaque, which lets the picture
             // under the cursor show through.
             p.Fill({48, 12}, Color32(255, 255, 255, 90));
             p.Fill(C(p), kPink);
         }},
        // The magic wand.
        {"MagicStick", 128,
         [](Picture& p) {
             p.Poly({{20, 14}, {28, 6}, {86, 64}, {78, 72}});
             p.Star({92, 90}, 30, 13);
             p.Fill({50, 38}, kPurple);
             p.Fill({92, 90}, kYellow);
         }},
        // One particle of the wand's sparkle effect.
        {"SparkParticle", 32,
         [](Picture& p) {
             p.Star(C(p), 14, 5, 4);
             p.Fill(C(p), kWhite);
         }},
        // The frame around the sticker being edited (faded in and out by its animator).
        {"StickerFrame", 128,
         [](Picture& p) {
             p.RoundRect(4, 4, 120, 120, 18);
             p.RoundRect(10, 10, 108, 108, 14);
             // Midway between the two outlines at x = 4 and x = 10. Their thickness leaves about
             // 2.4 pixels of the band free for the fill. The inside has no seed and stays
             // transparent, so the framed sticker remains visible.
             p.Fill({7, 64}, kYellow);
         }},
        // The delete button of the sticker being edited: a red disc with a white cross.
        {"StickerDelete", 64,
         [](Picture& p) {
             p.Circle(C(p), 28);
             // a is how far the cross reaches from the centre (32, 32), and w how far the notches
             // and arm ends are set off. With 12 and 4 the outline starts (20, 24), (24, 20), (32,
             // 28), and goes round in 12 corners.
             const float a = 12, w = 4;
             p.Poly({{32 - a, 32 - a + w},
                     {32 - a + w, 32 - a},
                     {32, 32 - w},
                     {32 + a - w, 32 - a},
                     {32 + a, 32 - a + w},
                     {32 + w, 32},
                     {32 + a, 32 + a - w},
                     {32 + a - w, 32 + a},
                     {32, 32 + w},
                     {32 - a + w, 32 + a},
                     {32 - a, 32 + a - w},
                     {32 - w, 32}});
             // 22 below the centre: inside the disc's radius of 28 and outside the cross, which
             // ends at 20.
             p.Fill({32, 10}, kRed);
             p.Fill(C(p), kWhite);
         }},
        // The frame of a stamp thumbnail.
        {"StampItem", 128,
         [](Picture& p) {
             p.RoundRect(6, 6, 116, 116, 18);
             p.Fill(C(p), kWhite);
         }},
    };
    for (const Pic& pic : pics) {
        Picture p(pic.size, pic.size >= 96 ? 1.8f : 1.2f);
        pic.draw(p);
        if (!WritePng(dir / (std::string(pic.name) + ".png"), pic.size, pic.size, p.Pixels())) return false;
    }
    return true;
}

// The colour panel: a row of colour buttons along the bottom edge, each a round plate with a crayon
// ("PencilItem") tinted in its colour; and the eraser cursor, a world-space image.
bool WritePanelTemplates(const std::filesystem::path& content) {
    const struct {
        const char* name;
        Color32 colour;
    } colours[] = {{"Red", kRed},       {"Orange", kOrange}, {"Yellow", kYellow}, {"Lime", kLime},
                   {"Green", kGreen},   {"Teal", kTeal},     {"Sky", kSky},       {"Blue", kBlue},
                   {"Purple", kPurple}, {"Pink", kPink},     {"Brown", kBrown},   {"Black", kBlack}};
    // The distance between button centres. The buttons are 68 wide, which leaves gaps of 12.
    constexpr float kStep = 80.0f;
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    const int count = static_cast<int>(std::size(colours));
    for (int i = 0; i < count; ++i) {
        // Centres the row on the panel: with 12 buttons, x runs from -5.5 * 80 = -440 to 440.
        const float x = (static_cast<float>(i) - (count - 1) / 2.0f) * kStep;
        // The colour itself is stored just in the ColorItem's "col" field; neither image carries
        // one. The crayon is no raycast target, so it does not get in the way of the button
        // beneath it. Its anchors span the button and its sizeDelta is negative, which makes it 68
        // - 8 = 60 wide and high.
        buttons.push_back(
            {{"name", std::string("Button_Color_") + colours[i].name},
             {"rectTransform",
              {{"anchorMin", {0.5, 0.5}},
               {"anchorMax", {0.5, 0.5}},
               {"pivot", {0.5, 0.5}},
               {"anchoredPosition", {x, 0}},
               {"sizeDelta", {68, 68}}}},
             {"components",
              {{{"type", "Image"}, {"fields", {{"sprite", "PaintPanels/Images/ColorButton"}}}},
               {{"type", "Button"}},
               {{"type", "Animator"}, {"fields", {{"controller", "Animators/ColorButton"}}}},
               {{"type", "ColorItem"}, {"fields", {{"col", Colour(colours[i].colour)}}}}}},
             {"children",
              {{{"name", "PencilItem"},
                {"rectTransform",
                 {{"anchorMin", {0, 0}},
                  {"anchorMax", {1, 1}},
                  {"pivot", {0.5, 0.5}},
                  {"anchoredPosition", {0, 0}},
                  {"sizeDelta", {-8, -8}}}},
                {"components",
                 {{{"type", "Image"},
                   {"fields", {{"sprite", "PaintPanels/Images/PencilItem"}, {"raycastTarget", false}}}}}}}}}});
    }
    // Anchored to the middle of the bottom edge, 2 units above it. The width follows the number of
    // colours: 12 * 80 = 960.
    nlohmann::ordered_json panel = {
        {"comment", "Generated by tools/stampgen; run scripts/generate-stamps to remake it."},
        {"name", "ColorPanel"},
        {"rectTransform",
         {{"anchorMin", {0.5, 0}},
          {"anchorMax", {0.5, 0}},
          {"pivot", {0.5, 0}},
          {"anchoredPosition", {0, 2}},
          {"sizeDelta", {kStep * count, 68}}}},
        {"components", {{{"type", "PaintColorPanel"}}}},
        {"children", buttons}};
    // The cursor's own overlay canvas keeps it above the picture; the cursor starts active.
    nlohmann::ordered_json cursor = {
        {"comment",
         "Generated by tools/stampgen; run scripts/generate-stamps to remake it. The cursor starts active: "
         "its first frame hides it."},
        {"name", "EraserCursor"},
        {"ui", true},
        {"components", {{{"type", "Canvas"}, {"fields", {{"renderMode", "ScreenSpaceOverlay"}, {"sortingOrder", 5}}}}}},
        {"children",
         {{{"name", "Cursor"},
           {"rectTransform",
            {{"anchorMin", {0, 0}},
             {"anchorMax", {0, 0}},
             {"pivot", {0.5, 0.5}},
             {"anchoredPosition", {0, 0}},
             {"sizeDelta", {96, 96}}}},
           {"components",
            {{{"type", "Image"}, {"fields", {{"sprite", "PaintPanels/Images/EraserCursor"}, {"raycastTarget", false}}}},
             {{"type", "EraserController"}}}}}}}};
    const std::filesystem::path dir = content / "PaintPanels";
    // WriteFile creates no folders, so this relies on WritePanelPictures having made PaintPanels
    // before. If the first file fails, the second is not attempted.
    return WriteFile(dir / "ColorPanel.json", panel.dump(2) + "\n") &&
           WriteFile(dir / "EraserCursor.json", cursor.dump(2) + "\n");
}

// A sticker set: for each sticker its fill picture "<name>.png", its outline "<name>_BG.png" and its
// template: a UI object with the sticker component and a box collider, a selection frame, a delete
// button and the two images.
bool WriteStickerSet(const std::filesystem::path& content, const std::string& folder, const std::vector<Item>& items,
                     bool colorEditable) {
    const std::filesystem::path dir = content / folder;
    std::error_code ec;
    std::filesystem::create_directories(dir / "Images", ec);
    if (ec) return false;
    // Both anchors are the same point, so sizeDelta is the plain width and height, and `at` is the
    // offset of the centre from that point.
    auto rect = [](float w, float h, Vector2 at = {0, 0}, Vector2 anchor = {0.5f, 0.5f}) {
        return nlohmann::ordered_json{{"anchorMin", {anchor.x, anchor.y}},
                                      {"anchorMax", {anchor.x, anchor.y}},
                                      {"pivot", {0.5, 0.5}},
                                      {"anchoredPosition", {at.x, at.y}},
                                      {"sizeDelta", {w, h}}};
    };
    auto image = [](const std::string& sprite) {
        return nlohmann::ordered_json{{"type", "Image"}, {"fields", {{"sprite", sprite}, {"raycastTarget", false}}}};
    };
    for (const Item& item : items) {
        // A fixed line width, as the stickers are drawn at 128 pixels.
        Picture p(item.pixels, 1.8f);
        item.draw(p);
        const std::string images = folder + "/Images/";
        // Both pictures come from the same Picture and have the same size, so the outline covers
        // the lines of the fill picture exactly when one is laid on the other.
        if (!WritePng(dir / "Images" / (item.name + ".png"), item.pixels, item.pixels, p.Pixels()) ||
            !WritePng(dir / "Images" / (item.name + "_BG.png"), item.pixels, item.pixels, p.OutlinePixels()))
            return false;
        const float ui = item.ui;
        // The frame is 16 units larger than the sticker, which gives a margin of 8 on each side.
        // The outline follows the fill image in the list of children so that it lies over it. The
        // delete button's centre is on the sticker's upper right corner, (75, 75) from the middle
        // for 150 units, and its collider matches its 56 unit image. Keep rectangles and colliders
        // in step when changing sizes.
        nlohmann::ordered_json node = {
            {"comment", "Generated by tools/stampgen; run scripts/generate-stamps to remake it."},
            {"name", item.name},
            {"rectTransform", rect(ui, ui)},
            {"components",
             {{{"type", "StickerItem"}, {"fields", {{"isColorEditable", colorEditable}}}},
              {{"type", "BoxCollider2D"}, {"fields", {{"size", {ui, ui}}}}}}},
            {"children",
             {{{"name", "StickerFrame"},
               {"rectTransform", rect(ui + 16, ui + 16)},
               {"components",
                {image("PaintPanels/Images/StickerFrame"),
                 {{"type", "Animator"}, {"fields", {{"controller", "Animators/StickerFrame"}}}}}}},
              {{"name", "StickerMainImage"},
               {"rectTransform", rect(ui, ui)},
               {"components", {image(images + item.name)}}},
              {{"name", "StickerMainImage_BG"},
               {"rectTransform", rect(ui, ui)},
               {"components", {image(images + item.name + "_BG")}}},
              {{"name", "DeleteCurrentSticker"},
               {"rectTransform", rect(56, 56, {ui / 2, ui / 2})},
               {"components",
                {image("PaintPanels/Images/StickerDelete"),
                 {{"type", "BoxCollider2D"}, {"fields", {{"size", {56, 56}}}}}}}}}}};
        if (!WriteFile(dir / (item.name + ".json"), node.dump(2) + "\n")) return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    // A wrong number of arguments returns 2, a failed write returns 1, success returns 0.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zp_stampgen <content folder>\n");
        return 2;
    }
    const std::filesystem::path content = argv[1];
    // The folder name is both the output directory and the start of the sprite paths. Building
    // this table merely collects the items; their draw functions run later in WriteSet. The two
    // splat sets share one function and differ in size and random seed.
    const struct {
        const char* folder;
        std::vector<Item> items;
    } sets[] = {
        {"Stamps", Stamps()},
        {"Blots", Blots()},
        {"PistolShots", Splats("PistolShot", 64, 56.0f, 300u)},
        {"GunShots", Splats("GunShot", 96, 90.0f, 400u)},
        {"Toys", Toys()},
        {"MedInstruments", MedInstruments()},
        {"HalloweenItems", HalloweenItems()},
        {"Candies", Candies()},
        {"Sparks", Sparks()},
    };
    for (const auto& set : sets) {
        if (!WriteSet(content, set.folder, set.items)) {
            std::fprintf(stderr, "zp_stampgen: cannot write the set %s\n", set.folder);
            return 1;
        }
    }
    // The flag marks the whole set as recolourable or not. The nested folder names work because
    // missing parent folders are created too.
    if (!WriteStickerSet(content, "Stickers/White", WhiteStickers(), true) ||
        !WriteStickerSet(content, "Stickers/Colorful", ColorfulStickers(), false)) {
        std::fprintf(stderr, "zp_stampgen: cannot write the stickers\n");
        return 1;
    }
    // The pictures must come first, since that call creates the folder the templates are written
    // into.
    if (!WritePanelPictures(content) || !WritePanelTemplates(content)) {
        std::fprintf(stderr, "zp_stampgen: cannot write the panel pictures\n");
        return 1;
    }
    return 0;
}
