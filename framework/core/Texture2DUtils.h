#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/textures/sprite.h"
#include "engine/textures/texture2d.h"

namespace Nuvik {

/// Loading, creating and caching textures and sprites from image files (PNG or JPEG).
class Texture2DUtils {
public:
    /// A new 2 x 2 texture of `format` without mip levels, then the image bytes loaded into it (which
    /// resizes it to the image), trilinear filtering. Bytes that do not decode leave the 2 x 2 texture
    /// (the decoder logs the error); `decoded`, when given, tells which happened.
    static std::shared_ptr<engine::Texture2D> Create(std::span<const std::uint8_t> data, engine::TextureFormat format,
                                                     bool* decoded = nullptr);

    /// When the file exists: reads its bytes and creates a 32-bit RGBA texture from them (`format` is
    /// not used); true when they decode as an image. A missing file, or bytes that do not decode, give
    /// false and null; an exception is logged with the prefix "Read texture" and gives false and null.
    static bool TryLoad(const std::string& path, std::shared_ptr<engine::Texture2D>& result,
                        engine::TextureFormat format = engine::TextureFormat::RGBA32);

    /// The texture as PNG bytes.
    static std::vector<std::uint8_t> EncodeToPNG(const engine::Texture2D& texture);

    /// When the file exists and TryLoad succeeds: a sprite over the whole texture with its pivot at the
    /// centre; true. When the file exists but cannot be read or decoded: logs the error
    /// "Can't read content at " + path, deletes the file (a failure there is logged with the prefix
    /// "Delete corrupted cache"), false and null. A missing file: false and null.
    static bool TryLoadSprite(const std::string& path, std::shared_ptr<engine::Sprite>& result);

    /// Writes the icon as PNG to `ConstSettings::GetStorageIconPath(alias)` (atomically); nothing when
    /// there is no path; a write error is logged with the prefix "Save Icon.".
    static void CacheLikeIconFor(const std::string& alias, const engine::Texture2D& icon);

    /// `TryLoadSprite(ConstSettings::GetStorageIconPath(alias))`; false for an alias without a path.
    static bool TryLoadIconFor(const std::string& alias, std::shared_ptr<engine::Sprite>& result);
};

}  // namespace Nuvik
