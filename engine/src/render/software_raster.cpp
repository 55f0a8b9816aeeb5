/*
 * Draws textured or solid parallelograms and fills rectangles into a 32-bit pixel buffer on the
 * CPU. Draw inverts the quad's edge vectors to get source coordinates as linear functions of the
 * pixel centre, then finds for each row the run of covered pixels and passes it on as a Span.
 * DrawSpan fetches texels in 16.16 fixed point, and BlendRow tints and composites them over the
 * target, four at a time where SSE2 is available. Geometry uses a bottom-left origin while target
 * rows are stored top-down, so the row index is flipped when an address is formed.
 */
#include "software_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

// Pixel arrays are reinterpreted as 32-bit words and Pack copies exactly four bytes, so any other
// size would break both.
static_assert(sizeof(Color32) == 4);

// Pixels as 32-bit words: r in bits 0-7, g 8-15, b 16-23, a 24-31 (little-endian Color32).
inline std::uint32_t Pack(Color32 c) {
    std::uint32_t v;
    std::memcpy(&v, &c, 4);
    return v;
}

// round(t / 255) in two 16-bit lanes at once (exact for t <= 255 * 255 per lane).
inline std::uint32_t Div255Lanes(std::uint32_t t) {
    // Adding 128 and then a 256th of the sum replaces the division. For t = 255 * 128 = 32640:
    // 32640 + 128 = 32768, plus 32768 >> 8 = 128 gives 32896, and >> 8 gives 128. The largest
    // lane, 65025, reaches only 65407, so nothing carries into the upper lane.
    t += 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Multiplies each channel by its tint and divides by 255 with rounding. The tint arrives split in
// two words, red and blue in trb, green and alpha in tga, each with the first in the low 16 bits
// and the second in the high 16 bits.
inline std::uint32_t Modulate(std::uint32_t s, std::uint32_t trb, std::uint32_t tga) {
    // Lane-wise products: (r * tr, b * tb) and (g * tg, a * ta).
    std::uint32_t rb = ((s & 0xFFu) * (trb & 0xFFu)) | ((((s >> 16) & 0xFFu) * (trb >> 16)) << 16);
    std::uint32_t ga = (((s >> 8) & 0xFFu) * (tga & 0xFFu)) | ((((s >> 24) & 0xFFu) * (tga >> 16)) << 16);
    return Div255Lanes(rb) | (Div255Lanes(ga) << 8);
}

inline void Blend(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return;
    if (a == 255) {
        d = s;
        return;
    }
    // The weights a and ia add up to 255, so each lane's sum stays within 255 * 255, the range
    // Div255Lanes handles exactly.
    const std::uint32_t ia = 255 - a;
    const std::uint32_t rb = Div255Lanes((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia);
    // The alpha lane takes 255 for the source, giving a + d.a * (255 - a) / 255.
    const std::uint32_t sga = ((s >> 8) & 0xFFu) | 0x00FF0000u;
    const std::uint32_t ga = Div255Lanes(sga * a + ((d >> 8) & 0x00FF00FFu) * ia);
    d = rb | (ga << 8);
}

// Blends a run of source pixels (tinted first when `tinted`) over the destination run.
void BlendRow(std::uint32_t* d, const std::uint32_t* src, int n, bool tinted, std::uint32_t trb, std::uint32_t tga) {
    // Shared by both loops: the vector loop leaves at most three pixels for the scalar one, which
    // handles the whole run in builds without SSE2. Both use the same rounding, so a pixel's
    // result does not depend on which loop reaches it.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i alphaOn = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Tint as 16-bit lanes r, g, b, a for two pixels.
    const __m128i tint =
        _mm_set_epi16(static_cast<short>(tga >> 16), static_cast<short>(trb >> 16), static_cast<short>(tga & 0xFF),
                      static_cast<short>(trb & 0xFF), static_cast<short>(tga >> 16), static_cast<short>(trb >> 16),
                      static_cast<short>(tga & 0xFF), static_cast<short>(trb & 0xFF));
    // The same rounding as Div255Lanes, on eight lanes. Sums go up to 65407, beyond the signed
    // 16-bit range, so the shifts have to be the logical ones.
    auto div255 = [&](__m128i t) {
        t = _mm_add_epi16(t, c128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (tinted) {
            __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), tint));
            __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), tint));
            sv = _mm_packus_epi16(lo, hi);
        }
        // Read after tinting, because the tint scales alpha too and decides which of the shortcuts
        // below applies.
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
        if (mask == 0xFFFF) continue;  // all four transparent
        __m128i* dp = reinterpret_cast<__m128i*>(d + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(dp, sv);  // all four opaque
            continue;
        }
        const __m128i dv = _mm_loadu_si128(dp);
        // Alpha in every 16-bit lane of its pixel.
        __m128i a16 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        // Pairing each 32-bit value with itself spreads one pixel's alpha over its four channel
        // lanes: alpha 128 is 0x00800080 in a16 and becomes four lanes of 128. The low half serves
        // pixels 0 and 1, the high half pixels 2 and 3.
        const __m128i aLo = _mm_unpacklo_epi32(a16, a16), aHi = _mm_unpackhi_epi32(a16, a16);
        const __m128i s2 = _mm_or_si128(sv, alphaOn);  // alpha lane 255: result a + d.a * (255 - a) / 255
        const __m128i lo =
            div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s2, zero), aLo),
                                 _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), _mm_sub_epi16(c255, aLo))));
        const __m128i hi =
            div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s2, zero), aHi),
                                 _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), _mm_sub_epi16(c255, aHi))));
        _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t p = src[i];
        if (tinted) p = Modulate(p, trb, tga);
        Blend(d[i], p);
    }
}

// The x range [lo, hi) where lo <= a + b * x < hi... for 0 <= f < 1; false when empty everywhere.
inline bool Interval(double a, double b, double& lo, double& hi) {
    // The value is constant along the row, so either every x qualifies or none does; this also
    // keeps the division below away from zero.
    if (b == 0.0) {
        if (a < 0.0 || a >= 1.0) return false;
        lo = -1e300;
        hi = 1e300;
        return true;
    }
    // Solves a + b * x for 0 and for 1: with a = -0.5 and b = 0.25 the range is 2 to 6. A negative
    // b yields the ends in reverse order, hence the swap.
    double x0 = -a / b, x1 = (1.0 - a) / b;
    if (x0 > x1) std::swap(x0, x1);
    lo = x0;
    hi = x1;
    return true;
}

// One horizontal run of target pixels, already clipped by Draw, with the source position of its
// first pixel and the step to the next.
struct Span {
    std::uint32_t* dst;
    int count;
    std::int64_t tx, ty, dtx, dty;  // 16.16 texel coordinates and steps
};

// Texels fetched for one span are blended in chunks of this many.
constexpr int kChunk = 64;

// Picks the cheapest way to fetch the run: a solid colour, one unscaled source row, one scaled
// source row, or a row and column worked out per pixel. The bounds sx0..sx1 and sy0..sy1 are
// half-open and must not be empty, since the clamps use sx1 - 1 and sy1 - 1 as upper limits.
void DrawSpan(const Span& s, const Source* src, int sx0, int sx1, int sy0, int sy1, std::uint32_t solid, bool tinted,
              std::uint32_t trb, std::uint32_t tga) {
    std::uint32_t* d = s.dst;
    std::uint32_t buf[kChunk];
    if (src == nullptr) {
        if ((solid >> 24) == 255) {
            std::fill(d, d + s.count, solid);  // opaque: no blending to do
            return;
        }
        // Filled once and reused for each chunk, as BlendRow only reads its source. The colour
        // already is the item colour, so no tint is applied.
        std::fill(buf, buf + kChunk, solid);
        for (int i = 0; i < s.count; i += kChunk) BlendRow(d + i, buf, std::min(kChunk, s.count - i), false, 0, 0);
        return;
    }
    const std::uint32_t* tex = reinterpret_cast<const std::uint32_t*>(src->pixels);
    const int w = src->width;
    std::int64_t tx = s.tx, ty = s.ty;
    if (s.dty == 0) {
        // Rows of the source stay the same along the span (no rotation).
        const int row = std::clamp(static_cast<int>(ty >> 16), sy0, sy1 - 1);
        const std::uint32_t* line = tex + static_cast<std::size_t>(row) * w;
        if (s.dtx == 65536) {
            // One texel a pixel: straight from the texture row, clamping the ends once (rounding can
            // put an end pixel one texel out).
            const int first = static_cast<int>(tx >> 16);
            // Splits the run into a clamped left end, a direct middle and a clamped right end.
            // With sx0 = 4, sx1 = 12, first = 3 and 10 pixels, lo = 1 and hi = 9: pixel 0 repeats
            // texel 4, pixels 1 to 8 read texels 4 to 11, and pixel 9 repeats texel 11.
            const int lo = std::clamp(sx0 - first, 0, s.count);
            const int hi = std::clamp(sx1 - first, lo, s.count);
            for (int i = 0; i < lo; ++i) BlendRow(d + i, line + sx0, 1, tinted, trb, tga);
            BlendRow(d + lo, line + first + lo, hi - lo, tinted, trb, tga);
            for (int i = hi; i < s.count; ++i) BlendRow(d + i, line + sx1 - 1, 1, tinted, trb, tga);
            return;
        }
        for (int i = 0; i < s.count; i += kChunk) {
            const int n = std::min(kChunk, s.count - i);
            // The coordinate moves in equal steps, so its extremes are at the first and last
            // pixel, and checking those two covers the chunk for positive and negative steps
            // alike.
            const std::int64_t last = tx + s.dtx * (n - 1);
            if (std::min(tx, last) >= (static_cast<std::int64_t>(sx0) << 16) &&
                std::max(tx, last) < (static_cast<std::int64_t>(sx1) << 16)) {
                // The whole chunk reads inside the source rectangle: no clamping.
                for (int k = 0; k < n; ++k, tx += s.dtx) buf[k] = line[tx >> 16];
            } else {
                for (int k = 0; k < n; ++k, tx += s.dtx)
                    buf[k] = line[std::clamp(static_cast<int>(tx >> 16), sx0, sx1 - 1)];
            }
            BlendRow(d + i, buf, n, tinted, trb, tga);
        }
        return;
    }
    // With a vertical step each pixel may come from a different source row, so both coordinates
    // are advanced and clamped per pixel.
    for (int i = 0; i < s.count; i += kChunk) {
        const int n = std::min(kChunk, s.count - i);
        for (int k = 0; k < n; ++k, tx += s.dtx, ty += s.dty) {
            const int x = std::clamp(static_cast<int>(tx >> 16), sx0, sx1 - 1);
            const int y = std::clamp(static_cast<int>(ty >> 16), sy0, sy1 - 1);
            buf[k] = tex[static_cast<std::size_t>(y) * w + x];
        }
        BlendRow(d + i, buf, n, tinted, trb, tga);
    }
}

}  // namespace

// Uses the same Modulate as the blending path, so a colour tinted here matches what a textured
// draw computes for that texel.
Color32 Tinted(Color32 texel, Color32 tint) {
    const std::uint32_t trb = static_cast<std::uint32_t>(tint.r) | (static_cast<std::uint32_t>(tint.b) << 16);
    const std::uint32_t tga = static_cast<std::uint32_t>(tint.g) | (static_cast<std::uint32_t>(tint.a) << 16);
    const std::uint32_t v = Modulate(Pack(texel), trb, tga);
    return {static_cast<std::uint8_t>(v & 0xFFu), static_cast<std::uint8_t>((v >> 8) & 0xFFu),
            static_cast<std::uint8_t>((v >> 16) & 0xFFu), static_cast<std::uint8_t>(v >> 24)};
}

void Fill(const Target& target, const RectInt& area, Color32 color) {
    const RectInt r = IntersectRect(area, {0, 0, target.width, target.height});
    if (r.empty()) return;
    const std::uint32_t v = Pack(color);
    for (int yb = r.y; yb < r.y + r.height; ++yb) {
        // Row 0 is at the bottom for callers but last in memory: in a target 4 rows high, yb = 0
        // addresses row 3.
        std::uint32_t* row = target.pixels + static_cast<std::size_t>(target.height - 1 - yb) * target.pitch;
        std::fill(row + r.x, row + r.x + r.width, v);
    }
}

void Draw(const Target& target, const DrawItem& item, const Source* source, const RectInt& clipIn) {
    const RectInt clip = IntersectRect(clipIn, {0, 0, target.width, target.height});
    if (clip.empty() || item.color.a == 0) return;
    const double p0x = item.quad[0].x, p0y = item.quad[0].y;
    const double exx = item.quad[1].x - p0x, exy = item.quad[1].y - p0y;
    const double eyx = item.quad[3].x - p0x, eyy = item.quad[3].y - p0y;
    const double det = exx * eyy - exy * eyx;
    // Rejects quads with practically no area, whose inverse would blow up. The negated comparison
    // is also true for NaN, which a plain <= test would let through.
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) return;

    // Pixel bounds of the parallelogram, clipped.
    const double xs[4] = {p0x, p0x + exx, p0x + eyx, p0x + exx + eyx};
    const double ys[4] = {p0y, p0y + exy, p0y + eyy, p0y + exy + eyy};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    // Limited to a billion either way before the cast, because converting a double outside the
    // range of int is undefined.
    const int bx0 = std::max(clip.x, static_cast<int>(std::max(std::floor(minX), -1.0e9)));
    const int bx1 = std::min(clip.x + clip.width, static_cast<int>(std::min(std::ceil(maxX), 1.0e9)));
    const int by0 = std::max(clip.y, static_cast<int>(std::max(std::floor(minY), -1.0e9)));
    const int by1 = std::min(clip.y + clip.height, static_cast<int>(std::min(std::ceil(maxY), 1.0e9)));
    if (bx0 >= bx1 || by0 >= by1) return;

    // Source rectangle, clamped to the texture.
    double sx = 0, sy = 0, sw = 1, sh = 1;
    int sx0 = 0, sx1 = 1, sy0 = 0, sy1 = 1;
    if (source != nullptr) {
        sx = item.source.x;
        sy = item.source.y;
        sw = item.source.width;
        sh = item.source.height;
        // Rounded outwards so partly covered texels count: a source from 1.5 to 3.5 allows texels
        // 1 to 3, held as sx0 = 1 and sx1 = 4.
        sx0 = std::clamp(static_cast<int>(std::floor(sx)), 0, source->width);
        sx1 = std::clamp(static_cast<int>(std::ceil(sx + sw)), 0, source->width);
        sy0 = std::clamp(static_cast<int>(std::floor(sy)), 0, source->height);
        sy1 = std::clamp(static_cast<int>(std::ceil(sy + sh)), 0, source->height);
        if (sx0 >= sx1 || sy0 >= sy1) return;
    }

    // (u, v) in 0..1 across the parallelogram: linear in the pixel centre (xc, yc).
    const double dudx = eyy / det, dudy = -eyx / det;
    const double dvdx = -exy / det, dvdy = exx / det;
    const double u00 = (-p0x * eyy + p0y * eyx) / det;  // u at (0, 0)
    const double v00 = (exx * -p0y + exy * p0x) / det;

    const Color32 c = item.color;
    // Multiplying by 255 and dividing by 255 changes nothing, so a white, opaque item skips the
    // tint step.
    const bool tinted = !(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255);
    const std::uint32_t trb = static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.b) << 16);
    const std::uint32_t tga = static_cast<std::uint32_t>(c.g) | (static_cast<std::uint32_t>(c.a) << 16);
    const std::uint32_t solid = Pack(c);
    // Texels per pixel along a row in 16.16: 16 texels across 32 pixels give 16 / 32 * 65536 =
    // 32768, half a texel.
    const double dtx = dudx * sw * 65536.0, dty = dvdx * sh * 65536.0;

    for (int yb = by0; yb < by1; ++yb) {
        const double yc = yb + 0.5;
        const double ua = u00 + dudy * yc, va = v00 + dvdy * yc;  // u, v at xc = 0 on this row
        double lo1, hi1, lo2, hi2;
        if (!Interval(ua, dudx, lo1, hi1) || !Interval(va, dvdx, lo2, hi2)) continue;
        // A pixel is inside only where u and v are both in range, so the row's run is the overlap
        // of the two intervals.
        const double lo = std::max(lo1, lo2), hi = std::min(hi1, hi2);
        // Pixels whose centre x + 0.5 lies in [lo, hi).
        const int xa = std::max(bx0, static_cast<int>(std::max(std::ceil(lo - 0.5), -1.0e9)));
        const int xb = std::min(bx1, static_cast<int>(std::min(std::ceil(hi - 0.5), 1.0e9)));
        if (xa >= xb) continue;
        const double xc = xa + 0.5;
        Span span;
        span.dst = target.pixels + static_cast<std::size_t>(target.height - 1 - yb) * target.pitch + xa;
        span.count = xb - xa;
        // Computed afresh for each row, so the rounding of the steps builds up along one span only
        // and never from row to row.
        span.tx = static_cast<std::int64_t>(std::floor((sx + (ua + dudx * xc) * sw) * 65536.0));
        span.ty = static_cast<std::int64_t>(std::floor((sy + (va + dvdx * xc) * sh) * 65536.0));
        span.dtx = static_cast<std::int64_t>(std::llround(dtx));
        span.dty = static_cast<std::int64_t>(std::llround(dty));
        DrawSpan(span, source, sx0, sx1, sy0, sy1, solid, source != nullptr && tinted, trb, tga);
    }
}

}  // namespace engine::raster
