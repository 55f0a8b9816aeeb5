#pragma once

#include <memory>

#include "engine/render/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

/// The SDL2 back ends: an SDL renderer in a window, or an owned SDL surface in memory.
///
/// Window: an accelerated SDL renderer when the system has one: upright quads go through
/// SDL_RenderCopyF (SDL_RenderCopyExF when mirrored), rotated or sheared ones through
/// SDL_RenderGeometry. Without one, the window is drawn like the surface back end (into an owned
/// surface that follows the window's size, copied to the window surface at Present).
///
/// Surface: an RGBA32 SDL_Surface drawn by the engine's span rasterizer (software_raster.h: nearest
/// sampling, straight alpha blending, pixel centres inside the quad's parallelogram). SDL's own
/// software renderer was measured too slow for the frame budget here: it has fast paths only for
/// unscaled, untinted copies (tinted or scaled copies cost about ten times more a pixel and triangle
/// geometry about 0.25 ms a sprite), so a 1280 x 720 scene of 500 sprites and a 50-element canvas
/// ran at about 25 frames a second.
///
/// No-ops: Present on the surface back end (the surface keeps the frame, so ReadPixels after
/// Present still sees it; so does a software-drawn window); texture filter modes when drawing in
/// software (always nearest).
class SdlRenderDevice final : public RenderDevice {
public:
    /// A device for the window: SDL's accelerated renderer when available, else software drawing
    /// (logged as a warning). Null (logged) when neither works.
    static std::unique_ptr<SdlRenderDevice> ForWindow(SDL_Window* window, bool vsync = false);
    /// An owned surface of the size (each side 1..16384), drawn in software. Needs no display: works
    /// with SDL_VIDEODRIVER=dummy and without SDL_Init. Null (logged) on failure.
    static std::unique_ptr<SdlRenderDevice> ForSurface(int width, int height);

    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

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

    /// The SDL renderer of the window back end (null for the surface back end).
    SDL_Renderer* renderer() const;
    /// Whether drawing happens on the CPU (the surface back end, or a window without acceleration).
    bool isSoftware() const;

    struct Impl;

private:
    explicit SdlRenderDevice(std::unique_ptr<Impl> impl);
    void ExecuteOnSurface(const DrawList& list);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
