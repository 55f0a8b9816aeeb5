/*
 * Tests PNG and JPEG decoding, PNG encoding, header size reading and loading into textures. Inputs
 * come from the engine's own encoders, from libpng or libjpeg called directly, or from hand-built
 * bytes, so a mistake shared by the engine's encoder and decoder still shows. Row order is the
 * recurring concern: image files store the top row first, while engine pixels start at the bottom
 * row. The last tests pass through ImageConversion and check what happens to the texture on
 * success and on failure.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "engine/log/log.h"
#include "engine/textures/image.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/texture2d.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small picture with distinct rows and columns, some translucent pixels, bottom row red.
std::vector<Color32> TestPixels(int w, int h) {
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Row 0 is the bottom row. Elsewhere the channels depend on position: at (2, 3) the
            // colour is (14, 33, 6, 253), so swapped axes, flipped rows or lost alpha change the
            // result.
            px[static_cast<std::size_t>(y) * w + x] =
                y == 0 ? Color32(255, 0, 0, 255)
                       : Color32(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                                 static_cast<std::uint8_t>((x * y) & 0xFF), static_cast<std::uint8_t>(255 - x));
        }
    }
    return px;
}

// Reads a PNG with plain libpng, rows top-down as stored in the file.
std::vector<Color32> ReadTopDown(const Bytes& png, int& w, int& h) {
    png_image image;
    // The simplified libpng API needs a zeroed struct with the version set before the first call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    // A stride of 0 means tightly packed rows. libpng writes straight into the vector, which
    // requires Color32 to be exactly four bytes in r, g, b, a order.
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
    return px;
}

// Writes a PNG of another colour layout with plain libpng (rows top-down).
Bytes WritePng(png_uint_32 format, int w, int h, const std::vector<std::uint8_t>& data) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed. The second call writes the file and
    // sets the size to the bytes really used, hence the resize afterwards.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, data.data(), 0, nullptr)) return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// Encodes a JPEG with libjpeg: top half blue, bottom half red (rows top-down as JPEG stores them).
// `busy` adds a fine pattern so that most of the file is scan data.
Bytes MakeJpeg(int w, int h, bool grey, bool busy = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before jpeg_create_compress, which can already report
    // errors. The standard handler ends the process on a fatal error, so a wrong setup here stops
    // the whole test run.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    // libjpeg allocates the buffer itself and may replace it while it grows. The pointer and size
    // are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Defaults are derived from in_color_space, so that has to be set first. They also reset the
    // quantisation tables, so the quality call must follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Sized for three channels in both modes; a grey picture uses only the first w bytes.
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        bool top = cinfo.next_scanline < cinfo.image_height / 2;
        for (int x = 0; x < w; ++x) {
            if (grey) {
                row[x] = top ? 40 : 200;
            } else {
                row[x * 3 + 0] = top ? 0 : 255;
                // The pattern varies by column and line, which compresses poorly and so enlarges
                // the scan data.
                row[x * 3 + 1] = busy ? static_cast<unsigned char>((x * 31 + cinfo.next_scanline * 17) & 0xFF) : 0;
                row[x * 3 + 2] = top ? 255 : 0;
            }
        }
        JSAMPROW ptr = row.data();
        jpeg_write_scanlines(&cinfo, &ptr, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied before the free below, because jpeg_destroy_compress does not release the output
    // buffer; it belongs to the caller.
    Bytes out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

void PutBE32(Bytes& b, std::uint32_t v) {
    // Most significant byte first, as PNG requires: 13 becomes 0, 0, 0, 13.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// A well-formed PNG signature and IHDR claiming the size, and nothing more.
Bytes PngHeaderClaiming(std::uint32_t w, std::uint32_t h) {
    Bytes b = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    PutBE32(b, 13);
    std::size_t typeAt = b.size();
    for (char c : std::string("IHDR")) b.push_back(static_cast<std::uint8_t>(c));
    PutBE32(b, w);
    PutBE32(b, h);
    // Bit depth 8 and colour type 6 (RGBA), then the compression, filter and interlace methods.
    // With two 4-byte sizes this makes the 13 data bytes announced above.
    b.insert(b.end(), {8, 6, 0, 0, 0});
    // A chunk's CRC covers its type and data but not its length field: 4 + 13 = 17 bytes from
    // typeAt.
    PutBE32(b, static_cast<std::uint32_t>(crc32(0, b.data() + typeAt, 17)));
    return b;
}

bool Near(std::uint8_t a, std::uint8_t b, int tol) { return std::abs(int(a) - int(b)) <= tol; }

// Libpng is always tested; Spng joins only when it is available, so the loops below adapt to the
// build.
std::vector<PngLibrary> Libraries() {
    std::vector<PngLibrary> libs = {PngLibrary::Libpng};
    if (IsPngLibraryAvailable(PngLibrary::Spng)) libs.push_back(PngLibrary::Spng);
    return libs;
}

// Every library that writes PNG files: the decoders and libdeflate.
std::vector<PngLibrary> Encoders() {
    std::vector<PngLibrary> libs = Libraries();
    libs.push_back(PngLibrary::Libdeflate);
    return libs;
}

const char* LibName(PngLibrary l) {
    return l == PngLibrary::Spng ? "spng" : l == PngLibrary::Libdeflate ? "libdeflate" : "libpng";
}

}  // namespace

TEST(PngCodec, RoundTripKeepsEveryPixelAcrossEveryLibraryAndFilter) {
    const int w = 37, h = 23;
    auto px = TestPixels(w, h);
    for (PngLibrary enc : Encoders()) {
        for (int level : {0, 1, 6, 9}) {
            for (PngFilters filters : {PngFilters::None, PngFilters::Sub, PngFilters::Up, PngFilters::Adaptive}) {
                // Each encoder runs with 16 combinations of level and filter, and every available
                // decoder reads each file, so files must be portable between libraries.
                Bytes png = EncodePngWith(enc, w, h, px, {level, filters});
                ASSERT_FALSE(png.empty()) << LibName(enc);
                for (PngLibrary dec : Libraries()) {
                    Bitmap img;
                    std::string error;
                    ASSERT_TRUE(DecodePngWith(dec, png, img, error))
                        << LibName(enc) << " -> " << LibName(dec) << ": " << error;
                    EXPECT_EQ(img.width, w);
                    EXPECT_EQ(img.height, h);
                    EXPECT_EQ(img.pixels, px) << LibName(enc) << " level " << level << " filters "
                                              << static_cast<int>(filters) << " -> " << LibName(dec);
                }
            }
        }
    }
}

TEST(PngCodec, FilesStoreTheTopRowFirst) {
    const int w = 5, h = 4;
    auto px = TestPixels(w, h);  // bottom row red
    for (PngLibrary enc : Encoders()) {
        Bytes png = EncodePngWith(enc, w, h, px, DefaultPngEncodeOptions());
        int fw = 0, fh = 0;
        auto topDown = ReadTopDown(png, fw, fh);
        ASSERT_EQ(topDown.size(), px.size()) << LibName(enc);
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(topDown[static_cast<std::size_t>(h - 1) * w + x], Color32(255, 0, 0, 255)) << LibName(enc);
            // Row 0 of the file must equal the last engine row. Checking both ends catches a
            // missing flip as well as a file where only the red row landed correctly.
            EXPECT_EQ(topDown[x], px[static_cast<std::size_t>(h - 1) * w + x]) << LibName(enc);
        }
    }
}

TEST(PngCodec, DecodesOtherColourLayoutsToRgba) {
    // Two rows top-down: grey 10, then grey 250.
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<std::uint8_t> data;  // 2 x 2, top-down
        Color32 top;
        Color32 bottom;
    };
    // Layouts without alpha must decode as opaque. The grey+alpha case keeps grey 250 at alpha 0,
    // so colour must not be premultiplied or cleared under transparent pixels.
    const Case cases[] = {
        {"grey", PNG_FORMAT_GRAY, {10, 10, 250, 250}, {10, 10, 10, 255}, {250, 250, 250, 255}},
        {"grey+alpha", PNG_FORMAT_GA, {10, 128, 10, 128, 250, 0, 250, 0}, {10, 10, 10, 128}, {250, 250, 250, 0}},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}, {1, 2, 3, 255}, {4, 5, 6, 255}},
    };
    for (const auto& c : cases) {
        Bytes png = WritePng(c.format, 2, 2, c.data);
        ASSERT_FALSE(png.empty()) << c.name;
        for (PngLibrary dec : Libraries()) {
            Bitmap img;
            std::string error;
            ASSERT_TRUE(DecodePngWith(dec, png, img, error)) << c.name << ": " << error;
            // The file's first row ends up at y = 1, since bitmaps count rows from the bottom.
            // Both columns of a row are alike, so the differing x values do not matter.
            EXPECT_EQ(img.GetPixel(0, 1), c.top) << c.name << " " << LibName(dec);
            EXPECT_EQ(img.GetPixel(1, 0), c.bottom) << c.name << " " << LibName(dec);
        }
    }
}

TEST(JpegCodec, DecodesColourAndGreyPicturesBottomUp) {
    {
        Bytes jpg = MakeJpeg(16, 8, false);
        Bitmap img;
        std::string error;
        ASSERT_TRUE(DecodeJpeg(jpg, img, error)) << error;
        EXPECT_EQ(img.width, 16);
        EXPECT_EQ(img.height, 8);
        // Rows 1 and 6 lie away from the colour edge between rows 3 and 4. JPEG is lossy, hence
        // the tolerance in the comparisons.
        Color32 bottom = img.GetPixel(8, 1), top = img.GetPixel(8, 6);
        EXPECT_TRUE(Near(bottom.r, 255, 12) && Near(bottom.b, 0, 12)) << "bottom rows are red";
        EXPECT_TRUE(Near(top.b, 255, 12) && Near(top.r, 0, 12)) << "top rows are blue";
        EXPECT_EQ(top.a, 255);
    }
    {
        Bytes jpg = MakeJpeg(8, 8, true);
        // Starts at 2 x 2, so the reads below are meaningful only if loading has resized it to 8 x
        // 8; the format must change too, as a JPEG has no alpha.
        Texture2D tex(2, 2);
        ASSERT_TRUE(ImageConversion::LoadImage(tex, jpg));
        EXPECT_EQ(tex.format(), TextureFormat::RGB24);
        Color32 bottom = Color32(tex.GetPixel(3, 1)), top = Color32(tex.GetPixel(3, 6));
        EXPECT_TRUE(Near(bottom.r, 200, 6) && bottom.r == bottom.g && bottom.g == bottom.b);
        EXPECT_TRUE(Near(top.r, 40, 6));
    }
}

TEST(ImageSize, IsReadFromTheHeaderOfPngAndJpegFilesAndRefusedForAnythingElse) {
    int w = 0, h = 0;
    const std::vector<Color32> px(12, Color32(1, 2, 3, 255));
    ASSERT_TRUE(ReadImageSize(EncodePng(4, 3, px), w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    ASSERT_TRUE(ReadImageSize(MakeJpeg(16, 8, false), w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    const Bytes png = EncodePng(4, 3, px);
    // The 20-byte piece stops after the width: 8 signature bytes, 4 length, 4 type, 4 width. The
    // last case is a JPEG start marker followed directly by the end marker, with no frame header
    // to give a size.
    for (const Bytes& bad :
         {Bytes{}, Bytes{'n', 'o', 't'}, Bytes(png.begin(), png.begin() + 20), Bytes{0xFF, 0xD8, 0xFF, 0xD9}}) {
        EXPECT_FALSE(ReadImageSize(bad, w, h)) << bad.size();
    }
}

TEST(ImageConversion, LoadImageResizesAndAppliesTheWholeTexture) {
    auto px = TestPixels(9, 6);
    Bytes png = EncodePng(9, 6, px);
    Texture2D tex(2, 2);
    auto layout = tex.layoutVersion();
    ASSERT_TRUE(ImageConversion::LoadImage(tex, png));
    EXPECT_EQ(tex.width(), 9);
    EXPECT_EQ(tex.height(), 6);
    EXPECT_EQ(tex.GetPixels32(), px);
    EXPECT_GT(tex.layoutVersion(), layout) << "a new size recreates the device texture";

    // Same size again: the whole texture is marked for upload.
    tex.ClearDirtyRect();
    ASSERT_TRUE(ImageConversion::LoadImage(tex, png));
    EXPECT_EQ(tex.dirtyRect(), (RectInt{0, 0, 9, 6}));

    // Loading and encoding again gives identical bytes, which requires both encode functions to
    // use the same settings and keep the alpha.
    EXPECT_EQ(ImageConversion::EncodeToPNG(tex), png);
}

TEST(ImageConversion, RefusesBytesThatDoNotDecodeAndKeepsTheTexture) {
    auto px = TestPixels(32, 32);
    Bytes png = EncodePng(32, 32, px);
    Bytes jpg = MakeJpeg(64, 64, false, true);
    Bytes flipped = png;
    // XOR with a non-zero value always changes the byte.
    flipped[flipped.size() / 2] ^= 0x5A;  // inside the image data: checksum mismatch
    Bytes garbage(300);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    Bytes jpgFlipped = jpg;
    // Overwrites 40 bytes starting a third of the way in. The busy picture makes that region scan
    // data, so the damage hits the compressed image and not the headers.
    for (std::size_t i = jpgFlipped.size() / 3; i < jpgFlipped.size() / 3 + 40; ++i) jpgFlipped[i] = 0xFF;

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The 33-byte cut keeps the signature (8) and the complete IHDR chunk (4 + 4 + 13 + 4) but no
    // image data. The two oversized claims carry a matching checksum and would need 1.6 and 1.024
    // billion bytes as RGBA.
    const Case cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"PNG header only", Bytes(png.begin(), png.begin() + 33)},
        {"PNG cut in half", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"PNG with damaged data", flipped},
        {"PNG claiming 20000 x 20000", PngHeaderClaiming(20000, 20000)},
        {"PNG claiming 16000 x 16000", PngHeaderClaiming(16000, 16000)},
        {"JPEG start only", Bytes(jpg.begin(), jpg.begin() + 3)},
        {"JPEG cut in half", Bytes(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2))},
        {"JPEG with damaged data", jpgFlipped},
    };
    for (const auto& c : cases) {
        // A fresh capture per case, so the count of one below belongs to this load alone.
        LogCapture logs;
        Texture2D tex(3, 2);
        tex.name = "Icon";
        tex.SetPixel(1, 1, Color::green());
        tex.Apply();
        // Taken after the green pixel is applied, so a decoder that clears or partly fills the
        // texture before failing is noticed.
        auto before = tex.GetPixels32();
        EXPECT_FALSE(ImageConversion::LoadImage(tex, c.bytes, false, "promo/icon.png")) << c.name;
        EXPECT_EQ(tex.width(), 3) << c.name;
        EXPECT_EQ(tex.height(), 2) << c.name;
        EXPECT_EQ(tex.GetPixels32(), before) << c.name;
        // Exactly one error, naming both the texture and the source passed to LoadImage, so that a
        // failed load can be traced.
        EXPECT_EQ(logs.Count(LogType::Error, "\"Icon\" from \"promo/icon.png\""), 1) << c.name;
    }
}
