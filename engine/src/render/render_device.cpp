#include "engine/render/render_device.h"

#include "engine/log/log.h"
#include "engine/render/recording_render_device.h"
#include "engine/render/sdl_render_device.h"

namespace engine {

std::unique_ptr<RenderDevice> MakeRenderDevice(std::string_view name, const RenderDeviceConfig& config) {
    if (name == "sdl-window") {
        if (config.window == nullptr) {
            Debug::LogError("MakeRenderDevice: \"sdl-window\" needs a window");
            return nullptr;
        }
        return SdlRenderDevice::ForWindow(config.window, config.vsync);
    }
    if (name == "sdl-surface") return SdlRenderDevice::ForSurface(config.width, config.height);
    if (name == "recording") return std::make_unique<RecordingRenderDevice>(config.width, config.height);
    Debug::LogError("MakeRenderDevice: unknown render back end \"" + std::string(name) +
                    "\" (known: \"sdl-window\", \"sdl-surface\", \"recording\")");
    return nullptr;
}

}  // namespace engine
