#pragma once

// Generated pictures for the painting tests and benchmarks: colouring-page-like outlines and noisy
// colour patches, all from a fixed seed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/math.h"

#include "painting/ImageProperties.h"
#include "painting/PixelImage.h"

namespace zp_tests {

using engine::Color32;

/// A colouring page: `art` is the page drawn on white (grey anti-aliased outlines, for the tolerance
/// fill), `texture` a white canvas and `mask` the outline mask of the bucket (transparent white, with
/// black outline pixels whose alpha is their coverage, fully covered ones opaque).
struct Page {
    PixelImage art;
    PixelImage texture;
    ImageProperties mask;
};

/// With `separate`, shapes do not overlap one another (some hold a smaller shape inside), so the
/// background stays one area around them, as on a busy colouring page.
inline Page MakePage(int W, int H, std::uint32_t seed, int shapes, bool separate = false) {
    Page page;
    page.art = PixelImage(W, H, Color32(255, 255, 255, 255));
    page.texture = PixelImage(W, H, Color32(255, 255, 255, 255));
    page.mask = ImageProperties(std::vector<Color32>(static_cast<std::size_t>(W) * H, Color32(255, 255, 255, 0)), W, H);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> ux(0.0f, static_cast<float>(W));
    std::uniform_real_distribution<float> uy(0.0f, static_cast<float>(H));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float scale = static_cast<float>(std::min(W, H));
    std::vector<float> cover(static_cast<std::size_t>(W) * H, 0.0f);
    struct Placed {
        float x, y, r;
    };
    std::vector<Placed> placed;
    int attempts = 0;
    for (int s = 0; s < shapes && attempts < shapes * 200; ++attempts) {
        float cx = ux(rng);
        float cy = uy(rng);
        const float halfLine = 1.0f + unit(rng) * 0.5f;  // 2 to 3 pixels wide
        const bool circle = unit(rng) < 0.6f;
        float a = scale * (0.02f + unit(rng) * 0.12f);
        float b = circle ? a : scale * (0.02f + unit(rng) * 0.12f);
        if (separate) {
            a = 6.0f + unit(rng) * 34.0f;
            b = circle ? a : 6.0f + unit(rng) * 34.0f;
            const float r = std::sqrt(a * a + b * b) + 5.0f;
            bool fits = cx - r > 2 && cy - r > 2 && cx + r < W - 2 && cy + r < H - 2;
            for (const Placed& q : placed) {
                if (!fits) break;
                const float dx = q.x - cx, dy = q.y - cy;
                fits = std::sqrt(dx * dx + dy * dy) > q.r + r;
            }
            if (!fits) continue;
            // Inner shapes: a smaller one at the same centre, drawn as a shape of its own below.
            placed.push_back({cx, cy, r});
        }
        ++s;
        for (int ring = 0; ring < (separate && a > 16 && unit(rng) < 0.5f ? 2 : 1); ++ring) {
            if (ring == 1) {
                a *= 0.45f;
                b *= 0.45f;
            }
            const int x0 = std::max(0, static_cast<int>(cx - a - 4));
            const int x1 = std::min(W - 1, static_cast<int>(cx + a + 4));
            const int y0 = std::max(0, static_cast<int>(cy - b - 4));
            const int y1 = std::min(H - 1, static_cast<int>(cy + b + 4));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f - cx;
                    const float py = static_cast<float>(y) + 0.5f - cy;
                    float d;
                    if (circle) {
                        d = std::fabs(std::sqrt(px * px + py * py) - a);
                    } else {
                        const float qx = std::fabs(px) - a;
                        const float qy = std::fabs(py) - b;
                        const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                                        std::max(qy, 0.0f) * std::max(qy, 0.0f));
                        d = std::fabs(outside + std::min(std::max(qx, qy), 0.0f));
                    }
                    const float c = std::clamp(halfLine + 0.5f - d, 0.0f, 1.0f);
                    float& slot = cover[static_cast<std::size_t>(y) * W + x];
                    slot = std::max(slot, c);
                }
            }
        }
    }
    for (std::size_t k = 0; k < cover.size(); ++k) {
        const float c = cover[k];
        if (c <= 0.0f) continue;
        const auto grey = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - c)));
        page.art.pixels[k] = Color32(grey, grey, grey, 255);
        page.mask.colors[k] = Color32(0, 0, 0, static_cast<std::uint8_t>(std::lround(255.0f * c)));
    }
    return page;
}

/// Patches of a few base colours with per-pixel noise of +-`noise` per channel and random alpha
/// (patch sizes from 1 to `patch` pixels, so areas of similar colour meet in many shapes).
inline PixelImage MakePatches(int W, int H, std::uint32_t seed, int colours, int noise, int patch) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Color32> base(static_cast<std::size_t>(colours));
    for (auto& c : base) {
        c = Color32(static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
                    static_cast<std::uint8_t>(byte(rng)), 255);
    }
    // Neighbouring base colours close to one another, so the tolerance edge matters.
    for (std::size_t i = 1; i < base.size(); i += 2) {
        const int d = 25 + byte(rng) % 15;
        base[i] = Color32(static_cast<std::uint8_t>(std::clamp(base[i - 1].r + d, 0, 255)),
                          static_cast<std::uint8_t>(std::clamp(base[i - 1].g + d, 0, 255)),
                          static_cast<std::uint8_t>(std::clamp(base[i - 1].b - d, 0, 255)), 255);
    }
    PixelImage img(W, H);
    const int cellW = std::max(1, patch);
    std::uniform_int_distribution<int> pick(0, colours - 1);
    std::uniform_int_distribution<int> jitter(-noise, noise);
    std::vector<int> cells(static_cast<std::size_t>((W / cellW + 2) * (H / cellW + 2)));
    for (int& c : cells) c = pick(rng);
    const int cellsW = W / cellW + 2;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const Color32 b =
                base[static_cast<std::size_t>(cells[static_cast<std::size_t>((y / cellW) * cellsW + x / cellW)])];
            auto ch = [&](int v) {
                return static_cast<std::uint8_t>(std::clamp(v + (noise > 0 ? jitter(rng) : 0), 0, 255));
            };
            img.at(x, y) =
                Color32(ch(b.r), ch(b.g), ch(b.b), static_cast<std::uint8_t>(byte(rng) < 40 ? byte(rng) : 255));
        }
    }
    return img;
}

}  // namespace zp_tests
