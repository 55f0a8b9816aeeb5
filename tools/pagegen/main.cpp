// Draws the colouring pages of the content pack: for each page an outline picture (dark, anti-aliased
// closed lines on a transparent background), its reference colours (every area filled with its
// colour up to the outline) and the page template that names both. Everything is drawn with the
// painting code's own line primitive and border fill, so the pages match what the canvas expects.
//
// Usage: zp_pagegen <content folder>. Running it again writes the same bytes.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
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

// The ratio 853:512 is about 1.666 and the canvas ratio 960:576 about 1.667, so a page fills the
// canvas without visible stretching. Change both pairs together. Coordinates in the page functions
// are these pixels, with y growing upward.
constexpr int kWidth = 853;
constexpr int kHeight = 512;
/// The page's size on the canvas in UI units (the painting scenes' canvas image is 960 x 576).
constexpr float kUiWidth = 960.0f;
constexpr float kUiHeight = 576.0f;
/// Half width of the outline: lines 4 pixels wide with an opaque core.
constexpr float kLineHalfWidth = 2.0f;
const engine::Color kInk{0.0f, 0.0f, 0.0f, 1.0f};

// The crayon palette.
using namespace crayons;

/// One page being drawn.
class Page {
public:
    // Alpha 0 is what marks a pixel as not yet drawn or filled; Colours relies on it to find the
    // areas that no seed reached.
    Page() : outline_(kWidth, kHeight, Color32{255, 255, 255, 0}) {}

    // The other shapes are reduced to points and end up here, so they share one line width and
    // ink.
    void Line(Vector2 a, Vector2 b) { Drawing::DrawLine(a, b, kLineHalfWidth, kInk, outline_.view()); }
    void Poly(const std::vector<Vector2>& points, bool closed = true) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1]);
        if (closed && points.size() > 2) Line(points.back(), points.front());
    }
    void Ellipse(Vector2 c, float rx, float ry, float rotationDeg = 0.0f) {
        std::vector<Vector2> pts;
        // Larger ellipses get more sides so that they look round: a circle of radius 60 has 120 x
        // 0.6 = 72, and one of radius 12 would have 14 but is raised to 24.
        const int n = std::max(24, static_cast<int>((rx + ry) * 0.6f));
        const float rot = rotationDeg * std::numbers::pi_v<float> / 180.0f;
        for (int i = 0; i < n; ++i) {
            const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
            const float x = std::cos(t) * rx, y = std::sin(t) * ry;
            // The point is turned about the ellipse's own centre before it is moved to c; a
            // positive angle turns it counter-clockwise.
            pts.push_back({c.x + x * std::cos(rot) - y * std::sin(rot), c.y + x * std::sin(rot) + y * std::cos(rot)});
        }
        Poly(pts);
    }
    void Circle(Vector2 c, float r) { Ellipse(c, r, r); }
    void RoundRect(float x, float y, float w, float h, float r) {
        std::vector<Vector2> pts;
        // The centres run lower right, upper right, upper left, lower left. This order must match
        // the angles below, since the straight sides arise from Poly joining the last point of one
        // corner to the first of the next. The radius must not exceed half the width or height, or
        // the corners would cross.
        const Vector2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int i = 0; i <= 8; ++i) {
                // Corner 0 sweeps from -90 to 0 degrees, and the following ones start 90 degrees
                // later: step 4 of corner 1 is at 90 - 90 + 45 = 45 degrees.
                const float t = (static_cast<float>(corner) * 90.0f - 90.0f + static_cast<float>(i) * 90.0f / 8.0f) *
                                std::numbers::pi_v<float> / 180.0f;
                pts.push_back({centres[corner].x + std::cos(t) * r, centres[corner].y + std::sin(t) * r});
            }
        }
        Poly(pts);
    }
    /// An arc from `fromDeg` to `toDeg` (open).
    void Arc(Vector2 c, float rx, float ry, float fromDeg, float toDeg) {
        std::vector<Vector2> pts;
        const int n = 24;
        // Running up to and including n gives 25 points for 24 pieces, so the arc reaches toDeg
        // exactly.
        for (int i = 0; i <= n; ++i) {
            const float t =
                (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / n) * std::numbers::pi_v<float> / 180.0f;
            pts.push_back({c.x + std::cos(t) * rx, c.y + std::sin(t) * ry});
        }
        // Left open, the arc bounds no area by itself and a fill can flow around its ends.
        Poly(pts, false);
    }
    /// A closed crescent-shaped smile between two arcs.
    void Smile(Vector2 c, float r) {
        std::vector<Vector2> pts;
        // The outer arc goes from left to right through the bottom at 270 degrees.
        for (int i = 0; i <= 16; ++i) {
            const float t = (200.0f + 140.0f * static_cast<float>(i) / 16.0f) * std::numbers::pi_v<float> / 180.0f;
            pts.push_back({c.x + std::cos(t) * r, c.y + std::sin(t) * r});
        }
        // The inner arc is walked backwards, from right to left, so that the closed outline does
        // not cross itself. It is flatter and raised by a quarter of the radius, which leaves the
        // mouth thickest in the middle.
        for (int i = 16; i >= 0; --i) {
            const float t = (205.0f + 130.0f * static_cast<float>(i) / 16.0f) * std::numbers::pi_v<float> / 180.0f;
            pts.push_back({c.x + std::cos(t) * r * 0.8f, c.y + 0.25f * r + std::sin(t) * r * 0.6f});
        }
        Poly(pts);
    }
    // A seed is just noted here and applied later by Colours, so the outline picture stays
    // unfilled and a page may place seeds before or after its lines.
    void Fill(Vector2 seed, Color32 colour) { fills_.push_back({seed, colour}); }

    /// The reference colours: the outline with every seeded area filled up to its black core.
    ImageProperties Colours() const {
        // Works on a copy of the outline, which therefore can still be written out as it was
        // drawn.
        ImageProperties colours(outline_.pixels, kWidth, kHeight);
        for (const auto& f : fills_) {
            TextureExtension::FloodFillBorderColors(colours, colours, static_cast<int>(f.seed.x),
                                                    static_cast<int>(f.seed.y), f.colour, Color32{0, 0, 0, 204});
        }
        // Any small area the seeds missed (where two lines meet) takes a light colour: no area of a
        // page is left without a reference colour.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Filled areas and the half-transparent edges of lines have an alpha above 0 and
                // are passed over. Once a missed area has been filled, the scan skips the rest of
                // its pixels too.
                if (colours.colors[static_cast<std::size_t>(y) * kWidth + x].a != 0) continue;
                TextureExtension::FloodFillBorderColors(colours, colours, x, y, kCream, Color32{0, 0, 0, 204});
            }
        }
        return colours;
    }
    const PixelImage& outline() const { return outline_; }

private:
    // Positions may be fractional, as some pages compute them with sines; Colours cuts them to
    // whole pixels, so y 425.26 becomes 425.
    struct Seed {
        Vector2 seed;
        Color32 colour;
    };
    PixelImage outline_;
    std::vector<Seed> fills_;
};

void HousePage(Page& p) {  // the default page: a house under the sun
    p.Line({20, 90}, {833, 90});
    p.Poly({{20, 90}, {833, 90}, {833, 20}, {20, 20}});
    p.Poly({{250, 90}, {250, 300}, {530, 300}, {530, 90}});  // walls
    p.Poly({{225, 300}, {390, 430}, {555, 300}});            // roof
    p.RoundRect(350, 92, 80, 130, 12);                       // door
    p.RoundRect(270, 180, 60, 60, 8);                        // windows
    p.RoundRect(450, 180, 60, 60, 8);
    p.Circle({700, 400}, 60);                                // sun
    p.Ellipse({120, 380}, 70, 30);                           // cloud
    p.Circle({650, 150}, 45);                                // tree crown
    p.Poly({{640, 90}, {640, 106}, {660, 106}, {660, 90}});  // tree trunk
    // The ground starts 20 pixels in from the page's edges, so the sky runs all the way round it
    // as one area, and a seed in the left margin fills it.
    p.Fill({5, 300}, kSky);
    p.Fill({100, 50}, kGreen);
    p.Fill({400, 60}, kGreen);
    // This seed has to miss the parts drawn inside the wall: it is below the left window, which
    // starts at y 180, and left of the door, which starts at x 350.
    p.Fill({300, 120}, kTan);
    p.Fill({390, 400}, kRed);
    p.Fill({390, 150}, kBrown);
    p.Fill({300, 210}, kYellow);
    p.Fill({480, 210}, kYellow);
    p.Fill({700, 400}, kYellow);
    p.Fill({120, 380}, kWhite);
    p.Fill({650, 150}, kLime);
    p.Fill({650, 98}, kBrown);
}

void CatPage(Page& p) {
    p.Ellipse({430, 170}, 150, 110);               // body
    p.Circle({430, 330}, 100);                     // head
    // The base of the ear starts on the head's outline: (350, 390) is exactly 100 from (430, 330),
    // the head's radius, so no gap opens between them.
    p.Poly({{350, 390}, {340, 480}, {400, 425}});  // ears
    p.Poly({{510, 390}, {520, 480}, {460, 425}});
    p.Circle({395, 345}, 16);  // eyes
    p.Circle({465, 345}, 16);
    p.Poly({{418, 310}, {442, 310}, {430, 295}});  // nose
    p.Smile({430, 295}, 30);
    p.Ellipse({640, 150}, 60, 22, 35);  // tail
    p.Fill({5, 5}, kSky);
    p.Fill({430, 120}, kOrange);
    p.Fill({430, 370}, kOrange);
    p.Fill({430, 240}, kTan);  // where head and body overlap
    p.Fill({355, 420}, kPink);
    p.Fill({505, 420}, kPink);
    p.Fill({395, 345}, kGreen);
    p.Fill({465, 345}, kGreen);
    p.Fill({430, 305}, kPink);
    p.Fill({430, 277}, kRed);
    p.Fill({655, 160}, kOrange);
    p.Fill({595, 125}, kTan);
}

void FishPage(Page& p) {
    p.Ellipse({400, 260}, 200, 120);               // body
    // Shapes are not clipped against each other. The tail's tip at x 590 lies inside the body,
    // which ends at x 600, so the crossing lines cut off a small area there.
    p.Poly({{590, 260}, {760, 380}, {760, 140}});  // tail
    p.Circle({290, 290}, 26);                      // eye
    p.Poly({{380, 370}, {470, 430}, {500, 370}});  // fin
    p.Ellipse({420, 230}, 50, 30, -20);            // side fin
    p.Circle({150, 420}, 22);                      // bubbles
    p.Circle({110, 470}, 14);
    p.Circle({200, 470}, 12);
    p.Ellipse({700, 60}, 120, 30);  // pebble
    p.Fill({5, 5}, kSky);
    p.Fill({350, 180}, kOrange);
    p.Fill({720, 260}, kYellow);
    p.Fill({290, 290}, kWhite);
    p.Fill({465, 405}, kRed);
    p.Fill({470, 380}, kRed);
    p.Fill({420, 230}, kYellow);
    p.Fill({150, 420}, kWhite);
    p.Fill({110, 470}, kWhite);
    p.Fill({200, 470}, kWhite);
    p.Fill({700, 60}, kGrey);
    p.Fill({595, 255}, kYellow);
}

void CarPage(Page& p) {
    p.Line({20, 70}, {833, 70});
    p.Poly({{20, 70}, {833, 70}, {833, 20}, {20, 20}});
    p.RoundRect(150, 130, 560, 120, 30);                       // body
    p.Poly({{260, 250}, {320, 350}, {560, 350}, {620, 250}});  // cabin
    p.Poly({{300, 262}, {340, 335}, {430, 335}, {430, 262}});  // windows
    p.Poly({{450, 262}, {450, 335}, {545, 335}, {585, 262}});
    p.Circle({280, 130}, 55);  // wheels
    p.Circle({580, 130}, 55);
    p.Circle({280, 130}, 22);
    p.Circle({580, 130}, 22);
    p.Circle({690, 200}, 16);  // lamp
    p.Fill({5, 300}, kSky);
    p.Fill({100, 45}, kGrey);
    p.Fill({430, 200}, kRed);
    // The cabin stands on the line at y 250, which separates it from the body, so it needs its own
    // seed. Y 345 lies in the strip between the tops of the windows at 335 and the roof at 350.
    p.Fill({440, 345}, kRed);
    p.Fill({380, 300}, kSky);
    p.Fill({500, 300}, kSky);
    // The bottom edge of the body at y 130 runs through the middle of the wheels and cuts each
    // tyre in two. The lower halves are seeded here at y 90 and the upper halves further down at y
    // 175.
    p.Fill({280, 90}, kNavy);
    p.Fill({580, 90}, kNavy);
    p.Fill({280, 130}, kLightGrey);
    p.Fill({580, 130}, kLightGrey);
    p.Fill({280, 175}, kNavy);
    p.Fill({580, 175}, kNavy);
    p.Fill({690, 200}, kYellow);
}

void FlowerPage(Page& p) {
    const Vector2 c{426, 330};
    p.Circle(c, 50);
    for (int i = 0; i < 6; ++i) {
        const float t = static_cast<float>(i) * std::numbers::pi_v<float> / 3.0f;
        // The petals stand 60 degrees apart, 100 from the centre, and are turned by the same angle
        // so that their long axis points outward. They reach from 52 to 148, just clear of the
        // centre circle of radius 50.
        p.Ellipse({c.x + std::cos(t) * 100, c.y + std::sin(t) * 100}, 48, 34, static_cast<float>(i) * 60.0f);
    }
    p.Poly({{418, 195}, {418, 120}, {434, 120}, {434, 195}});  // stem above the pot
    p.Ellipse({500, 175}, 55, 22, 25);                         // leaf
    p.Poly({{330, 120}, {522, 120}, {490, 20}, {362, 20}});    // pot
    p.Fill({5, 500}, kSky);
    p.Fill(c, kYellow);
    const Color32 petals[6] = {kPink, kRed, kPurple, kPink, kRed, kPurple};
    for (int i = 0; i < 6; ++i) {
        const float t = static_cast<float>(i) * std::numbers::pi_v<float> / 3.0f;
        // A seed 110 from the centre is well inside its petal. The colours repeat after three, so
        // opposite petals match.
        p.Fill({c.x + std::cos(t) * 110, c.y + std::sin(t) * 110}, petals[i]);
    }
    p.Fill({426, 160}, kGreen);
    p.Fill({515, 180}, kLime);
    p.Fill({426, 60}, kBrown);
}

void SunPage(Page& p) {
    const Vector2 c{426, 256};
    p.Circle(c, 140);
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) * std::numbers::pi_v<float> / 6.0f;
        const Vector2 dir{std::cos(t), std::sin(t)};
        const Vector2 side{-dir.y, dir.x};
        const Vector2 base{c.x + dir.x * 165, c.y + dir.y * 165};
        // A ray is a triangle with its base across dir and its tip along it. For i = 3, dir points
        // straight up and the corners are (448, 421), (426, 491) and (404, 421) in some order; the
        // tip stays below the page's top at 512. The base starts 25 pixels outside the disc.
        p.Poly({{base.x + side.x * 22, base.y + side.y * 22},
                {c.x + dir.x * 235, c.y + dir.y * 235},
                {base.x - side.x * 22, base.y - side.y * 22}});
    }
    p.Circle({376, 300}, 22);
    p.Circle({476, 300}, 22);
    p.Ellipse({350, 230}, 26, 16);
    p.Ellipse({502, 230}, 26, 16);
    p.Smile({426, 235}, 70);
    p.Fill({5, 5}, kSky);
    p.Fill({426, 360}, kYellow);
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) * std::numbers::pi_v<float> / 6.0f;
        // The distance 190 falls between the ray's base at 165 and its tip at 235. As the number
        // of rays is even, the two colours alternate all the way round.
        p.Fill({c.x + std::cos(t) * 190, c.y + std::sin(t) * 190}, i % 2 == 0 ? kOrange : kYellow);
    }
    p.Fill({376, 300}, kNavy);
    p.Fill({476, 300}, kNavy);
    p.Fill({350, 230}, kPink);
    p.Fill({502, 230}, kPink);
    // The smile's outer arc bottoms out at 235 - 70 = 165 and its inner arc at 235 + 17.5 - 42 =
    // 210.5, so y 180 is inside the mouth. Moving or resizing the smile means working this out
    // again.
    p.Fill({426, 180}, kRed);
}

void RocketPage(Page& p) {
    p.Poly({{360, 120}, {360, 340}, {426, 450}, {492, 340}, {492, 120}});  // body with its nose
    // Divides the nose from the body, which is why they take separate seeds at y 390 and y 170.
    p.Line({360, 340}, {492, 340});
    p.Circle({426, 260}, 38);                                 // window
    p.Poly({{360, 200}, {290, 110}, {290, 60}, {360, 120}});  // fins
    p.Poly({{492, 200}, {562, 110}, {562, 60}, {492, 120}});
    p.Poly({{380, 120}, {426, 20}, {472, 120}});  // flame
    const Vector2 stars[4] = {{120, 420}, {720, 440}, {160, 150}, {700, 180}};
    for (const Vector2& s : stars) {
        std::vector<Vector2> pts;
        for (int i = 0; i < 10; ++i) {
            const float t = std::numbers::pi_v<float> / 2.0f + static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
            // Even points are the tips and odd ones the notches. Starting at 90 degrees puts the
            // first tip straight up: for the star at (120, 420) it is (120, 460).
            const float r = i % 2 == 0 ? 40.0f : 18.0f;
            pts.push_back({s.x + std::cos(t) * r, s.y + std::sin(t) * r});
        }
        p.Poly(pts);
        p.Fill(s, kYellow);
    }
    p.Fill({5, 5}, kNavy);
    p.Fill({426, 170}, kLightGrey);
    p.Fill({426, 390}, kRed);
    p.Fill({426, 260}, kSky);
    p.Fill({320, 110}, kRed);
    p.Fill({532, 110}, kRed);
    p.Fill({426, 70}, kOrange);
}

void ButterflyPage(Page& p) {
    p.Ellipse({426, 250}, 24, 130);      // body
    // Left and right parts mirror each other about x 426: their x values add up to 852, as in 300
    // + 552, and the rotations have opposite signs. Change both sides together, seeds included.
    p.Ellipse({300, 340}, 120, 90, 20);  // wings
    p.Ellipse({552, 340}, 120, 90, -20);
    p.Ellipse({320, 160}, 90, 70, -25);
    p.Ellipse({532, 160}, 90, 70, 25);
    p.Circle({290, 350}, 32);  // spots
    p.Circle({562, 350}, 32);
    // The arc ends at (390, 480), inside the tip circle that reaches down to y 474, so the antenna
    // meets its tip without a gap.
    p.Arc({390, 400}, 40, 80, 10, 90);  // antennae ending in round tips
    p.Arc({462, 400}, 40, 80, 90, 170);
    p.Circle({390, 486}, 12);
    p.Circle({462, 486}, 12);
    p.Fill({5, 5}, kSky);
    p.Fill({426, 250}, kBrown);
    p.Fill({230, 330}, kPurple);
    p.Fill({622, 330}, kPurple);
    p.Fill({280, 150}, kPink);
    p.Fill({572, 150}, kPink);
    p.Fill({290, 350}, kYellow);
    p.Fill({562, 350}, kYellow);
    p.Fill({390, 486}, kRed);
    p.Fill({462, 486}, kRed);
}

void TurtlePage(Page& p) {
    p.Line({20, 80}, {833, 80});
    p.Poly({{20, 80}, {833, 80}, {833, 20}, {20, 20}});
    p.Ellipse({400, 200}, 190, 120);  // shell
    // Runs exactly from one end of the shell to the other, 400 - 190 to 400 + 190, and so splits
    // it into a lower and an upper area with a seed and a colour each. A shorter line would let
    // one fill spill into the other.
    p.Line({210, 200}, {590, 200});
    p.Circle({650, 230}, 58);  // head
    p.Circle({668, 250}, 12);
    p.Ellipse({280, 100}, 40, 26);  // feet
    p.Ellipse({520, 100}, 40, 26);
    p.Poly({{400, 250}, {450, 285}, {450, 315}, {400, 300}, {350, 315}, {350, 285}});  // shell plate
    p.Fill({5, 400}, kSky);
    p.Fill({100, 50}, kTan);
    p.Fill({400, 140}, kGreen);
    p.Fill({300, 260}, kTeal);
    p.Fill({400, 280}, kLime);
    p.Fill({660, 200}, kLime);
    p.Fill({668, 250}, kNavy);
    p.Fill({280, 100}, kLime);
    p.Fill({520, 100}, kLime);
}

void OwlPage(Page& p) {
    p.Line({20, 70}, {833, 70});  // the branch
    p.Poly({{20, 70}, {833, 70}, {833, 40}, {20, 40}});
    p.Ellipse({426, 250}, 150, 175);               // body
    p.Ellipse({426, 210}, 90, 105);                // belly
    p.Poly({{300, 380}, {310, 470}, {360, 405}});  // ear tufts
    p.Poly({{552, 380}, {542, 470}, {492, 405}});
    p.Circle({370, 340}, 48);  // eyes
    p.Circle({482, 340}, 48);
    p.Circle({370, 340}, 20);
    p.Circle({482, 340}, 20);
    p.Poly({{406, 300}, {446, 300}, {426, 265}});  // beak
    p.Ellipse({285, 230}, 40, 95, -12);            // wings
    p.Ellipse({567, 230}, 40, 95, 12);
    p.Circle({700, 420}, 50);  // moon
    p.Fill({5, 500}, kNavy);
    p.Fill({100, 55}, kBrown);
    p.Fill({426, 410}, kBrown);
    p.Fill({426, 190}, kTan);
    // At y 230 the body's edge is at about x 277 and passes through the wing centred on x 285. The
    // outer part is seeded here and the inner part at x 285 below; the right wing mirrors this.
    p.Fill({255, 230}, kOrange);
    p.Fill({597, 230}, kOrange);
    p.Fill({312, 420}, kBrown);
    p.Fill({540, 420}, kBrown);
    // An offset of 25 from the eye's centre lands in the ring between the pupil's radius of 20 and
    // the eye's 48.
    p.Fill({345, 340}, kYellow);
    p.Fill({507, 340}, kYellow);
    p.Fill({370, 340}, kNavy);
    p.Fill({482, 340}, kNavy);
    p.Fill({426, 290}, kOrange);
    p.Fill({285, 230}, kOrange);
    p.Fill({567, 230}, kOrange);
    p.Fill({700, 420}, kYellow);
}

void BoatPage(Page& p) {
    p.Line({20, 130}, {833, 130});  // the sea
    p.Poly({{20, 130}, {833, 130}, {833, 20}, {20, 20}});
    p.Poly({{220, 200}, {640, 200}, {570, 110}, {290, 110}});  // hull
    p.Poly({{418, 200}, {418, 440}, {434, 440}, {434, 200}});  // mast
    p.Poly({{440, 430}, {440, 220}, {610, 220}});              // sails
    p.Poly({{412, 400}, {412, 220}, {280, 220}});
    p.Poly({{434, 440}, {434, 480}, {500, 460}});  // flag
    p.Circle({330, 160}, 18);                      // portholes
    p.Circle({426, 160}, 18);
    p.Circle({522, 160}, 18);
    p.Circle({120, 420}, 55);       // sun
    p.Ellipse({700, 410}, 80, 30);  // cloud
    p.Fill({5, 500}, kSky);
    p.Fill({100, 60}, kNavy);
    p.Fill({700, 60}, kNavy);
    // The sea's surface at y 130 crosses the hull, which spans y 110 to 200, so the parts above
    // and below the water are seeded separately.
    p.Fill({426, 185}, kRed);
    p.Fill({426, 118}, kRed);
    p.Fill({426, 300}, kBrown);
    p.Fill({480, 260}, kWhite);
    p.Fill({380, 260}, kYellow);
    p.Fill({450, 460}, kGreen);
    p.Fill({330, 160}, kSky);
    p.Fill({426, 160}, kSky);
    p.Fill({522, 160}, kSky);
    p.Fill({120, 420}, kYellow);
    p.Fill({700, 410}, kWhite);
}

void SnailPage(Page& p) {
    p.Line({20, 80}, {833, 80});  // the grass
    p.Poly({{20, 80}, {833, 80}, {833, 20}, {20, 20}});
    p.Poly({{170, 82}, {650, 82}, {660, 120}, {600, 150}, {200, 150}, {160, 110}});  // foot
    p.Circle({420, 270}, 150);                                                       // shell
    p.Circle({420, 270}, 100);
    p.Circle({420, 270}, 50);
    p.Circle({650, 210}, 55);  // head
    p.Circle({668, 225}, 10);
    p.Line({630, 262}, {600, 340});  // antennae ending in round tips
    p.Line({670, 263}, {700, 340});
    p.Circle({600, 352}, 13);
    p.Circle({700, 352}, 13);
    p.Circle({130, 400}, 40);  // flower
    p.Poly({{124, 360}, {124, 82}, {136, 82}, {136, 360}});
    p.Fill({5, 500}, kSky);
    p.Fill({100, 50}, kGreen);
    p.Fill({400, 115}, kLime);
    // The shell is three circles around (420, 270) with radii 50, 100 and 150. Seeds 130 and 70
    // above the centre hit the outer and the middle ring.
    p.Fill({420, 400}, kOrange);
    p.Fill({420, 340}, kYellow);
    p.Fill({420, 270}, kOrange);
    // The top edge of the foot at y 150 cuts off the bottom of the outer ring, which reaches down
    // to y 120, so this piece needs its own seed.
    p.Fill({420, 135}, kOrange);
    p.Fill({650, 190}, kLime);
    p.Fill({668, 225}, kNavy);
    p.Fill({600, 352}, kPink);
    p.Fill({700, 352}, kPink);
    p.Fill({130, 400}, kPink);
    p.Fill({130, 200}, kGreen);
}

// Binary mode keeps line ends unchanged on every platform, and an existing file is replaced. A
// failed open leaves the stream in an error state, so the one check at the end covers opening and
// writing.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WritePng(const std::filesystem::path& path, const std::vector<Color32>& pixels) {
    // Content files keep zlib's level 6 without row filters: smaller than the in-game save's encoder
    // for line art, and the same bytes on every run.
    const std::vector<std::uint8_t> png =
        engine::EncodePngWith(engine::PngLibrary::Libpng, kWidth, kHeight, pixels, {6, engine::PngFilters::None});
    // An empty result counts as an encoding failure, and no file is touched.
    if (png.empty()) return false;
    return WriteFile(path, std::string(png.begin(), png.end()));
}

}  // namespace

// Takes exactly one argument and returns 2 otherwise. The first error ends the run with 1, leaving
// the pages already written in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zp_pagegen <content folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Images filled";
    std::error_code ec;
    // Makes the parent folder along the way and accepts folders that already exist, so a repeated
    // run passes here.
    std::filesystem::create_directories(folder / "Colors", ec);
    if (ec) {
        std::fprintf(stderr, "zp_pagegen: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    // The name serves both as the file name of the three outputs and within the sprite paths of
    // the template, so a new page needs one row with a unique name.
    const struct {
        const char* name;
        void (*draw)(Page&);
        float thumbnail;
    } pages[] = {{"PaintImage", HousePage, 0.76f}, {"Cat", CatPage, 0.76f},
                 {"Fish", FishPage, 0.76f},        {"Car", CarPage, 0.76f},
                 {"Flower", FlowerPage, 0.76f},    {"Sun", SunPage, 0.76f},
                 {"Rocket", RocketPage, 0.76f},    {"Butterfly", ButterflyPage, 0.76f},
                 {"Turtle", TurtlePage, 0.76f},    {"Owl", OwlPage, 0.76f},
                 {"Boat", BoatPage, 0.76f},        {"Snail", SnailPage, 0.76f}};
    for (const auto& page : pages) {
        // A fresh page each time, so no lines or seeds carry over from the previous one.
        Page p;
        page.draw(p);
        const std::string name = page.name;
        if (!WritePng(folder / (name + ".png"), p.outline().pixels) ||
            !WritePng(folder / "Colors" / (name + ".png"), p.Colours().colors)) {
            std::fprintf(stderr, "zp_pagegen: cannot write the pictures of %s\n", page.name);
            return 1;
        }
        // The ordered variant keeps keys in the order written here instead of sorting them. A
        // braced list whose entries are all pairs starting with a string becomes an object, and
        // other lists become arrays, so the nesting of the braces matters.
        nlohmann::ordered_json node = {
            {"comment", "Generated by tools/pagegen; run scripts/generate-pages to remake it."},
            {"name", name},
            {"rectTransform",
             {{"anchorMin", {0, 0}},
              {"anchorMax", {0, 0}},
              {"pivot", {0, 0}},
              {"anchoredPosition", {0, 0}},
              {"sizeDelta", {kUiWidth, kUiHeight}}}},
            {"components",
             {{{"type", "Image"}, {"fields", {{"sprite", "Images filled/" + name}, {"raycastTarget", false}}}},
              {{"type", "ImageProperties"}, {"fields", {{"colorsImage", "Images filled/Colors/" + name}}}},
              {{"type", "ImageResourceParams"}, {"fields", {{"size", page.thumbnail}}}}}}};
        if (!WriteFile(folder / (name + ".json"), node.dump(2) + "\n")) {
            std::fprintf(stderr, "zp_pagegen: cannot write the template of %s\n", page.name);
            return 1;
        }
    }
    return 0;
}
