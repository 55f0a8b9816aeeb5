#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

#include "painting/ImageProperties.h"
#include "painting/PixelImage.h"

/// Scanline flood fills over whole pictures (rows from the bottom up, pixel (x, y) at x + y · W).
///
/// Every fill fills the area of pixels that pass its test and are joined to the start pixel through
/// horizontal and vertical neighbours. When the start pixel itself fails the test, the area that begins
/// at its left neighbour is filled instead (or nothing at the picture's left edge). A start point
/// outside the picture fills nothing. Fills that take float colours read 8-bit pixels as byte / 255
/// and write the fill colour back as 8-bit. The caller uploads the texture afterwards.
class TextureExtension {
public:
    /// One queued seed of the queue-driven form of the fills.
    struct Point {
        std::int16_t x = 0;
        std::int16_t y = 0;
        Point() = default;
        Point(std::int16_t x_, std::int16_t y_) : x(x_), y(y_) {}
        /// Narrowed to 16 bits.
        Point(int x_, int y_) : x(static_cast<std::int16_t>(x_)), y(static_cast<std::int16_t>(y_)) {}
    };

    /// Bucket on a blank canvas: fills the pixels whose mean absolute rgb difference from the start
    /// pixel is below tolerance × 0.0255 (alpha ignored) and that are not already `aFillColor`.
    static void FloodFillArea(PixelView aTex, int aX, int aY, engine::Color aFillColor, float tolerance);

    /// The same on an 8-bit array, in place; returns `aTex.colors`.
    static std::vector<engine::Color32>& FloodFillArea(ImageProperties& aTex, int aX, int aY,
                                                       engine::Color32 aFillColor, float tolerance);

    /// Fills where the contour pixel equals the contour's start pixel and is not `aFillColor`; writes
    /// `aTex` only (the contour is read).
    static void FloodFillArea(PixelView aTex, ConstPixelView contour, int aX, int aY, engine::Color aFillColor);

    /// Bucket on a colouring page: fills up to the mask's outline (pixels `IsDarker` than
    /// `aBorderColor`), writing `aFillColor` into the texture and into the mask (`contour.colors`,
    /// which must be as large as the texture).
    static void FloodFillBorder32(PixelView aTex, ImageProperties& contour, int aX, int aY, engine::Color32 aFillColor,
                                  engine::Color32 aBorderColor);

    /// `FloodFillBorder32` on `aTex.colors` in place (picture and mask may be the same record);
    /// returns `aTex.colors`.
    static std::vector<engine::Color32>& FloodFillBorderColors(ImageProperties& aTex, ImageProperties& contour, int aX,
                                                               int aY, engine::Color32 aFillColor,
                                                               engine::Color32 aBorderColor);

    /// Fills up to the pixels equal to `aBorderColor`.
    static void FloodFillBorder(PixelView aTex, int aX, int aY, engine::Color aFillColor, engine::Color aBorderColor);

    /// Fills up to the contour's pixels `IsDarker` than `aBorderColor`; writes `aTex` only.
    static void FloodFillBorder(PixelView aTex, ConstPixelView contour, int aX, int aY, engine::Color aFillColor,
                                engine::Color aBorderColor);

    /// The previous fill on the block `area` of both pictures, (aX, aY) relative to the block; returns a
    /// new picture of the block's size holding the filled block and leaves `aTex` unchanged. The block
    /// is cut to the part that both pictures cover.
    static PixelImage FloodFillBorder(ConstPixelView aTex, ConstPixelView contour, engine::RectInt area, int aX, int aY,
                                      engine::Color aFillColor, engine::Color aBorderColor);

    /// Fills the area equal to the start pixel with `color` and marks the first other pixel that ends
    /// each horizontal run in opaque blue; pixels this call already filled or marked are left alone.
    /// `thickness` is not used.
    static void Stroke(PixelView aTex, int aX, int aY, engine::Color color, int thickness);

    /// Whether the mean absolute rgb difference of the two colours, divided by 255 and scaled to 100,
    /// is below `tol`: ((|r1 - r2| / 255 + |g1 - g2| / 255 + |b1 - b2| / 255) / 3) · 100 < tol.
    static bool ColorTest(engine::Color c1, engine::Color c2, float tol);

    /// Whether r, g and b of both are exactly equal and refColor's alpha is greater.
    static bool IsDarker(engine::Color refColor, engine::Color targetColor);
    static bool IsDarker(engine::Color32 refColor, engine::Color32 targetColor);

    /// Colour equality of the fills: the squared length of the RGBA difference is below 1e-10.
    static bool SameColor(engine::Color a, engine::Color b);
};
