#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/math.h"

/// Mutable, non-owning view of a picture's 8-bit RGBA pixels: `width` · `height` elements in rows
/// from the bottom up, pixel (x, y) at element y · width + x.
/// @warning The view does not own the pixels; the array must outlive every use of the view.
struct PixelView {
    engine::Color32* pixels = nullptr;
    int width = 0;
    int height = 0;
    /// Optional hooks of the texture behind the view (see `TextureTarget`): `markFn` hears of every
    /// rectangle a primitive or fill wrote, `applyFn` is called by the primitives that apply
    /// (upload) their texture, once after writing. Both receive `hookContext`.
    void (*markFn)(void* context, int x, int y, int width, int height) = nullptr;
    void (*applyFn)(void* context) = nullptr;
    void* hookContext = nullptr;

    constexpr PixelView() = default;
    constexpr PixelView(engine::Color32* pixels_, int width_, int height_)
        : pixels(pixels_), width(width_), height(height_) {}
    /// A view of a whole array holding `width_` · `height_` pixels.
    PixelView(std::vector<engine::Color32>& array, int width_, int height_)
        : pixels(array.data()), width(width_), height(height_) {}

    /// Number of pixels (0 for a view without pixels or with a negative side).
    constexpr std::size_t size() const {
        return pixels != nullptr && width > 0 && height > 0
                   ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                   : 0;
    }
    constexpr bool empty() const { return size() == 0; }
    engine::Color32& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    /// Reports a written rectangle to the texture behind the view, when it has a hook.
    void MarkWritten(int x, int y, int w, int h) const {
        if (markFn != nullptr && w > 0 && h > 0) markFn(hookContext, x, y, w, h);
    }
    /// Uploads the texture behind the view when it has an upload hook; otherwise nothing.
    void Apply() const {
        if (applyFn != nullptr) applyFn(hookContext);
    }
};

/// Read-only counterpart of `PixelView`.
/// @warning The view does not own the pixels; the array must outlive every use of the view.
struct ConstPixelView {
    const engine::Color32* pixels = nullptr;
    int width = 0;
    int height = 0;

    constexpr ConstPixelView() = default;
    constexpr ConstPixelView(const engine::Color32* pixels_, int width_, int height_)
        : pixels(pixels_), width(width_), height(height_) {}
    constexpr ConstPixelView(PixelView v) : pixels(v.pixels), width(v.width), height(v.height) {}  // NOLINT
    ConstPixelView(const std::vector<engine::Color32>& array, int width_, int height_)
        : pixels(array.data()), width(width_), height(height_) {}

    constexpr std::size_t size() const {
        return pixels != nullptr && width > 0 && height > 0
                   ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                   : 0;
    }
    constexpr bool empty() const { return size() == 0; }
    const engine::Color32& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// An owning picture of 8-bit RGBA pixels in rows from the bottom up (what the painting code hands
/// back where it makes a new texture).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<engine::Color32> pixels;

    PixelImage() = default;
    /// A `width_` × `height_` picture with every pixel set to `fill`.
    PixelImage(int width_, int height_, engine::Color32 fill = {})
        : width(width_ > 0 ? width_ : 0),
          height(height_ > 0 ? height_ : 0),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    PixelView view() { return {pixels.data(), width, height}; }
    ConstPixelView view() const { return {pixels.data(), width, height}; }
    operator PixelView() { return view(); }             // NOLINT: a picture is usable wherever a view is
    operator ConstPixelView() const { return view(); }  // NOLINT
    engine::Color32& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const engine::Color32& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
