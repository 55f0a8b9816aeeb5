#pragma once

#include <memory>

#include "engine/render/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

/// The SDL2 renderer back end, in a window or on an owned software surface; both run the same
/// SDL calls. Upright quads go through SDL_RenderCopyF (SDL_RenderCopyExF when mirrored); rotated
/// or sheared ones through SDL_RenderGeometry.
///
/// No-ops: Present on the surface back end only flushes (the surface keeps the frame, so
/// ReadPixels after Present still sees it).
class SdlRenderDevice final : public RenderDevice {
public:
    /// A renderer for the window: accelerated when available, else SDL's software renderer (logged
    /// as a warning). Null (logged) when neither can be made.
    static std::unique_ptr<SdlRenderDevice> ForWindow(SDL_Window* window, bool vsync = false);
    /// A software renderer on an owned surface of the size (each side 1..16384). Needs no display:
    /// works with SDL_VIDEODRIVER=dummy and without SDL_Init. Null (logged) on failure.
    static std::unique_ptr<SdlRenderDevice> ForSurface(int width, int height);

    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    std::string_view Name() const override;
    TextureHandle CreateTexture(const TextureDesc& desc) override;
    void UpdateTexture(TextureHandle texture, const RectInt& area, std::span<const Color32> pixels, int stride) override;
    void SetTextureFilter(TextureHandle texture, FilterMode filter) override;
    void DestroyTexture(TextureHandle texture) override;
    bool IsValid(TextureHandle texture) const override;
    void Execute(const DrawList& list) override;
    void Present() override;
    Image ReadPixels(const RectInt& area) const override;
    Vector2Int OutputSize() const override;

    /// The SDL renderer (for the window glue and tools).
    SDL_Renderer* renderer() const;
    /// Whether SDL's software renderer draws (always for the surface back end).
    bool isSoftware() const;

    struct Impl;

private:
    explicit SdlRenderDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
