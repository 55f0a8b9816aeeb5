#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/textures/image.h"

struct SDL_Window;

namespace engine {

/// The render back end: textures on the device, drawing of sorted draw lists, read-back.
///
/// Coordinates are screen pixels with the origin at the bottom-left (y up), for drawing and for
/// ReadPixels alike; read-back images hold their rows bottom-up, like textures.
///
/// Handles are validated on every call: an unknown or stale handle (its texture destroyed) is a
/// logged error naming the texture and the call does nothing (a draw skips the item; each stale
/// handle is reported once per device in draws, every time elsewhere).
/// @warning Main thread only.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// Registry name of the back end ("sdl-window", "sdl-surface", "recording").
    virtual std::string_view Name() const = 0;
    /// A texture of the size, content undefined until the first UpdateTexture.
    virtual TextureHandle CreateTexture(const TextureDesc& desc) = 0;
    /// Uploads `area` (texture pixels, bottom-left origin). `pixels[0]` is the area's bottom-left
    /// pixel; its rows follow bottom-up, `stride` pixels apart (stride >= area.width). An area outside
    /// the texture or too few pixels is a logged error.
    virtual void UpdateTexture(TextureHandle texture, const RectInt& area, std::span<const Color32> pixels,
                               int stride) = 0;
    /// Changes how the texture is sampled when scaled.
    virtual void SetTextureFilter(TextureHandle texture, FilterMode filter) = 0;
    /// Frees the texture; the handle becomes stale.
    virtual void DestroyTexture(TextureHandle texture) = 0;
    /// Whether the handle names a live texture of this device.
    virtual bool IsValid(TextureHandle texture) const = 0;
    /// Clears (when asked) and draws the list's items in their current order.
    virtual void Execute(const DrawList& list) = 0;
    /// Shows the frame. What ReadPixels sees after Present is only defined for the surface back end.
    virtual void Present() = 0;
    /// The output's pixels inside `area` (clipped to the output), rows bottom-up.
    virtual Bitmap ReadPixels(const RectInt& area) const = 0;
    /// Size of the output in pixels (never 0).
    virtual Vector2Int OutputSize() const = 0;
};

/// Start-up settings of a render back end.
struct RenderDeviceConfig {
    /// Output size for "sdl-surface" and "recording".
    int width = 1280;
    int height = 720;
    /// Window for "sdl-window" (required there).
    SDL_Window* window = nullptr;
    /// Wait for the display's refresh in Present ("sdl-window").
    bool vsync = false;
};

/// Builds a back end by name: "sdl-window" (SDL renderer in `config.window`, accelerated when
/// possible, else software), "sdl-surface" (an owned SDL surface drawn in software; runs with no
/// display under SDL_VIDEODRIVER=dummy) or "recording" (keeps the draw lists, no pixels). An unknown
/// name or a failing back end is a logged error and gives null.
std::unique_ptr<RenderDevice> MakeRenderDevice(std::string_view name, const RenderDeviceConfig& config);

}  // namespace engine
