#pragma once

namespace engine {

/// Pixel formats a texture can be created with. The numeric values are the game's.
/// Storage is always RGBA8 (one Color32 per pixel); the format is kept as data. Formats without an
/// alpha channel read alpha as opaque: every write to them stores alpha 255.
enum class TextureFormat {
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    ETC_RGB4 = 34,
    ETC2_RGB = 45,
    ETC2_RGBA8 = 47,
};

/// Whether the format keeps an alpha channel.
bool FormatHasAlpha(TextureFormat format);

/// How a texture is sampled when drawn scaled.
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

/// What reads outside 0..size-1 (GetPixel) and outside 0..1 (GetPixelBilinear) see.
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

}  // namespace engine
