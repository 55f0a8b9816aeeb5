#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/textures/image.h"
#include "engine/textures/texture2d.h"

namespace engine {

/// Image files into textures and back.
class ImageConversion {
public:
    /// Decodes PNG or JPEG bytes (sniffed by signature) into the texture: its size becomes the
    /// image's, its format RGBA32 for PNG and RGB24 for JPEG, rows are stored bottom-up and the whole
    /// texture is applied (uploaded on its next draw). On bytes that do not decode (empty, unknown
    /// format, corrupt, truncated, too big) it logs an error naming the texture (and `sourceName` when
    /// given, e.g. the file), returns false and leaves the texture exactly as it was.
    /// `markNonReadable` makes later pixel reads logged errors.
    static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> data, bool markNonReadable = false,
                          std::string_view sourceName = {});
    /// The texture's pixels as an 8-bit RGBA PNG file. Empty (logged) for a texture that is not
    /// readable.
    static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
    /// A texture's pixels as a Bitmap (rows bottom-up).
    static Bitmap ToBitmap(const Texture2D& texture);
};

}  // namespace engine
