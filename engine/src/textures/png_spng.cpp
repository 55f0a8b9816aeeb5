// PNG through libspng (optional at build time: ZP_HAVE_SPNG).
#include <cstdlib>
#include <cstring>
#include <memory>

#include "codec_internal.h"

#if defined(ZP_HAVE_SPNG) && ZP_HAVE_SPNG
#include <spng.h>
#endif

namespace engine::codec {

#if defined(ZP_HAVE_SPNG) && ZP_HAVE_SPNG

namespace {

// Ties the context to a scope, so the early returns in both functions below need no cleanup of
// their own.
struct CtxDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using CtxPtr = std::unique_ptr<spng_ctx, CtxDeleter>;

// Maps the filter option to libspng's choice; a value outside the enum is treated as Adaptive.
int FilterChoice(PngFilters filters) {
    switch (filters) {
        case PngFilters::None:
            return SPNG_DISABLE_FILTERING;
        case PngFilters::Sub:
            return SPNG_FILTER_CHOICE_SUB;
        case PngFilters::Up:
            return SPNG_FILTER_CHOICE_UP;
        case PngFilters::Adaptive:
        default:
            return SPNG_FILTER_CHOICE_ALL;
    }
}

}  // namespace

bool SpngAvailable() { return true; }

// Decodes in stages: limits, header, size check, then pixels into a temporary buffer that is
// flipped into the result. out is assigned only at the end, so failures leave it as it was.
bool DecodePngSpng(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error) {
    CtxPtr ctx(spng_ctx_new(0));
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    // Must precede the header read, so that libspng itself rejects a picture with too long a side.
    spng_set_image_limits(ctx.get(), ImageLimits::kMaxDimension, ImageLimits::kMaxDimension);
    // Bounds the memory ancillary chunks (text, profiles) may take.
    spng_set_chunk_limits(ctx.get(), 16u << 20, 64u << 20);
    int r = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    // Skipped when the buffer was refused, so r still holds the first error for the message below.
    if (r == 0) r = spng_get_ihdr(ctx.get(), &ihdr);
    if (r != 0) {
        error = std::string("bad PNG header: ") + spng_strerror(r);
        return false;
    }
    if (!CheckDecodeSize(ihdr.width, ihdr.height, error)) return false;
    std::size_t size = 0;
    r = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    // The buffer and the row copies assume exactly four bytes a pixel. A 10 x 5 picture must
    // report 200 bytes; any other size is refused.
    if (r != 0 || size != static_cast<std::size_t>(ihdr.width) * ihdr.height * 4) {
        error = std::string("bad PNG size: ") + spng_strerror(r);
        return false;
    }
    // Not value-initialised: memory is only touched as rows decode, so a lying header costs nothing.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
    if (!buffer) {
        error = "out of memory for a " + std::to_string(ihdr.width) + " x " + std::to_string(ihdr.height) + " image";
        return false;
    }
    // The flag applies a tRNS chunk, so pictures that mark transparency that way get it in their
    // alpha channel.
    r = spng_decode_image(ctx.get(), buffer.get(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (r != 0) {
        error = std::string("corrupt PNG data: ") + spng_strerror(r);
        return false;
    }
    int w = static_cast<int>(ihdr.width);
    int h = static_cast<int>(ihdr.height);
    std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int row = 0; row < h; ++row) {
        // File rows are top-down; ours are bottom-up.
        std::memcpy(pixels.data() + static_cast<std::size_t>(h - 1 - row) * w, buffer.get() + row * rowBytes, rowBytes);
    }
    out.width = w;
    out.height = h;
    out.pixels = std::move(pixels);
    return true;
}

// Encodes progressively: the header and options are set first, then rows are fed one at a time and
// libspng collects the file in a buffer of its own.
std::vector<std::uint8_t> EncodePngSpng(int width, int height, std::span<const Color32> rowsBottomUp,
                                        const PngEncodeOptions& options, std::string& error) {
    CtxPtr ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        error = "out of memory";
        return {};
    }
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (options.compressionLevel >= 0) {
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, options.compressionLevel);
    }
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, FilterChoice(options.filters));
    // Zeroing also selects compression method 0, filter method 0 and no interlacing, so only the
    // remaining fields need values.
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int r = spng_set_ihdr(ctx.get(), &ihdr);
    // The null image only starts the encoder; the pixels follow through spng_encode_row. The
    // finalize flag makes the last row also write the end of the file.
    if (r == 0)
        r = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Feeds the top row first by counting down, and stops at the first error because r is part of
    // the condition.
    for (int row = height - 1; r == 0 && row >= 0; --row) {
        r = spng_encode_row(ctx.get(), rowsBottomUp.data() + static_cast<std::size_t>(row) * width, rowBytes);
        // After the last row libspng answers SPNG_EOI, which is the normal end and becomes
        // success. The same code on an earlier row stays an error.
        if (r == SPNG_EOI && row == 0) r = 0;
    }
    if (r != 0) {
        error = std::string("PNG encoding failed: ") + spng_strerror(r);
        return {};
    }
    std::size_t len = 0;
    int err = 0;
    // Hands ownership of a malloc'd block to the caller, hence the plain free after the copy.
    void* png = spng_get_png_buffer(ctx.get(), &len, &err);
    if (png == nullptr || err != 0) {
        std::free(png);
        error = std::string("PNG encoding failed: ") + spng_strerror(err);
        return {};
    }
    std::vector<std::uint8_t> result(static_cast<std::uint8_t*>(png), static_cast<std::uint8_t*>(png) + len);
    std::free(png);
    return result;
}

#else

// Without the library the same three functions still exist, so callers link either way and can ask
// here before choosing this codec.
bool SpngAvailable() { return false; }

// Fails with a message and leaves the bitmap untouched.
bool DecodePngSpng(std::span<const std::uint8_t>, Bitmap&, std::string& error) {
    error = "libspng is not built in";
    return false;
}

std::vector<std::uint8_t> EncodePngSpng(int, int, std::span<const Color32>, const PngEncodeOptions&,
                                        std::string& error) {
    error = "libspng is not built in";
    return {};
}

#endif

}  // namespace engine::codec
