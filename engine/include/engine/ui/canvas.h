#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/ui/fwd.h"

namespace engine {

/// How a canvas is placed and drawn.
enum class RenderMode {
    /// Over everything the cameras draw, in screen pixels; canvases of higher sorting order on top.
    ScreenSpaceOverlay = 0,
    /// Laid out like an overlay (screen pixels / scale factor) but drawn among the world's sprites by
    /// its sorting layer and order, through `worldCamera` (without a camera it behaves as an overlay).
    ScreenSpaceCamera = 1,
    /// A rectangle in the world: its RectTransform is in world units, drawn and hit through
    /// `worldCamera` (or the main camera), among the world's sprites.
    WorldSpace = 2,
};
ENGINE_ENUM_NAMES(RenderMode, {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                  {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"}, {RenderMode::WorldSpace, "WorldSpace"})

/// The root of a UI tree: everything below it with a Graphic is drawn by it and hit through its
/// GraphicRaycaster.
///
/// A root canvas (no enabled canvas above it) in a screen-space mode drives its own RectTransform
/// every UI pass: anchors (0, 0), pivot (0.5, 0.5), size = screen size / scaleFactor, world position
/// the screen centre (in pixels), scale = scaleFactor; so world space under an overlay canvas is
/// screen pixels with the origin at the bottom-left. A nested canvas is laid out like any UI rectangle;
/// it draws with its parent (in hierarchy order) unless `overrideSorting` gives it its own order.
///
/// Sorting orders are clamped to -32768..32767. Draw order of overlay canvases: ascending sorting
/// order; equal orders keep hierarchy order (scenes in load order, then pre-order). The same order,
/// reversed, decides which canvas a pointer hits first.
class Canvas : public Behaviour {
public:
    /// Describes the type to the type registry as "Canvas" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    static constexpr int MinSortingOrder = -32768;
    static constexpr int MaxSortingOrder = 32767;

    Canvas() = default;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }

    /// The canvas's own sorting order (used when it is a root canvas or overrides sorting).
    int sortingOrder() const { return sortingOrder_; }
    /// Sets the sorting order, clamped to MinSortingOrder..MaxSortingOrder.
    void SetSortingOrder(int order);

    /// For a nested canvas: draw with its own sorting order instead of inside its parent.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }

    /// Sorting layer by name, for camera and world canvases ("Default" when empty).
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

    /// The camera of a camera or world canvas: a camera canvas is drawn in that camera's list (without
    /// one it is an overlay); a world canvas is drawn by every camera and hit through this camera, or
    /// the main camera when none is set.
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

    /// Distance of a camera canvas in front of its camera (sorts camera canvases of equal layer
    /// and order: farther first).
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }

    /// Canvas units to screen pixels for a root screen canvas (set by its CanvasScaler; 1 without
    /// one). A nested canvas answers its root's. Values that are not positive are refused (kept).
    float scaleFactor() const;
    void SetScaleFactor(float factor);

    /// Pixels per unit of sprites at native size (the CanvasScaler's setting; 100 by default).
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

    /// True when no enabled canvas is above this one.
    bool isRootCanvas() const;
    /// The topmost enabled canvas of this canvas's chain (itself for a root).
    Canvas* rootCanvas() const;
    /// The sorting order it draws with: its own when root or overriding, else its parent's.
    int EffectiveSortingOrder() const;
    /// Position of this canvas's batch in the last UI pass's draw order (-1 when not drawn).
    int renderOrder() const { return renderOrder_; }
    /// The screen rectangle the canvas covers, in pixels (bottom-left origin).
    Rect pixelRect() const;

    /// The nearest enabled canvas at or above `go` (null when none).
    static Canvas* Find(const GameObject& go);
    /// Lays out every canvas now (scalers, root rectangles, layout groups), as the UI pass does.
    static void ForceUpdateCanvases();

protected:
    void Awake() override;

private:
    friend class UIPass;
    friend class UIPassBuilder;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    std::string sortingLayerName_;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    int renderOrder_ = -1;
};

/// Sets the scale factor of its (root, screen-space) canvas from the screen size, every UI pass.
///
/// - ConstantPixelSize: `scaleFactor`.
/// - ScaleWithScreenSize: from the screen size S and `referenceResolution` R, with rw = S.x / R.x and
///   rh = S.y / R.y: Expand uses min(rw, rh) (the whole reference area stays visible), Shrink
///   max(rw, rh), MatchWidthOrHeight 2^lerp(log2 rw, log2 rh, matchWidthOrHeight).
/// - ConstantPhysicalSize: Screen dpi / 72 (sizes in points; dpi falls back to `fallbackScreenDPI`),
///   and sprites' reference pixels per unit × 72 / `defaultSpriteDPI`.
/// The root canvas's rectangle then measures S / scaleFactor canvas units.
class CanvasScaler : public Behaviour {
public:
    /// Describes the type to the type registry as "CanvasScaler" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(ScaleMode, {ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                               {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                               {ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"})
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(ScreenMatchMode, {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                               {ScreenMatchMode::Expand, "Expand"}, {ScreenMatchMode::Shrink, "Shrink"})

    CanvasScaler() = default;

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode mode) { uiScaleMode_ = mode; }
    /// Reference size in canvas units (800 × 600 by default).
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode) { screenMatchMode_ = mode; }
    /// 0 matches the width, 1 the height (MatchWidthOrHeight only).
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float v) { matchWidthOrHeight_ = Mathf::Clamp01(v); }
    /// The factor of ConstantPixelSize.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float v) { scaleFactor_ = v; }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    float fallbackScreenDPI() const { return fallbackScreenDPI_; }
    void SetFallbackScreenDPI(float v) { fallbackScreenDPI_ = v; }
    float defaultSpriteDPI() const { return defaultSpriteDPI_; }
    void SetDefaultSpriteDPI(float v) { defaultSpriteDPI_ = v; }

    /// The factor this scaler gives for a screen of `screenSize` pixels and `dpi`.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    /// The ScaleWithScreenSize factor (pure; for tests and tools). Reference sides that are not
    /// positive count as 1.
    static float ScaleWithScreenSizeFactor(Vector2 screenSize, Vector2 referenceResolution, ScreenMatchMode mode,
                                           float matchWidthOrHeight);

    /// Applies the factor to the canvas now, for the engine's Screen size.
    void Handle();
    /// Applies the factor for a screen of `screenSize` pixels (the UI pass calls it).
    void Handle(Vector2 screenSize);

protected:
    void OnEnable() override;
    void Update() override;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution_{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.0f;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    float fallbackScreenDPI_ = 96.0f;
    float defaultSpriteDPI_ = 96.0f;
};

/// Fades, locks and unblocks a whole UI subtree.
///
/// - `alpha` multiplies the alpha of every graphic below (groups nest by multiplying, up to a group
///   with `ignoreParentGroups`);
/// - `interactable` false makes every Selectable below non-interactable (it still blocks pointers);
/// - `blocksRaycasts` false lets pointers pass through every graphic below.
/// A disabled group (or one on an inactive object) has no effect.
class CanvasGroup : public Behaviour {
public:
    /// Describes the type to the type registry as "CanvasGroup" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    CanvasGroup() = default;

    float alpha() const { return alpha_; }
    /// Sets the alpha, clamped to 0..1.
    void SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    /// Product of the alphas of the enabled groups at and above `go`.
    static float GroupAlpha(const GameObject& go);
    /// False when an enabled group at or above `go` is not interactable.
    static bool GroupsAllowInteraction(const GameObject& go);
    /// False when an enabled group at or above `go` does not block raycasts.
    static bool GroupsBlockRaycasts(const GameObject& go);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
