#pragma once

// Plain queue-driven scanline fills, written step by step as the painting fills are meant to work:
// the whole picture is read (as float colours or 32-bit colours), a first-in first-out queue of
// 16-bit points starts with the start point, each taken point fills a run to the right and then,
// from x - 1, a run to the left, queuing the passing neighbours above and below each filled pixel;
// then the picture is written back. The fast fills of the painting library must give exactly the
// same pixels; the tests and the benchmarks compare them with these.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <queue>
#include <vector>

#include "engine/math/math.h"

#include "painting/ImageProperties.h"
#include "painting/PixelImage.h"
#include "painting/TextureExtension.h"

namespace zp_tests::reference {

using engine::Color;
using engine::Color32;
using Point = TextureExtension::Point;

inline bool Same(Color a, Color b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

inline bool ColorTest(Color c1, Color c2, float tol) {
    return ((std::fabs(c1.r - c2.r) / 255.0f + std::fabs(c1.g - c2.g) / 255.0f + std::fabs(c1.b - c2.b) / 255.0f) /
            3.0f) *
               100.0f <
           tol;
}

inline bool IsDarker(Color ref, Color target) {
    return ref.r == target.r && ref.g == target.g && ref.b == target.b && ref.a > target.a;
}

inline bool IsDarker(Color32 ref, Color32 target) {
    return ref.r == target.r && ref.g == target.g && ref.b == target.b && ref.a > target.a;
}

/// The shared scheme. fillTest(k) and queueTest(k) take an element index; fill(k) fills it.
template <class FillTest, class QueueTest, class Fill>
void Scheme(int W, int H, int aX, int aY, FillTest fillTest, QueueTest queueTest, Fill fill) {
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return;
    std::queue<Point> queue;
    queue.push(Point(aX, aY));
    while (!queue.empty()) {
        const Point p = queue.front();
        queue.pop();
        const int x = p.x;
        const int y = p.y;
        auto visit = [&](int i) {
            const std::size_t k = static_cast<std::size_t>(i) + static_cast<std::size_t>(y) * W;
            if (!fillTest(k)) return false;
            fill(k);
            if (y + 1 < H && queueTest(k + W)) queue.push(Point(i, y + 1));
            if (y > 0 && queueTest(k - W)) queue.push(Point(i, y - 1));
            return true;
        };
        for (int i = x; i < W; ++i) {
            if (!visit(i)) break;
        }
        if (x >= 1) {
            for (int i = x - 1; i >= 0; --i) {
                if (!visit(i)) break;
            }
        }
    }
}

inline std::vector<Color> ReadFloats(ConstPixelView tex) {
    std::vector<Color> out(tex.size());
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = Color(tex.pixels[k]);
    return out;
}

inline void WriteFloats(const std::vector<Color>& px, PixelView tex) {
    for (std::size_t k = 0; k < px.size(); ++k) tex.pixels[k] = Color32(px[k]);
}

/// Tolerance fill on a texture read as floats.
inline void FloodFillArea(PixelView aTex, int aX, int aY, Color aFillColor, float tolerance) {
    const int W = aTex.width;
    const int H = aTex.height;
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return;
    std::vector<Color> px = ReadFloats(aTex);
    const Color seed = px[static_cast<std::size_t>(aX) + static_cast<std::size_t>(aY) * W];
    const float tol = tolerance / 100.0f;
    auto test = [&](std::size_t k) { return ColorTest(seed, px[k], tol) && !Same(px[k], aFillColor); };
    Scheme(W, H, aX, aY, test, test, [&](std::size_t k) { px[k] = aFillColor; });
    WriteFloats(px, aTex);
}

/// Tolerance fill on an 8-bit array compared as floats, in place.
inline std::vector<Color32>& FloodFillArea(ImageProperties& aTex, int aX, int aY, Color32 aFillColor, float tolerance) {
    const int W = aTex.width;
    const int H = aTex.height;
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return aTex.colors;
    std::vector<Color32>& px = aTex.colors;
    const Color seed = px[static_cast<std::size_t>(aX) + static_cast<std::size_t>(aY) * W];
    const Color fill = aFillColor;
    const float tol = tolerance / 100.0f;
    auto test = [&](std::size_t k) { return ColorTest(seed, Color(px[k]), tol) && !Same(Color(px[k]), fill); };
    Scheme(W, H, aX, aY, test, test, [&](std::size_t k) { px[k] = aFillColor; });
    return aTex.colors;
}

/// Fill of the contour's area equal to its start pixel; writes the texture only.
inline void FloodFillArea(PixelView aTex, ConstPixelView contour, int aX, int aY, Color aFillColor) {
    const int W = aTex.width;
    const int H = aTex.height;
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return;
    std::vector<Color> px = ReadFloats(aTex);
    std::vector<Color> cp = ReadFloats(contour);
    const Color seed = cp[static_cast<std::size_t>(aX) + static_cast<std::size_t>(aY) * W];
    auto test = [&](std::size_t k) { return Same(cp[k], seed) && !Same(cp[k], aFillColor); };
    Scheme(W, H, aX, aY, test, test, [&](std::size_t k) {
        px[k] = aFillColor;
        cp[k] = aFillColor;
    });
    WriteFloats(px, aTex);
}

/// Border fill with a 32-bit mask that keeps the fill colour.
inline void FloodFillBorder32(PixelView aTex, ImageProperties& contour, int aX, int aY, Color32 aFillColor,
                              Color32 aBorderColor) {
    const int W = aTex.width;
    const int H = aTex.height;
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return;
    std::vector<Color32> px(aTex.pixels, aTex.pixels + aTex.size());
    std::vector<Color32>& mask = contour.colors;
    std::vector<std::uint8_t> visited(px.size(), 0);
    auto test = [&](std::size_t k) { return visited[k] == 0 && !IsDarker(mask[k], aBorderColor); };
    Scheme(W, H, aX, aY, test, test, [&](std::size_t k) {
        px[k] = aFillColor;
        mask[k] = aFillColor;
        visited[k] = 1;
    });
    for (std::size_t k = 0; k < px.size(); ++k) aTex.pixels[k] = px[k];
}

/// The 32-bit border fill in place on a record (picture and mask may be one record).
inline std::vector<Color32>& FloodFillBorderColors(ImageProperties& aTex, ImageProperties& contour, int aX, int aY,
                                                   Color32 aFillColor, Color32 aBorderColor) {
    const int W = aTex.width;
    const int H = aTex.height;
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return aTex.colors;
    std::vector<Color32>& px = aTex.colors;
    std::vector<Color32>& mask = contour.colors;
    std::vector<std::uint8_t> visited(px.size(), 0);
    auto test = [&](std::size_t k) { return visited[k] == 0 && !IsDarker(mask[k], aBorderColor); };
    Scheme(W, H, aX, aY, test, test, [&](std::size_t k) {
        px[k] = aFillColor;
        mask[k] = aFillColor;
        visited[k] = 1;
    });
    return aTex.colors;
}

/// Fill up to the pixels equal to the border colour.
inline void FloodFillBorder(PixelView aTex, int aX, int aY, Color aFillColor, Color aBorderColor) {
    const int W = aTex.width;
    const int H = aTex.height;
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return;
    std::vector<Color> px = ReadFloats(aTex);
    std::vector<std::uint8_t> visited(px.size(), 0);
    auto test = [&](std::size_t k) { return visited[k] == 0 && !Same(px[k], aBorderColor); };
    Scheme(W, H, aX, aY, test, test, [&](std::size_t k) {
        px[k] = aFillColor;
        visited[k] = 1;
    });
    WriteFloats(px, aTex);
}

/// Fill up to the contour's pixels darker than the border colour; writes the texture only.
inline void FloodFillBorder(PixelView aTex, ConstPixelView contour, int aX, int aY, Color aFillColor,
                            Color aBorderColor) {
    const int W = aTex.width;
    const int H = aTex.height;
    if (aX < 0 || aY < 0 || aX >= W || aY >= H) return;
    std::vector<Color> px = ReadFloats(aTex);
    std::vector<Color> cp = ReadFloats(contour);
    std::vector<std::uint8_t> visited(px.size(), 0);
    auto test = [&](std::size_t k) { return visited[k] == 0 && !IsDarker(cp[k], aBorderColor); };
    Scheme(W, H, aX, aY, test, test, [&](std::size_t k) {
        px[k] = aFillColor;
        cp[k] = aFillColor;
        visited[k] = 1;
    });
    WriteFloats(px, aTex);
}

/// The previous fill on a block of both pictures; returns the filled block.
inline PixelImage FloodFillBorder(ConstPixelView aTex, ConstPixelView contour, engine::RectInt area, int aX, int aY,
                                  Color aFillColor, Color aBorderColor) {
    PixelImage block(area.width, area.height);
    PixelImage contourBlock(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            block.at(x, y) = aTex.at(area.x + x, area.y + y);
            contourBlock.at(x, y) = contour.at(area.x + x, area.y + y);
        }
    }
    FloodFillBorder(block.view(), contourBlock.view(), aX, aY, aFillColor, aBorderColor);
    return block;
}

}  // namespace zp_tests::reference
