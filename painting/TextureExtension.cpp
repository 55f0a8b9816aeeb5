#include "painting/TextureExtension.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/log/log.h"

using engine::Color;
using engine::Color32;

// The fills below reach the same pixels as a queue of seeds with horizontal runs would (every pixel
// that passes the fill's test and is joined to the start through passing pixels, or, when the start
// fails, through its left neighbour), with the same colours. They get there with spans: each filled
// run records the rows above and below it as spans to scan, and a run found beyond its parent span
// records the parent row's stretch beyond the span as well, so every pixel is tested a few times at
// most. Runs of equal pixels are judged once, and the visited bits are scanned a word at a time.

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

struct Run {
    std::size_t first;
    std::size_t last;
};

/// Per-thread scratch of the fills (kept between calls so that a fill allocates nothing once warm).
/// `visited` is all clear between fills: each fill clears the bits of the runs it filled.
struct FillScratch {
    std::vector<std::uint64_t> visited;
    std::vector<std::vector<Span>> pending;  // spans waiting per row, all empty between fills
    std::vector<Span> back;                  // spans just behind the running sweep
    std::vector<Run> runs;
};

FillScratch& Scratch() {
    thread_local FillScratch s;
    return s;
}

/// A cleared bit per pixel.
std::uint64_t* ClearedVisited(std::size_t pixels) {
    auto& v = Scratch().visited;
    const std::size_t words = (pixels + 63) / 64;
    if (v.size() < words) v.resize(words, 0);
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

/// Clears every word that holds a bit of [first, last] (all bits of those words belong to the fill
/// or are clear already).
void ClearWords(std::uint64_t* bits, std::size_t first, std::size_t last) {
    for (std::size_t w = first >> 6; w <= (last >> 6); ++w) bits[w] = 0;
}

/// First index in [from, to) whose bit equals `set`, or `to`.
template <bool set>
std::size_t NextBit(const std::uint64_t* bits, std::size_t from, std::size_t to) {
    if (from >= to) return to;
    std::size_t w = from >> 6;
    std::uint64_t word = (set ? bits[w] : ~bits[w]) & (~std::uint64_t{0} << (from & 63));
    const std::size_t lastWord = (to - 1) >> 6;
    while (word == 0) {
        if (++w > lastWord) return to;
        word = set ? bits[w] : ~bits[w];
    }
    const std::size_t i = (w << 6) + static_cast<std::size_t>(std::countr_zero(word));
    return i < to ? i : to;
}

/// Largest index in [lo, from) whose bit is set, or lo - 1 (as a signed value).
long long PrevSetBit(const std::uint64_t* bits, std::size_t from, std::size_t lo) {
    if (from <= lo) return static_cast<long long>(lo) - 1;
    std::size_t last = from - 1;
    std::size_t w = last >> 6;
    std::uint64_t word = bits[w] & (~std::uint64_t{0} >> (63 - (last & 63)));
    const std::size_t firstWord = lo >> 6;
    while (word == 0) {
        if (w == firstWord) return static_cast<long long>(lo) - 1;
        word = bits[--w];
    }
    const long long i = static_cast<long long>((w << 6) + 63 - static_cast<std::size_t>(std::countl_zero(word)));
    return i >= static_cast<long long>(lo) ? i : static_cast<long long>(lo) - 1;
}

/// First index in [i, end) whose pixel differs from `v`, or `end`; eight pixels per step.
int SkipEqual(const Color32* p, int i, int end, std::uint32_t v) {
#if defined(__SSE2__)
    const __m128i vv = _mm_set1_epi32(static_cast<int>(v));
    while (i + 8 <= end) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
        const int same = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(a, vv), _mm_cmpeq_epi32(b, vv)));
        if (same != 0xFFFF) break;
        i += 8;
    }
#else
    const std::uint64_t vv = (static_cast<std::uint64_t>(v) << 32) | v;
    while (i + 4 <= end) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 2, 8);
        if ((a ^ vv) | (b ^ vv)) break;
        i += 4;
    }
#endif
    while (i < end && LoadBits(p + i) == v) ++i;
    return i;
}

/// Last index in [lo, i] whose pixel differs from `v`, or lo - 1 (scanning leftwards from i).
int SkipEqualLeft(const Color32* p, int i, int lo, std::uint32_t v) {
#if defined(__SSE2__)
    const __m128i vv = _mm_set1_epi32(static_cast<int>(v));
    while (i - 7 >= lo) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 7));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 3));
        const int same = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(a, vv), _mm_cmpeq_epi32(b, vv)));
        if (same != 0xFFFF) break;
        i -= 8;
    }
#else
    const std::uint64_t vv = (static_cast<std::uint64_t>(v) << 32) | v;
    while (i - 3 >= lo) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, p + i - 3, 8);
        std::memcpy(&b, p + i - 1, 8);
        if ((a ^ vv) | (b ^ vv)) break;
        i -= 4;
    }
#endif
    while (i >= lo && LoadBits(p + i) == v) --i;
    return i;
}

/// n pixels of colour c.
void FillPixels(Color32* p, int n, Color32 c) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(Bits(c)));
    for (; k + 4 <= n; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), v);
#endif
    for (; k < n; ++k) p[k] = c;
}

/// The same into two arrays at once.
void FillPixels2(Color32* p, Color32* q, int n, Color32 c) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(Bits(c)));
    for (; k + 4 <= n; k += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q + k), v);
    }
#endif
    for (; k < n; ++k) {
        p[k] = c;
        q[k] = c;
    }
}

/// One fill: pixels pass when they are not yet filled (visited bits, when kept) and their value in
/// the tested array passes `Test`, a pure function of the 32-bit pixel value (so the last verdict is
/// kept for runs of equal pixels). Filling writes the fill colour into `tex` and, when set, `also`.
template <class Test>
class FillPolicy {
public:
    FillPolicy(const Color32* tested, Color32* tex, Color32* also, std::uint64_t* visited, std::vector<Run>* runs,
               Color32 fill, Test test)
        : tested_(tested), tex_(tex), also_(also), visited_(visited), runs_(runs), fill_(fill), test_(test) {}

    bool Pass(std::size_t i) {
        if (visited_ != nullptr && IsSet(visited_, i)) return false;
        return Verdict(LoadBits(tested_ + i));
    }

    /// First index from i on (up to W) that fails.
    int RunEnd(std::size_t row, int i, int W) {
        const Color32* p = tested_ + row;
        const int from = i;
        while (i < W) {
            const std::uint32_t v = LoadBits(p + i);
            if (!Verdict(v)) break;
            i = SkipEqual(p, i + 1, W, v);
        }
        if (visited_ != nullptr && i > from) i = static_cast<int>(NextBit<true>(visited_, row + from, row + i) - row);
        return i;
    }

    /// Smallest a <= x such that every pixel of [a, x - 1] passes.
    int ExtendLeft(std::size_t row, int x) {
        const Color32* p = tested_ + row;
        int i = x - 1;
        while (i >= 0) {
            const std::uint32_t v = LoadBits(p + i);
            if (!Verdict(v)) break;
            i = SkipEqualLeft(p, i - 1, 0, v);
        }
        int a = i + 1;
        if (visited_ != nullptr && a < x) {
            a = static_cast<int>(PrevSetBit(visited_, row + x, row + a) - static_cast<long long>(row)) + 1;
        }
        return a;
    }

    /// First index of [i, xr] that passes, or xr + 1.
    int NextPass(std::size_t row, int i, int xr) {
        const Color32* p = tested_ + row;
        while (i <= xr) {
            if (visited_ != nullptr && IsSet(visited_, row + i)) {
                i = static_cast<int>(NextBit<false>(visited_, row + i, row + xr + 1) - row);
                continue;
            }
            const std::uint32_t v = LoadBits(p + i);
            if (Verdict(v)) return i;
            i = SkipEqual(p, i + 1, xr + 1, v);
        }
        return xr + 1;
    }

    void Fill(std::size_t row, int a, int b) {
        minRow_ = std::min(minRow_, row);
        maxRow_ = std::max(maxRow_, row);
        minX_ = std::min(minX_, a);
        maxX_ = std::max(maxX_, b);
        if (also_ != nullptr) {
            FillPixels2(tex_ + row + a, also_ + row + a, b - a + 1, fill_);
        } else {
            FillPixels(tex_ + row + a, b - a + 1, fill_);
        }
        if (visited_ != nullptr) {
            const std::size_t first = row + static_cast<std::size_t>(a);
            const std::size_t last = row + static_cast<std::size_t>(b);
            SetRange(visited_, first, last);
            runs_->push_back({first, last});
        }
    }

    /// The rectangle holding every filled pixel (empty when none was filled).
    engine::RectInt Bounds(int W) const {
        if (maxX_ < minX_) return {};
        const int y0 = static_cast<int>(minRow_ / static_cast<std::size_t>(W));
        const int y1 = static_cast<int>(maxRow_ / static_cast<std::size_t>(W));
        return {minX_, y0, maxX_ - minX_ + 1, y1 - y0 + 1};
    }

private:
    bool Verdict(std::uint32_t v) {
        if (v != lastValue_ || !haveLast_) {
            lastValue_ = v;
            lastPass_ = test_(v);
            haveLast_ = true;
        }
        return lastPass_;
    }

    const Color32* tested_;
    Color32* tex_;
    Color32* also_;
    std::uint64_t* visited_;
    std::vector<Run>* runs_;
    Color32 fill_;
    Test test_;
    std::uint32_t lastValue_ = 0;
    bool lastPass_ = false;
    bool haveLast_ = false;
    std::size_t minRow_ = static_cast<std::size_t>(-1);
    std::size_t maxRow_ = 0;
    int minX_ = std::numeric_limits<int>::max();
    int maxX_ = -1;
};

/// Fills the area that `policy` describes, starting at (x, y) inside a W × H picture.
///
/// Spans waiting to be scanned are taken in sweeps over the rows, alternately upwards and
/// downwards: a sweep scans every waiting span of a row, fills the runs it finds and passes their
/// continuation on to the next row in its own direction (scanned later in the same sweep). Spans
/// heading back, against the sweep, are scanned at once while their rows are still near the sweep
/// (and so in the cache); farther back they wait for the next sweep, which runs the other way. The
/// fill ends after a few sweeps.
template <class Policy>
void SpanFill(int W, int H, int x, int y, Policy& policy) {
    std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
    if (!policy.Pass(row + static_cast<std::size_t>(x))) {
        if (x < 1 || !policy.Pass(row + static_cast<std::size_t>(x) - 1)) return;
        --x;
    }
    FillScratch& scratch = Scratch();
    auto& pending = scratch.pending;
    auto& back = scratch.back;
    if (static_cast<int>(pending.size()) < H) pending.resize(static_cast<std::size_t>(H));
    back.clear();
    constexpr int kNearRows = 48;  // spans at most this far behind the sweep are scanned at once

    int dir = 1;     // direction of the running sweep
    int cur = y;     // row the sweep is on
    int end = y;     // last row the sweep must reach (moves on as spans are passed ahead)
    int nextLo = H;  // rows left waiting behind the sweep, for the next one
    int nextHi = -1;
    auto push = [&](int r, int xl, int xr, int dy) {
        if (r < 0 || r >= H) return;
        const int ahead = (r - cur) * dir;
        if (ahead > 0) {
            pending[static_cast<std::size_t>(r)].push_back({r, xl, xr, dy});
            if ((r - end) * dir > 0) end = r;
        } else if (-ahead <= kNearRows) {
            back.push_back({r, xl, xr, dy});
        } else {
            pending[static_cast<std::size_t>(r)].push_back({r, xl, xr, dy});
            nextLo = std::min(nextLo, r);
            nextHi = std::max(nextHi, r);
        }
    };
    auto scan = [&](const Span& s) {
        const std::size_t srow = static_cast<std::size_t>(s.y) * static_cast<std::size_t>(W);
        int i = policy.NextPass(srow, s.xl, s.xr);
        while (i <= s.xr) {
            const int a = i == s.xl ? policy.ExtendLeft(srow, i) : i;
            const int b = policy.RunEnd(srow, i + 1, W) - 1;
            policy.Fill(srow, a, b);
            push(s.y + s.dy, a, b, s.dy);
            if (a < s.xl - 1) push(s.y - s.dy, a, s.xl - 2, -s.dy);
            if (b > s.xr + 1) push(s.y - s.dy, s.xr + 2, b, -s.dy);
            i = policy.NextPass(srow, b + 2, s.xr);
        }
    };
    {
        const int l = policy.ExtendLeft(row, x);
        const int r = policy.RunEnd(row, x + 1, W) - 1;
        policy.Fill(row, l, r);
        push(y + 1, l, r, 1);
        push(y - 1, l, r, -1);
    }
    for (;;) {
        for (;;) {
            // Spans just behind the sweep first, while their rows are warm.
            while (!back.empty()) {
                const Span s = back.back();
                back.pop_back();
                scan(s);
            }
            cur += dir;
            if ((end - cur) * dir < 0) break;
            auto& list = pending[static_cast<std::size_t>(cur)];
            // Pushes from this row go to other rows, so the list is not touched meanwhile.
            for (std::size_t k = 0; k < list.size(); ++k) scan(list[k]);
            list.clear();
        }
        if (nextHi < 0) break;
        // Turn round: the next sweep runs over the rows left waiting, from the far end.
        dir = -dir;
        cur = dir > 0 ? nextLo - 1 : nextHi + 1;
        end = dir > 0 ? nextHi : nextLo;
        nextLo = H;
        nextHi = -1;
    }
}

/// Runs one fill; returns the rectangle of the filled pixels.
template <class Test>
engine::RectInt RunFill(const Color32* tested, Color32* tex, Color32* also, bool keepVisited, int W, int H, int x,
                        int y, Color32 fill, Test test) {
    std::uint64_t* visited =
        keepVisited ? ClearedVisited(static_cast<std::size_t>(W) * static_cast<std::size_t>(H)) : nullptr;
    auto& runs = Scratch().runs;
    FillPolicy<Test> policy(tested, tex, also, visited, &runs, fill, test);
    runs.clear();
    SpanFill(W, H, x, y, policy);
    if (visited != nullptr) {
        // Clear the bits again: run by run for small fills, all at once when the runs cover much.
        const std::size_t words = (static_cast<std::size_t>(W) * static_cast<std::size_t>(H) + 63) / 64;
        std::size_t touched = 0;
        for (const Run& r : runs) touched += (r.last >> 6) - (r.first >> 6) + 1;
        if (touched * 4 > words) {
            std::memset(visited, 0, words * sizeof(std::uint64_t));
        } else {
            for (const Run& r : runs) ClearWords(visited, r.first, r.last);
        }
        runs.clear();
    }
    return policy.Bounds(W);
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
        std::uint32_t lo = 0;  // passes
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
/// written fill colour itself fails the test, the written pixels need no mark of their own.
engine::RectInt ToleranceFill(Color32* pixels, int W, int H, int aX, int aY, Color32 fill, bool hasEqual, Color32 equal,
                              float tol) {
    const Color seed = pixels[static_cast<std::size_t>(aY) * W + aX];
    const ToleranceTest test(seed, tol);
    const std::uint32_t equalBits = Bits(equal);
    auto pass = [&test, hasEqual, equalBits](std::uint32_t v) {
        if (hasEqual && v == equalBits) return false;
        Color32 c;
        std::memcpy(static_cast<void*>(&c), &v, sizeof c);
        return test.Pass(c);
    };
    return RunFill(pixels, pixels, nullptr, pass(Bits(fill)), W, H, aX, aY, fill, pass);
}

/// Float `IsDarker(mask pixel, border)` on 8-bit mask pixels: the rgb bytes that read as exactly the
/// border's rgb, and the smallest alpha byte that reads as greater than the border's alpha.
struct DarkTest {
    bool possible = false;
    std::uint32_t rgbMask = 0;
    std::uint32_t rgb = 0;
    int minAlpha = 256;

    DarkTest(int r, int g, int b, int alphaFrom) {
        possible = r >= 0 && g >= 0 && b >= 0 && alphaFrom < 256;
        rgbMask = Bits(Color32(255, 255, 255, 0));
        if (possible) {
            rgb = Bits(
                Color32(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0));
        }
        minAlpha = alphaFrom;
    }
    static DarkTest From32(Color32 border) { return DarkTest(border.r, border.g, border.b, border.a + 1); }
    static DarkTest FromFloat(Color border) {
        int r = -1;
        int g = -1;
        int b = -1;
        int a = 256;
        for (int v = 0; v < 256; ++v) {
            const float f = Color32::ToFloat(static_cast<std::uint8_t>(v));
            if (f == border.r) r = v;
            if (f == border.g) g = v;
            if (f == border.b) b = v;
            if (a == 256 && f > border.a) a = v;
        }
        return DarkTest(r, g, b, a);
    }
    bool Dark(std::uint32_t v) const {
        if (!possible || (v & rgbMask) != rgb) return false;
        Color32 c;
        std::memcpy(static_cast<void*>(&c), &v, sizeof c);
        return static_cast<int>(c.a) >= minAlpha;
    }
};

engine::RectInt ContourDarkFill(Color32* tex, const Color32* contour, int W, int H, int aX, int aY, Color fill,
                                Color border) {
    const DarkTest dark = DarkTest::FromFloat(border);
    return RunFill(contour, tex, nullptr, true, W, H, aX, aY, Color32(fill),
                   [dark](std::uint32_t v) { return !dark.Dark(v); });
}

/// Border fill up to the mask's outline, writing the fill colour into picture and mask.
engine::RectInt Border32Fill(Color32* tex, Color32* mask, int W, int H, int aX, int aY, Color32 fill, Color32 border) {
    const DarkTest dark = DarkTest::From32(border);
    return RunFill(mask, tex, mask == tex ? nullptr : mask, true, W, H, aX, aY, fill,
                   [dark](std::uint32_t v) { return !dark.Dark(v); });
}

/// Reports the filled rectangle to the texture behind the view.
void Mark(PixelView tex, const engine::RectInt& r) { tex.MarkWritten(r.x, r.y, r.width, r.height); }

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
            3.0f) *
               100.0f <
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
    Mark(aTex, ToleranceFill(aTex.pixels, aTex.width, aTex.height, aX, aY, Color32(aFillColor), hasEqual, equal,
                             tolerance / 100.0f));
}

std::vector<Color32>& TextureExtension::FloodFillArea(ImageProperties& aTex, int aX, int aY, Color32 aFillColor,
                                                      float tolerance) {
    if (!RecordConsistent(aTex, "the picture") || !Inside(aTex.width, aTex.height, aX, aY)) return aTex.colors;
    ToleranceFill(aTex.colors.data(), aTex.width, aTex.height, aX, aY, aFillColor, true, aFillColor,
                  tolerance / 100.0f);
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
    Mark(aTex, RunFill(contour.pixels, aTex.pixels, nullptr, true, aTex.width, aTex.height, aX, aY, Color32(aFillColor),
                       [seedBits, hasEqual, equalBits](std::uint32_t v) {
                           return v == seedBits && !(hasEqual && v == equalBits);
                       }));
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
    Mark(aTex,
         Border32Fill(aTex.pixels, contour.colors.data(), aTex.width, aTex.height, aX, aY, aFillColor, aBorderColor));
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
    Mark(aTex, RunFill(aTex.pixels, aTex.pixels, nullptr, true, aTex.width, aTex.height, aX, aY, Color32(aFillColor),
                       [hasBorder, borderBits](std::uint32_t v) { return !(hasBorder && v == borderBits); }));
}

void TextureExtension::FloodFillBorder(PixelView aTex, ConstPixelView contour, int aX, int aY, Color aFillColor,
                                       Color aBorderColor) {
    if (aTex.empty() || !Inside(aTex.width, aTex.height, aX, aY)) return;
    if (!SizesMatch(aTex, contour, "the contour")) return;
    Mark(aTex, ContourDarkFill(aTex.pixels, contour.pixels, aTex.width, aTex.height, aX, aY, aFillColor, aBorderColor));
}

PixelImage TextureExtension::FloodFillBorder(ConstPixelView aTex, ConstPixelView contour, engine::RectInt area, int aX,
                                             int aY, Color aFillColor, Color aBorderColor) {
    // Cut the block to what both pictures cover; (aX, aY) stay relative to the block's requested origin.
    const long long x0 = std::max<long long>(area.x, 0);
    const long long y0 = std::max<long long>(area.y, 0);
    const long long x1 =
        std::min<long long>(static_cast<long long>(area.x) + area.width, std::min(aTex.width, contour.width));
    const long long y1 =
        std::min<long long>(static_cast<long long>(area.y) + area.height, std::min(aTex.height, contour.height));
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
    aTex.MarkWritten(0, 0, W, H);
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
