#pragma once

#include <memory>

#include "engine/render/render_device.h"

struct SDL_Surface;

namespace engine {

/// The software back end: an RGBA32 SDL_Surface drawn by the engine's span rasterizer
/// (software_raster.h: nearest sampling, straight alpha blending, pixel centres inside the quad's
/// parallelogram). SDL's own software renderer was measured too slow for the frame budget here: it
/// has fast paths only for unscaled, untinted copies (tinted or scaled copies cost about ten times
/// more a pixel and triangle geometry about 0.25 ms a sprite), so a 1280 x 720 scene of 500 sprites
/// and a 50-element canvas ran at about 25 frames a second.
///
/// In memory ("sdl-surface") the surface has a fixed size and Present is a no-op (the surface keeps
/// the frame, so ReadPixels after Present still sees it). Bound to a window (the "sdl-window" back
/// end when the system has no accelerated renderer) the surface follows the window's pixel size and
/// Present copies it to the window surface. Texture filter modes are recorded but drawing is always
/// nearest.
class SoftwareRenderDevice final : public RenderDevice {
public:
    /// An owned surface of the size (each side 1..16384). Needs no display: works with
    /// SDL_VIDEODRIVER=dummy and without SDL_Init. Null (logged) on failure.
    static std::unique_ptr<SoftwareRenderDevice> ForSurface(int width, int height);
    /// Software drawing for the window, copied to its surface at Present. Null (logged) on failure.
    static std::unique_ptr<SoftwareRenderDevice> ForWindow(SDL_Window* window);

    ~SoftwareRenderDevice() override;
    SoftwareRenderDevice(const SoftwareRenderDevice&) = delete;
    SoftwareRenderDevice& operator=(const SoftwareRenderDevice&) = delete;

    std::string_view Name() const override;
    TextureHandle CreateTexture(const TextureDesc& desc) override;
    void UpdateTexture(TextureHandle texture, const RectInt& area, std::span<const Color32> pixels,
                       int stride) override;
    void SetTextureFilter(TextureHandle texture, FilterMode filter) override;
    void DestroyTexture(TextureHandle texture) override;
    bool IsValid(TextureHandle texture) const override;
    void Execute(const DrawList& list) override;
    void Present() override;
    Bitmap ReadPixels(const RectInt& area) const override;
    Vector2Int OutputSize() const override;

    struct Impl;

private:
    explicit SoftwareRenderDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
