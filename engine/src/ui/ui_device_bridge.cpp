// The UI's only contact with the render device, texture cache and render system, kept in one file
// so the UI headers stay free of the device headers.
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace detail {

TextureHandle UiResolveTexture(TextureCache& cache, Texture2D& texture) { return cache.Resolve(texture); }

void UiExecute(RenderDevice& device, const DrawList& list) { device.Execute(list); }

Vector2Int UiOutputSize(const RenderDevice& device) { return device.OutputSize(); }

}  // namespace detail

UIRenderer::Attachment UIRenderer::Attach(RenderSystem& system) {
    Attachment a;
    a.cameraDrawer = system.AddCameraDrawer([](const Camera& camera, RenderContext& ctx) {
        CollectForCamera(&ctx.textures, ctx.list, ctx.view, camera, ctx.outputSize);
    });
    a.overlayDrawer = system.AddOverlayDrawer([](RenderContext& ctx) { CollectOverlay(&ctx.textures, ctx.list, ctx.outputSize); });
    return a;
}

void UIRenderer::Detach(RenderSystem& system, Attachment attachment) {
    system.RemoveCameraDrawer(attachment.cameraDrawer);
    system.RemoveOverlayDrawer(attachment.overlayDrawer);
}

}  // namespace engine
