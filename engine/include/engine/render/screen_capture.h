#pragma once

#include <optional>
#include <string>

#include "engine/textures/image.h"

namespace engine {

class RenderDevice;

/// Screenshots of the rendered frame: the current render system's device is read back (what the last
/// frame drew) and written as PNG with the engine's encoder.
///
/// `superSize` (1 or more; lower values count as 1) multiplies both sides: each read-back pixel
/// becomes a superSize × superSize block. A relative file name is placed in the persistent data
/// folder; the file is written atomically.
/// @warning Main thread only.
class ScreenCapture {
public:
    /// Captures to `filename`; false (logged) when there is no render system or the file cannot be
    /// written.
    static bool CaptureScreenshot(const std::string& filename, int superSize = 1);
    /// The same from a given device.
    static bool CaptureScreenshot(RenderDevice& device, const std::string& filename, int superSize = 1);
    /// The frame as pixels (rows bottom-up), enlarged by `superSize`; none without a render system.
    static std::optional<Bitmap> CaptureScreenshotAsBitmap(int superSize = 1);
    /// Enlarges an image by an integer factor (pixel replication).
    static Bitmap Enlarge(const Bitmap& image, int factor);
};

}  // namespace engine
