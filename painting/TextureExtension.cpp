#include "painting/TextureExtension.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "engine/log/log.h"

using engine::Color;
using engine::Color32;

// The fills below reach the same pixels as a queue of seeds with horizontal runs would (every pixel
// that passes the fill's test and is joined to the start through passing pixels, or, when the start
// fails, through its left neighbour), with the same colours. They get there with a stack of spans:
// each filled run records the rows above and below it as spans to scan, and a run found beyond its
// parent span records the parent row's stretch beyond the span as well, so every pixel is tested a
// few times at most.

namespace {

std::uint32_t Bits(Color32 c) {
    std::uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    return v;
}

std::uint32_t LoadBits(const Color32* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

struct Span {
    int y;
    int xl;
    int xr;
    int dy;
};

/// Per-thread scratch of the fills (kept between calls so that a fill allocates nothing once warm).
struct FillScratch {
    std::vector<std::uint64_t> visited;
    std::vector<Span> spans;
};

FillScratch& Scratch() {
    thread_local FillScratch s;
    return s;
}

/// A cleared bit per pixel.
std::uint64_t* ClearedVisited(std::size_t pixels) {
    auto& v = Scratch().visited;
    const std::size_t words = (pixels + 63) / 64;
    if (v.size() < words) v.resize(words);
    std::fill_n(v.data(), words, std::uint64_t{0});
    return v.data();
}

bool IsSet(const std::uint64_t* bits, std::size_t i) { return ((bits[i >> 6] >> (i & 63)) & 1u) != 0; }

void SetRange(std::uint64_t* bits, std::size_t first, std::size_t last) {
    std::size_t w0 = first >> 6;
    const std::size_t w1 = last >> 6;
    const std::uint64_t lowMask = ~std::uint64_t{0} << (first & 63);
    const std::uint64_t highMask = ~std::uint64_t{0} >> (63 - (last & 63));
    if (w0 == w1) {
        bits[w0] |= lowMask & highMask;
        return;
    }
    bits[w0] |= lowMask;
    for (++w0; w0 < w1; ++w0) bits[w0] = ~std::uint64_t{0};
    bits[w1] |= highMask;
}

/// Fills the area that `policy` describes, starting at (x, y) inside a W × H picture. The policy
/// gives `Pass(i)` (false for pixels already filled) and `Fill(rowStart, a, b)` for the run [a, b].
template <class Policy>
void SpanFill(int W, int H, int x, int y, Policy& policy) {
    std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
    if (!policy.Pass(row + static_cast<std::size_t>(x))) {
        if (x < 1 || !policy.Pass(row + static_cast<std::size_t>(x) - 1)) return;
        --x;
    }
    auto& spans = Scratch().spans;
    spans.clear();
    {
        int l = x;
        int r = x;
        while (l > 0 && policy.Pass(row + static_cast<std::size_t>(l) - 1)) --l;
        while (r + 1 < W && policy.Pass(row + static_cast<std::size_t>(r) + 1)) ++r;
        policy.Fill(row, l, r);
        spans.push_back({y + 1, l, r, 1});
        spans.push_back({y - 1, l, r, -1});
    }
    while (!spans.empty()) {
        const Span s = spans.back();
        spans.pop_back();
        if (s.y < 0 || s.y >= H) continue;
        row = static_cast<std::size_t>(s.y) * static_cast<std::size_t>(W);
        int i = s.xl;
        while (i <= s.xr) {
            if (!policy.Pass(row + static_cast<std::size_t>(i))) {
                ++i;
                continue;
            }
            int a = i;
            if (i == s.xl) {
                while (a > 0 && policy.Pass(row + static_cast<std::size_t>(a) - 1)) --a;
            }
            int b = i;
            while (b + 1 < W && policy.Pass(row + static_cast<std::size_t>(b) + 1)) ++b;
            policy.Fill(row, a, b);
            spans.push_back({s.y + s.dy, a, b, s.dy});
            if (a < s.xl - 1) spans.push_back({s.y - s.dy, a, s.xl - 2, -s.dy});
            if (b > s.xr + 1) spans.push_back({s.y - s.dy, s.xr + 2, b, -s.dy});
            i = b + 2;
        }
    }
}

bool Inside(int W, int H, int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; }

/// The 8-bit colour that compares equal to `c` under `SameColor`, when there is one (each channel's
/// byte must lie within 1e-5 of it, so only the nearest byte can).
bool EqualByte(Color c, Color32& out) {
    const Color32 nearest(c);
    if (!TextureExtension::SameColor(Color(nearest), c)) return false;
    out = nearest;
    return true;
}

/// The tolerance test of the fills against a fixed start colour, on 8-bit pixels, with the same
/// arithmetic as `TextureExtension::ColorTest`: per-channel terms from tables, and the largest sum
/// that passes (the test is monotone in the sum).
struct ToleranceTest {
    float tr[256];
    float tg[256];
    float tb[256];
    float maxSum = 0.0f;
    bool none = true;

    ToleranceTest(Color seed, float tol) {
        for (int v = 0; v < 256; ++v) {
            const float f = Color32::ToFloat(static_cast<std::uint8_t>(v));
            tr[v] = std::fabs(seed.r - f) / 255.0f;
            tg[v] = std::fabs(seed.g - f) / 255.0f;
            tb[v] = std::fabs(seed.b - f) / 255.0f;
        }
        auto passes = [tol](float sum) { return (sum / 3.0f) * 100.0f < tol; };
        if (!passes(0.0f)) return;
        none = false;
        std::uint32_t lo = 0;                                           // passes
        std::uint32_t hi = std::bit_cast<std::uint32_t>(engine::Mathf::Infinity);
        if (passes(engine::Mathf::Infinity)) {
            maxSum = engine::Mathf::Infinity;
            return;
        }
        while (hi - lo > 1) {  // invariant: lo passes, hi fails
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (passes(std::bit_cast<float>(mid))) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        maxSum = std::bit_cast<float>(lo);
    }

    bool Pass(Color32 c) const { return !none && (tr[c.r] + tg[c.g]) + tb[c.b] <= maxSum; }
};

/// Tolerance fill in place: fills pixels near the start colour that are not the fill colour. When the
/// written fill colour itself fails the test, written pixels need no mark of their own.
struct TolerancePolicy {
    Color32* tex;
    const ToleranceTest* test;
    bool hasEqual;
    std::uint32_t equalBits;
    Color32 fill;
    std::uint64_t* visited;  // null when the written colour marks the filled pixels
    std::uint32_t lastBits;
    bool lastPass;

    bool Evaluate(std::uint32_t bits, Color32 c) const {
        if (hasEqual && bits == equalBits) return false;
        return test->Pass(c);
    }
    bool Pass(std::size_t i) {
        if (visited != nullptr && IsSet(visited, i)) return false;
        const std::uint32_t bits = LoadBits(tex + i);
        if (bits != lastBits) {
            lastBits = bits;
            lastPass = Evaluate(bits, tex[i]);
        }
        return lastPass;
    }
    void Fill(std::size_t row, int a, int b) {
        std::fill(tex + row + a, tex + row + b + 1, fill);
        if (visited != nullptr) SetRange(visited, row + static_cast<std::size_t>(a), row + static_cast<std::size_t>(b));
    }
};

void ToleranceFill(Color32* pixels, int W, int H, int aX, int aY, Color32 fill, bool hasEqual, Color32 equal, float tol) {
    const Color seed = pixels[static_cast<std::size_t>(aY) * W + aX];
    const ToleranceTest test(seed, tol);
    TolerancePolicy policy{pixels, &test, hasEqual, Bits(equal), fill, nullptr, 0, false};
    policy.lastBits = Bits(fill);
    const bool fillPasses = policy.Evaluate(Bits(fill), fill);
    policy.lastPass = fillPasses;
    if (fillPasses) {
        policy.visited = ClearedVisited(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    }
    SpanFill(W, H, aX, aY, policy);
}

/// Border fill up to the mask's outline, writing the fill colour into picture and mask.
struct Border32Policy {
    Color32* tex;
    Color32* mask;
    std::uint64_t* visited;
    std::uint32_t rgbMask;
    std::uint32_t borderRgb;
    std::uint8_t borderAlpha;
    Color32 fill;

    bool Pass(std::size_t i) const {
        if (IsSet(visited, i)) return false;
        const std::uint32_t m = LoadBits(mask + i);
        return (m & rgbMask) != borderRgb || mask[i].a <= borderAlpha;
    }
    void Fill(std::size_t row, int a, int b) {
        std::fill(tex + row + a, tex + row + b + 1, fill);
        if (mask != tex) std::fill(mask + row + a, mask + row + b + 1, fill);
        SetRange(visited, row + static_cast<std::size_t>(a), row + static_cast<std::size_t>(b));
    }
};

void Border32Fill(Color32* tex, Color32* mask, int W, int H, int aX, int aY, Color32 fill, Color32 border) {
    Border32Policy policy{tex,
                          mask,
                          ClearedVisited(static_cast<std::size_t>(W) * static_cast<std::size_t>(H)),
                          Bits(Color32(255, 255, 255, 0)),
                          Bits(Color32(border.r, border.g, border.b, 0)),
                          border.a,
                          fill};
    SpanFill(W, H, aX, aY, policy);
}

/// Float `IsDarker(mask pixel, border)` on 8-bit mask pixels: the rgb bytes that read as exactly the
/// border's rgb, and the smallest alpha byte that reads as greater than the border's alpha.
struct DarkTest {
    bool possible = false;
    Color32 rgb;
    int minAlpha = 256;

    explicit DarkTest(Color border) {
        int r = -1;
        int g = -1;
        int b = -1;
        for (int v = 0; v < 256; ++v) {
            const float f = Color32::ToFloat(static_cast<std::uint8_t>(v));
            if (f == border.r) r = v;
            if (f == border.g) g = v;
            if (f == border.b) b = v;
            if (minAlpha == 256 && f > border.a) minAlpha = v;
        }
        possible = r >= 0 && g >= 0 && b >= 0 && minAlpha < 256;
        if (possible) {
            rgb = Color32(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0);
        }
    }
    bool Dark(Color32 m) const {
        return possible && m.r == rgb.r && m.g == rgb.g && m.b == rgb.b && static_cast<int>(m.a) >= minAlpha;
    }
};

/// Fills where `Blocked(i)` is false, reading `test` pixels and writing `tex`; visited bits mark
/// the filled pixels.
template <class Blocked>
struct ReadOnlyTestPolicy {
    Color32* tex;
    std::uint64_t* visited;
    Blocked blocked;
    Color32 fill;

    bool Pass(std::size_t i) const { return !IsSet(visited, i) && !blocked(i); }
    void Fill(std::size_t row, int a, int b) {
        std::fill(tex + row + a, tex + row + b + 1, fill);
        SetRange(visited, row + static_cast<std::size_t>(a), row + static_cast<std::size_t>(b));
    }
};

template <class Blocked>
void ReadOnlyTestFill(Color32* tex, int W, int H, int aX, int aY, Color32 fill, Blocked blocked) {
    ReadOnlyTestPolicy<Blocked> policy{
        tex, ClearedVisited(static_cast<std::size_t>(W) * static_cast<std::size_t>(H)), blocked, fill};
    SpanFill(W, H, aX, aY, policy);
}

void ContourDarkFill(Color32* tex, const Color32* contour, int W, int H, int aX, int aY, Color fill, Color border) {
    const DarkTest dark(border);
    ReadOnlyTestFill(tex, W, H, aX, aY, Color32(fill), [&dark, contour](std::size_t i) { return dark.Dark(contour[i]); });
}

bool SizesMatch(ConstPixelView tex, ConstPixelView other, const char* what) {
    if (other.pixels != nullptr && other.width == tex.width && other.height == tex.height) return true;
    engine::Debug::LogError(std::string("TextureExtension: ") + what + " is " + std::to_string(other.width) + "x" +
                            std::to_string(other.height) + ", the picture " + std::to_string(tex.width) + "x" +
                            std::to_string(tex.height) + "; nothing is filled");
    return false;
}

bool RecordConsistent(const ImageProperties& p, const char* what) {
    if (p.consistent()) return true;
    engine::Debug::LogError(std::string("TextureExtension: ") + what + " holds " + std::to_string(p.colors.size()) +
                            " colors for " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                            "; nothing is filled");
    return false;
}

}  // namespace

bool TextureExtension::SameColor(Color a, Color b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

bool TextureExtension::ColorTest(Color c1, Color c2, float tol) {
    return ((std::fabs(c1.r - c2.r) / 255.0f + std::fabs(c1.g - c2.g) / 255.0f + std::fabs(c1.b - c2.b) / 255.0f) /
            3.0f) * 100.0f <
           tol;
}

bool TextureExtension::IsDarker(Color refColor, Color targetColor) {
    return refColor.r == targetColor.r && refColor.g == targetColor.g && refColor.b == targetColor.b &&
           refColor.a > targetColor.a;
}

bool TextureExtension::IsDarker(Color32 refColor, Color32 targetColor) {
    return refColor.r == targetColor.r && refColor.g == targetColor.g && refColor.b == targetColor.b &&
           refColor.a > targetColor.a;
}

void TextureExtension::FloodFillArea(PixelView aTex, int aX, int aY, Color aFillColor, float tolerance) {
    if (aTex.empty() || !Inside(aTex.width, aTex.height, aX, aY)) return;
    Color32 equal;
    const bool hasEqual = EqualByte(aFillColor, equal);
    ToleranceFill(aTex.pixels, aTex.width, aTex.height, aX, aY, Color32(aFillColor), hasEqual, equal, tolerance / 100.0f);
}

std::vector<Color32>& TextureExtension::FloodFillArea(ImageProperties& aTex, int aX, int aY, Color32 aFillColor,
                                                      float tolerance) {
    if (!RecordConsistent(aTex, "the picture") || !Inside(aTex.width, aTex.height, aX, aY)) return aTex.colors;
    ToleranceFill(aTex.colors.data(), aTex.width, aTex.height, aX, aY, aFillColor, true, aFillColor, tolerance / 100.0f);
    return aTex.colors;
}

void TextureExtension::FloodFillArea(PixelView aTex, ConstPixelView contour, int aX, int aY, Color aFillColor) {
    if (aTex.empty() || !Inside(aTex.width, aTex.height, aX, aY)) return;
    if (!SizesMatch(aTex, contour, "the contour")) return;
    const Color32 seed = contour.pixels[static_cast<std::size_t>(aY) * aTex.width + aX];
    Color32 equal;
    const bool hasEqual = EqualByte(aFillColor, equal);
    const std::uint32_t seedBits = Bits(seed);
    const std::uint32_t equalBits = Bits(equal);
    const Color32* c = contour.pixels;
    ReadOnlyTestFill(aTex.pixels, aTex.width, aTex.height, aX, aY, Color32(aFillColor),
                     [c, seedBits, hasEqual, equalBits](std::size_t i) {
                         const std::uint32_t v = LoadBits(c + i);
                         return v != seedBits || (hasEqual && v == equalBits);
                     });
}

void TextureExtension::FloodFillBorder32(PixelView aTex, ImageProperties& contour, int aX, int aY, Color32 aFillColor,
                                         Color32 aBorderColor) {
    if (aTex.empty() || !Inside(aTex.width, aTex.height, aX, aY)) return;
    if (contour.colors.size() != aTex.size()) {
        engine::Debug::LogError("TextureExtension: the border mask holds " + std::to_string(contour.colors.size()) +
                                " colors for a " + std::to_string(aTex.width) + "x" + std::to_string(aTex.height) +
                                " picture; nothing is filled");
        return;
    }
    Border32Fill(aTex.pixels, contour.colors.data(), aTex.width, aTex.height, aX, aY, aFillColor, aBorderColor);
}

std::vector<Color32>& TextureExtension::FloodFillBorderColors(ImageProperties& aTex, ImageProperties& contour, int aX,
                                                              int aY, Color32 aFillColor, Color32 aBorderColor) {
    if (!RecordConsistent(aTex, "the picture") || !Inside(aTex.width, aTex.height, aX, aY)) return aTex.colors;
    if (&contour != &aTex) {
        if (!RecordConsistent(contour, "the border mask") ||
            !SizesMatch(aTex.view(), contour.view(), "the border mask")) {
            return aTex.colors;
        }
    }
    Border32Fill(aTex.colors.data(), contour.colors.data(), aTex.width, aTex.height, aX, aY, aFillColor, aBorderColor);
    return aTex.colors;
}

void TextureExtension::FloodFillBorder(PixelView aTex, int aX, int aY, Color aFillColor, Color aBorderColor) {
    if (aTex.empty() || !Inside(aTex.width, aTex.height, aX, aY)) return;
    Color32 border;
    const bool hasBorder = EqualByte(aBorderColor, border);
    const std::uint32_t borderBits = Bits(border);
    const Color32* t = aTex.pixels;
    ReadOnlyTestFill(aTex.pixels, aTex.width, aTex.height, aX, aY, Color32(aFillColor),
                     [t, hasBorder, borderBits](std::size_t i) { return hasBorder && LoadBits(t + i) == borderBits; });
}

void TextureExtension::FloodFillBorder(PixelView aTex, ConstPixelView contour, int aX, int aY, Color aFillColor,
                                       Color aBorderColor) {
    if (aTex.empty() || !Inside(aTex.width, aTex.height, aX, aY)) return;
    if (!SizesMatch(aTex, contour, "the contour")) return;
    ContourDarkFill(aTex.pixels, contour.pixels, aTex.width, aTex.height, aX, aY, aFillColor, aBorderColor);
}

PixelImage TextureExtension::FloodFillBorder(ConstPixelView aTex, ConstPixelView contour, engine::RectInt area, int aX,
                                             int aY, Color aFillColor, Color aBorderColor) {
    // Cut the block to what both pictures cover; (aX, aY) stay relative to the block's requested origin.
    const long long x0 = std::max<long long>(area.x, 0);
    const long long y0 = std::max<long long>(area.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(area.x) + area.width,
                                             std::min(aTex.width, contour.width));
    const long long y1 = std::min<long long>(static_cast<long long>(area.y) + area.height,
                                             std::min(aTex.height, contour.height));
    if (aTex.empty() || contour.empty() || x1 <= x0 || y1 <= y0) return {};
    if (x0 != area.x || y0 != area.y || x1 - x0 != area.width || y1 - y0 != area.height) {
        engine::Debug::LogError("TextureExtension: fill block (" + std::to_string(area.x) + ", " +
                                std::to_string(area.y) + ", " + std::to_string(area.width) + ", " +
                                std::to_string(area.height) + ") is cut to the pictures");
    }
    const int bw = static_cast<int>(x1 - x0);
    const int bh = static_cast<int>(y1 - y0);
    PixelImage block(bw, bh);
    std::vector<Color32> contourBlock(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
    for (int y = 0; y < bh; ++y) {
        const std::size_t src = static_cast<std::size_t>(y0 + y) * aTex.width + static_cast<std::size_t>(x0);
        const std::size_t csrc = static_cast<std::size_t>(y0 + y) * contour.width + static_cast<std::size_t>(x0);
        std::copy_n(aTex.pixels + src, bw, block.pixels.data() + static_cast<std::size_t>(y) * bw);
        std::copy_n(contour.pixels + csrc, bw, contourBlock.data() + static_cast<std::size_t>(y) * bw);
    }
    const int bx = static_cast<int>(aX - (x0 - area.x));
    const int by = static_cast<int>(aY - (y0 - area.y));
    if (Inside(bw, bh, bx, by)) {
        ContourDarkFill(block.pixels.data(), contourBlock.data(), bw, bh, bx, by, aFillColor, aBorderColor);
    }
    return block;
}

void TextureExtension::Stroke(PixelView aTex, int aX, int aY, Color color, int /*thickness*/) {
    if (aTex.empty() || !Inside(aTex.width, aTex.height, aX, aY)) return;
    const int W = aTex.width;
    const int H = aTex.height;
    Color32* px = aTex.pixels;
    const std::uint32_t seed = LoadBits(px + static_cast<std::size_t>(aY) * W + aX);
    Color32 equal;
    const bool hasEqual = EqualByte(color, equal);
    const std::uint32_t colorBits = Bits(equal);
    const Color32 fill(color);
    const Color32 blue(0, 0, 255, 255);
    // 0: untouched, 1: filled by this call, 2: marked blue by this call. Touched pixels end a run.
    std::vector<std::uint8_t> state(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0);
    std::deque<std::pair<int, int>> queue;
    queue.emplace_back(aX, aY);
    auto queueTest = [&](std::size_t i) {
        const std::uint32_t v = LoadBits(px + i);
        return state[i] == 0 && v == seed && !(hasEqual && v == colorBits);
    };
    // One step of a run; false when the run ends.
    auto step = [&](int i, int y) {
        const std::size_t idx = static_cast<std::size_t>(y) * W + i;
        if (state[idx] != 0) return false;
        const std::uint32_t v = LoadBits(px + idx);
        if (v != seed) {
            px[idx] = blue;
            state[idx] = 2;
            return false;
        }
        if (hasEqual && v == colorBits) return false;
        px[idx] = fill;
        state[idx] = 1;
        if (y + 1 < H && queueTest(idx + W)) queue.emplace_back(i, y + 1);
        if (y > 0 && queueTest(idx - W)) queue.emplace_back(i, y - 1);
        return true;
    };
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        for (int i = x; i < W; ++i) {
            if (!step(i, y)) break;
        }
        for (int i = x - 1; i >= 0; --i) {
            if (!step(i, y)) break;
        }
    }
}
