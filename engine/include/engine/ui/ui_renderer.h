#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fwd.h"

namespace engine {

struct OrthographicView;
class RenderDevice;
class RenderSystem;
class TextureCache;

/// A canvas batch of the last UI pass: a root canvas, or a nested canvas that overrides sorting,
/// with its graphics in draw order (pre-order over its hierarchy; nested canvases that override
/// sorting form their own batches).
struct CanvasBatch {
    Ref<Canvas> canvas;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    /// Sorting layer value (0 for "Default"; camera and world canvases).
    int sortingLayer = 0;
    float planeDistance = 0.0f;
    /// World canvases: the camera pointers hit them through (the canvas's camera or the main camera).
    Ref<Camera> eventCamera;
    /// Draw order: graphics drawn later cover earlier ones.
    std::vector<Ref<Graphic>> graphics;
    /// The nearest clipping rectangle (screen pixels) of each graphic, when a mask is above it.
    std::vector<bool> clipped;
    std::vector<Rect> clipRects;
    /// Masks with showMaskGraphic false: their graphic is skipped when drawing (kept for raycasts).
    std::vector<bool> hidden;
};

/// The once-a-frame UI layout and ordering pass.
///
/// Run: for every root canvas (enabled, active) — apply its CanvasScaler, size a screen-space root to
/// screen / scaleFactor (see Canvas), lay out its layout groups and fitters (sizes children-first,
/// then rectangles parents-first, width before height), then collect its batches. Batches are then
/// put in draw order: camera and world canvases first (by sorting layer, sorting order, farther
/// plane first), then overlay canvases by sorting order; ties keep hierarchy order.
/// Every world runs the pass in its render step; the event system runs it again before it processes
/// input, and the renderer when it has not run in the frame.
class UIPass {
public:
    /// Runs the pass for a screen of `screenSize` pixels.
    static void Run(Vector2Int screenSize);
    /// Runs the pass for the engine's Screen size.
    static void Run();
    /// The batches of the last pass, in draw order.
    static const std::vector<CanvasBatch>& Batches();
    /// Whether the pass ran in the current frame (Time::frameCount) of the current world.
    static bool RanThisFrame();
    /// The same, and for a screen of `screenSize` pixels.
    static bool RanThisFrame(Vector2Int screenSize);
    /// Makes every world run the pass in its render step from now on (RegisterUiTypes calls it; the
    /// first pass does too).
    static void EnsureFrameHooks();
    /// Lays out the subtree at `root` (what LayoutRebuilder does).
    static void LayoutSubtree(RectTransform& root);
};

/// Turns graphics into draw items for one batch. Graphics call it from PopulateDraw.
///
/// Positions are given in the graphic's world space (screen pixels under screen-space canvases);
/// the builder maps them to the screen, applies the batch's clip rectangle and sets the item's
/// sorting keys.
class UIDrawBuilder {
public:
    /// `view` maps world-space canvases to the screen (the drawing camera's view); screen-space
    /// batches ignore it.
    UIDrawBuilder(TextureCache* textures, DrawList& out, const CanvasBatch& batch,
                  const OrthographicView* view = nullptr);

    /// Adds a quad covering the world-space corners (bottom-left, bottom-right, top-right, top-left)
    /// showing `source` of `texture` (texture pixels; null texture: a solid quad) in `color`.
    void AddQuad(Texture2D* texture, Rect source, const std::array<Vector3, 4>& corners, Color color);
    /// Adds an upright quad over `localRect` of `space` (e.g. the graphic's RectTransform).
    void AddLocalQuad(const Transform& space, Texture2D* texture, Rect source, Rect localRect, Color color);
    /// Maps a world-space point of the current batch to screen pixels.
    Vector2 ToScreen(Vector3 world) const;
    /// Screen pixels per canvas unit of the batch (its root canvas's scale factor).
    float pixelScale() const { return pixelScale_; }
    /// Clip for the items of the graphic being drawn (the UI renderer sets it per graphic).
    void SetClip(bool clip, Rect screenRect);
    /// An offset in the graphic's local units added to the local quads added next (shadows, outlines).
    void SetOffset(Vector2 offset) { offset_ = offset; }
    /// Draws what is added next in `color` instead of the graphic's colour (alpha multiplied by the
    /// graphic's alpha when `useGraphicAlpha`); off restores the graphic's colours.
    void SetColorOverride(bool on, Color color = Color::black(), bool useGraphicAlpha = true);
    /// Whether what is added now is drawn in the override colour (a shadow or outline pass).
    bool colorOverride() const { return override_; }
    /// The texture cache (null when drawing only into a list without a device).
    TextureCache* textures() const { return textures_; }

private:
    TextureCache* textures_;
    DrawList& out_;
    const CanvasBatch& batch_;
    const OrthographicView* view_ = nullptr;
    float pixelScale_ = 1.0f;
    bool clip_ = false;
    RectInt clipRect_{};
    Vector2 offset_{};
    bool override_ = false;
    Color overrideColor_{};
    bool overrideUsesAlpha_ = true;
};

/// Draws canvases through the render module.
class UIRenderer {
public:
    /// The drawers Attach added to a render system.
    struct Attachment {
        int cameraDrawer = 0;
        int overlayDrawer = 0;
    };
    /// Draws the UI through `system` from now on: camera canvases in their camera's list, world
    /// canvases in every camera's list (mapped through that camera), overlay canvases in the overlay
    /// list over all cameras. Attaching a system again adds nothing and returns its attachment. The
    /// UI pass of every frame attaches the current render system (RenderSystem::Current) by itself,
    /// so calling this is needed only for a system drawing another world. Attachments are forgotten
    /// when a world goes.
    static Attachment Attach(RenderSystem& system);
    /// Stops drawing through `system` (nothing when it is not attached).
    static void Detach(RenderSystem& system);
    /// The same (the attachment Attach returned names the drawers).
    static void Detach(RenderSystem& system, Attachment attachment);
    /// Adds the items of the last pass's camera and world canvases that `camera` draws, mapped with
    /// `view` (the camera drawer of Attach). Runs the pass first when it has not run this frame for a
    /// screen of `outputSize` (a zero size: the Screen's).
    static void CollectForCamera(TextureCache* textures, DrawList& list, const OrthographicView& view,
                                 const Camera& camera, Vector2Int outputSize = {});
    /// Runs the pass and appends the items of camera and world canvases to `world` (sorting layer,
    /// order and plane distance as the item keys, so the world list's sort interleaves them with
    /// sprites).
    static void CollectWorldCanvases(TextureCache* textures, DrawList& world);
    /// Appends the items of overlay canvases to `overlay`, in draw order (layer 0, order = the
    /// canvas's sorting order; a stable sort keeps them). Runs the pass first when it has not run this
    /// frame for a screen of `outputSize` (a zero size: the Screen's).
    static void CollectOverlay(TextureCache* textures, DrawList& overlay, Vector2Int outputSize = {});
    /// Runs the pass and draws every canvas over what the device holds (no clear): camera and
    /// world canvases first, then overlays. For apps and tests without a world renderer.
    static void DrawAll(RenderDevice& device, TextureCache& textures);
};

}  // namespace engine
