#include "painting/Drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/random.h"

#include "painting/FalloffKernel.h"
#include "painting/Mathfx.h"

using engine::Color;
using engine::Color32;
using engine::Mathf;
using engine::Vector2;

Samples Drawing::NumSamples = Samples::Samples4;

namespace {

Drawing::SprayRandom& SprayDraw() {
    static Drawing::SprayRandom draw;
    return draw;
}

constexpr std::array<Vector2, 1> kNone{{{0.5f, 0.5f}}};
constexpr std::array<Vector2, 2> kSamples2{{{0.25f, 0.5f}, {0.75f, 0.5f}}};
constexpr std::array<Vector2, 4> kSamples4{{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.75f}}};
constexpr std::array<Vector2, 8> kSamples8{{{0.25f, 0.5f},
                                            {0.75f, 0.5f},
                                            {0.5f, 0.25f},
                                            {0.5f, 0.75f},
                                            {0.25f, 0.25f},
                                            {0.75f, 0.25f},
                                            {0.25f, 0.75f},
                                            {0.75f, 0.75f}}};
constexpr std::array<Vector2, 16> kSamples16 = [] {
    constexpr float g[4] = {0.0f, 0.3f, 0.7f, 1.0f};
    std::array<Vector2, 16> a{};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) a[static_cast<std::size_t>(y * 4 + x)] = {g[x], g[y]};
    return a;
}();
constexpr std::array<Vector2, 25> kSamples32 = [] {
    constexpr float g[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    std::array<Vector2, 25> a{};
    std::size_t i = 0;
    a[i++] = {0.0f, 0.0f};
    a[i++] = {1.0f, 0.0f};
    a[i++] = {0.0f, 1.0f};
    a[i++] = {1.0f, 1.0f};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) a[i++] = {g[x], g[y]};
    a[i++] = {0.5f, 0.0f};
    a[i++] = {0.5f, 1.0f};
    a[i++] = {0.0f, 0.5f};
    a[i++] = {1.0f, 0.5f};
    a[i++] = {0.5f, 0.5f};
    return a;
}();
constexpr std::array<Vector2, 8> kRotatedDisc{{{0.0f, 0.0f},
                                               {1.0f, 0.0f},
                                               {0.0f, 1.0f},
                                               {1.0f, 1.0f},
                                               {0.5f + 0.258f, 0.5f + 0.965f},
                                               {0.5f - 0.965f, 0.5f - 0.258f},
                                               {0.5f + 0.965f, 0.5f + 0.258f},
                                               {0.5f + 0.258f, 0.5f - 0.965f}}};

/// The block a primitive works on: `sx`, `sy` the unrounded origin used for the geometry, (`px`, `py`)
/// its texture position, `bw` × `bh` its size (kept inside the texture).
struct Block {
    float sx = 0.0f;
    float sy = 0.0f;
    int px = 0;
    int py = 0;
    int bw = 0;
    int bh = 0;
    bool empty() const { return bw <= 0 || bh <= 0; }
};

int ToSize(float v, bool round) {
    if (!(v > 0.0f)) return 0;  // also NaN
    const float r = round ? std::nearbyint(v) : std::trunc(v);
    return r >= static_cast<float>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                    : static_cast<int>(r);
}

/// The common block scheme: reach `e` around the box (minX, minY)..(maxX, maxY), clamped to the
/// texture; sizes truncated, or rounded (halves to even) when `roundSizes`.
Block MakeBlock(float minX, float minY, float maxX, float maxY, float e, int W, int H, bool roundSizes) {
    Block b;
    const float fw = static_cast<float>(W);
    const float fh = static_cast<float>(H);
    const float sx = Mathf::Clamp(minX - e, 0.0f, fw);
    const float sy = Mathf::Clamp(minY - e, 0.0f, fh);
    const float ex = Mathf::Clamp(maxX + e, 0.0f, fw);
    const float ey = Mathf::Clamp(maxY + e, 0.0f, fh);
    if (std::isnan(sx) || std::isnan(sy) || std::isnan(ex) || std::isnan(ey)) return b;
    b.sx = sx;
    b.sy = sy;
    b.px = static_cast<int>(sx);
    b.py = static_cast<int>(sy);
    b.bw = std::min(ToSize(ex - sx, roundSizes), W - b.px);
    b.bh = std::min(ToSize(ey - sy, roundSizes), H - b.py);
    return b;
}

/// Nearest point on a segment with the same arithmetic as `Mathfx::NearestPointStrict`, with the
/// per-segment parts computed once.
struct Segment {
    Vector2 a;
    Vector2 n;
    float nn = 0.0f;
    float length = 0.0f;

    Segment(Vector2 from, Vector2 to) : a(from) {
        const Vector2 full = to - from;
        length = full.magnitude();
        n = full.normalized();
        nn = Vector2::Dot(n, n);
        if (!(length > 0.00001f)) {
            // No direction: the segment is its start point (only the spray draws such segments).
            length = 0.0f;
            n = Vector2(0.0f, 0.0f);
            nn = 1.0f;
        }
    }
    /// Squared distance from q to its nearest point on the segment.
    float SqrDistance(Vector2 q) const {
        float s = Vector2::Dot(q - a, n) / nn;
        s = Mathf::Clamp(s, 0.0f, length);
        const Vector2 nearest = a + n * s;
        return (q - nearest).sqrMagnitude();
    }

    /// `SqrDistance` of the pixel centres ((sx + x) + 0.5, cy) for x = x0..x1, into out[x - x0]; the
    /// same arithmetic four pixels at a time.
    void RowSqrDistances(float sx, float cy, int x0, int x1, float* out) const {
        int x = x0;
#if defined(__SSE2__)
        const __m128 ax = _mm_set1_ps(a.x), ay = _mm_set1_ps(a.y);
        const __m128 nx = _mm_set1_ps(n.x), ny = _mm_set1_ps(n.y);
        const __m128 vnn = _mm_set1_ps(nn), vlen = _mm_set1_ps(length);
        const __m128 vsx = _mm_set1_ps(sx), vcy = _mm_set1_ps(cy), half = _mm_set1_ps(0.5f);
        const __m128 qy = vcy;
        const __m128 iota = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
        for (; x + 4 <= x1 + 1; x += 4) {
            const __m128 fx = _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), iota);  // exact for pixel columns
            const __m128 qx = _mm_add_ps(_mm_add_ps(vsx, fx), half);
            const __m128 dqx = _mm_sub_ps(qx, ax);
            const __m128 dqy = _mm_sub_ps(qy, ay);
            __m128 t = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dqx, nx), _mm_mul_ps(dqy, ny)), vnn);
            t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), vlen);
            const __m128 ex = _mm_sub_ps(qx, _mm_add_ps(ax, _mm_mul_ps(nx, t)));
            const __m128 ey = _mm_sub_ps(qy, _mm_add_ps(ay, _mm_mul_ps(ny, t)));
            _mm_storeu_ps(out + (x - x0), _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)));
        }
#endif
        for (; x <= x1; ++x) out[x - x0] = SqrDistance({(sx + static_cast<float>(x)) + 0.5f, cy});
    }

    /// `SqrDistance` of the points (qx[k], qy[k]) for k < count, into out[k].
    void SqrDistances(const float* qx, const float* qy, int count, float* out) const {
        int k = 0;
#if defined(__SSE2__)
        const __m128 ax = _mm_set1_ps(a.x), ay = _mm_set1_ps(a.y);
        const __m128 nx = _mm_set1_ps(n.x), ny = _mm_set1_ps(n.y);
        const __m128 vnn = _mm_set1_ps(nn), vlen = _mm_set1_ps(length);
        for (; k + 4 <= count; k += 4) {
            const __m128 x = _mm_loadu_ps(qx + k);
            const __m128 y = _mm_loadu_ps(qy + k);
            __m128 t =
                _mm_div_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(x, ax), nx), _mm_mul_ps(_mm_sub_ps(y, ay), ny)), vnn);
            t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), vlen);
            const __m128 ex = _mm_sub_ps(x, _mm_add_ps(ax, _mm_mul_ps(nx, t)));
            const __m128 ey = _mm_sub_ps(y, _mm_add_ps(ay, _mm_mul_ps(ny, t)));
            _mm_storeu_ps(out + k, _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)));
        }
#endif
        for (; k < count; ++k) out[k] = SqrDistance({qx[k], qy[k]});
    }
};

/// Columns [x0, x1] of a block row that can hold a pixel centre within `reach` of the segment a-b
/// (centre height `cy`): the row's stretch of the round-ended band around the segment (the hull of
/// the two end discs and the straight part), widened by two pixels, so a superset of the pixels the
/// exact test accepts. False when the row holds none.
/// The round-ended band of points within a distance of the segment a-b, cut row by row in double
/// precision: the hull of the two end discs and of the straight part (the band is convex).
class Band {
public:
    Band(Vector2 a, Vector2 b) : a_(a), b_(b) {
        finite_ = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
        const double ex = static_cast<double>(b.x) - a.x;
        const double ey = static_cast<double>(b.y) - a.y;
        len_ = std::sqrt(ex * ex + ey * ey);
        if (len_ > 0.0) {
            ux_ = ex / len_;
            uy_ = ey / len_;
        }
    }

    bool finite() const { return finite_; }

    /// The stretch [lo, hi] of the row at height y whose points lie within r of the segment. False
    /// when empty.
    bool Interval(double r, double y, double& lo, double& hi) const {
        lo = std::numeric_limits<double>::infinity();
        hi = -std::numeric_limits<double>::infinity();
        if (!(r >= 0.0)) return false;
        Disc(a_, r, y, lo, hi);
        Disc(b_, r, y, lo, hi);
        if (len_ > 0.0) {
            const double ry = y - a_.y;
            double l = -std::numeric_limits<double>::infinity();
            double h = std::numeric_limits<double>::infinity();
            // Within r of the straight line through the segment.
            if (std::fabs(uy_) > 1e-9) {
                const double xc = a_.x + ry * ux_ / uy_;
                const double half = r / std::fabs(uy_);
                l = xc - half;
                h = xc + half;
            } else if (std::fabs(ry) > r) {
                return lo <= hi;
            }
            // Projecting onto the segment between its ends.
            if (std::fabs(ux_) > 1e-9) {
                const double e0 = a_.x + (0.0 - ry * uy_) / ux_;
                const double e1 = a_.x + (len_ - ry * uy_) / ux_;
                l = std::max(l, std::min(e0, e1));
                h = std::min(h, std::max(e0, e1));
            } else {
                const double t = ry * uy_;
                if (t < 0.0 || t > len_) return lo <= hi;
            }
            if (l <= h) {
                lo = std::min(lo, l);
                hi = std::max(hi, h);
            }
        }
        return lo <= hi;
    }

    /// Columns [x0, x1] of a block row that can hold a pixel centre within `reach` of the segment
    /// (centre height `cy`): the row's stretch widened by a quarter pixel (far more than the float
    /// arithmetic of the exact test can differ), so a superset of the pixels that test accepts. False
    /// when the row holds none.
    bool RowSpan(float reach, float cy, const Block& blk, int& x0, int& x1) const {
        x0 = 0;
        x1 = blk.bw - 1;
        if (!std::isfinite(reach) || !std::isfinite(cy) || !finite_) return true;
        double lo;
        double hi;
        if (!Interval(static_cast<double>(reach) + 0.01, cy, lo, hi)) return false;
        const double first = std::floor(lo - blk.sx - 0.5 - 0.25);
        const double last = std::ceil(hi - blk.sx - 0.5 + 0.25);
        if (last < 0.0 || first > static_cast<double>(blk.bw - 1)) return false;
        if (first > 0.0) x0 = static_cast<int>(first);
        if (last < static_cast<double>(blk.bw - 1)) x1 = static_cast<int>(last);
        return x0 <= x1;
    }

    /// Columns [x0, x1] of a block row whose pixel centres certainly lie within `r` of the segment:
    /// the row's stretch narrowed by a quarter pixel on each side. False when there are none.
    bool RowCore(float r, float cy, const Block& blk, int& x0, int& x1) const {
        if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(cy) || !finite_) return false;
        double lo;
        double hi;
        if (!Interval(static_cast<double>(r), cy, lo, hi)) return false;
        const double first = std::ceil(lo - blk.sx - 0.5 + 0.25);
        const double last = std::floor(hi - blk.sx - 0.5 - 0.25);
        if (first > last || last < 0.0 || first > static_cast<double>(blk.bw - 1)) return false;
        x0 = first > 0.0 ? static_cast<int>(first) : 0;
        x1 = last < static_cast<double>(blk.bw - 1) ? static_cast<int>(last) : blk.bw - 1;
        return x0 <= x1;
    }

private:
    static void Disc(Vector2 c, double r, double y, double& lo, double& hi) {
        const double dy = y - c.y;
        if (std::fabs(dy) > r) return;
        const double half = std::sqrt(r * r - dy * dy);
        lo = std::min(lo, c.x - half);
        hi = std::max(hi, c.x + half);
    }

    Vector2 a_;
    Vector2 b_;
    bool finite_ = false;
    double len_ = 0.0;
    double ux_ = 0.0;
    double uy_ = 0.0;
};

bool SameBits(Color32 a, Color32 b) {
    std::uint32_t x;
    std::uint32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

/// n pixels of colour c.
void FillRun(Color32* p, int n, Color32 c) {
    std::uint32_t v;
    std::memcpy(&v, &c, sizeof v);
    const std::uint64_t vv = (static_cast<std::uint64_t>(v) << 32) | v;
    int k = 0;
    for (; k + 2 <= n; k += 2) std::memcpy(static_cast<void*>(p + k), &vv, 8);
    if (k < n) p[k] = c;
}

Color Average(Color acc, float n) { return {acc.r / n, acc.g / n, acc.b / n, std::min(acc.a / n, 1.0f)}; }

/// The spray's draws for one call: the injected source, or the engine's generator with an unbiased
/// multiply-and-reject mapping of its 32-bit outputs onto 0..99.
class SprayDraws {
public:
    SprayDraws() : injected_(SprayDraw()) {
        if (!injected_) generator_ = &engine::Random::Generator();
    }
    int Next() {
        if (injected_) return injected_();
        for (;;) {
            const std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>((*generator_)())) * 100u;
            // Values whose low part falls below 2^32 mod 100 (= 96) would favour some results.
            if (static_cast<std::uint32_t>(m) >= 96u) return static_cast<int>(m >> 32);
        }
    }

private:
    const Drawing::SprayRandom& injected_;
    std::mt19937* generator_ = nullptr;
};

/// Per-call scratch arrays of the primitives (kept to avoid allocating on every call).
struct Scratch {
    std::vector<float> dx;
    std::vector<float> dy;
    std::vector<float> u;
    std::vector<float> d2;
    std::vector<int> column;
    std::vector<std::uint8_t> kind;
};
Scratch& GetScratch() {
    thread_local Scratch s;
    return s;
}

/// byte / 255 for every byte, the same values as `Color32::ToFloat`.
const std::array<float, 256>& ByteToFloat() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = Color32::ToFloat(static_cast<std::uint8_t>(v));
        return t;
    }();
    return table;
}

/// One pixel's four channels as floats, added and averaged side by side; the same results as the
/// channel-by-channel `Color` arithmetic and `Color32` conversion (byte = round(clamp01(v) * 255),
/// halves to even: the processor's rounding of floats to integers in its default mode, as
/// `std::nearbyint`).
#if defined(__SSE2__)
struct Px4 {
    __m128 v;

    static Px4 Load(Color32 c) {
        std::uint32_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        const __m128i zero = _mm_setzero_si128();
        const __m128i b = _mm_cvtsi32_si128(static_cast<int>(bits));
        const __m128i i32 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero);
        return {_mm_div_ps(_mm_cvtepi32_ps(i32), _mm_set1_ps(255.0f))};
    }
    static Px4 Of(Color c) { return {_mm_setr_ps(c.r, c.g, c.b, c.a)}; }
    static Px4 Start() { return {_mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f)}; }
    Px4 operator+(Px4 o) const { return {_mm_add_ps(v, o.v)}; }
    Px4 operator-(Px4 o) const { return {_mm_sub_ps(v, o.v)}; }
    Px4 operator*(float t) const { return {_mm_mul_ps(v, _mm_set1_ps(t))}; }
    /// The average over n samples (alpha kept at most 1), as an 8-bit colour.
    Color32 AverageToByte(float n) const {
        __m128 x = _mm_div_ps(v, _mm_set1_ps(n));
        x = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        const __m128i i = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(255.0f)));
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
        const auto bits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
        Color32 out;
        std::memcpy(static_cast<void*>(&out), &bits, sizeof bits);
        return out;
    }
};
#else
struct Px4 {
    Color v;

    static Px4 Load(Color32 c) { return {Color(c)}; }
    static Px4 Of(Color c) { return {c}; }
    static Px4 Start() { return {Color(0.0f, 0.0f, 0.0f, 1.0f)}; }
    Px4 operator+(Px4 o) const { return {v + o.v}; }
    Px4 operator-(Px4 o) const { return {v - o.v}; }
    Px4 operator*(float t) const { return {v * t}; }
    Color32 AverageToByte(float n) const { return Average(v, n); }
};
#endif

/// (0, 0, 0, 1) plus, for each weight w of the samples in order, Lerp(o, col, w * hardness) where that
/// is positive and o otherwise: the sum the supersampled dab averages.
/// `weights` are the clamped factors from `ClampedWeights`.
Px4 AccumulateLerps(Px4 o, Px4 col, const float* weights, int n) {
    const Px4 diff = col - o;
    Px4 acc = Px4::Start();
    for (int k = 0; k < n; ++k) acc = acc + (o + diff * weights[k]);
    return acc;
}

/// u[k] = (dx[k]² + dy[k]²) / r2.
void SqrOverR2(const float* dx, const float* dy, float r2, float* u, int n) {
    int k = 0;
#if defined(__SSE2__)
    const __m128 vr2 = _mm_set1_ps(r2);
    for (; k + 4 <= n; k += 4) {
        const __m128 x = _mm_loadu_ps(dx + k);
        const __m128 y = _mm_loadu_ps(dy + k);
        _mm_storeu_ps(u + k, _mm_div_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), vr2));
    }
#endif
    for (; k < n; ++k) u[k] = (dx[k] * dx[k] + dy[k] * dy[k]) / r2;
}

/// Turns falloffs into the factors Lerp applies: f = falloff * hardness, clamped to [0, 1]; a factor
/// that is not positive (or not a number) becomes 0, which leaves the old colour (o + diff * 0 = o).
void ClampedWeights(float* w, float hardness, int n) {
    int k = 0;
#if defined(__SSE2__)
    const __m128 h = _mm_set1_ps(hardness);
    for (; k + 4 <= n; k += 4) {
        const __m128 f = _mm_mul_ps(_mm_loadu_ps(w + k), h);
        _mm_storeu_ps(w + k, _mm_min_ps(_mm_max_ps(f, _mm_setzero_ps()), _mm_set1_ps(1.0f)));
    }
#endif
    for (; k < n; ++k) {
        const float f = w[k] * hardness;
        w[k] = f > 0.0f ? (f > 1.0f ? 1.0f : f) : 0.0f;
    }
}

/// Sorts the pixels of a `DrawLine` row by their centre's squared distance c2 to the segment. A
/// sample's colour (band, line or the old colour) changes only at the distances |w|, |w - h| and
/// |w + h|; a pixel whose centre lies farther than its samples reach from all of them gets the same
/// colour from every sample, the one its centre would get. Only the others need their samples.
struct LineClasses {
    static constexpr std::uint8_t kOut = 0;      // beyond the reach test: unchanged
    static constexpr std::uint8_t kLine = 1;     // every sample takes the line colour
    static constexpr std::uint8_t kBand = 2;     // every sample takes the band colour
    static constexpr std::uint8_t kOld = 3;      // every sample keeps the old colour
    static constexpr std::uint8_t kSamples = 4;  // samples differ

    float edges[3] = {0.0f, 0.0f, 0.0f};
    int edgeCount = 0;
    bool stroke;
    float inner2, outer2, line2, reach2, marginBase;
    float deepLine2 = -1.0f;
    float deep = -1.0f;  // centres nearer than this to the segment take the line colour from every sample

    LineClasses(float w, float h, bool stroke_, float reach2_, float sampleReach)
        : stroke(stroke_),
          inner2((w - h) * (w - h)),
          outer2((w + h) * (w + h)),
          line2(w * w),
          reach2(reach2_),
          marginBase(sampleReach + 0.001f) {
        edges[edgeCount++] = std::fabs(w);
        if (stroke) {
            edges[edgeCount++] = std::fabs(w - h);
            edges[edgeCount++] = std::fabs(w + h);
        }
        // Centres closer than every edge by more than any margin: all samples take the line colour
        // (the band starts at |w - h|, which is one of the edges).
        float nearest = edges[0];
        for (int k = 1; k < edgeCount; ++k) nearest = std::min(nearest, edges[k]);
        const float maxMargin = marginBase + (std::fabs(w) + std::fabs(h) + 2.0f) * 1e-5f + 0.01f;
        deep = nearest - maxMargin;
        deepLine2 = deep > 0.0f ? deep * deep : -1.0f;
    }

    std::uint8_t Of(float c2) const {
        if (c2 > reach2) return kOut;
        const float dc = std::sqrt(c2);
        const float margin = marginBase + dc * 1e-5f;
        for (int k = 0; k < edgeCount; ++k) {
            if (std::fabs(dc - edges[k]) <= margin) return kSamples;
        }
        if (stroke && inner2 <= c2 && c2 <= outer2) return kBand;
        if (c2 < line2) return kLine;
        return kOld;
    }

    void Classify(const float* c2, int count, std::uint8_t* out) const {
        int i = 0;
#if defined(__SSE2__)
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        for (; i + 4 <= count; i += 4) {
            const __m128 v = _mm_loadu_ps(c2 + i);
            // Whole groups deep inside the line or out of reach need no more.
            const int deep = _mm_movemask_ps(_mm_cmplt_ps(v, _mm_set1_ps(deepLine2)));
            const int away = _mm_movemask_ps(_mm_cmpgt_ps(v, _mm_set1_ps(reach2)));
            if (deep == 15 || away == 15) {
                const std::uint32_t fill = (deep == 15 ? kLine : kOut) * 0x01010101u;
                std::memcpy(out + i, &fill, 4);
                continue;
            }
            const __m128 dc = _mm_sqrt_ps(v);
            const __m128 margin = _mm_add_ps(_mm_set1_ps(marginBase), _mm_mul_ps(dc, _mm_set1_ps(1e-5f)));
            __m128 nearEdge = _mm_setzero_ps();
            for (int k = 0; k < edgeCount; ++k) {
                const __m128 gap = _mm_and_ps(_mm_sub_ps(dc, _mm_set1_ps(edges[k])), absMask);
                nearEdge = _mm_or_ps(nearEdge, _mm_cmple_ps(gap, margin));
            }
            const __m128 beyond = _mm_cmpgt_ps(v, _mm_set1_ps(reach2));
            const __m128 band =
                stroke ? _mm_and_ps(_mm_cmple_ps(_mm_set1_ps(inner2), v), _mm_cmple_ps(v, _mm_set1_ps(outer2)))
                       : _mm_setzero_ps();
            const __m128 line = _mm_cmplt_ps(v, _mm_set1_ps(line2));
            // Lowest priority first: old colour, line, band, samples differ, out of reach.
            __m128i kind = _mm_set1_epi32(kOld);
            auto blend = [&kind](__m128 mask, int value) {
                const __m128i m = _mm_castps_si128(mask);
                kind = _mm_or_si128(_mm_and_si128(m, _mm_set1_epi32(value)), _mm_andnot_si128(m, kind));
            };
            blend(line, kLine);
            blend(band, kBand);
            blend(nearEdge, kSamples);
            blend(beyond, kOut);
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(kind, kind), kind);
            const auto packed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
            std::memcpy(out + i, &packed, 4);
        }
#endif
        for (; i < count; ++i) out[i] = Of(c2[i]);
    }
};

enum class LineSource { Colour, Reference };

/// The brush segment shared by both `PaintLine` variants. Per row, the pixels within reach are
/// gathered first, their falloffs computed together, then written in order.
template <LineSource Source>
void PaintLineImpl(Vector2 from, Vector2 to, float rad, Color col, ConstPixelView ref, float hardness, PixelView tex,
                   bool spray) {
    if (tex.empty()) return;
    // A segment without length has no nearest point: nothing changes. The spray is the exception: a
    // finger held still (or trembling by a pixel) keeps spraying around its point.
    const bool point = !((to - from).magnitude() > 0.00001f);
    if (point && !spray) return;
    if (point) to = from;
    // Without spray a pixel changes only where the falloff times the hardness is positive.
    if (!spray && !(hardness > 0.0f)) return;
    Block blk = MakeBlock(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                          std::max(from.y, to.y), rad, tex.width, tex.height, false);
    if constexpr (Source == LineSource::Reference) {
        if (ref.empty()) return;
        blk.bw = std::min(blk.bw, ref.width - blk.px);
        blk.bh = std::min(blk.bh, ref.height - blk.py);
    }
    if (blk.empty()) return;
    const auto& toFloat = ByteToFloat();
    const Segment seg(from, to);
    const Band band(from, to);
    const float reach = rad + 1.0f;
    const float reach2 = reach * reach;
    const bool radiusValid = !(rad < 0.0f);  // a negative radius has no falloff (NaN)
    const float r2 = rad * rad;
    const Color32 col32 = col;
    SprayDraws draws;
    Scratch& scratch = GetScratch();
    scratch.u.resize(static_cast<std::size_t>(blk.bw));
    scratch.d2.resize(static_cast<std::size_t>(blk.bw));
    scratch.column.resize(static_cast<std::size_t>(blk.bw));
    for (int y = 0; y < blk.bh; ++y) {
        const float cy = (blk.sy + static_cast<float>(y)) + 0.5f;
        int x0;
        int x1;
        if (!band.RowSpan(reach, cy, blk, x0, x1)) continue;
        int count = 0;
        seg.RowSqrDistances(blk.sx, cy, x0, x1, scratch.d2.data());
        for (int x = x0; x <= x1; ++x) {
            const float d2 = scratch.d2[static_cast<std::size_t>(x - x0)];
            if (d2 > reach2) continue;
            if (spray && draws.Next() < 91) continue;
            scratch.column[static_cast<std::size_t>(count)] = x;
            scratch.u[static_cast<std::size_t>(count)] = d2 / r2;
            ++count;
        }
        if (count == 0 || !radiusValid) continue;
        painting_detail::FalloffN(scratch.u.data(), count);
        Color32* row = tex.pixels + static_cast<std::size_t>(blk.py + y) * tex.width + blk.px;
        const Color32* refRow = nullptr;
        if constexpr (Source == LineSource::Reference) {
            refRow = ref.pixels + static_cast<std::size_t>(blk.py + y) * ref.width + blk.px;
        }
        for (int k = 0; k < count; ++k) {
            const float f = scratch.u[static_cast<std::size_t>(k)] * hardness;
            if (!(f > 0.0f)) continue;
            const int x = scratch.column[static_cast<std::size_t>(k)];
            const float oa = toFloat[row[x].a];
            if constexpr (Source == LineSource::Reference) {
                // A reference byte read as a float and written back is the same byte.
                const Color32 rc = refRow[x];
                row[x] = Color32(rc.r, rc.g, rc.b, Color32::ToByte(Mathf::Lerp(oa, toFloat[rc.a], f)));
            } else if (spray) {
                // A sprayed dot moves its pixel towards the colour by the falloff, so the spray is
                // round and soft on the opaque layer too and builds up where the finger stays.
                const Color32 o = row[x];
                row[x] = Color32(Color32::ToByte(Mathf::Lerp(toFloat[o.r], col.r, f)),
                                 Color32::ToByte(Mathf::Lerp(toFloat[o.g], col.g, f)),
                                 Color32::ToByte(Mathf::Lerp(toFloat[o.b], col.b, f)),
                                 Color32::ToByte(Mathf::Lerp(oa, col.a, f)));
            } else {
                row[x] = Color32(col32.r, col32.g, col32.b, Color32::ToByte(Mathf::Lerp(oa, col.a, f)));
            }
        }
    }
    tex.MarkWritten(blk.px, blk.py, blk.bw, blk.bh);
}

/// The curve of one knot pair with what the per-pixel search needs, computed once per draw.
struct CurveSearch {
    const BezierCurve* curve = nullptr;
    /// Bounding boxes of runs of 16 consecutive samples, and of runs of 16 such boxes: a cheap lower
    /// bound of the distance to every sample.
    struct Box {
        float x0, y0, x1, y1;
        void Add(const Box& o) {
            x0 = std::min(x0, o.x0);
            y0 = std::min(y0, o.y0);
            x1 = std::max(x1, o.x1);
            y1 = std::max(y1, o.y1);
        }
        /// Squared distance from p, with the same rounding direction as the samples' own distances.
        float SqrDistance(Vector2 p) const {
            const float dx = p.x < x0 ? x0 - p.x : (p.x > x1 ? p.x - x1 : 0.0f);
            const float dy = p.y < y0 ? y0 - p.y : (p.y > y1 ? p.y - y1 : 0.0f);
            return dx * dx + dy * dy;
        }
    };
    static constexpr std::size_t kRun = 16;
    std::vector<Box> boxes;
    std::vector<Box> groups;

    /// The samples the fine test's first pass visits (t = 0, 0.01, ... below 1), with their t, and
    /// room for their distances.
    std::vector<float> fineX;
    std::vector<float> fineY;
    std::vector<float> fineT;
    mutable std::vector<float> fineD;

    explicit CurveSearch(const BezierCurve& c) : curve(&c) {
        for (float t = 0.0f; t < 1.0f; t += 0.01f) {
            const Vector2 q = c.Get(t);
            fineX.push_back(q.x);
            fineY.push_back(q.y);
            fineT.push_back(t);
        }
        fineD.resize(fineT.size());
        const auto& pts = c.points;
        for (std::size_t i = 0; i < pts.size(); i += kRun) {
            Box b{pts[i].x, pts[i].y, pts[i].x, pts[i].y};
            for (std::size_t j = i + 1; j < std::min(pts.size(), i + kRun); ++j)
                b.Add({pts[j].x, pts[j].y, pts[j].x, pts[j].y});
            boxes.push_back(b);
        }
        for (std::size_t i = 0; i < boxes.size(); i += kRun) {
            Box g = boxes[i];
            for (std::size_t j = i + 1; j < std::min(boxes.size(), i + kRun); ++j) g.Add(boxes[j]);
            groups.push_back(g);
        }
    }

    /// Whether every sample lies farther than sqrt(r2) from p (computed distances: a sample inside a
    /// box is no nearer than the box).
    bool AllFarther(Vector2 p, float r2) const {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].SqrDistance(p) > r2) continue;
            const std::size_t end = std::min(boxes.size(), (g + 1) * kRun);
            for (std::size_t b = g * kRun; b < end; ++b) {
                if (!(boxes[b].SqrDistance(p) > r2)) return false;
            }
        }
        return true;
    }

    /// `Mathfx::IsNearBezier` for this curve, answering the same: the refined nearest point of the
    /// fine test lies within `rad` exactly when one of the samples it visits does, so the search may
    /// stop at the first such sample, and it cannot succeed when every sample is out of reach.
    bool IsNear(Vector2 p, float rad) const {
        const BezierCurve& c = *curve;
        const engine::Rect& r = c.rect;
        if (!(p.x >= r.x - rad && p.x < r.x + r.width + rad && p.y >= r.y - rad && p.y < r.y + r.height + rad)) {
            return false;
        }
        // The answer needs the fine test to succeed, which it cannot when every sample is out of reach;
        // that is checked first as it is the cheaper test for most pixels of the block.
        const float r2 = rad * rad;
        if (AllFarther(p, r2)) return false;
        const float coarseLimit = 0.3f * c.aproxLength;
        if (!((Mathfx::NearestPointOnBezier(p, c, 0.1f, false) - p).sqrMagnitude() < coarseLimit * coarseLimit)) {
            return false;
        }
        constexpr float accuracy = 0.01f;
        // The pass over t = 0, 0.01, ...: the first sample of least distance, or success on the way.
        float bestT = 0.0f;
        {
            const std::size_t count = fineT.size();
            float best = std::numeric_limits<float>::infinity();
            std::size_t k = 0;
#if defined(__SSE2__)
            const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), vr2 = _mm_set1_ps(r2);
            __m128 vbest = _mm_set1_ps(std::numeric_limits<float>::infinity());
            for (; k + 4 <= count; k += 4) {
                const __m128 dx = _mm_sub_ps(_mm_loadu_ps(fineX.data() + k), px);
                const __m128 dy = _mm_sub_ps(_mm_loadu_ps(fineY.data() + k), py);
                const __m128 d = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
                if (_mm_movemask_ps(_mm_cmple_ps(d, vr2)) != 0) return true;
                _mm_storeu_ps(fineD.data() + k, d);
                vbest = _mm_min_ps(vbest, d);
            }
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, vbest);
            best = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
#endif
            for (; k < count; ++k) {
                const float d = (Vector2(fineX[k], fineY[k]) - p).sqrMagnitude();
                if (d <= r2) return true;
                fineD[k] = d;
                best = std::min(best, d);
            }
            for (k = 0; k < count; ++k) {
                if (fineD[k] == best) {
                    bestT = fineT[k];
                    break;
                }
            }
        }
        const float lo = Mathf::Clamp(bestT - accuracy, 0.0f, 1.0f);
        const float hi = Mathf::Clamp(bestT + accuracy, 0.0f, 1.0f);
        const float step = accuracy / 10.0f;
        for (float t = lo; t < hi; t += step) {
            if ((c.Get(t) - p).sqrMagnitude() <= r2) return true;
        }
        return false;
    }
};

bool IsNearAny(const std::vector<CurveSearch>& curves, Vector2 p, float rad) {
    for (const CurveSearch& c : curves) {
        if (c.IsNear(p, rad)) return true;
    }
    return false;
}

}  // namespace

void Drawing::SetSprayRandom(SprayRandom draw) { SprayDraw() = std::move(draw); }

std::span<const Vector2> Drawing::SampleOffsets(Samples pattern) {
    switch (pattern) {
        case Samples::None:
            return kNone;
        case Samples::Samples2:
            return kSamples2;
        case Samples::Samples4:
            return kSamples4;
        case Samples::Samples8:
            return kSamples8;
        case Samples::Samples16:
            return kSamples16;
        case Samples::Samples32:
            return kSamples32;
        case Samples::RotatedDisc:
            return kRotatedDisc;
    }
    return kNone;
}

std::vector<Vector2> Drawing::Sample(Vector2 p) {
    const auto offsets = SampleOffsets(NumSamples);
    std::vector<Vector2> points;
    points.reserve(offsets.size());
    for (const Vector2& o : offsets) points.push_back(p + o);
    return points;
}

PixelView Drawing::Paint(Vector2 pos, float rad, Color col, float hardness, PixelView tex) {
    if (tex.empty()) return tex;
    const Block blk = MakeBlock(pos.x, pos.y, pos.x, pos.y, rad, tex.width, tex.height, true);
    if (blk.empty()) return tex;
    const auto offsets = SampleOffsets(NumSamples);
    const int n = static_cast<int>(offsets.size());
    const float fn = static_cast<float>(n);

    // Sample offsets from the dab centre, per column and per row: s - pos with s = p + offset.
    Scratch& scratch = GetScratch();
    scratch.dx.resize(static_cast<std::size_t>(blk.bw) * static_cast<std::size_t>(n));
    scratch.dy.resize(static_cast<std::size_t>(blk.bh) * static_cast<std::size_t>(n));
    for (int x = 0; x < blk.bw; ++x) {
        const float px = blk.sx + static_cast<float>(x);
        for (int k = 0; k < n; ++k)
            scratch.dx[static_cast<std::size_t>(x * n + k)] = (px + offsets[static_cast<std::size_t>(k)].x) - pos.x;
    }
    for (int y = 0; y < blk.bh; ++y) {
        const float py = blk.sy + static_cast<float>(y);
        for (int k = 0; k < n; ++k)
            scratch.dy[static_cast<std::size_t>(y * n + k)] = (py + offsets[static_cast<std::size_t>(k)].y) - pos.y;
    }
    // The falloff is used only where it is positive; a negative radius has none (NaN).
    const bool anyWeight = hardness > 0.0f && !(rad < 0.0f);
    const float r2 = rad * rad;
    // Samples closer than `innerDist` to the centre certainly weigh 1 or more (the weight is clamped
    // to 1 there), so a pixel whose samples all lie that close takes Lerp(o, col, 1) from each.
    float innerDist = -1.0f;
    if (anyWeight && r2 > 0.0f && painting_detail::Falloff(0.0f) * hardness >= 1.0f) {
        float lo = 0.0f;  // weighs >= 1
        float hi = 4.0f;  // falloff(4) * hardness < 1 for any hardness below about 1e20
        if (painting_detail::Falloff(hi) * hardness < 1.0f) {
            for (int i = 0; i < 40; ++i) {
                const float mid = 0.5f * (lo + hi);
                (painting_detail::Falloff(mid) * hardness >= 1.0f ? lo : hi) = mid;
            }
            innerDist = std::sqrt(lo * r2) * 0.999f - 0.001f;
        }
    }
    float sampleReach = 0.0f;  // largest distance of a sample from the pixel centre
    for (const Vector2& o : offsets) sampleReach = std::max(sampleReach, (o - Vector2(0.5f, 0.5f)).magnitude());
    sampleReach += 0.001f;
    // Samples reach at most rad + 1 + sampleReach from the centre; within u <= 8 the falloff needs no
    // range handling.
    const float farthest = (rad + 1.0f + sampleReach) * 1.001f + 0.01f;
    const bool inRange = anyWeight && r2 > 0.0f && farthest * farthest <= painting_detail::kInRangeMaxU * r2;

    const float reach = rad + 1.0f;
    const float reach2 = reach * reach;
    const Px4 vcol = Px4::Of(col);
    struct UniformCache {
        bool valid = false;
        Color32 in;
        Color32 out;
    };
    UniformCache weightless;
    UniformCache full;
    scratch.u.resize(static_cast<std::size_t>(blk.bw) * static_cast<std::size_t>(n));
    scratch.column.resize(static_cast<std::size_t>(blk.bw));
    for (int y = 0; y < blk.bh; ++y) {
        const float cy = ((blk.sy + static_cast<float>(y)) + 0.5f) - pos.y;
        const float* dys = scratch.dy.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(n);
        Color32* row = tex.pixels + static_cast<std::size_t>(blk.py + y) * tex.width + blk.px;
        // Sort the row's pixels: out of reach (skipped), weightless or fully weighted (all samples
        // alike), or on the rim, whose sample weights are computed together below.
        int rim = 0;
        for (int x = 0; x < blk.bw; ++x) {
            const float cx = ((blk.sx + static_cast<float>(x)) + 0.5f) - pos.x;
            const float c2 = cx * cx + cy * cy;
            int kind = 0;  // 0 out of reach, 1 weightless, 2 fully weighted, 3 rim
            if (!(c2 > reach2)) {
                if (!anyWeight) {
                    kind = 1;
                } else if (std::sqrt(c2) + sampleReach < innerDist) {
                    kind = 2;
                } else {
                    kind = 3;
                    const float* dxs = scratch.dx.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(n);
                    float* u = scratch.u.data() + static_cast<std::size_t>(rim) * static_cast<std::size_t>(n);
                    SqrOverR2(dxs, dys, r2, u, n);
                    ++rim;
                }
            }
            scratch.column[static_cast<std::size_t>(x)] = kind;
        }
        if (rim > 0) {
            if (inRange) {
                painting_detail::FalloffWeightsInRange(scratch.u.data(), hardness, rim * n);
            } else {
                painting_detail::FalloffN(scratch.u.data(), rim * n);
                ClampedWeights(scratch.u.data(), hardness, rim * n);
            }
        }
        const float* weights = scratch.u.data();
        for (int x = 0; x < blk.bw; ++x) {
            const int kind = scratch.column[static_cast<std::size_t>(x)];
            if (kind == 0) continue;
            if (kind != 3) {
                // Every sample alike: the result depends on the old colour alone.
                UniformCache& cache = kind == 1 ? weightless : full;
                if (!cache.valid || !SameBits(cache.in, row[x])) {
                    const Px4 o = Px4::Load(row[x]);
                    const Px4 each = kind == 1 ? o : o + (vcol - o) * 1.0f;  // o, or Lerp(o, col, 1)
                    Px4 acc = Px4::Start();
                    for (int k = 0; k < n; ++k) acc = acc + each;
                    cache = {true, row[x], acc.AverageToByte(fn)};
                }
                row[x] = cache.out;
                continue;
            }
            const Px4 o = Px4::Load(row[x]);
            Px4 acc = Px4::Start();
            {
                acc = AccumulateLerps(o, vcol, weights, n);
                weights += n;
            }
            row[x] = acc.AverageToByte(fn);
        }
    }
    tex.MarkWritten(blk.px, blk.py, blk.bw, blk.bh);
    return tex;
}

PixelView Drawing::PaintLine(Vector2 from, Vector2 to, float rad, Color col, float hardness, PixelView tex,
                             bool spray) {
    PaintLineImpl<LineSource::Colour>(from, to, rad, col, {}, hardness, tex, spray);
    return tex;
}

PixelView Drawing::PaintLine(Vector2 from, Vector2 to, float rad, ConstPixelView referenceColors, float hardness,
                             PixelView tex) {
    PaintLineImpl<LineSource::Reference>(from, to, rad, Color(), referenceColors, hardness, tex, false);
    return tex;
}

PixelView Drawing::DrawLine(Vector2 from, Vector2 to, float w, Color col, PixelView tex) {
    return DrawLine(from, to, w, col, tex, false, Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}

PixelView Drawing::DrawLine(Vector2 from, Vector2 to, float w, Color col, PixelView tex, bool stroke, Color strokeCol,
                            float strokeWidth) {
    if (tex.empty()) return tex;
    if (!((to - from).magnitude() > 0.00001f)) {  // no nearest point: no pixel changes
        tex.Apply();
        return tex;
    }
    w = std::nearbyint(w);
    strokeWidth = std::nearbyint(strokeWidth);
    const float e = w + strokeWidth;
    const float h = strokeWidth / 2.0f;
    const Block blk = MakeBlock(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                                std::max(from.y, to.y), e, tex.width, tex.height, false);
    if (!blk.empty()) {
        const Segment seg(from, to);
        const Band band(from, to);
        const float reach = w + h + 1.0f;
        const float reach2 = reach * reach;
        const float inner2 = (w - h) * (w - h);
        const float outer2 = (w + h) * (w + h);
        const float line2 = w * w;
        const auto offsets = SampleOffsets(NumSamples);
        const float fn = static_cast<float>(offsets.size());
        float sampleReach = 0.0f;  // largest distance of a sample from the pixel centre
        for (const Vector2& o : offsets) sampleReach = std::max(sampleReach, (o - Vector2(0.5f, 0.5f)).magnitude());
        const LineClasses classes(w, h, stroke, reach2, sampleReach);
        // The averages of samples that all take the line or the band colour.
        const Px4 vcol = Px4::Of(col);
        const Px4 vband = Px4::Of(strokeCol);
        Px4 allLine = Px4::Start();
        Px4 allBand = Px4::Start();
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            allLine = allLine + vcol;
            allBand = allBand + vband;
        }
        const Color32 allLine32 = allLine.AverageToByte(fn);
        const Color32 allBand32 = allBand.AverageToByte(fn);
        Scratch& scratch = GetScratch();
        scratch.d2.resize(static_cast<std::size_t>(blk.bw) + 4);
        scratch.kind.resize(static_cast<std::size_t>(blk.bw) + 4);
        bool haveOld = false;
        Color32 oldIn;
        Color32 oldOut;
        float sampleX[32];
        float sampleY[32];
        float sampleD2[32];
        for (int y = 0; y < blk.bh; ++y) {
            const float py = blk.sy + static_cast<float>(y);
            const float cy = py + 0.5f;
            int x0;
            int x1;
            if (!band.RowSpan(reach, cy, blk, x0, x1)) continue;
            Color32* row = tex.pixels + static_cast<std::size_t>(blk.py + y) * tex.width + blk.px;
            // Columns deep inside the line take the line colour outright; the rest are sorted.
            int c0 = x1 + 1;
            int c1 = x1;
            if (classes.deep > 0.05f && band.RowCore(classes.deep - 0.05f, cy, blk, c0, c1)) {
                c0 = std::max(c0, x0);
                c1 = std::min(c1, x1);
                if (c0 <= c1) FillRun(row + c0, c1 - c0 + 1, allLine32);
            } else {
                c0 = x1 + 1;
                c1 = x1;
            }
            const int parts[2][2] = {{x0, std::min(x1, c0 - 1)}, {std::max(x0, c1 + 1), x1}};
            for (const auto& part : parts) {
                const int xa = part[0];
                const int xb = part[1];
                if (xa > xb) continue;
                // Whole groups of four: the columns past xb are measured but never drawn.
                const int count = (xb - xa + 4) & ~3;
                seg.RowSqrDistances(blk.sx, cy, xa, xa + count - 1, scratch.d2.data());
                classes.Classify(scratch.d2.data(), count, scratch.kind.data());
                for (int x = xa; x <= xb; ++x) {
                    const std::uint8_t kind = scratch.kind[static_cast<std::size_t>(x - xa)];
                    if (kind == LineClasses::kOut) continue;
                    if (kind == LineClasses::kBand) {
                        row[x] = allBand32;
                        continue;
                    }
                    if (kind == LineClasses::kLine) {
                        row[x] = allLine32;
                        while (x < xb && scratch.kind[static_cast<std::size_t>(x + 1 - xa)] == LineClasses::kLine) {
                            row[++x] = allLine32;
                        }
                        continue;
                    }
                    if (kind == LineClasses::kOld) {
                        // Averaging n copies of the old colour depends on that colour alone.
                        if (!haveOld || !SameBits(row[x], oldIn)) {
                            oldIn = row[x];
                            const Px4 o = Px4::Load(oldIn);
                            Px4 acc = Px4::Start();
                            for (std::size_t k = 0; k < offsets.size(); ++k) acc = acc + o;
                            oldOut = acc.AverageToByte(fn);
                            haveOld = true;
                        }
                        row[x] = oldOut;
                        continue;
                    }
                    const float px = blk.sx + static_cast<float>(x);
                    const Px4 o = Px4::Load(row[x]);
                    Px4 acc = Px4::Start();
                    for (std::size_t k = 0; k < offsets.size(); ++k) {
                        sampleX[k] = px + offsets[k].x;
                        sampleY[k] = py + offsets[k].y;
                    }
                    seg.SqrDistances(sampleX, sampleY, static_cast<int>(offsets.size()), sampleD2);
                    // Band colour, else line colour, else the old colour; chosen without branching.
                    const Px4 choice[3] = {o, vcol, vband};
                    for (std::size_t k = 0; k < offsets.size(); ++k) {
                        const float d2 = sampleD2[k];
                        const int inBand =
                            static_cast<int>(stroke) & static_cast<int>(inner2 <= d2) & static_cast<int>(d2 <= outer2);
                        const int inLine = (inBand ^ 1) & static_cast<int>(d2 < line2);
                        acc = acc + choice[inBand * 2 + inLine];
                    }
                    row[x] = acc.AverageToByte(fn);
                }
            }
        }
        tex.MarkWritten(blk.px, blk.py, blk.bw, blk.bh);
    }
    tex.Apply();
    return tex;
}

void Drawing::DrawBezier(std::span<BezierPoint> points, float rad, Color col, PixelView tex) {
    rad = std::nearbyint(rad);
    if (points.size() < 2) return;
    std::vector<CurveSearch> curves;
    curves.reserve(points.size() - 1);
    Vector2 lo{Mathf::Infinity, Mathf::Infinity};
    Vector2 hi{0.0f, 0.0f};
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        auto curve = std::make_shared<BezierCurve>(points[i].main, points[i].control2, points[i + 1].control1,
                                                   points[i + 1].main);
        points[i].curve2 = curve;
        points[i + 1].curve1 = curve;
        const engine::Rect& r = curve->rect;
        lo = {std::min(lo.x, r.x), std::min(lo.y, r.y)};
        hi = {std::max(hi.x, r.x + r.width), std::max(hi.y, r.y + r.height)};
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) curves.emplace_back(*points[i].curve2);
    lo -= Vector2(rad, rad);
    hi += Vector2(rad, rad);

    if (!tex.empty()) {
        const float fw = static_cast<float>(tex.width);
        const float fh = static_cast<float>(tex.height);
        Block blk;
        blk.sx = Mathf::Clamp(lo.x, 0.0f, fw);
        blk.sy = Mathf::Clamp(lo.y, 0.0f, fh);
        if (!std::isnan(blk.sx) && !std::isnan(blk.sy)) {
            blk.px = static_cast<int>(blk.sx);
            blk.py = static_cast<int>(blk.sy);
            blk.bw = std::min(ToSize(Mathf::Clamp(hi.x - lo.x, 0.0f, fw - blk.sx), false), tex.width - blk.px);
            blk.bh = std::min(ToSize(Mathf::Clamp(hi.y - lo.y, 0.0f, fh - blk.sy), false), tex.height - blk.py);
        }
        const auto offsets = SampleOffsets(NumSamples);
        const float fn = static_cast<float>(offsets.size());
        for (int y = 0; y < blk.bh; ++y) {
            Color32* row = tex.pixels + static_cast<std::size_t>(blk.py + y) * tex.width + blk.px;
            for (int x = 0; x < blk.bw; ++x) {
                const Vector2 p{blk.sx + static_cast<float>(x), blk.sy + static_cast<float>(y)};
                if (!IsNearAny(curves, p, rad + 2.0f)) continue;
                const Color o = row[x];
                Color acc(0.0f, 0.0f, 0.0f, 1.0f);
                for (const Vector2& off : offsets) acc = acc + (IsNearAny(curves, p + off, rad) ? col : o);
                row[x] = Average(acc, fn);
            }
        }
        tex.MarkWritten(blk.px, blk.py, blk.bw, blk.bh);
    }
    tex.Apply();
}
