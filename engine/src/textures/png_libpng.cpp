// PNG through libpng.
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>

#include "codec_internal.h"

namespace engine::codec {

// Uses libpng's simplified API in two steps: the first reads the header, the second decodes all
// pixels into a temporary buffer. Nothing is stored in out until both have succeeded.
bool DecodePngLibpng(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    // libpng checks this field, so it must be set after the zeroing and before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = std::string("bad PNG header: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Runs on the header's numbers, before the buffer is sized from them.
    if (!CheckDecodeSize(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    // Set between the two steps: it asks the library to convert any colour type and bit depth to
    // 8-bit RGBA, which is what makes four bytes a pixel correct below.
    image.format = PNG_FORMAT_RGBA;
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    const std::size_t size = static_cast<std::size_t>(w) * h * 4;
    // Not value-initialised: memory is only touched as rows decode.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
    if (!buffer) {
        error = "out of memory for a " + std::to_string(w) + " x " + std::to_string(h) + " image";
        png_image_free(&image);
        return false;
    }
    // A negative stride stores the rows bottom-up, which is our layout.
    if (png_image_finish_read(&image, nullptr, buffer.get(), -static_cast<png_int_32>(w * 4), nullptr) == 0) {
        error = std::string("corrupt PNG data: ") + image.message;
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
    std::memcpy(pixels.data(), buffer.get(), size);
    out.width = w;
    out.height = h;
    out.pixels = std::move(pixels);
    return true;
}

namespace {

// Shared by the write and error callbacks; libpng hands it back as both the io pointer and the
// error pointer.
struct WriteState {
    std::vector<std::uint8_t>* out = nullptr;
    bool failed = false;
    char message[256] = {};
};

// Appends each piece of the stream to the output vector. Exceptions are caught here because they
// must not travel through libpng's C frames.
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        state->out->insert(state->out->end(), data, data + length);
    } catch (...) {
        ok = false;
    }
    // Raised outside the catch block, so the long jump does not leave an exception handler that is
    // still active.
    if (!ok) png_error(png, "out of memory");
}

// A vector has nothing to flush, but a null flush function would make libpng fall back to its
// default, which treats the io pointer as a FILE.
void OnFlush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    state->failed = true;
    // Copies at most 255 characters, so the last byte of the zeroed array stays as the terminator.
    std::strncpy(state->message, message != nullptr ? message : "unknown error", sizeof(state->message) - 1);
    // An error callback must not return to libpng; this lands at the setjmp in WriteRows.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

int FilterFlags(PngFilters filters) {
    switch (filters) {
        case PngFilters::None:
            return PNG_FILTER_NONE;
        case PngFilters::Sub:
            return PNG_FILTER_SUB;
        case PngFilters::Up:
            return PNG_FILTER_UP;
        case PngFilters::Adaptive:
        default:
            return PNG_ALL_FILTERS;
    }
}

// Only plain data lives in this frame, so the error jump back into it skips no destructor.
bool WriteRows(png_structp png, png_infop info, WriteState& state, int width, int height, const Color32* rows,
               const PngEncodeOptions& options) {
    // Comes before the libpng calls that can fail, and they all stay in this function, since the
    // jump is valid only while this frame is alive.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &state, OnWrite, OnFlush);
    // A negative level keeps the library's default.
    if (options.compressionLevel >= 0) png_set_compression_level(png, options.compressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterFlags(options.filters));
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first and our rows are bottom-up, so the walk starts at height - 1.
    for (int row = height - 1; row >= 0; --row) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(rows + static_cast<std::size_t>(row) * width));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePngLibpng(int width, int height, std::span<const Color32> rowsBottomUp,
                                          const PngEncodeOptions& options, std::string& error) {
    std::vector<std::uint8_t> out;
    WriteState state;
    state.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (png == nullptr) {
        error = "out of memory";
        return {};
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return {};
    }
    // Only a starting guess of a quarter byte a pixel: 256 x 256 reserves 16384 + 1024 = 17408
    // bytes, and OnWrite grows the vector beyond that.
    out.reserve(static_cast<std::size_t>(width) * height / 4 + 1024);
    bool ok = WriteRows(png, info, state, width, height, rowsBottomUp.data(), options);
    // Releases both structs on success and failure alike, since WriteRows returns normally after a
    // jump too.
    png_destroy_write_struct(&png, &info);
    if (!ok || state.failed) {
        error = std::string("PNG encoding failed: ") + state.message;
        return {};
    }
    return out;
}

}  // namespace engine::codec
