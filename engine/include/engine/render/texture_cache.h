#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/render_device.h"
#include "engine/textures/texture2d.h"

namespace engine {

/// Maps Texture2D objects to device textures and keeps them current with as little upload as
/// possible:
/// - the first draw of a texture creates its device texture and uploads it whole;
/// - a change of size or format (layoutVersion) recreates the device texture, uploaded whole;
/// - otherwise only the texture's dirty rectangle (the union of areas applied since the last
///   upload) is uploaded, then the texture's dirty rectangle is cleared;
/// - a change of filterMode is passed on.
/// Device textures of Texture2D objects that have ended are freed by Collect (call it once a frame).
/// @warning The cache must not outlive its device. One cache per texture (see Texture2D).
class TextureCache {
public:
    explicit TextureCache(RenderDevice& device);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The device texture for `texture`, created or updated as described above.
    TextureHandle Resolve(Texture2D& texture);
    /// Frees the device textures of ended textures.
    void Collect();
    /// Frees every device texture this cache made.
    void Clear();
    /// Number of textures held.
    std::size_t size() const { return entries_.size(); }
    /// Pixels uploaded since creation (for tests and benchmarks).
    std::uint64_t uploadedPixels() const { return uploadedPixels_; }
    RenderDevice& device() const { return device_; }

private:
    struct Entry {
        std::weak_ptr<const void> life;
        TextureHandle handle;
        std::uint64_t layoutVersion = 0;
        FilterMode filter = FilterMode::Bilinear;
    };
    void Upload(Texture2D& texture, TextureHandle handle, const RectInt& area);

    RenderDevice& device_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t uploadedPixels_ = 0;
};

}  // namespace engine
