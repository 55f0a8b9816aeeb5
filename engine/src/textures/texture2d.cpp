/*
 * Keeps a texture's pixels in memory as rows of Color32 and tracks which area has changed. Writes
 * are checked against the texture's size and recorded in pending_; Apply then merges that area
 * into dirty_. Replacing the storage with another size or format clears both areas and raises
 * layoutVersion_ instead. For formats without alpha, the setters and ReplaceContent keep every
 * stored alpha at 255. Reads that return colours first check readable_, which Apply can switch
 * off.
 */
#include "engine/textures/texture2d.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/log/log.h"

namespace engine {

namespace {

// The atomic counter gives textures created on different threads distinct ids, starting at 1.
// Relaxed order is enough, since only uniqueness matters.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool ValidSize(int w, int h) { return w >= 1 && h >= 1 && w <= Texture2D::kMaxSize && h <= Texture2D::kMaxSize; }

std::string RectText(int x, int y, int w, int h) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) +
           ")";
}

}  // namespace

// Decides whether alpha is stored or forced to 255. Formats not listed count as having alpha.
bool FormatHasAlpha(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGB24:
        case TextureFormat::RGB565:
        case TextureFormat::DXT1:
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
            return false;
        default:
            return true;
    }
}

// Returns the smallest rectangle covering both. Empty inputs are handled first: otherwise joining
// an empty rectangle at (0, 0) with a single pixel at (5, 5) would grow to 6 x 6.
RectInt UnionRect(const RectInt& a, const RectInt& b) {
    if (a.empty()) return b.empty() ? RectInt{} : b;
    if (b.empty()) return a;
    int x0 = std::min(a.x, b.x);
    int y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width);
    int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

RectInt IntersectRect(const RectInt& a, const RectInt& b) {
    int x0 = std::max(a.x, b.x);
    int y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width);
    int y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch share no pixel, so they also give the default empty rectangle.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain), hasAlpha_(FormatHasAlpha(format)), instanceId_(NextTextureId()) {
    if (!ValidSize(width, height)) {
        Debug::LogError("Texture2D: invalid size " + std::to_string(width) + " x " + std::to_string(height) +
                        " (each side must be 1.." + std::to_string(kMaxSize) + "); using 1 x 1");
        width = std::clamp(width, 1, kMaxSize);
        height = std::clamp(height, 1, kMaxSize);
        if (!ValidSize(width, height)) width = height = 1;
    }
    width_ = width;
    height_ = height;
    // Starts as transparent black, or opaque black when the format has no alpha.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                   hasAlpha_ ? Color32{0, 0, 0, 0} : Color32{0, 0, 0, 255});
}

// Counts halvings of the longer side down to 1: 300 x 200 goes 300, 150, 75, 37, 18, 9, 4, 2, 1,
// which is 9 levels. Without a mip chain the answer is 1.
int Texture2D::mipmapCount() const {
    if (!mipChain_) return 1;
    int levels = 1;
    int s = std::max(width_, height_);
    while (s > 1) {
        s >>= 1;
        ++levels;
    }
    return levels;
}

std::string Texture2D::DisplayName() const { return name.empty() ? std::string("<unnamed>") : "\"" + name + "\""; }

bool Texture2D::CheckBlock(const char* what, int x, int y, int w, int h) const {
    // The sums are taken in 64 bits, so a huge x plus width cannot overflow and slip through.
    // Blocks of zero width or height pass, even at the far edge.
    bool ok = w >= 0 && h >= 0 && x >= 0 && y >= 0 && static_cast<long long>(x) + w <= width_ &&
              static_cast<long long>(y) + h <= height_;
    if (!ok) {
        Debug::LogError(std::string("Texture2D.") + what + ": block " + RectText(x, y, w, h) +
                        " lies outside texture " + DisplayName() + " of " + std::to_string(width_) + " x " +
                        std::to_string(height_));
    }
    return ok;
}

bool Texture2D::CheckReadable(const char* what) const {
    if (!readable_) {
        Debug::LogError(std::string("Texture2D.") + what + ": texture " + DisplayName() + " is not readable");
    }
    return readable_;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    // An unreadable texture gives default colours in the full count, so callers that index by
    // pixel stay in range. The block overload returns an empty vector instead.
    if (!CheckReadable("GetPixels32")) return std::vector<Color32>(pixels_.size());
    return pixels_;
}

std::vector<Color32> Texture2D::GetPixels32(int x, int y, int blockWidth, int blockHeight) const {
    if (!CheckReadable("GetPixels32") || !CheckBlock("GetPixels32", x, y, blockWidth, blockHeight)) return {};
    std::vector<Color32> out(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight));
    for (int row = 0; row < blockHeight; ++row) {
        // Pixel (x, y) lives at y * width_ + x; the cast makes the multiplication run in size_t
        // rather than int.
        const Color32* src = pixels_.data() + static_cast<std::size_t>(y + row) * width_ + x;
        std::memcpy(out.data() + static_cast<std::size_t>(row) * blockWidth, src, sizeof(Color32) * blockWidth);
    }
    return out;
}

std::vector<Color> Texture2D::GetPixels() const {
    if (!CheckReadable("GetPixels")) return std::vector<Color>(pixels_.size());
    std::vector<Color> out(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) out[i] = Color(pixels_[i]);
    return out;
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    if (!CheckReadable("GetPixels") || !CheckBlock("GetPixels", x, y, blockWidth, blockHeight)) return {};
    std::vector<Color> out(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight));
    for (int row = 0; row < blockHeight; ++row) {
        const Color32* src = pixels_.data() + static_cast<std::size_t>(y + row) * width_ + x;
        Color* dst = out.data() + static_cast<std::size_t>(row) * blockWidth;
        for (int i = 0; i < blockWidth; ++i) dst[i] = Color(src[i]);
    }
    return out;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    // The whole-texture form demands an exact count, while the block form accepts extra colours
    // and ignores them.
    if (colors.size() != pixels_.size()) {
        Debug::LogError("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours given for texture " +
                        DisplayName() + " of " + std::to_string(width_) + " x " + std::to_string(height_) + " pixels");
        return;
    }
    SetPixels32(0, 0, width_, height_, colors);
}

// Copies row by row, because a block's rows are adjacent in the input but width_ apart in the
// texture. Nothing is written unless both the block and the colour count pass.
void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors) {
    if (!CheckBlock("SetPixels32", x, y, blockWidth, blockHeight)) return;
    std::size_t need = static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    if (colors.size() < need) {
        Debug::LogError("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours given for a block of " +
                        std::to_string(need) + " in texture " + DisplayName());
        return;
    }
    for (int row = 0; row < blockHeight; ++row) {
        Color32* dst = pixels_.data() + static_cast<std::size_t>(y + row) * width_ + x;
        const Color32* src = colors.data() + static_cast<std::size_t>(row) * blockWidth;
        std::memcpy(dst, src, sizeof(Color32) * blockWidth);
        if (!hasAlpha_) {
            // Restores the opaque alpha that the raw copy may have overwritten.
            for (int i = 0; i < blockWidth; ++i) dst[i].a = 255;
        }
    }
    // Recorded only; the area does not reach dirty_ until Apply.
    MarkPending({x, y, blockWidth, blockHeight});
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    if (colors.size() != pixels_.size()) {
        Debug::LogError("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours given for texture " +
                        DisplayName() + " of " + std::to_string(width_) + " x " + std::to_string(height_) + " pixels");
        return;
    }
    SetPixels(0, 0, width_, height_, colors);
}

// The same checks and row layout as SetPixels32, but each colour is converted singly, so no block
// copy is possible.
void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    if (!CheckBlock("SetPixels", x, y, blockWidth, blockHeight)) return;
    std::size_t need = static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    if (colors.size() < need) {
        Debug::LogError("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours given for a block of " +
                        std::to_string(need) + " in texture " + DisplayName());
        return;
    }
    for (int row = 0; row < blockHeight; ++row) {
        Color32* dst = pixels_.data() + static_cast<std::size_t>(y + row) * width_ + x;
        const Color* src = colors.data() + static_cast<std::size_t>(row) * blockWidth;
        for (int i = 0; i < blockWidth; ++i) {
            dst[i] = Color32(src[i]);
            if (!hasAlpha_) dst[i].a = 255;
        }
    }
    MarkPending({x, y, blockWidth, blockHeight});
}

// Maps any coordinate into 0..size - 1 according to wrapMode. Coordinates already inside return
// early, whatever the mode.
int Texture2D::WrapCoord(int v, int size) const {
    if (v >= 0 && v < size) return v;
    switch (wrapMode) {
        case TextureWrapMode::Clamp:
            return std::clamp(v, 0, size - 1);
        case TextureWrapMode::Mirror: {
            int period = size * 2;
            int m = v % period;
            if (m < 0) m += period;
            // With size 4 the period is 8: v = 5 gives 8 - 1 - 5 = 2, and v = -1 becomes 7 and
            // then 0, so edge texels repeat once at each fold.
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::MirrorOnce: {
            // Reflects once about zero and then clamps: with size 4, -1 gives 0, -3 gives 2 and 9
            // gives 3.
            int m = v < 0 ? -v - 1 : v;
            return std::clamp(m, 0, size - 1);
        }
        case TextureWrapMode::Repeat:
        default: {
            int m = v % size;
            // C++ remainders keep the sign of v, so negatives need a shift: with size 4, -1
            // becomes 3.
            return m < 0 ? m + size : m;
        }
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable("GetPixel")) return Color::clear();
    x = WrapCoord(x, width_);
    y = WrapCoord(y, height_);
    return Color(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

// Blends the four texels around (u, v), first along x in two rows, then between those rows.
// Neighbours past an edge go through WrapCoord, so the wrap mode also governs blending at the
// border.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable("GetPixelBilinear")) return Color::clear();
    if (!std::isfinite(u) || !std::isfinite(v)) return Color::clear();
    // Texel centres sit at half positions, hence the shift. With width 4, u = 0.5 gives fx = 1.5:
    // texels 1 and 2 in equal parts.
    float fx = u * static_cast<float>(width_) - 0.5f;
    float fy = v * static_cast<float>(height_) - 0.5f;
    float flx = std::floor(fx);
    float fly = std::floor(fy);
    // Keep the integer part in range before converting (huge coordinates wrap like any other).
    flx = std::clamp(flx, -1.0e8f, 1.0e8f);
    fly = std::clamp(fly, -1.0e8f, 1.0e8f);
    int x0 = static_cast<int>(flx);
    int y0 = static_cast<int>(fly);
    // Normally already within 0..1; the clamp matters when the floor was limited above, as the
    // difference could then be huge.
    float tx = std::clamp(fx - flx, 0.0f, 1.0f);
    float ty = std::clamp(fy - fly, 0.0f, 1.0f);
    auto at = [&](int x, int y) {
        return Color(pixels_[static_cast<std::size_t>(WrapCoord(y, height_)) * width_ + WrapCoord(x, width_)]);
    };
    Color c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
    Color bottom = c00 + (c10 - c00) * tx;
    Color top = c01 + (c11 - c01) * tx;
    return bottom + (top - bottom) * ty;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // Writes outside the texture are dropped silently; unlike GetPixel, no wrapping is applied.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Color32& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    p = Color32(color);
    if (!hasAlpha_) p.a = 255;
    MarkPending({x, y, 1, 1});
}

// Gives direct access to the storage. The whole texture is marked now because later writes through
// the span cannot be observed, so Apply belongs after those writes. The span ends with the
// storage: Reinitialize and ReplaceContent invalidate it.
std::span<Color32> Texture2D::GetRawTextureData() {
    MarkPending({0, 0, width_, height_});
    return pixels_;
}

void Texture2D::MarkPending(const RectInt& area) {
    // Grows one bounding rectangle, so two distant single pixels mark everything between them as
    // well.
    pending_ = UnionRect(pending_, IntersectRect(area, {0, 0, width_, height_}));
}

// Merges into dirty_ rather than overwriting it, so areas from earlier calls are kept. Dropping
// readability only sets the flag; pixels_ stays allocated.
void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    dirty_ = UnionRect(dirty_, pending_);
    pending_ = {};
    if (makeNoLongerReadable) readable_ = false;
}

bool Texture2D::Reinitialize(int width, int height) { return Reinitialize(width, height, format_, mipChain_); }

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool hasMipMap) {
    // Checked before any member changes, so a refused size leaves the texture intact.
    if (!ValidSize(width, height)) {
        Debug::LogError("Texture2D.Reinitialize: invalid size " + std::to_string(width) + " x " +
                        std::to_string(height) + " for texture " + DisplayName());
        return false;
    }
    format_ = format;
    hasAlpha_ = FormatHasAlpha(format);
    mipChain_ = hasMipMap;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                   hasAlpha_ ? Color32{0, 0, 0, 0} : Color32{0, 0, 0, 255});
    // assign keeps the old capacity, so shrinking from a large picture would otherwise hold on to
    // its memory.
    pixels_.shrink_to_fit();
    pending_ = {};
    dirty_ = {};
    // Raised even when size and format stay the same, unlike in ReplaceContent.
    ++layoutVersion_;
    return true;
}

// Takes over a finished pixel vector without going through pending_ or Apply. The count must equal
// width times height, since later indexing relies on it. The mip setting and the readable flag are
// kept.
bool Texture2D::ReplaceContent(int width, int height, TextureFormat format, std::vector<Color32> pixels) {
    if (!ValidSize(width, height) ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        Debug::LogError("Texture2D: cannot take " + std::to_string(pixels.size()) + " pixels as " +
                        std::to_string(width) + " x " + std::to_string(height) + " for texture " + DisplayName());
        return false;
    }
    // Must be worked out before the members below are overwritten.
    bool sameLayout = width == width_ && height == height_ && format == format_;
    format_ = format;
    hasAlpha_ = FormatHasAlpha(format);
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    if (!hasAlpha_) {
        for (auto& p : pixels_) p.a = 255;
    }
    pending_ = {};
    if (sameLayout) {
        // With the layout unchanged, the whole area is marked as changed; otherwise the new
        // layoutVersion_ signals the replacement.
        dirty_ = {0, 0, width_, height_};
    } else {
        dirty_ = {};
        ++layoutVersion_;
    }
    return true;
}

}  // namespace engine
