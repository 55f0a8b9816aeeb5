// The canvas's compositing: resampling pictures and merging placed images into the canvas's pixels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/textures/sprite.h"

#include "painting/PageRecords.h"
#include "painting/Painter.h"

using engine::Color;
using engine::Color32;

namespace {

// Pictures are scaled by factors and merged onto a target, in two parallel forms: float colours in
// engine textures, and byte colours in ImageProperties records. Both go through the same helpers:
// ResampledSize fixes the output size, CentreOf maps each output pixel back to the source, and
// ClampIndex or AverageWindow turns that point into valid source indices. The AddTexture overloads
// work out a placed image's scale from its UI size relative to the canvas, find its pixel offset
// with PlaceOn, and write only the clipped overlap. The record form returns a merged copy, while
// the texture form changes the texture it is given and returns the same pointer.
struct Size {
    int width = 0;
    int height = 0;
};

// New size for the factors: the nearest integers, halves to even. Width 0 when no picture results.
Size ResampledSize(int width, int height, float fx, float fy) {
    // Under the default rounding mode 5 * 0.5 = 2.5 gives 2, while 7 * 0.5 = 3.5 gives 4.
    const float nw = std::nearbyint(static_cast<float>(width) * fx);
    const float nh = std::nearbyint(static_cast<float>(height) * fy);
    // The tests are negated so that NaN factors are rejected too. They run on the floats, before
    // the casts, because converting an out-of-range float to int is undefined.
    if (!(nw >= 1.0f) || !(nh >= 1.0f) || nw > static_cast<float>(engine::Texture2D::kMaxSize) ||
        nh > static_cast<float>(engine::Texture2D::kMaxSize)) {
        return {};
    }
    return {static_cast<int>(nw), static_cast<int>(nh)};
}

// The cast drops any fraction, so callers round with nearbyint, floor or ceil first. The size must
// be at least 1, or the clamp's bounds would be reversed.
int ClampIndex(float v, int size) { return std::clamp(static_cast<int>(v), 0, size - 1); }

Color LerpColor(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The byte lerp of 8-bit colours: the value moves towards b and is cut to a whole byte.
Color32 LerpColor32(Color32 a, Color32 b, float t) {
    // With t held in 0 to 1 the result stays between the two bytes, so the cast below cannot
    // overflow. Halfway from 10 to 13 is 11.5, stored as 11.
    t = std::clamp(t, 0.0f, 1.0f);
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// Where output pixel (cx, cy) of an nw x nh resampling of an sw x sh source samples, and the sampled
// columns and rows. Every index stays inside the source (a centre's nearest integer or ceiling can
// be one past the last column or row).
struct Sample {
    float x = 0.0f;
    float y = 0.0f;
};

// There is no half-pixel offset: output pixel 0 maps to source position 0. Enlarging 4 columns to
// 8 puts column 7 at 3.5, whose nearest integer is 4, one past the end, which is why callers
// clamp.
Sample CentreOf(int cx, int cy, Size out, int sw, int sh) {
    return {static_cast<float>(cx) / static_cast<float>(out.width) * static_cast<float>(sw),
            static_cast<float>(cy) / static_cast<float>(out.height) * static_cast<float>(sh)};
}

struct Window {
    int x0, x1, y0, y1;
};

// The averaging window around a centre (ends excluded), kept within the source.
Window AverageWindow(Sample c, float px, float py, int sw, int sh) {
    Window w{};
    // px and py are source pixels per output pixel. Shrinking 4 columns to 2 gives px = 2: output
    // column 1 is centred at 2 and covers columns 1 and 2, while column 0 is centred at 0, loses
    // the half left of the edge and covers only column 0.
    w.x0 = std::max(static_cast<int>(std::floor(c.x - px / 2.0f)), 0);
    w.x1 = std::min(static_cast<int>(std::ceil(c.x + px / 2.0f)), sw);
    w.y0 = std::max(static_cast<int>(std::floor(c.y - py / 2.0f)), 0);
    w.y1 = std::min(static_cast<int>(std::ceil(c.y + py / 2.0f)), sh);
    // Never empty: at least the pixel under the centre.
    if (w.x1 <= w.x0) w.x1 = std::min(w.x0 + 1, sw), w.x0 = w.x1 - 1;
    // The order matters: the end is set first and the start derived from it, so a window starting
    // at sh falls back to the last row instead of leaving the source.
    if (w.y1 <= w.y0) w.y1 = std::min(w.y0 + 1, sh), w.y0 = w.y1 - 1;
    return w;
}

// Float resampling of a whole colour array (the texture form).
std::vector<Color> ResampleColors(const std::vector<Color>& src, int sw, int sh, Painter::ImageFilterMode mode,
                                  Size out) {
    std::vector<Color> result(static_cast<std::size_t>(out.width) * out.height);
    const float px = static_cast<float>(sw) / static_cast<float>(out.width);
    const float py = static_cast<float>(sh) / static_cast<float>(out.height);
    // Pixels are stored row by row and this access has no bounds check. It relies on src holding
    // sw * sh colours and on each index coming from ClampIndex or AverageWindow.
    auto at = [&](int x, int y) -> const Color& { return src[static_cast<std::size_t>(y) * sw + x]; };
    for (int cy = 0; cy < out.height; ++cy) {
        for (int cx = 0; cx < out.width; ++cx) {
            const Sample c = CentreOf(cx, cy, out, sw, sh);
            Color value;
            switch (mode) {
                case Painter::ImageFilterMode::Nearest:
                    value = at(ClampIndex(std::nearbyint(c.x), sw), ClampIndex(std::nearbyint(c.y), sh));
                    break;
                case Painter::ImageFilterMode::Biliner: {
                    // The four neighbours around the centre. On a whole coordinate floor and ceil
                    // agree and the weight is 0; beyond the last column or row the clamp repeats
                    // the edge pixel.
                    const int x0 = ClampIndex(std::floor(c.x), sw), x1 = ClampIndex(std::ceil(c.x), sw);
                    const int y0 = ClampIndex(std::floor(c.y), sh), y1 = ClampIndex(std::ceil(c.y), sh);
                    const float tx = c.x - std::floor(c.x);
                    const float ty = c.y - std::floor(c.y);
                    // Blends along x in both rows first, then between the two results along y.
                    value = LerpColor(LerpColor(at(x0, y0), at(x1, y0), tx), LerpColor(at(x0, y1), at(x1, y1), tx), ty);
                    break;
                }
                case Painter::ImageFilterMode::Average:
                // Any mode value other than the two above is averaged as well.
                default: {
                    const Window w = AverageWindow(c, px, py, sw, sh);
                    float r = 0, g = 0, b = 0, a = 0;
                    for (int y = w.y0; y < w.y1; ++y) {
                        for (int x = w.x0; x < w.x1; ++x) {
                            const Color& s = at(x, y);
                            r += s.r, g += s.g, b += s.b, a += s.a;
                        }
                    }
                    // The divisor is the clipped window's own pixel count, so borders are not
                    // darkened. The channels are averaged independently: a transparent pixel's
                    // colour weighs as much as an opaque one's.
                    const float n = static_cast<float>((w.x1 - w.x0) * (w.y1 - w.y0));
                    value = {r / n, g / n, b / n, a / n};
                    break;
                }
            }
            result[static_cast<std::size_t>(cy) * out.width + cx] = value;
        }
    }
    return result;
}

engine::Vector2 UiSizeOf(const engine::Image& image) {
    const engine::Rect r = image.rectTransform().rect();
    return {r.width, r.height};
}

// The picture's pixel window on a target: offset from the anchored position scaled to canvas pixels,
// clipped to the target.
struct Placement {
    // The unclipped offset, which may be negative. It is kept beside the clipped window because
    // target pixel (x, y) shows picture pixel (x - ox, y - oy).
    int ox = 0, oy = 0;
    // The clipped window in target pixels, ends excluded.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The canvas size must be positive, which both callers check before the divisions here. For an
// anchored x of -10.5, a canvas 256 units wide and a target of 512 pixels, ox is -21; a picture
// 100 pixels wide then covers target columns 0 to 78, starting from its own column 21.
Placement PlaceOn(const engine::Image& source, engine::Vector2 canvasUi, int targetW, int targetH, int w, int h) {
    Placement p;
    const engine::Vector2 anchored = source.rectTransform().anchoredPosition();
    p.ox = static_cast<int>(std::trunc(anchored.x * static_cast<float>(targetW) / canvasUi.x));
    p.oy = static_cast<int>(std::trunc(anchored.y * static_cast<float>(targetH) / canvasUi.y));
    // Both ends are clamped to the target, so a picture wholly off one side gets equal ends and
    // empty() holds.
    p.x0 = std::clamp(p.ox, 0, targetW);
    p.x1 = std::clamp(p.ox + w, 0, targetW);
    p.y0 = std::clamp(p.oy, 0, targetH);
    p.y1 = std::clamp(p.oy + h, 0, targetH);
    return p;
}

// In bytes, the colour channels must be 2 or less and alpha 154 or more.
bool IsNearBlackOpaque(Color32 c) {
    return c.r / 255.0f < 0.01f && c.g / 255.0f < 0.01f && c.b / 255.0f < 0.01f && c.a / 255.0f > 0.6f;
}

}  // namespace

// Despite their names, newWidth and newHeight are factors: 0.5 turns 100 columns into 50. The
// source is left alone; the result is a new texture, or null when the factors give no usable size.
std::shared_ptr<engine::Texture2D> Painter::ResizeTexture(const engine::Texture2D& pSource, ImageFilterMode pFilterMode,
                                                          float newWidth, float newHeight) {
    const Size out = ResampledSize(pSource.width(), pSource.height(), newWidth, newHeight);
    if (out.width == 0) {
        engine::Debug::LogError("Painter.ResizeTexture: factors " + std::to_string(newWidth) + " x " +
                                std::to_string(newHeight) + " give no pixel for \"" + pSource.name + "\"");
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(out.width, out.height);
    texture->name = pSource.name;
    texture->SetPixels(ResampleColors(pSource.GetPixels(), pSource.width(), pSource.height(), pFilterMode, out));
    texture->Apply();
    return texture;
}

ImageProperties Painter::ResizeTexture(const ImageProperties& pSource, ImageFilterMode pFilterMode, float newWidth,
                                       float newHeight) {
    // An inconsistent record is treated like an unusable size, so both end in the empty record
    // that AddTexture tests for. The check comes first because the loops index colors by width and
    // height.
    const Size out = pSource.consistent() ? ResampledSize(pSource.width, pSource.height, newWidth, newHeight) : Size{};
    if (out.width == 0) return {};
    const int sw = pSource.width, sh = pSource.height;
    auto at = [&](int x, int y) { return pSource.colors[static_cast<std::size_t>(y) * sw + x]; };
    std::vector<Color32> result(static_cast<std::size_t>(out.width) * out.height);
    const float px = static_cast<float>(sw) / static_cast<float>(out.width);
    const float py = static_cast<float>(sh) / static_cast<float>(out.height);
    for (int cy = 0; cy < out.height; ++cy) {
        for (int cx = 0; cx < out.width; ++cx) {
            const Sample c = CentreOf(cx, cy, out, sw, sh);
            Color32 value;
            switch (pFilterMode) {
                case ImageFilterMode::Nearest:
                    value = at(ClampIndex(std::nearbyint(c.x), sw), ClampIndex(std::nearbyint(c.y), sh));
                    break;
                case ImageFilterMode::Biliner: {
                    const int x0 = ClampIndex(std::floor(c.x), sw), x1 = ClampIndex(std::ceil(c.x), sw);
                    const int y0 = ClampIndex(std::floor(c.y), sh), y1 = ClampIndex(std::ceil(c.y), sh);
                    const float tx = c.x - std::floor(c.x);
                    const float ty = c.y - std::floor(c.y);
                    // Each of the three byte lerps cuts its result, so this can come out lower
                    // than the float form. With 10 and 11 above, 11 and 12 below and both weights
                    // 0.5, the rows give 10 and 11 and the result is 10, where exact arithmetic
                    // gives 11.
                    value = LerpColor32(LerpColor32(at(x0, y0), at(x1, y0), tx),
                                        LerpColor32(at(x0, y1), at(x1, y1), tx), ty);
                    break;
                }
                case ImageFilterMode::Average:
                default: {
                    const Window w = AverageWindow(c, px, py, sw, sh);
                    float r = 0, g = 0, b = 0, a = 0;
                    for (int y = w.y0; y < w.y1; ++y) {
                        for (int x = w.x0; x < w.x1; ++x) {
                            // Summing is done in float colours and converted back once after the
                            // division, so rounding does not build up per source pixel.
                            const Color s = Color(at(x, y));
                            r += s.r, g += s.g, b += s.b, a += s.a;
                        }
                    }
                    const float n = static_cast<float>((w.x1 - w.x0) * (w.y1 - w.y0));
                    value = Color32(Color(r / n, g / n, b / n, a / n));
                    break;
                }
            }
            result[static_cast<std::size_t>(cy) * out.width + cx] = value;
        }
    }
    ImageProperties resized(std::move(result), out.width, out.height);
    resized.name = pSource.name;
    return resized;
}

ImageProperties Painter::AddTexture(const engine::Image& sourceImage, const ImageProperties& texture, bool contour) {
    // Merging happens on this copy, so the caller's record keeps its pixels. Each early return
    // below hands back the copy unmerged.
    ImageProperties working(texture.colors, texture.width, texture.height);
    working.name = texture.name;
    const auto* records = sourceImage.GetComponent<ImagePropertiesComponent>();
    if (records == nullptr || !image || !texture.consistent()) return working;
    const ImageProperties& page = records->properties;
    const engine::Vector2 canvasUi = UiSizeOf(*image);
    const engine::Vector2 pageUi = UiSizeOf(sourceImage);
    // These sizes are divisors below. The negated comparisons also turn away a NaN canvas size.
    if (!page.consistent() || page.width <= 0 || page.height <= 0 || !(canvasUi.x > 0.0f) || !(canvasUi.y > 0.0f)) {
        return working;
    }
    // UI width times texture pixels per UI unit is the width to cover; dividing by the page's own
    // width makes it a factor. A page 200 units wide on an 800-unit canvas with a 1600-pixel
    // texture covers 400 pixels, so a 100-pixel page gets factor 4.
    const float fx = pageUi.x * (static_cast<float>(texture.width) / canvasUi.x) / static_cast<float>(page.width);
    const float fy = pageUi.y * (static_cast<float>(texture.height) / canvasUi.y) / static_cast<float>(page.height);
    // Nearest sampling copies whole source colours and mixes none, so the near-black and
    // zero-alpha tests below see the page's real values.
    ImageProperties resized = ResizeTexture(page, ImageFilterMode::Nearest, fx, fy);
    if (!resized.consistent() || resized.width == 0) return working;
    if (contour) {
        for (Color32& c : resized.colors) {
            if (IsNearBlackOpaque(c)) c = Color32(0, 0, 0, 255);
        }
    }
    const int W = baseTex ? baseTex->width() : texture.width;
    const int H = baseTex ? baseTex->height() : texture.height;
    Placement p = PlaceOn(sourceImage, canvasUi, W, H, resized.width, resized.height);
    // Only the offset from PlaceOn is kept. The window is clipped again to the record's own size
    // because W and H may come from baseTex, while the writes below index working.colors by
    // texture.width.
    p.x0 = std::clamp(p.ox, 0, texture.width), p.x1 = std::clamp(p.ox + resized.width, 0, texture.width);
    p.y0 = std::clamp(p.oy, 0, texture.height), p.y1 = std::clamp(p.oy + resized.height, 0, texture.height);
    for (int y = p.y0; y < p.y1; ++y) {
        for (int x = p.x0; x < p.x1; ++x) {
            const Color32 s = resized.colors[static_cast<std::size_t>(y - p.oy) * resized.width + (x - p.ox)];
            // There is no blending here: any non-zero alpha replaces the pixel whole, alpha
            // included, and zero alpha leaves what was there.
            if (s.a != 0) working.colors[static_cast<std::size_t>(y) * texture.width + x] = s;
        }
    }
    return working;
}

std::shared_ptr<engine::Texture2D> Painter::AddTexture(const engine::Image& sourceImage,
                                                       std::shared_ptr<engine::Texture2D> texture, MergeMode mergeMode,
                                                       float size, bool contour, bool colorOverlay,
                                                       engine::Color multiplyColor) {
    const std::shared_ptr<engine::Sprite>& sprite = sourceImage.sprite();
    if (!texture || !sprite || !sprite->texture() || !image) return texture;
    const engine::Vector2 canvasUi = UiSizeOf(*image);
    if (!(canvasUi.x > 0.0f) || !(canvasUi.y > 0.0f)) return texture;

    // 1. The sprite's rectangle within its texture; pixels outside the texture count as transparent.
    const engine::Rect rect = sprite->rect();
    // Fractions are dropped, so a rectangle less than one pixel wide or high ends the merge on the
    // next check, before the cut size is used as a divisor.
    const int cutW = static_cast<int>(std::trunc(rect.width));
    const int cutH = static_cast<int>(std::trunc(rect.height));
    if (cutW <= 0 || cutH <= 0) return texture;
    const int sx = static_cast<int>(std::trunc(rect.x));
    const int sy = static_cast<int>(std::trunc(rect.y));
    const engine::Texture2D& spriteTex = *sprite->texture();

    // 2. Resampled (average) to the size it covers on the target.
    const engine::Vector2 sourceUi = UiSizeOf(sourceImage);
    // The same scale as in the record form, taken from the cut's size and multiplied by size.
    // PlaceOn does not receive size, so the picture grows or shrinks from its offset corner, not
    // around its middle.
    const float fx = sourceUi.x * (static_cast<float>(texture->width()) / canvasUi.x) / static_cast<float>(cutW) * size;
    const float fy =
        sourceUi.y * (static_cast<float>(texture->height()) / canvasUi.y) / static_cast<float>(cutH) * size;
    const Size out = ResampledSize(cutW, cutH, fx, fy);
    if (out.width == 0) return texture;
    const Placement p = PlaceOn(sourceImage, canvasUi, texture->width(), texture->height(), out.width, out.height);
    if (p.empty()) return texture;

    // The averaging windows are separable: one column range per output column, one row range per
    // output row, each kept inside the cut.
    const float px = static_cast<float>(cutW) / static_cast<float>(out.width);
    const float py = static_cast<float>(cutH) / static_cast<float>(out.height);
    std::vector<Window> columns(static_cast<std::size_t>(p.x1 - p.x0));
    for (int x = p.x0; x < p.x1; ++x) {
        // Only x0 and x1 of these entries are read; the row passed as 0 is a filler. Subtracting
        // p.ox turns the target column into a column of the resampled picture.
        columns[static_cast<std::size_t>(x - p.x0)] =
            AverageWindow(CentreOf(x - p.ox, 0, out, cutW, cutH), px, py, cutW, cutH);
    }
    const std::span<const Color32> spritePixels = spriteTex.pixels();
    const int spriteW = spriteTex.width();
    const int spriteH = spriteTex.height();

    // 3 to 6. Contour, tint and merge, pixel by pixel, into the block of the target it covers.
    const int ww = p.x1 - p.x0, wh = p.y1 - p.y0;
    // The merge works on this block and writes it back once after the loops. If the sprite uses
    // the target texture itself, its samples therefore still come from the pixels before the
    // merge.
    std::vector<Color32> block = texture->GetPixels32(p.x0, p.y0, ww, wh);
    if (block.size() != static_cast<std::size_t>(ww) * wh) return texture;
    for (int y = p.y0; y < p.y1; ++y) {
        // The counterpart for rows, where only y0 and y1 are read.
        const Window rows = AverageWindow(CentreOf(0, y - p.oy, out, cutW, cutH), px, py, cutW, cutH);
        for (int x = p.x0; x < p.x1; ++x) {
            const Window& cols = columns[static_cast<std::size_t>(x - p.x0)];
            // Integer sums are exact, and a 32-bit unsigned holds about 16.8 million pixels of
            // value 255.
            unsigned sum[4] = {0, 0, 0, 0};
            for (int j = rows.y0; j < rows.y1; ++j) {
                const int ty = j + sy;
                if (ty < 0 || ty >= spriteH) continue;
                const Color32* row = spritePixels.data() + static_cast<std::size_t>(ty) * spriteW;
                for (int i = cols.x0; i < cols.x1; ++i) {
                    const int tx = i + sx;
                    if (tx < 0 || tx >= spriteW) continue;
                    const Color32 c = row[tx];
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                }
            }
            // The count covers the whole window, including pixels skipped for lying outside the
            // texture; that is what makes them count as transparent. If two of four pixels are
            // outside and the others have alpha 255, the sum is 510, n is 1020 and alpha is 0.5.
            // The factor 255 brings bytes to the 0 to 1 range.
            const float n = 255.0f * static_cast<float>((cols.x1 - cols.x0) * (rows.y1 - rows.y0));
            Color s(static_cast<float>(sum[0]) / n, static_cast<float>(sum[1]) / n, static_cast<float>(sum[2]) / n,
                    static_cast<float>(sum[3]) / n);
            // Unlike the record form, this looks at alpha alone, so any colour turns black. It
            // runs before the tint, which then leaves the black as it is but can still scale its
            // alpha.
            if (contour && s.a > 0.6f) s = Color(0, 0, 0, 1);
            if (colorOverlay) {
                s = Color(s.r * multiplyColor.r, s.g * multiplyColor.g, s.b * multiplyColor.b, s.a * multiplyColor.a);
            }
            Color32& target = block[static_cast<std::size_t>(y - p.y0) * ww + (x - p.x0)];
            const Color d(target);
            if (mergeMode == MergeMode::Add) {
                // A fully transparent target takes the source as it is, so the colour hidden under
                // its zero alpha does not mix in.
                if (d.a == 0.0f) {
                    target = Color32(s);
                } else if (s.a > 0.0f) {
                    // Alpha is interpolated along with the colours: a target alpha of 1 under a
                    // source alpha of 0.5 becomes 0.75.
                    target = Color32(LerpColor(d, s, s.a));
                }
            } else {
                // Every other mode lays the source over the target with unmultiplied colours. With
                // both alphas at 0.5, a is 0.75; source red 1 over target red 0 gives 0.5 / 0.75,
                // about 0.67.
                const float a = s.a + d.a * (1.0f - s.a);
                // Both are transparent here, and the division by a below would be by zero.
                if (a <= 0.0f) {
                    target = Color32(0, 0, 0, 0);
                } else {
                    target = Color32(Color((s.r * s.a + d.r * d.a * (1.0f - s.a)) / a,
                                           (s.g * s.a + d.g * d.a * (1.0f - s.a)) / a,
                                           (s.b * s.a + d.b * d.a * (1.0f - s.a)) / a, a));
                }
            }
        }
    }
    texture->SetPixels32(p.x0, p.y0, ww, wh, block);
    return texture;
}
