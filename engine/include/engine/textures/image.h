#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

/// A plain RGBA8 picture: rows bottom-up (element y * width + x, (0, 0) at the bottom-left), the
/// same layout as Texture2D. Decoders, encoders and screen read-backs use it.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    /// Pixel at (x, y) from the bottom-left; the caller keeps x, y in range.
    Color32 GetPixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// Container formats recognised by their signature.
enum class ImageFileType { Unknown, Png, Jpeg };

/// Looks at the first bytes: the PNG signature (89 50 4E 47 0D 0A 1A 0A) or the JPEG start of image
/// followed by a marker (FF D8 FF).
ImageFileType DetectImageFileType(std::span<const std::uint8_t> bytes);

/// Largest picture a decoder accepts; bigger ones are refused before any pixel memory is touched.
struct ImageLimits {
    static constexpr int kMaxDimension = 16384;
    static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
};

/// The PNG libraries the engine can use. The engine's choices are DefaultPngLibrary() for decoding and
/// DefaultPngEncoder() for encoding; the others are kept for comparison (bench/png_bench.cpp and
/// bench/save_bench.cpp measured them). Libdeflate only encodes: decoding with it uses libpng.
enum class PngLibrary { Libpng, Spng, Libdeflate };

/// The PNG library the engine decodes with.
PngLibrary DefaultPngLibrary();
/// The PNG library the engine encodes with.
PngLibrary DefaultPngEncoder();
/// Whether the library was built in (libspng is optional at build time).
bool IsPngLibraryAvailable(PngLibrary library);

/// Which row filters the PNG encoder may choose from.
enum class PngFilters {
    None,      ///< no filtering (fastest, biggest)
    Sub,       ///< the "sub" filter only
    Up,        ///< the "up" filter only
    Adaptive,  ///< every filter, chosen per row (the libraries' default)
};

/// PNG encoder settings. compressionLevel is zlib's 0..9 (libdeflate's 0..12), or -1 for the library's
/// default.
struct PngEncodeOptions {
    int compressionLevel = -1;
    PngFilters filters = PngFilters::Adaptive;
};

/// The engine's default compression settings for DefaultPngEncoder() (chosen by measurement).
PngEncodeOptions DefaultPngEncodeOptions();

/// Decodes PNG or JPEG bytes (sniffed by signature) into `out` (rows bottom-up, 8-bit RGBA; JPEG
/// and opaque PNG get alpha 255). On failure returns false, leaves `out` unchanged and sets `error` to
/// one sentence without a file name. Never reads outside `bytes`.
bool DecodeImage(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error, ImageFileType* type = nullptr);
/// The pixel size an image file declares in its header (PNG IHDR, the first JPEG start of frame), read
/// without decoding anything, so that a caller can refuse a picture too large for its use before it
/// costs any memory. False for bytes that are neither or whose header is cut off; the size is not
/// checked against the data that follows (a decode can still fail).
bool ReadImageSize(std::span<const std::uint8_t> bytes, int& width, int& height);
/// PNG only, with the engine's library.
bool DecodePng(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error);
/// PNG only, with a chosen library.
bool DecodePngWith(PngLibrary library, std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error);
/// JPEG only (baseline and progressive; grey, YCbCr, CMYK). A stream the decoder finds corrupt or
/// truncated is refused.
bool DecodeJpeg(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error);

/// Encodes 8-bit RGBA pixels (rows bottom-up, `width * height` entries) as a PNG file (rows written
/// top-down as the format wants) with the engine's encoder. Empty on failure (logged).
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> rowsBottomUp,
                                    const PngEncodeOptions& options = DefaultPngEncodeOptions());
/// The same with a chosen library (an unavailable library gives an empty result, logged).
std::vector<std::uint8_t> EncodePngWith(PngLibrary library, int width, int height,
                                        std::span<const Color32> rowsBottomUp, const PngEncodeOptions& options);
/// Encodes a Bitmap.
inline std::vector<std::uint8_t> EncodePng(const Bitmap& image) {
    return EncodePng(image.width, image.height, image.pixels);
}

}  // namespace engine
