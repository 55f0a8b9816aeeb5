// JPEG decoding through libjpeg-turbo.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "codec_internal.h"

namespace engine {

namespace {

// Everything the error jump must see lives here, behind a pointer, so nothing in the jumping frame
// needs to be volatile and no destructor is skipped.
struct JpegJob {
    // Must stay the first member: the callbacks receive only cinfo->err and cast that pointer back
    // to the enclosing JpegJob.
    jpeg_error_mgr err{};
    std::jmp_buf jump{};
    // Holds the first warning, or the fatal error, which overwrites it.
    char message[JMSG_LENGTH_MAX] = {};
    int warnings = 0;
    // DecodeJpeg frees this whether RunJpeg succeeded or failed, so a jump in mid-picture does not
    // lose the buffer.
    unsigned char* pixels = nullptr;  // malloc'd, top-down RGBA
    int width = 0;
    int height = 0;
};

// libjpeg requires that error_exit never returns. The text is formatted before the jump because
// the landing point in RunJpeg destroys cinfo.
void OnJpegError(j_common_ptr cinfo) {
    auto* job = reinterpret_cast<JpegJob*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

// Negative levels are warnings about damaged data. The first text is kept, as later ones tend to
// be consequences, while the count lets DecodeJpeg reject the result.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    auto* job = reinterpret_cast<JpegJob*>(cinfo->err);
    if (job->warnings++ == 0) (*cinfo->err->format_message)(cinfo, job->message);
}

// Plain C-style body: only POD locals, so longjmp back here is well defined.
bool RunJpeg(JpegJob& job, const unsigned char* data, unsigned long size, std::int64_t maxDimension,
             std::int64_t maxPixels) {
    jpeg_decompress_struct cinfo;
    // Zeroing leaves cinfo.mem null, so the error branch can call jpeg_destroy_decompress even if
    // creation itself failed.
    std::memset(&cinfo, 0, sizeof(cinfo));
    // Fills in the whole handler table, so the two overrides must come after it.
    cinfo.err = jpeg_std_error(&job.err);
    job.err.error_exit = OnJpegError;
    job.err.emit_message = OnJpegMessage;
    // Set before jpeg_create_decompress, because that call can already report an error and needs a
    // valid place to jump to.
    if (setjmp(job.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Bounds the decoder's own working memory (progressive images keep coefficients).
    cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // The header alone gives the size, so oversized pictures are turned away before any pixel
    // memory is allocated. The product is taken in 64 bits so that it cannot wrap.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > maxDimension ||
        cinfo.image_height > maxDimension ||
        static_cast<std::int64_t>(cinfo.image_width) * cinfo.image_height > maxPixels) {
        std::snprintf(job.message, sizeof(job.message), "image of %u x %u pixels is too big",
                      static_cast<unsigned>(cinfo.image_width), static_cast<unsigned>(cinfo.image_height));
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so these pictures come out as
    // CMYK and are converted by hand below. The rest are written directly as RGBA with alpha 255.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    job.width = static_cast<int>(cinfo.output_width);
    job.height = static_cast<int>(cinfo.output_height);
    const std::size_t rowBytes = static_cast<std::size_t>(job.width) * 4;
    job.pixels = static_cast<unsigned char*>(std::malloc(rowBytes * job.height));
    if (job.pixels == nullptr) {
        std::snprintf(job.message, sizeof(job.message), "out of memory");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Files with an Adobe marker store ink inverted (255 means no ink). The loop flips the other
    // files to the same convention, so one formula serves both.
    const bool inverted = cinfo.saw_Adobe_marker != 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Computed before the read, because jpeg_read_scanlines advances output_scanline.
        unsigned char* dst = job.pixels + rowBytes * cinfo.output_scanline;
        JSAMPROW rowPtr = dst;
        jpeg_read_scanlines(&cinfo, &rowPtr, 1);
        if (cmyk) {
            // Four bytes a pixel either way: convert in place.
            for (int x = 0; x < job.width; ++x) {
                unsigned char* p = dst + x * 4;
                unsigned c = p[0], m = p[1], yel = p[2], k = p[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yel = 255 - yel;
                    k = 255 - k;
                }
                // With inverted values c = 200 and k = 128, red is 200 * 128 / 255 = 100. A plain
                // file holding 55 and 127 is flipped to the same pair first.
                p[0] = static_cast<unsigned char>(c * k / 255);
                p[1] = static_cast<unsigned char>(m * k / 255);
                p[2] = static_cast<unsigned char>(yel * k / 255);
                p[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(std::span<const std::uint8_t> bytes, Bitmap& out, std::string& error) {
    if (bytes.size() < 4 || DetectImageFileType(bytes) != ImageFileType::Jpeg) {
        error = "not a JPEG image";
        return false;
    }
    JpegJob job;
    bool ok = RunJpeg(job, bytes.data(), static_cast<unsigned long>(bytes.size()), ImageLimits::kMaxDimension,
                      ImageLimits::kMaxPixels);
    if (ok && job.warnings > 0) {
        // The decoder recovered by inventing data (truncated or damaged stream): refuse the picture.
        ok = false;
    }
    if (!ok) {
        error = std::string("corrupt JPEG data: ") + (job.message[0] != '\0' ? job.message : "unknown error");
        std::free(job.pixels);
        return false;
    }
    const int w = job.width;
    const int h = job.height;
    std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int row = 0; row < h; ++row) {
        // Turns the top-down rows into the bottom-up order of Bitmap: with h = 3, decoded row 0
        // lands in row 2.
        std::memcpy(pixels.data() + static_cast<std::size_t>(h - 1 - row) * w, job.pixels + row * rowBytes, rowBytes);
    }
    std::free(job.pixels);
    // The output is written only here, so a failed decode leaves the caller's bitmap untouched.
    out.width = w;
    out.height = h;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace engine
