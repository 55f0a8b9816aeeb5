#include "painting/Drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/math/random.h"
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
    }
    /// Squared distance from q to its nearest point on the segment.
    float SqrDistance(Vector2 q) const {
        float s = Vector2::Dot(q - a, n) / nn;
        s = Mathf::Clamp(s, 0.0f, length);
        const Vector2 nearest = a + n * s;
        return (q - nearest).sqrMagnitude();
    }
};

/// Columns [x0, x1] of a block row that can hold a pixel centre within `reach` of the segment a-b
/// (centre height `cy`); a conservative superset of the pixels the exact test accepts. False when
/// the row holds none.
bool RowSpan(Vector2 a, Vector2 b, float reach, float cy, const Block& blk, int& x0, int& x1) {
    x0 = 0;
    x1 = blk.bw - 1;
    if (!std::isfinite(reach) || !std::isfinite(cy)) return true;
    const float ylo = cy - reach;
    const float yhi = cy + reach;
    float xmin;
    float xmax;
    if (a.y == b.y) {
        if (a.y < ylo - 1.0f || a.y > yhi + 1.0f) return false;
        xmin = std::min(a.x, b.x);
        xmax = std::max(a.x, b.x);
    } else {
        float t0 = (ylo - 1.0f - a.y) / (b.y - a.y);
        float t1 = (yhi + 1.0f - a.y) / (b.y - a.y);
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, 0.0f);
        t1 = std::min(t1, 1.0f);
        if (t0 > t1) return false;
        const float xa = a.x + (b.x - a.x) * t0;
        const float xb = a.x + (b.x - a.x) * t1;
        xmin = std::min(xa, xb);
        xmax = std::max(xa, xb);
    }
    const float lo = xmin - reach - blk.sx - 2.5f;
    const float hi = xmax + reach - blk.sx + 1.5f;
    if (std::isnan(lo) || std::isnan(hi)) return true;
    if (hi < 0.0f || lo > static_cast<float>(blk.bw - 1)) return false;
    if (lo > 0.0f) x0 = static_cast<int>(lo);
    if (hi < static_cast<float>(blk.bw - 1)) x1 = static_cast<int>(hi) + 1;
    x1 = std::min(x1, blk.bw - 1);
    return x0 <= x1;
}

Color Average(Color acc, float n) { return {acc.r / n, acc.g / n, acc.b / n, std::min(acc.a / n, 1.0f)}; }

int NextSprayDraw() {
    const auto& draw = SprayDraw();
    return draw ? draw() : engine::Random::Range(0, 100);
}

/// Per-call scratch arrays of the supersampled primitives (kept to avoid allocating on every call).
struct Scratch {
    std::vector<float> dx;
    std::vector<float> dy;
};
Scratch& GetScratch() {
    thread_local Scratch s;
    return s;
}

enum class LineSource { Colour, Reference };

/// The brush segment shared by both `PaintLine` variants.
template <LineSource Source>
void PaintLineImpl(Vector2 from, Vector2 to, float rad, Color col, ConstPixelView ref, float hardness, PixelView tex,
                   bool spray) {
    if (tex.empty()) return;
    if (!((to - from).magnitude() > 0.00001f)) return;  // no nearest point: nothing changes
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
    const Segment seg(from, to);
    const float reach = rad + 1.0f;
    const float reach2 = reach * reach;
    for (int y = 0; y < blk.bh; ++y) {
        const float cy = (blk.sy + static_cast<float>(y)) + 0.5f;
        int x0;
        int x1;
        if (!RowSpan(from, to, reach, cy, blk, x0, x1)) continue;
        Color32* row = tex.pixels + static_cast<std::size_t>(blk.py + y) * tex.width + blk.px;
        const Color32* refRow = nullptr;
        if constexpr (Source == LineSource::Reference) {
            refRow = ref.pixels + static_cast<std::size_t>(blk.py + y) * ref.width + blk.px;
        }
        for (int x = x0; x <= x1; ++x) {
            const Vector2 c{(blk.sx + static_cast<float>(x)) + 0.5f, cy};
            const float d2 = seg.SqrDistance(c);
            if (d2 > reach2) continue;
            if (spray && NextSprayDraw() < 91) continue;
            const float f = Mathfx::GaussFalloffSqr(d2, rad) * hardness;
            if (!(f > 0.0f)) continue;
            const Color o = row[x];
            Color paint = col;
            if constexpr (Source == LineSource::Reference) paint = refRow[x];
            row[x] = Color(paint.r, paint.g, paint.b, Mathf::Lerp(o.a, paint.a, f));
        }
    }
}

/// The curve of one knot pair with what the per-pixel search needs, computed once per draw.
struct CurveSearch {
    const BezierCurve* curve = nullptr;
    /// Bounding boxes of runs of consecutive samples: a cheap lower bound of the distance to all.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;

    explicit CurveSearch(const BezierCurve& c) : curve(&c) {
        constexpr std::size_t kRun = 16;
        const auto& pts = c.points;
        for (std::size_t i = 0; i < pts.size(); i += kRun) {
            Box b{pts[i].x, pts[i].y, pts[i].x, pts[i].y};
            for (std::size_t j = i + 1; j < std::min(pts.size(), i + kRun); ++j) {
                b.x0 = std::min(b.x0, pts[j].x);
                b.y0 = std::min(b.y0, pts[j].y);
                b.x1 = std::max(b.x1, pts[j].x);
                b.y1 = std::max(b.y1, pts[j].y);
            }
            boxes.push_back(b);
        }
    }

    /// Whether every sample lies farther than sqrt(r2) from p.
    bool AllFarther(Vector2 p, float r2) const {
        for (const Box& b : boxes) {
            const float dx = p.x < b.x0 ? b.x0 - p.x : (p.x > b.x1 ? p.x - b.x1 : 0.0f);
            const float dy = p.y < b.y0 ? b.y0 - p.y : (p.y > b.y1 ? p.y - b.y1 : 0.0f);
            if (!(dx * dx + dy * dy > r2)) return false;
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
        const float coarseLimit = 0.3f * c.aproxLength;
        if (!((Mathfx::NearestPointOnBezier(p, c, 0.1f, false) - p).sqrMagnitude() < coarseLimit * coarseLimit)) {
            return false;
        }
        const float r2 = rad * rad;
        if (AllFarther(p, r2)) return false;
        constexpr float accuracy = 0.01f;
        float bestT = 0.0f;
        float bestSqr = std::numeric_limits<float>::infinity();
        bool first = true;
        for (float t = 0.0f; t < 1.0f; t += accuracy) {
            const float d = (c.Get(t) - p).sqrMagnitude();
            if (d <= r2) return true;
            if (first || d < bestSqr) {
                bestSqr = d;
                bestT = t;
                first = false;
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
        case Samples::None: return kNone;
        case Samples::Samples2: return kSamples2;
        case Samples::Samples4: return kSamples4;
        case Samples::Samples8: return kSamples8;
        case Samples::Samples16: return kSamples16;
        case Samples::Samples32: return kSamples32;
        case Samples::RotatedDisc: return kRotatedDisc;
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
    const std::size_t n = offsets.size();
    const float fn = static_cast<float>(n);

    // Sample offsets from the dab centre, per column and per row: s - pos with s = p + offset.
    Scratch& scratch = GetScratch();
    scratch.dx.resize(static_cast<std::size_t>(blk.bw) * n);
    scratch.dy.resize(static_cast<std::size_t>(blk.bh) * n);
    for (int x = 0; x < blk.bw; ++x) {
        const float px = blk.sx + static_cast<float>(x);
        for (std::size_t k = 0; k < n; ++k) scratch.dx[static_cast<std::size_t>(x) * n + k] = (px + offsets[k].x) - pos.x;
    }
    for (int y = 0; y < blk.bh; ++y) {
        const float py = blk.sy + static_cast<float>(y);
        for (std::size_t k = 0; k < n; ++k) scratch.dy[static_cast<std::size_t>(y) * n + k] = (py + offsets[k].y) - pos.y;
    }
    const bool anyWeight = hardness > 0.0f;
    const float reach = rad + 1.0f;
    const float reach2 = reach * reach;
    for (int y = 0; y < blk.bh; ++y) {
        const float cy = ((blk.sy + static_cast<float>(y)) + 0.5f) - pos.y;
        const float* dys = scratch.dy.data() + static_cast<std::size_t>(y) * n;
        Color32* row = tex.pixels + static_cast<std::size_t>(blk.py + y) * tex.width + blk.px;
        for (int x = 0; x < blk.bw; ++x) {
            const float cx = ((blk.sx + static_cast<float>(x)) + 0.5f) - pos.x;
            if (cx * cx + cy * cy > reach2) continue;
            const Color o = row[x];
            const float* dxs = scratch.dx.data() + static_cast<std::size_t>(x) * n;
            Color acc(0.0f, 0.0f, 0.0f, 1.0f);
            for (std::size_t k = 0; k < n; ++k) {
                float f = 0.0f;
                if (anyWeight) f = Mathfx::GaussFalloffSqr(dxs[k] * dxs[k] + dys[k] * dys[k], rad) * hardness;
                acc = acc + (f > 0.0f ? Color::Lerp(o, col, f) : o);
            }
            row[x] = Average(acc, fn);
        }
    }
    return tex;
}

PixelView Drawing::PaintLine(Vector2 from, Vector2 to, float rad, Color col, float hardness, PixelView tex, bool spray) {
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
        const float reach = w + h + 1.0f;
        const float reach2 = reach * reach;
        const float inner2 = (w - h) * (w - h);
        const float outer2 = (w + h) * (w + h);
        const float line2 = w * w;
        const auto offsets = SampleOffsets(NumSamples);
        const float fn = static_cast<float>(offsets.size());
        for (int y = 0; y < blk.bh; ++y) {
            const float py = blk.sy + static_cast<float>(y);
            const float cy = py + 0.5f;
            int x0;
            int x1;
            if (!RowSpan(from, to, reach, cy, blk, x0, x1)) continue;
            Color32* row = tex.pixels + static_cast<std::size_t>(blk.py + y) * tex.width + blk.px;
            for (int x = x0; x <= x1; ++x) {
                const float px = blk.sx + static_cast<float>(x);
                if (seg.SqrDistance({px + 0.5f, cy}) > reach2) continue;
                const Color o = row[x];
                Color acc(0.0f, 0.0f, 0.0f, 1.0f);
                for (const Vector2& off : offsets) {
                    const float d2 = seg.SqrDistance({px + off.x, py + off.y});
                    if (stroke && inner2 <= d2 && d2 <= outer2) {
                        acc = acc + strokeCol;
                    } else if (d2 < line2) {
                        acc = acc + col;
                    } else {
                        acc = acc + o;
                    }
                }
                row[x] = Average(acc, fn);
            }
        }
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
    }
    tex.Apply();
}
