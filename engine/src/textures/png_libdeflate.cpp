// PNG encoding with libdeflate: the rows are filtered into one buffer, compressed in one call and
// wrapped in the three chunks a picture needs (IHDR, one IDAT, IEND).
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <libdeflate.h>

#include "codec_internal.h"

namespace engine::codec {

namespace {

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using CompressorPtr = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

// A compressor holds a few hundred kilobytes of tables; each thread keeps one per level it used.
libdeflate_compressor* CompressorFor(int level) {
    thread_local std::array<CompressorPtr, 13> compressors;
    CompressorPtr& slot = compressors[static_cast<std::size_t>(level)];
    if (!slot) slot.reset(libdeflate_alloc_compressor(level));
    return slot.get();
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Writes filter type `type` of `row` (with `prior` the row above, or null for the first row) into
// `out`; returns the sum of the filtered bytes taken as signed values (the usual adaptive heuristic).
unsigned FilterRow(int type, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* out) {
    constexpr std::size_t kBpp = 4;
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= kBpp ? row[i - kBpp] : 0;
        const int b = prior != nullptr ? prior[i] : 0;
        const int c = (prior != nullptr && i >= kBpp) ? prior[i - kBpp] : 0;
        int predicted = 0;
        switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = Paeth(a, b, c);
                break;
            default:
                break;
        }
        const auto v = static_cast<std::uint8_t>(row[i] - predicted);
        out[i] = v;
        sum += v < 128 ? v : 256u - v;
    }
    return sum;
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

void AppendChunk(std::vector<std::uint8_t>& png, const char type[4], const std::uint8_t* data, std::size_t size) {
    const std::size_t at = png.size();
    png.resize(at + 12 + size);
    std::uint8_t* p = png.data() + at;
    PutU32(p, static_cast<std::uint32_t>(size));
    std::memcpy(p + 4, type, 4);
    if (size > 0) std::memcpy(p + 8, data, size);
    PutU32(p + 8 + size, libdeflate_crc32(0, p + 4, size + 4));
}

}  // namespace

std::vector<std::uint8_t> EncodePngLibdeflate(int width, int height, std::span<const Color32> rowsBottomUp,
                                              const PngEncodeOptions& options, std::string& error) {
    const int level = options.compressionLevel < 0 ? 6 : std::min(options.compressionLevel, 12);
    libdeflate_compressor* compressor = CompressorFor(level);
    if (compressor == nullptr) {
        error = "out of memory for the compressor";
        return {};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t rawSize = (rowBytes + 1) * static_cast<std::size_t>(height);
    // The filtered rows and the compressed stream live in buffers each thread keeps between pictures:
    // touching fresh pages costs as much as compressing a flat picture.
    thread_local std::vector<std::uint8_t> rawBuffer;
    thread_local std::vector<std::uint8_t> packedBuffer;
    std::vector<std::uint8_t> trial;
    try {
        if (rawBuffer.size() < rawSize) rawBuffer.resize(rawSize);
        if (options.filters == PngFilters::Adaptive) trial.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        error = "out of memory for the filtered rows";
        return {};
    }
    std::uint8_t* const raw = rawBuffer.data();
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(rowsBottomUp.data());
    // The file holds its rows top-down; ours are bottom-up.
    for (int line = 0; line < height; ++line) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(height - 1 - line) * rowBytes;
        const std::uint8_t* prior = line > 0 ? row + rowBytes : nullptr;
        std::uint8_t* out = raw + static_cast<std::size_t>(line) * (rowBytes + 1);
        switch (options.filters) {
            case PngFilters::None:
                out[0] = 0;
                std::memcpy(out + 1, row, rowBytes);
                break;
            case PngFilters::Sub:
                out[0] = 1;
                FilterRow(1, row, prior, rowBytes, out + 1);
                break;
            case PngFilters::Up:
                out[0] = 2;
                FilterRow(2, row, prior, rowBytes, out + 1);
                break;
            case PngFilters::Adaptive:
            default: {
                unsigned best = FilterRow(0, row, prior, rowBytes, out + 1);
                out[0] = 0;
                for (int type = 1; type <= 4; ++type) {
                    const unsigned sum = FilterRow(type, row, prior, rowBytes, trial.data());
                    if (sum < best) {
                        best = sum;
                        out[0] = static_cast<std::uint8_t>(type);
                        std::memcpy(out + 1, trial.data(), rowBytes);
                    }
                }
                break;
            }
        }
    }

    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rawSize);
    if (bound > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        error = "the picture is too large for one data chunk";
        return {};
    }
    try {
        if (packedBuffer.size() < bound) packedBuffer.resize(bound);
    } catch (const std::bad_alloc&) {
        error = "out of memory for the compressed data";
        return {};
    }
    const std::size_t packed = libdeflate_zlib_compress(compressor, raw, rawSize, packedBuffer.data(), bound);
    if (packed == 0) {
        error = "compression failed";
        return {};
    }

    static constexpr std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> png;
    png.reserve(8 + 25 + 12 + packed + 12);
    png.insert(png.end(), kSignature, kSignature + 8);
    std::uint8_t header[13];
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;   // bits per channel
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering (the per-row filter byte)
    header[12] = 0;  // not interlaced
    AppendChunk(png, "IHDR", header, sizeof(header));
    AppendChunk(png, "IDAT", packedBuffer.data(), packed);
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace engine::codec
