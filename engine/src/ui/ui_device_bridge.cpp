// The UI's only contact with the render device, texture cache and render system, kept in one file
// so the UI headers stay free of the device headers.
#include <map>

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

namespace {
/// Systems with UI drawers, forgotten when a world goes (a render system lives within one world).
std::map<RenderSystem*, UIRenderer::Attachment>& Attached() {
    static std::map<RenderSystem*, UIRenderer::Attachment> attached;
    return attached;
}
}  // namespace

namespace detail {
void UiForgetRenderSystems() { Attached().clear(); }
void UiAttachCurrentRenderSystem() {
    if (RenderSystem* system = RenderSystem::Current()) UIRenderer::Attach(*system);
}
}  // namespace detail

UIRenderer::Attachment UIRenderer::Attach(RenderSystem& system) {
    auto& attached = Attached();
    if (auto it = attached.find(&system); it != attached.end()) return it->second;
    Attachment a;
    a.cameraDrawer = system.AddCameraDrawer([](const Camera& camera, RenderContext& ctx) {
        CollectForCamera(&ctx.textures, ctx.list, ctx.view, camera, ctx.outputSize);
    });
    a.overlayDrawer =
        system.AddOverlayDrawer([](RenderContext& ctx) { CollectOverlay(&ctx.textures, ctx.list, ctx.outputSize); });
    attached[&system] = a;
    return a;
}

void UIRenderer::Detach(RenderSystem& system) {
    auto& attached = Attached();
    auto it = attached.find(&system);
    if (it == attached.end()) return;
    system.RemoveCameraDrawer(it->second.cameraDrawer);
    system.RemoveOverlayDrawer(it->second.overlayDrawer);
    attached.erase(it);
}

void UIRenderer::Detach(RenderSystem& system, Attachment attachment) {
    system.RemoveCameraDrawer(attachment.cameraDrawer);
    system.RemoveOverlayDrawer(attachment.overlayDrawer);
    Attached().erase(&system);
}

}  // namespace engine
