#pragma once

#include <memory>

#include "engine/render/render_device.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

/// The accelerated window back end ("sdl-window"): an SDL renderer in a window. Upright quads go
/// through SDL_RenderCopyF (SDL_RenderCopyExF when mirrored), rotated or sheared ones through
/// SDL_RenderGeometry. Where the system has no accelerated renderer, MakeRenderDevice draws the
/// window with SoftwareRenderDevice instead.
class SdlRenderDevice final : public RenderDevice {
public:
    /// A device for the window on SDL's accelerated renderer. Null when the window has none (SDL
    /// offers only its software renderer) or on failure (logged).
    static std::unique_ptr<SdlRenderDevice> ForWindow(SDL_Window* window, bool vsync = false);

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

    /// The window's SDL renderer.
    SDL_Renderer* renderer() const;

    struct Impl;

private:
    explicit SdlRenderDevice(std::unique_ptr<Impl> impl);
    bool SetUpPass(const DrawList& list, RectInt& view);
    bool ApplyClip(const DrawItem& item, const RectInt& view, RectInt& currentClip);
    void DrawUpright(const DrawItem& item, SDL_Texture* texture, int textureHeight);
    void DrawGeometry(const DrawItem& item, SDL_Texture* texture, int textureWidth, int textureHeight);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
