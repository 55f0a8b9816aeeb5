#include <cstring>

#include "engine/log/log.h"

#include "codec_internal.h"

namespace engine {

namespace codec {

bool CheckDecodeSize(std::int64_t width, std::int64_t height, std::string& error) {
    if (width <= 0 || height <= 0 || width > ImageLimits::kMaxDimension || height > ImageLimits::kMaxDimension ||
        width * height > ImageLimits::kMaxPixels) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too big (limit " +
                std::to_string(ImageLimits::kMaxDimension) + " a side, " + std::to_string(ImageLimits::kMaxPixels) +
                " pixels)";
        return false;
    }
    return true;
}

}  // namespace codec

ImageFileType DetectImageFileType(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return ImageFileType::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFileType::Jpeg;
    return ImageFileType::Unknown;
}

bool ReadImageSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    auto be16 = [&](std::size_t at) { return static_cast<int>((bytes[at] << 8) | bytes[at + 1]); };
    switch (DetectImageFileType(bytes)) {
        case ImageFileType::Png: {
            // The first chunk is IHDR: its width and height come right after the chunk's type.
            if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
            const std::uint32_t w = be32(16);
            const std::uint32_t h = be32(20);
            if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
        case ImageFileType::Jpeg: {
            // Walk the marker segments up to the first start of frame (SOF0..SOF15 but DHT, JPG and DAC).
            std::size_t at = 2;
            while (at + 4 <= bytes.size()) {
                if (bytes[at] != 0xFF) return false;
                const std::uint8_t marker = bytes[at + 1];
                if (marker == 0xFF) {
                    ++at;
                    continue;
                }
                if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                    at += 2;
                    continue;
                }
                const int length = be16(at + 2);
                if (length < 2) return false;
                const bool frame =
                    marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (frame) {
                    if (at + 9 > bytes.size() || length < 7) return false;
                    height = be16(at + 5);
                    width = be16(at + 7);
                    return width > 0 && height > 0;
                }
                if (marker == 0xDA || marker == 0xD9) return false;
                at += 2 + static_cast<std::size_t>(length);
            }
            return false;
        }
        default:
            return false;
    }
}

// Chosen with bench/png_bench.cpp on a 2048 x 1536 drawing (flat colour areas, black contours,
// anti-aliased brush strokes, airbrush gradients). Both libraries write byte-identical files at every
// setting (the same zlib does the work), so speed decides: both encode unfiltered rows equally fast,
// libpng is 1.4 to 1.6 times faster with adaptive filtering, and both decode equally fast.
PngLibrary DefaultPngLibrary() { return PngLibrary::Libpng; }

// Encoding, chosen with bench/save_bench.cpp on painted canvases (bucket-filled areas, soft and hard
// brush strokes, spray, black outlines) against libpng's defaults (zlib level 6, adaptive filters) in
// the same run. Unfiltered rows compress best on such pictures (flat areas repeat the row above byte
// for byte). libdeflate at level 1 without filters is 8.2 times faster than the defaults at 853 x 512
// (2.6 ms against 20.7 ms) and 7.4 times at 2048 x 1536 (18.7 ms against 136 ms), with files 13% and
// 11% smaller; zlib at level 2 or 3 without filters is 6.1 to 6.5 times faster but its files are 6 to
// 9% (853 x 512) and 31 to 33% (2048 x 1536) larger than the defaults'. Higher libdeflate levels cost
// twice the time for at most 12% less.
PngLibrary DefaultPngEncoder() { return PngLibrary::Libdeflate; }

PngEncodeOptions DefaultPngEncodeOptions() {
    PngEncodeOptions options;
    options.compressionLevel = 1;
    options.filters = PngFilters::None;
    return options;
}

bool IsPngLibraryAvailable(PngLibrary library) { return library != PngLibrary::Spng || codec::SpngAvailable(); }

bool DecodePngWith(PngLibrary library, std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error) {
    if (DetectImageFileType(bytes) != ImageFileType::Png) {
        error = "not a PNG image";
        return false;
    }
    if (library == PngLibrary::Spng && codec::SpngAvailable()) return codec::DecodePngSpng(bytes, out, error);
    return codec::DecodePngLibpng(bytes, out, error);
}

bool DecodePng(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error) {
    return DecodePngWith(DefaultPngLibrary(), bytes, out, error);
}

bool DecodeImage(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error, ImageFileType* type) {
    ImageFileType t = DetectImageFileType(bytes);
    if (type != nullptr) *type = t;
    switch (t) {
        case ImageFileType::Png:
            return DecodePng(bytes, out, error);
        case ImageFileType::Jpeg:
            return DecodeJpeg(bytes, out, error);
        case ImageFileType::Unknown:
        default:
            error = bytes.empty() ? "no image data (0 bytes)" : "not a PNG or JPEG image";
            return false;
    }
}

std::vector<std::uint8_t> EncodePngWith(PngLibrary library, int width, int height,
                                        std::span<const Color32> rowsBottomUp, const PngEncodeOptions& options) {
    if (width <= 0 || height <= 0 ||
        rowsBottomUp.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        Debug::LogError("EncodePng: " + std::to_string(rowsBottomUp.size()) + " pixels given for an image of " +
                        std::to_string(width) + " x " + std::to_string(height));
        return {};
    }
    std::string error;
    std::vector<std::uint8_t> out;
    if (library == PngLibrary::Spng) {
        if (!codec::SpngAvailable()) {
            Debug::LogError("EncodePng: libspng is not built in");
            return {};
        }
        out = codec::EncodePngSpng(width, height, rowsBottomUp, options, error);
    } else if (library == PngLibrary::Libdeflate) {
        out = codec::EncodePngLibdeflate(width, height, rowsBottomUp, options, error);
    } else {
        out = codec::EncodePngLibpng(width, height, rowsBottomUp, options, error);
    }
    if (out.empty()) Debug::LogError("EncodePng: " + error);
    return out;
}

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> rowsBottomUp,
                                    const PngEncodeOptions& options) {
    return EncodePngWith(DefaultPngEncoder(), width, height, rowsBottomUp, options);
}

}  // namespace engine
