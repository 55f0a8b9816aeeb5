/*
 * Turns the canvas batches of UIPass into draw items. The collecting methods pick batches by
 * render mode and camera, DrawBatch creates one UIDrawBuilder for each batch, and each visible
 * graphic receives that builder through PopulateDraw and adds its quads to the DrawList. The
 * builder carries clip, colour override and offset from one call to the next, so the clip is set
 * before each graphic, and the other two must be neutral again after each effect. Batches can only
 * be read once a pass has run, so every entry point runs or ensures one first.
 */
#include "engine/ui/ui_renderer.h"

#include <cmath>
#include <exception>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/orthographic_view.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {

namespace detail {
TextureHandle UiResolveTexture(TextureCache& cache, Texture2D& texture);
void UiExecute(RenderDevice& device, const DrawList& list);
Vector2Int UiOutputSize(const RenderDevice& device);
}  // namespace detail

// ------------------------------------------------------------------------------------------------
// UIDrawBuilder

UIDrawBuilder::UIDrawBuilder(TextureCache* textures, DrawList& out, const CanvasBatch& batch,
                             const OrthographicView* view)
    : textures_(textures), out_(out), batch_(batch), view_(view) {
    if (const Canvas* c = batch.canvas.get()) pixelScale_ = c->scaleFactor();
    if (batch.renderMode == RenderMode::WorldSpace && view != nullptr) {
        // World units to pixels: the camera's vertical scale.
        const float upp = view->unitsPerPixel();
        // A zero or negative value keeps the earlier scale and avoids a division by zero; 0.02
        // units per pixel gives a scale of 50.
        if (upp > 0.0f) pixelScale_ = 1.0f / upp;
    }
}

// Only a world-space batch with a view is projected. Otherwise x and y are taken as screen pixels
// already, and z is dropped in both cases.
Vector2 UIDrawBuilder::ToScreen(Vector3 world) const {
    if (batch_.renderMode == RenderMode::WorldSpace && view_ != nullptr) {
        const Vector3 s = view_->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

void UIDrawBuilder::SetClip(bool clip, Rect screenRect) {
    clip_ = clip;
    if (clip) {
        const int x0 = static_cast<int>(std::nearbyint(screenRect.xMin()));
        const int y0 = static_cast<int>(std::nearbyint(screenRect.yMin()));
        const int x1 = static_cast<int>(std::nearbyint(screenRect.xMax()));
        const int y1 = static_cast<int>(std::nearbyint(screenRect.yMax()));
        // The edges are rounded, not the size, so two rects that share an edge also meet on the
        // same pixel: 10.4 to 20.6 becomes 10 to 21, width 11. The clamp turns an inverted rect
        // into an empty one.
        clipRect_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
}

void UIDrawBuilder::SetColorOverride(bool on, Color color, bool useGraphicAlpha) {
    override_ = on;
    overrideColor_ = color;
    overrideUsesAlpha_ = useGraphicAlpha;
}

void UIDrawBuilder::AddQuad(Texture2D* texture, Rect source, const std::array<Vector3, 4>& corners, Color color) {
    if (override_) {
        // The override replaces the graphic's colour but can keep its fade: an override alpha of
        // 0.5 on a graphic alpha of 0.5 gives 0.25, or 0.5 without the flag.
        const float a = overrideColor_.a * (overrideUsesAlpha_ ? color.a : 1.0f);
        color = {overrideColor_.r, overrideColor_.g, overrideColor_.b, a};
    }
    if (clip_ && clipRect_.empty()) return;
    DrawItem item;
    item.color = Color32(color);
    // Tested after the conversion to Color32, so an alpha that converts to 0 is dropped too, and
    // before the texture is resolved, so an invisible quad never reaches the cache.
    if (item.color.a == 0) return;
    if (texture != nullptr && textures_ != nullptr) item.texture = detail::UiResolveTexture(*textures_, *texture);
    item.source = source;
    for (int i = 0; i < 4; ++i) item.quad[static_cast<std::size_t>(i)] = ToScreen(corners[static_cast<std::size_t>(i)]);
    // Overlay canvases differ only by sortingOrder; their layer and depth are fixed at 0, whatever
    // the batch holds.
    if (batch_.renderMode == RenderMode::ScreenSpaceOverlay) {
        item.layer = 0;
        item.order = batch_.sortingOrder;
        item.depth = 0.0f;
    } else {
        item.layer = batch_.sortingLayer;
        item.order = batch_.sortingOrder;
        item.depth = batch_.planeDistance;
    }
    item.clip = clip_;
    item.clipRect = clipRect_;
    out_.Add(item);
}

// The offset is added in local space, before the transform, so a shadow turns and scales with its
// graphic. AddQuad does not apply it, so corners passed there directly are not shifted.
void UIDrawBuilder::AddLocalQuad(const Transform& space, Texture2D* texture, Rect source, Rect localRect, Color color) {
    const float x0 = localRect.xMin() + offset_.x;
    const float x1 = localRect.xMax() + offset_.x;
    const float y0 = localRect.yMin() + offset_.y;
    const float y1 = localRect.yMax() + offset_.y;
    const std::array<Vector3, 4> corners{space.TransformPoint({x0, y0, 0}), space.TransformPoint({x1, y0, 0}),
                                         space.TransformPoint({x1, y1, 0}), space.TransformPoint({x0, y1, 0})};
    AddQuad(texture, source, corners, color);
}

// ------------------------------------------------------------------------------------------------
// UIRenderer

namespace {

// Adds the effects first and the graphic's own quads last. Each enabled effect repeats the whole
// PopulateDraw, so one Outline plus one plain Shadow means 4 + 1 + 1 = 6 calls. An exception ends
// this graphic only; quads already added stay in the list.
void DrawGraphic(UIDrawBuilder& builder, const Graphic& g) {
    try {
        for (Shadow* s : g.gameObject().GetComponents<Shadow>()) {
            if (!s->isActiveAndEnabled()) continue;
            const Vector2 d = s->effectDistance();
            builder.SetColorOverride(true, s->effectColor(), s->useGraphicAlpha());
            if (dynamic_cast<Outline*>(s) != nullptr) {
                // One copy for each diagonal: a distance of (1, -1) gives (1, -1), (1, 1), (-1,
                // -1) and (-1, 1).
                const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
                for (const Vector2& o : offsets) {
                    builder.SetOffset(o);
                    g.PopulateDraw(builder);
                }
            } else {
                builder.SetOffset(d);
                g.PopulateDraw(builder);
            }
            // Without this reset the graphic itself would be drawn shifted and in the effect
            // colour.
            builder.SetOffset({});
            builder.SetColorOverride(false);
        }
        g.PopulateDraw(builder);
    } catch (...) {
        // The builder is shared by the rest of the batch, so a failure midway through an effect
        // must not leave its offset or tint behind.
        builder.SetOffset({});
        builder.SetColorOverride(false);
        Debug::LogException(std::current_exception());
    }
}

void DrawBatch(TextureCache* textures, const CanvasBatch& batch, DrawList& out,
               const OrthographicView* view = nullptr) {
    UIDrawBuilder builder(textures, out, batch, view);
    for (std::size_t i = 0; i < batch.graphics.size(); ++i) {
        const Graphic* g = batch.graphics[i].get();
        // The arrays hidden, clipped and clipRects run parallel to graphics and share its index.
        if (g == nullptr || batch.hidden[i] || !g->isActiveAndEnabled()) continue;
        builder.SetClip(batch.clipped[i], batch.clipRects[i]);
        DrawGraphic(builder, *g);
    }
}

}  // namespace

namespace {
// Cameras and overlay collected at the same size in one frame can share a pass; a size without a
// positive width and height falls back to the screen's.
void EnsurePass(Vector2Int outputSize) {
    if (outputSize.x <= 0 || outputSize.y <= 0) outputSize = {Screen::width(), Screen::height()};
    if (!UIPass::RanThisFrame(outputSize)) UIPass::Run(outputSize);
}
}  // namespace

void UIRenderer::CollectForCamera(TextureCache* textures, DrawList& list, const OrthographicView& view,
                                  const Camera& camera, Vector2Int outputSize) {
    EnsurePass(outputSize);
    for (const CanvasBatch& b : UIPass::Batches()) {
        const Canvas* canvas = b.canvas.get();
        if (canvas == nullptr) continue;
        const Canvas* root = canvas->rootCanvas();
        if (b.renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera() == &camera) {
            // No view is passed, because the corners of this mode are used as pixels without
            // projection.
            DrawBatch(textures, b, list);
        } else if (b.renderMode == RenderMode::WorldSpace &&
                   (root->worldCamera() == nullptr || root->worldCamera() == &camera)) {
            DrawBatch(textures, b, list, &view);
        }
    }
}

void UIRenderer::CollectWorldCanvases(TextureCache* textures, DrawList& world) {
    UIPass::Run();
    for (const CanvasBatch& b : UIPass::Batches()) {
        if (b.renderMode == RenderMode::ScreenSpaceOverlay) continue;
        if (b.renderMode == RenderMode::WorldSpace) {
            const Camera* cam = b.eventCamera.get();
            if (cam == nullptr) continue;
            // The builder keeps a pointer to this view, so it must live until DrawBatch returns.
            const OrthographicView view = cam->View();
            DrawBatch(textures, b, world, &view);
        } else {
            DrawBatch(textures, b, world);
        }
    }
}

void UIRenderer::CollectOverlay(TextureCache* textures, DrawList& overlay, Vector2Int outputSize) {
    EnsurePass(outputSize);
    for (const CanvasBatch& b : UIPass::Batches()) {
        if (b.renderMode == RenderMode::ScreenSpaceOverlay) DrawBatch(textures, b, overlay);
    }
}

// Puts all render modes into one list and executes it once, after the last batch.
void UIRenderer::DrawAll(RenderDevice& device, TextureCache& textures) {
    UIPass::Run(detail::UiOutputSize(device));
    DrawList list;
    for (const CanvasBatch& b : UIPass::Batches()) {
        if (b.renderMode == RenderMode::WorldSpace) {
            const Camera* cam = b.eventCamera.get();
            if (cam == nullptr) continue;
            const OrthographicView view = cam->View();
            DrawBatch(&textures, b, list, &view);
        } else {
            DrawBatch(&textures, b, list);
        }
    }
    detail::UiExecute(device, list);
}

}  // namespace engine
