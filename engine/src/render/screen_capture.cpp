/*
 * Reads the device's output into a bitmap, enlarges it by a whole factor if asked, and returns it
 * or writes it as a PNG. The forms without a device use the current RenderSystem and fail when
 * there is none. The pixels are read during the call, so the image shows what the device holds at
 * that moment.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/render/render_system.h"

namespace engine {

Bitmap ScreenCapture::Enlarge(const Bitmap& image, int factor) {
    // Zero and negative factors count as 1, which gives a plain copy.
    factor = std::max(1, factor);
    if (factor == 1 || image.empty()) return image;
    Bitmap out;
    out.width = image.width * factor;
    out.height = image.height * factor;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        const int sy = y / factor;
        for (int x = 0; x < out.width; ++x) {
            // Integer division repeats each source pixel: with factor 2, columns 0 and 1 read
            // source column 0, columns 2 and 3 read column 1.
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = image.GetPixel(x / factor, sy);
        }
    }
    return out;
}

std::optional<Bitmap> ScreenCapture::CaptureScreenshotAsBitmap(int superSize) {
    RenderSystem* system = RenderSystem::Current();
    if (system == nullptr) return std::nullopt;
    RenderDevice& device = system->device();
    const Vector2Int size = device.OutputSize();
    return Enlarge(device.ReadPixels(RectInt{0, 0, size.x, size.y}), superSize);
}

bool ScreenCapture::CaptureScreenshot(const std::string& filename, int superSize) {
    RenderSystem* system = RenderSystem::Current();
    if (system == nullptr) {
        Debug::LogError("ScreenCapture: no frame is rendered; \"" + filename + "\" is not written");
        return false;
    }
    return CaptureScreenshot(system->device(), filename, superSize);
}

bool ScreenCapture::CaptureScreenshot(RenderDevice& device, const std::string& filename, int superSize) {
    std::filesystem::path path(filename);
    // Relative names land in the persistent data folder; absolute ones are used as given.
    if (path.is_relative()) path = std::filesystem::path(Application::persistentDataPath()) / path;
    const Vector2Int size = device.OutputSize();
    const Bitmap image = Enlarge(device.ReadPixels(RectInt{0, 0, size.x, size.y}), superSize);
    const auto png = EncodePng(image);
    std::error_code ec;
    // The error code only keeps this call from throwing. If the folder is not there afterwards,
    // the write below fails and is logged.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // An empty encoding counts as a failure and is never written.
    if (png.empty() || !WriteFileAtomic(path, png)) {
        Debug::LogError("ScreenCapture: the screenshot could not be written to \"" + path.string() + "\"");
        return false;
    }
    return true;
}

}  // namespace engine
