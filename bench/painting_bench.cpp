// Speed of the painting core: the bucket fills beside a plain copy of the same pixels, the plain
// queue scheme from the tests and OpenCV's flood fill, and the drawing primitives at the sizes a
// finger moves them.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/math.h"
#include "engine/math/random.h"
#include "engine/scenes/scene.h"

#include "painting/Drawing.h"
#include "painting/ImageProperties.h"
#include "painting/PixelImage.h"
#include "painting/TextureExtension.h"
#include "painting/paint_fixtures.h"
#include "painting/reference_fill.h"

#if defined(ZP_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using engine::Color;
using engine::Color32;
using engine::Vector2;

namespace {

using Clock = std::chrono::steady_clock;

const Color32 kBorder(0, 0, 0, 204);
constexpr float kTolerance = 5.0f;

/// One fill scene: the picture before the fill, the mask, the start point and the filled area.
struct Scene {
    std::string name;
    int width = 0;
    int height = 0;
    PixelImage art;        // what the tolerance fill reads (blank canvas or page drawn on white)
    PixelImage texture;    // the white canvas of the border fill
    ImageProperties mask;  // the page's outline mask
    int seedX = 0;
    int seedY = 0;
    long areaPixels = 0;                  // pixels the tolerance fill fills
    long borderPixels = 0;                // pixels the border fill fills
    int areaRow0 = 0, areaRow1 = -1;      // rows the tolerance fill changes
    int borderRow0 = 0, borderRow1 = -1;  // rows the border fill changes
};

/// First and last row in which the pictures differ.
std::pair<int, int> ChangedRows(const std::vector<Color32>& a, const std::vector<Color32>& b, int W) {
    int lo = -1, hi = -2;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] == b[k]) continue;
        const int y = static_cast<int>(k / static_cast<std::size_t>(W));
        if (lo < 0) lo = y;
        hi = y;
    }
    return {lo < 0 ? 0 : lo, hi};
}

/// Copies rows [row0, row1] of `from` into `to` (both W pixels wide).
template <class T>
void CopyRows(const std::vector<T>& from, std::vector<T>& to, int W, int row0, int row1) {
    if (row1 < row0) return;
    const std::size_t a = static_cast<std::size_t>(row0) * W;
    const std::size_t b = static_cast<std::size_t>(row1 + 1) * W;
    std::copy(from.begin() + static_cast<std::ptrdiff_t>(a), from.begin() + static_cast<std::ptrdiff_t>(b),
              to.begin() + static_cast<std::ptrdiff_t>(a));
}

long CountDiff(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    long n = 0;
    for (std::size_t k = 0; k < a.size(); ++k) n += a[k] == b[k] ? 0 : 1;
    return n;
}

Scene MakeScene(int W, int H, bool busy) {
    Scene s;
    s.width = W;
    s.height = H;
    s.name = std::string(busy ? "busy" : "empty") + "/" + std::to_string(W) + "x" + std::to_string(H);
    if (busy) {
        // About 110 separate shapes (some with a shape inside) on the game's canvas, as many per area
        // on the larger one; the background runs around all of them.
        const int shapes = static_cast<int>(110.0 * (static_cast<double>(W) * H) / (853.0 * 512.0));
        zp_tests::Page page = zp_tests::MakePage(W, H, 20240501u, shapes, true);
        s.art = std::move(page.art);
        s.texture = std::move(page.texture);
        s.mask = std::move(page.mask);
        // Start in the background: of a few candidate points, the one whose area is largest.
        long best = -1;
        for (int i = 0; i < 9; ++i) {
            const int x = (W * (1 + 2 * (i % 3))) / 6;
            const int y = (H * (1 + 2 * (i / 3))) / 6;
            PixelImage t = s.texture;
            ImageProperties m = s.mask;
            TextureExtension::FloodFillBorder32(t.view(), m, x, y, Color32(255, 0, 0, 255), kBorder);
            const long n = CountDiff(t.pixels, s.texture.pixels);
            if (n > best) {
                best = n;
                s.seedX = x;
                s.seedY = y;
            }
        }
    } else {
        s.art = PixelImage(W, H, Color32(255, 255, 255, 255));
        s.texture = PixelImage(W, H, Color32(255, 255, 255, 255));
        s.mask =
            ImageProperties(std::vector<Color32>(static_cast<std::size_t>(W) * H, Color32(255, 255, 255, 0)), W, H);
        s.seedX = W / 2;
        s.seedY = H / 2;
    }
    PixelImage a = s.art;
    TextureExtension::FloodFillArea(a.view(), s.seedX, s.seedY, Color(1, 0, 0, 1), kTolerance);
    s.areaPixels = CountDiff(a.pixels, s.art.pixels);
    std::tie(s.areaRow0, s.areaRow1) = ChangedRows(a.pixels, s.art.pixels, W);
    PixelImage t = s.texture;
    ImageProperties m = s.mask;
    TextureExtension::FloodFillBorder32(t.view(), m, s.seedX, s.seedY, Color32(255, 0, 0, 255), kBorder);
    s.borderPixels = CountDiff(t.pixels, s.texture.pixels);
    std::tie(s.borderRow0, s.borderRow1) = ChangedRows(t.pixels, s.texture.pixels, W);
    return s;
}

const Scene& GetScene(int W, int H, bool busy) {
    static std::map<std::string, std::unique_ptr<Scene>> cache;
    const std::string key = std::to_string(W) + "x" + std::to_string(H) + (busy ? "b" : "e");
    auto& slot = cache[key];
    if (!slot) slot = std::make_unique<Scene>(MakeScene(W, H, busy));
    return *slot;
}

/// Runs `op` once per iteration on fresh copies made by `reset`, timing only `op`.
template <class Reset, class Op>
void TimeEach(benchmark::State& state, Reset reset, Op op) {
    for (auto _ : state) {
        reset();
        const auto t0 = Clock::now();
        op();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

void SetCounters(benchmark::State& state, long filled) { state.counters["filled_px"] = static_cast<double>(filled); }

// The fills are timed two ways. Fresh: every fill starts from the untouched picture, restored
// before it untimed, which leaves the caches as a first fill would find them (the plain copy's fresh
// form restores the same arrays before copying). Warm: the same area is filled again and again,
// alternating two colours, on pixels that stay in the caches: a child filling one area repeatedly,
// and the state the warm plain copy runs in. Both fill exactly the same pixels every time.

enum class Mode { Fresh, Warm };

const Color32 kFillA(230, 50, 25, 255);
const Color32 kFillB(25, 90, 230, 255);

/// The colour of the i-th timed fill: A when fresh; when warm, after an untimed first fill with A,
/// B, A, B, ...
Color32 FillColour(Mode mode, int i) { return mode == Mode::Fresh || (i & 1) != 0 ? kFillA : kFillB; }

// Tolerance fill (bucket on a blank canvas) ------------------------------------------------------

// The fill under test: ours or the reference queue scheme, on the same pictures.
struct OursFill {
    static void Area(PixelView t, int x, int y, Color c, float tol) {
        TextureExtension::FloodFillArea(t, x, y, c, tol);
    }
    static void Border(PixelView t, ImageProperties& m, int x, int y, Color32 c, Color32 b) {
        TextureExtension::FloodFillBorder32(t, m, x, y, c, b);
    }
};
struct ReferenceFill {
    static void Area(PixelView t, int x, int y, Color c, float tol) {
        zp_tests::reference::FloodFillArea(t, x, y, c, tol);
    }
    static void Border(PixelView t, ImageProperties& m, int x, int y, Color32 c, Color32 b) {
        zp_tests::reference::FloodFillBorder32(t, m, x, y, c, b);
    }
};

template <class Fill>
void AreaFill(benchmark::State& state, int W, int H, bool busy, Mode mode) {
    const Scene& s = GetScene(W, H, busy);
    PixelImage tex = s.art;
    if (mode == Mode::Warm) Fill::Area(tex.view(), s.seedX, s.seedY, Color(kFillA), kTolerance);
    int i = 0;
    TimeEach(
        state,
        [&] {
            if (mode == Mode::Fresh) CopyRows(s.art.pixels, tex.pixels, W, s.areaRow0, s.areaRow1);
        },
        [&] { Fill::Area(tex.view(), s.seedX, s.seedY, Color(FillColour(mode, i++)), kTolerance); });
    SetCounters(state, s.areaPixels);
}

/// A plain copy of the picture's pixel array into another array: the floor of a fill.
void PlainCopy(benchmark::State& state, int W, int H, bool busy, Mode mode) {
    const Scene& s = GetScene(W, H, busy);
    PixelImage tex = s.texture;
    ImageProperties mask = s.mask;
    std::vector<Color32> dst(s.texture.pixels.size());
    TimeEach(
        state,
        [&] {
            if (mode == Mode::Fresh) {  // the same restoring work as before a fresh border fill
                CopyRows(s.texture.pixels, tex.pixels, W, 0, H - 1);
                CopyRows(s.mask.colors, mask.colors, W, 0, H - 1);
            }
        },
        [&] {
            std::copy(tex.pixels.begin(), tex.pixels.end(), dst.begin());
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        });
    SetCounters(state, static_cast<long>(s.texture.pixels.size()));
}

// Border fill (bucket on a colouring page) ------------------------------------------------------

template <class Fill>
void BorderFill(benchmark::State& state, int W, int H, bool busy, Mode mode) {
    const Scene& s = GetScene(W, H, busy);
    PixelImage tex = s.texture;
    ImageProperties mask = s.mask;
    if (mode == Mode::Warm) Fill::Border(tex.view(), mask, s.seedX, s.seedY, kFillA, kBorder);
    int i = 0;
    TimeEach(
        state,
        [&] {
            if (mode == Mode::Fresh) {
                CopyRows(s.texture.pixels, tex.pixels, W, s.borderRow0, s.borderRow1);
                CopyRows(s.mask.colors, mask.colors, W, s.borderRow0, s.borderRow1);
            }
        },
        [&] { Fill::Border(tex.view(), mask, s.seedX, s.seedY, FillColour(mode, i++), kBorder); });
    SetCounters(state, s.borderPixels);
}

#if defined(ZP_HAVE_OPENCV)

cv::Mat ToBgr(const PixelImage& img) {
    cv::Mat rgba(img.height, img.width, CV_8UC4, const_cast<Color32*>(img.pixels.data()));
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

cv::Scalar Bgr(Color32 c) { return cv::Scalar(c.b, c.g, c.r); }

/// OpenCV's fill on a 3-channel copy with a fixed range of 32 per channel (about tolerance 5).
void AreaOpenCv(benchmark::State& state, int W, int H, bool busy, Mode mode) {
    const Scene& s = GetScene(W, H, busy);
    const cv::Mat source = ToBgr(s.art);
    cv::Mat work = source.clone();
    const cv::Scalar range(32, 32, 32);
    if (mode == Mode::Warm) {
        cv::floodFill(work, cv::Point(s.seedX, s.seedY), Bgr(kFillA), nullptr, range, range,
                      4 | cv::FLOODFILL_FIXED_RANGE);
    }
    int i = 0;
    TimeEach(
        state,
        [&] {
            if (mode == Mode::Fresh) {
                source.rowRange(s.areaRow0, s.areaRow1 + 1).copyTo(work.rowRange(s.areaRow0, s.areaRow1 + 1));
            }
        },
        [&] {
            cv::floodFill(work, cv::Point(s.seedX, s.seedY), Bgr(FillColour(mode, i++)), nullptr, range, range,
                          4 | cv::FLOODFILL_FIXED_RANGE);
        });
    SetCounters(state, s.areaPixels);
}

/// The same with the conversions a caller needs around it: RGBA to 3 channels and the result back.
void AreaOpenCvWithConversions(benchmark::State& state, int W, int H, bool busy, Mode mode) {
    const Scene& s = GetScene(W, H, busy);
    PixelImage tex = s.art;
    cv::Mat bgr;
    const cv::Scalar range(32, 32, 32);
    auto fill = [&](Color32 colour) {
        cv::Mat rgba(tex.height, tex.width, CV_8UC4, tex.pixels.data());
        cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
        cv::floodFill(bgr, cv::Point(s.seedX, s.seedY), Bgr(colour), nullptr, range, range,
                      4 | cv::FLOODFILL_FIXED_RANGE);
        cv::Mat back;
        cv::cvtColor(bgr, back, cv::COLOR_BGR2RGBA);
        back.copyTo(rgba);
    };
    if (mode == Mode::Warm) fill(kFillA);
    int i = 0;
    TimeEach(
        state,
        [&] {
            if (mode == Mode::Fresh) CopyRows(s.art.pixels, tex.pixels, W, s.areaRow0, s.areaRow1);
        },
        [&] { fill(FillColour(mode, i++)); });
    SetCounters(state, s.areaPixels);
}

/// The outline as OpenCV's fill mask (one pixel larger on each side, outline pixels non-zero).
cv::Mat OutlineMask(const Scene& s) {
    cv::Mat m(s.height + 2, s.width + 2, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (TextureExtension::IsDarker(s.mask.colors[static_cast<std::size_t>(y) * s.width + x], kBorder)) {
                m.at<std::uint8_t>(y + 1, x + 1) = 1;
            }
        }
    }
    return m;
}

/// Writes `colour` into the RGBA picture and the page's mask where `marks` (rows offset by `pad`)
/// holds `value`: applying an OpenCV fill result as the bucket does.
void ApplyMarks(const cv::Mat& marks, int pad, std::uint8_t value, PixelImage& tex, ImageProperties& pageMask,
                Color32 colour) {
    for (int y = 0; y < tex.height; ++y) {
        const std::uint8_t* m = marks.ptr<std::uint8_t>(y + pad) + pad;
        Color32* t = tex.pixels.data() + static_cast<std::size_t>(y) * tex.width;
        Color32* p = pageMask.colors.data() + static_cast<std::size_t>(y) * tex.width;
        for (int x = 0; x < tex.width; ++x) {
            if (m[x] == value) {
                t[x] = colour;
                p[x] = colour;
            }
        }
    }
}

/// A mask-only fill on the outline mask of a 3-channel copy, then applied to the RGBA picture and
/// to the page's mask. OpenCV marks the filled pixels in its mask, so that mask is restored
/// (untimed) before every fill in both modes.
void BorderOpenCv(benchmark::State& state, int W, int H, bool busy, Mode mode) {
    const Scene& s = GetScene(W, H, busy);
    const cv::Mat image = ToBgr(s.texture);
    const cv::Mat outline = OutlineMask(s);
    cv::Mat mask = outline.clone();
    PixelImage tex = s.texture;
    ImageProperties pageMask = s.mask;
    const cv::Scalar any(255, 255, 255);
    auto fill = [&](Color32 colour) {
        cv::Mat img = image;
        cv::floodFill(img, mask, cv::Point(s.seedX, s.seedY), cv::Scalar(), nullptr, any, any,
                      4 | cv::FLOODFILL_MASK_ONLY | (2 << 8));
        ApplyMarks(mask, 1, 2, tex, pageMask, colour);
    };
    if (mode == Mode::Warm) fill(kFillA);
    int i = 0;
    TimeEach(
        state,
        [&] {
            outline.rowRange(s.borderRow0 + 1, s.borderRow1 + 2)
                .copyTo(mask.rowRange(s.borderRow0 + 1, s.borderRow1 + 2));
            if (mode == Mode::Fresh) {
                CopyRows(s.texture.pixels, tex.pixels, W, s.borderRow0, s.borderRow1);
                CopyRows(s.mask.colors, pageMask.colors, W, s.borderRow0, s.borderRow1);
            }
        },
        [&] { fill(FillColour(mode, i++)); });
    SetCounters(state, s.borderPixels);
}

/// OpenCV's fastest form for comparison: a plain fill of a one-channel outline image (outline 255,
/// rest 0) with no range, then applied as above; the outline image is restored before every fill.
void BorderOpenCvSimple(benchmark::State& state, int W, int H, bool busy, Mode mode) {
    const Scene& s = GetScene(W, H, busy);
    cv::Mat source(s.height, s.width, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (TextureExtension::IsDarker(s.mask.colors[static_cast<std::size_t>(y) * s.width + x], kBorder)) {
                source.at<std::uint8_t>(y, x) = 255;
            }
        }
    }
    cv::Mat work = source.clone();
    PixelImage tex = s.texture;
    ImageProperties pageMask = s.mask;
    auto fill = [&](Color32 colour) {
        cv::floodFill(work, cv::Point(s.seedX, s.seedY), cv::Scalar(128), nullptr, cv::Scalar(), cv::Scalar(), 4);
        ApplyMarks(work, 0, 128, tex, pageMask, colour);
    };
    if (mode == Mode::Warm) fill(kFillA);
    int i = 0;
    TimeEach(
        state,
        [&] {
            source.rowRange(s.borderRow0, s.borderRow1 + 1).copyTo(work.rowRange(s.borderRow0, s.borderRow1 + 1));
            if (mode == Mode::Fresh) {
                CopyRows(s.texture.pixels, tex.pixels, W, s.borderRow0, s.borderRow1);
                CopyRows(s.mask.colors, pageMask.colors, W, s.borderRow0, s.borderRow1);
            }
        },
        [&] { fill(FillColour(mode, i++)); });
    SetCounters(state, s.borderPixels);
}

#endif

// Drawing primitives ----------------------------------------------------------------------------

PixelImage& Canvas(int W, int H) {
    static std::map<std::pair<int, int>, std::unique_ptr<PixelImage>> cache;
    auto& slot = cache[{W, H}];
    if (!slot) slot = std::make_unique<PixelImage>(W, H, Color32(255, 255, 255, 255));
    return *slot;
}

const PixelImage& ReferenceColours(int W, int H) {
    static std::map<std::pair<int, int>, std::unique_ptr<PixelImage>> cache;
    auto& slot = cache[{W, H}];
    if (!slot) slot = std::make_unique<PixelImage>(zp_tests::MakePatches(W, H, 7u, 8, 0, 40));
    return *slot;
}

/// A 100-pixel move in the middle of the canvas, shifted a little each call.
std::pair<Vector2, Vector2> Move(int W, int H, int i) {
    const Vector2 from{static_cast<float>(W) * 0.4f + static_cast<float>(i % 7), static_cast<float>(H) * 0.45f};
    return {from, from + Vector2(80.0f, 60.0f)};
}

void PaintLineBench(benchmark::State& state, int W, int H, bool spray) {
    PixelImage& canvas = Canvas(W, H);
    Drawing::NumSamples = Samples::Samples4;
    engine::Random::InitState(5);
    int i = 0;
    for (auto _ : state) {
        const auto [from, to] = Move(W, H, i++);
        Drawing::PaintLine(from, to, 25.0f, Color(0.2f, 0.4f, 0.9f, 1), 1.0f, canvas.view(), spray);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

void PaintLineReferenceBench(benchmark::State& state, int W, int H) {
    PixelImage& canvas = Canvas(W, H);
    const PixelImage& ref = ReferenceColours(W, H);
    int i = 0;
    for (auto _ : state) {
        const auto [from, to] = Move(W, H, i++);
        Drawing::PaintLine(from, to, 25.0f, ref.view(), 1.0f, canvas.view());
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

void PaintBench(benchmark::State& state, int W, int H, Samples pattern) {
    PixelImage& canvas = Canvas(W, H);
    Drawing::NumSamples = pattern;
    int i = 0;
    for (auto _ : state) {
        const Vector2 pos{static_cast<float>(W) * 0.5f + static_cast<float>(i % 5) * 0.37f,
                          static_cast<float>(H) * 0.5f};
        ++i;
        // The brush dab of a press: radius brush + 3, hardness brush + 10.
        Drawing::Paint(pos, 28.0f, Color(0.9f, 0.3f, 0.2f, 1), 10.0f, canvas.view());
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    Drawing::NumSamples = Samples::Samples4;
}

void DrawLineBench(benchmark::State& state, int W, int H, bool stroke) {
    PixelImage& canvas = Canvas(W, H);
    Drawing::NumSamples = Samples::Samples4;
    for (auto _ : state) {
        Drawing::DrawLine({0, 0}, {static_cast<float>(W), static_cast<float>(H)}, 10.0f, Color(0.1f, 0.8f, 0.2f, 1),
                          canvas.view(), stroke, Color(0, 0, 0, 1), 3.0f);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

const char* PatternName(Samples s) {
    switch (s) {
        case Samples::None:
            return "None";
        case Samples::Samples2:
            return "Samples2";
        case Samples::Samples4:
            return "Samples4";
        case Samples::Samples8:
            return "Samples8";
        case Samples::Samples16:
            return "Samples16";
        case Samples::Samples32:
            return "Samples32";
        case Samples::RotatedDisc:
            return "RotatedDisc";
    }
    return "?";
}

void RegisterAll() {
    const std::pair<int, int> sizes[] = {{853, 512}, {2048, 1536}};
    for (auto [W, H] : sizes) {
        for (bool busy : {false, true}) {
            const std::string scene =
                std::string(busy ? "busy" : "empty") + "/" + std::to_string(W) + "x" + std::to_string(H);
            for (Mode mode : {Mode::Fresh, Mode::Warm}) {
                const std::string m = mode == Mode::Fresh ? "/fresh" : "/warm";
                auto reg = [&](const std::string& name, void (*fn)(benchmark::State&, int, int, bool, Mode)) {
                    benchmark::RegisterBenchmark((name + m).c_str(), fn, W, H, busy, mode)
                        ->UseManualTime()
                        ->Unit(benchmark::kMicrosecond);
                };
                reg("PlainCopy/" + scene, PlainCopy);
                reg("FloodFillArea/" + scene + "/ours", AreaFill<OursFill>);
                reg("FloodFillArea/" + scene + "/reference", AreaFill<ReferenceFill>);
                reg("FloodFillBorder32/" + scene + "/ours", BorderFill<OursFill>);
                reg("FloodFillBorder32/" + scene + "/reference", BorderFill<ReferenceFill>);
#if defined(ZP_HAVE_OPENCV)
                reg("FloodFillArea/" + scene + "/opencv", AreaOpenCv);
                reg("FloodFillArea/" + scene + "/opencv_with_conversions", AreaOpenCvWithConversions);
                reg("FloodFillBorder32/" + scene + "/opencv", BorderOpenCv);
                reg("FloodFillBorder32/" + scene + "/opencv_simple", BorderOpenCvSimple);
#endif
            }
        }
        const std::string size = std::to_string(W) + "x" + std::to_string(H);
        benchmark::RegisterBenchmark(("PaintLine/r25/" + size + "/plain").c_str(), PaintLineBench, W, H, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PaintLine/r25/" + size + "/spray").c_str(), PaintLineBench, W, H, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PaintLineReference/r25/" + size).c_str(), PaintLineReferenceBench, W, H)
            ->Unit(benchmark::kMicrosecond);
        for (Samples s : {Samples::None, Samples::Samples2, Samples::Samples4, Samples::Samples8, Samples::Samples16,
                          Samples::Samples32, Samples::RotatedDisc}) {
            benchmark::RegisterBenchmark(("Paint/r28/" + size + "/" + PatternName(s)).c_str(), PaintBench, W, H, s)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("DrawLine/whole_canvas/" + size + "/plain").c_str(), DrawLineBench, W, H, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DrawLine/whole_canvas/" + size + "/stroke").c_str(), DrawLineBench, W, H, true)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
