/*
 * Keeps a device copy of each texture passed to Resolve, keyed by instance ID, and brings it up to
 * date on use by uploading just the changed area. Collect frees the copies of textures that no
 * longer exist, and Clear frees all of them. The destructor calls Clear, so the device must
 * outlive the cache.
 */
#include "engine/render/texture_cache.h"

namespace engine {

TextureCache::TextureCache(RenderDevice& device) : device_(device) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Upload(Texture2D& texture, TextureHandle handle, const RectInt& area) {
    auto pixels = texture.pixels();
    // Index of the area's first pixel: in a texture 64 wide, (3, 2) is 2 * 64 + 3 = 131. The full
    // texture width is passed as the stride to step between rows.
    std::size_t first = static_cast<std::size_t>(area.y) * texture.width() + area.x;
    device_.UpdateTexture(handle, area, pixels.subspan(first), texture.width());
    uploadedPixels_ += static_cast<std::uint64_t>(area.width) * static_cast<std::uint64_t>(area.height);
}

TextureHandle TextureCache::Resolve(Texture2D& texture) {
    auto it = entries_.find(texture.GetInstanceID());
    // A copy is reused only while its layout version matches and the device still knows its
    // handle; otherwise it is rebuilt below.
    if (it != entries_.end() && it->second.layoutVersion == texture.layoutVersion() &&
        device_.IsValid(it->second.handle)) {
        Entry& e = it->second;
        RectInt dirty = IntersectRect(texture.dirtyRect(), {0, 0, texture.width(), texture.height()});
        if (!dirty.empty()) Upload(texture, e.handle, dirty);
        texture.ClearDirtyRect();
        if (e.filter != texture.filterMode) {
            device_.SetTextureFilter(e.handle, texture.filterMode);
            e.filter = texture.filterMode;
        }
        return e.handle;
    }
    if (it != entries_.end()) {
        if (device_.IsValid(it->second.handle)) device_.DestroyTexture(it->second.handle);
        // The old entry must go, as emplace below would not replace it.
        entries_.erase(it);
    }
    TextureDesc desc;
    desc.width = texture.width();
    desc.height = texture.height();
    desc.filter = texture.filterMode;
    desc.name = texture.name;
    TextureHandle handle = device_.CreateTexture(desc);
    // Nothing is stored and the dirty area is kept, so the next Resolve tries again.
    if (!handle.valid()) return {};
    Upload(texture, handle, {0, 0, texture.width(), texture.height()});
    texture.ClearDirtyRect();
    entries_.emplace(texture.GetInstanceID(),
                     Entry{texture.LifeToken(), handle, texture.layoutVersion(), texture.filterMode});
    return handle;
}

void TextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.life.expired()) {
            if (device_.IsValid(it->second.handle)) device_.DestroyTexture(it->second.handle);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Clear() {
    for (auto& [id, e] : entries_) {
        if (device_.IsValid(e.handle)) device_.DestroyTexture(e.handle);
    }
    entries_.clear();
}

}  // namespace engine
