/*
 * Creates a render back end by name; the caller owns the result. An unknown name, or "sdl-window"
 * without a window, is logged and gives null.
 */
#include "engine/render/render_device.h"

#include "engine/log/log.h"
#include "engine/render/recording_render_device.h"
#include "engine/render/sdl_render_device.h"
#include "engine/render/software_render_device.h"

namespace engine {

std::unique_ptr<RenderDevice> MakeRenderDevice(std::string_view name, const RenderDeviceConfig& config) {
    if (name == "sdl-window") {
        if (config.window == nullptr) {
            Debug::LogError("MakeRenderDevice: \"sdl-window\" needs a window");
            return nullptr;
        }
        // ForWindow also gives null when SDL offers just its software renderer, so that case takes
        // the fallback below as well. The vsync setting applies to the accelerated device alone.
        if (auto device = SdlRenderDevice::ForWindow(config.window, config.vsync)) return device;
        // No accelerated renderer: draw in software into an owned surface copied to the window's.
        Debug::LogWarning("SdlRenderDevice: no accelerated renderer for the window; drawing in software");
        return SoftwareRenderDevice::ForWindow(config.window);
    }
    if (name == "sdl-surface") return SoftwareRenderDevice::ForSurface(config.width, config.height);
    if (name == "recording") return std::make_unique<RecordingRenderDevice>(config.width, config.height);
    // A new back end needs its name in this message as well as a branch above.
    Debug::LogError("MakeRenderDevice: unknown render back end \"" + std::string(name) +
                    "\" (known: \"sdl-window\", \"sdl-surface\", \"recording\")");
    return nullptr;
}

}  // namespace engine
