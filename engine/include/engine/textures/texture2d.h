#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/events/delegate.h"
#include "engine/math/math.h"
#include "engine/textures/texture_format.h"

namespace engine {

/// Smallest rectangle holding both (an empty rectangle adds nothing).
RectInt UnionRect(const RectInt& a, const RectInt& b);
/// Overlap of the two (empty, width and height 0, when they do not overlap).
RectInt IntersectRect(const RectInt& a, const RectInt& b);

/// A 2D texture: a size and RGBA8 pixels kept on the CPU as one contiguous array, rows from the
/// bottom up (element y * width + x, pixel (0, 0) at the bottom-left).
///
/// Upload model: every write adds its area to the *pending* rectangle. `Apply()` moves the pending
/// area into the *dirty* rectangle (the union of every area applied since the last upload). The render
/// device's texture cache uploads only the dirty rectangle the next time the texture is drawn and
/// then clears it (`ClearDirtyRect`). A change of size bumps `layoutVersion()`, which makes the cache
/// recreate the device texture and upload it whole. Writes not applied yet are not guaranteed to show.
///
/// Out-of-range block reads and writes are logged errors naming the texture and change nothing.
/// @warning Main thread only. One texture cache per texture: the dirty rectangle has a single consumer.
class Texture2D : public LifeTracked {
public:
    /// Largest width or height a texture may have.
    static constexpr int kMaxSize = 16384;

    /// A texture of the size, every pixel transparent black (0, 0, 0, 0). A size outside
    /// 1..kMaxSize is a logged error and gives a 1 x 1 side instead.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;
    ~Texture2D() override = default;

    /// Name used in logs and by the game.
    std::string name;
    /// Sampling when drawn scaled (plain data for the render device).
    FilterMode filterMode = FilterMode::Bilinear;
    /// Addressing outside the texture for GetPixel / GetPixelBilinear.
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    /// Kept as data.
    int anisoLevel = 1;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    /// 1 without a mip chain, else the number of levels down to 1 x 1 (levels are not stored).
    int mipmapCount() const;
    /// Whether pixel reads are allowed (false after Apply(..., true) or LoadImage(..., true)).
    bool isReadable() const { return readable_; }
    /// (1 / width, 1 / height).
    Vector2 texelSize() const { return {1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_)}; }
    /// Unique, never reused identity of this texture.
    std::uint64_t GetInstanceID() const { return instanceId_; }

    /// Every pixel, rows bottom-up.
    std::vector<Color32> GetPixels32() const;
    /// A block, rows bottom-up; empty on a block outside the texture.
    std::vector<Color32> GetPixels32(int x, int y, int blockWidth, int blockHeight) const;
    /// Every pixel as floats (byte / 255), rows bottom-up.
    std::vector<Color> GetPixels() const;
    /// A block as floats, rows bottom-up; empty on a block outside the texture.
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;

    /// Replaces every pixel; `colors` must hold width * height entries (else a logged error).
    void SetPixels32(std::span<const Color32> colors);
    /// Replaces a block; `colors` holds blockWidth * blockHeight entries, rows bottom-up.
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors);
    /// Replaces every pixel from floats (byte = round(clamp01(v) * 255)).
    void SetPixels(std::span<const Color> colors);
    /// Replaces a block from floats.
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);

    /// One pixel; coordinates outside the texture follow `wrapMode`.
    Color GetPixel(int x, int y) const;
    /// Bilinear sample at normalized coordinates (0..1 spans the texture; texel centres at
    /// (i + 0.5) / size); outside 0..1 follows `wrapMode`.
    Color GetPixelBilinear(float u, float v) const;
    /// Writes one pixel; a pixel outside the texture is ignored.
    void SetPixel(int x, int y, Color color);

    /// Read-only view of the pixel array (rows bottom-up), valid until the next resize.
    std::span<const Color32> pixels() const { return pixels_; }
    /// Writable view of the pixel array. Marks the whole texture pending: call it again (or
    /// MarkPending) after writing through an older view.
    /// @warning Invalidated by Reinitialize / Resize / LoadImage.
    std::span<Color32> GetRawTextureData();

    /// Makes the writes since the last Apply visible to the renderer (adds them to the dirty rect).
    /// `makeNoLongerReadable` turns later pixel reads into logged errors.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    /// New size (and format); every pixel transparent black; the device texture is recreated and
    /// uploaded whole on its next draw. False (and nothing changes) for a size outside 1..kMaxSize.
    bool Reinitialize(int width, int height);
    bool Reinitialize(int width, int height, TextureFormat format, bool hasMipMap);
    /// Same as Reinitialize.
    bool Resize(int width, int height) { return Reinitialize(width, height); }
    bool Resize(int width, int height, TextureFormat format, bool hasMipMap) {
        return Reinitialize(width, height, format, hasMipMap);
    }

    /// Replaces size, format and pixels at once (used by image decoding); the whole texture is
    /// applied. `pixels` must hold width * height entries.
    bool ReplaceContent(int width, int height, TextureFormat format, std::vector<Color32> pixels);

    /// Written but not applied yet.
    RectInt pendingRect() const { return pending_; }
    /// Applied but not uploaded yet.
    RectInt dirtyRect() const { return dirty_; }
    /// Adds an area to the pending rectangle (clipped to the texture).
    void MarkPending(const RectInt& area);
    /// Called by the uploader once the dirty rectangle is on the device.
    void ClearDirtyRect() { dirty_ = {}; }
    /// Bumped whenever the size or format changes.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    /// Sets whether pixel reads are allowed.
    void SetReadable(bool readable) { readable_ = readable; }

private:
    bool CheckBlock(const char* what, int x, int y, int w, int h) const;
    bool CheckReadable(const char* what) const;
    std::string DisplayName() const;
    int WrapCoord(int v, int size) const;

    int width_ = 1;
    int height_ = 1;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipChain_ = false;
    bool readable_ = true;
    bool hasAlpha_ = true;
    std::uint64_t instanceId_ = 0;
    std::uint64_t layoutVersion_ = 1;
    RectInt pending_{};
    RectInt dirty_{};
    std::vector<Color32> pixels_;
};

}  // namespace engine
