#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/textures/sprite.h"
#include "engine/ui/fwd.h"
#include "engine/ui/layout.h"

namespace engine {

/// Base of everything a canvas draws and a GraphicRaycaster can hit: a coloured rectangle (its
/// RectTransform's rect) under the nearest canvas above it.
///
/// Drawn colour = `color` × the tint (set by selectables' colour transitions and CrossFade*) with
/// the alpha also multiplied by the canvas groups above. A graphic is drawn and hit only when it is
/// enabled and active in the hierarchy and a canvas is above it.
class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// Whether pointers can hit it (it then also blocks what lies beneath).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    /// Its RectTransform (made one when the object had a plain Transform).
    RectTransform& rectTransform() const;
    /// The nearest enabled canvas above it, or null.
    Canvas* canvas() const;
    /// Its index in its canvas batch's draw order at the last UI pass (-1: not drawn).
    int depth() const { return depth_; }

    /// Fades the tint to `target` over `duration` seconds (unscaled time when `ignoreTimeScale`);
    /// `useAlpha` / `useRGB` choose the channels that change. Duration 0 sets it at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    /// Fades only the tint's alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The tint now (white unless a transition or cross-fade changed it).
    Color tintColor() const;
    /// color × tint, alpha × canvas-group alpha: what is drawn.
    Color DrawColor() const;

    /// Sizes the rectangle to its content's natural size (images: the sprite's size in canvas units).
    virtual void SetNativeSize() {}

    /// True when `screenPoint` hits this graphic: inside its rectangle, inside every Mask and
    /// RectMask2D above it, and no canvas group above stops raycasts (see GraphicRaycaster).
    virtual bool Raycast(Vector2 screenPoint) const;

    /// Adds its draw items (the renderer calls it; see UIDrawBuilder).
    virtual void PopulateDraw(UIDrawBuilder& builder) const;

protected:
    /// Adds the fields and methods every registered type derived from this class shares.
    static void RegisterFields(TypeBuilder<Graphic> type);

    Graphic() = default;
    void Awake() override;

    friend class UIPass;
    Color color_ = Color::white();
    bool raycastTarget_ = true;

private:
    struct Fade {
        Color from = Color::white();
        Color to = Color::white();
        double start = 0.0;
        float duration = 0.0f;
        bool unscaled = true;
    };
    Fade tint_;
    int depth_ = -1;
};

/// A sprite (or a plain white rectangle without one) tinted by `color`.
///
/// Types: Simple stretches the sprite over the rectangle (keeping its aspect, centred, with
/// `preserveAspect`); Sliced and Tiled draw nine-slice borders when the sprite has them (Tiled
/// stretches its centre, an approximation); Filled draws the part `fillAmount` (0..1) says:
/// Horizontal and Vertical exactly, Radial90/180/360 as rows one screen pixel high whose visible
/// spans follow the sector (exact to a pixel row). Radial angles are measured in the rectangle's
/// normalized space, so a quarter of Radial360 reaches the rectangle's corner.
class Image : public Graphic, public ILayoutElement {
public:
    /// Describes the type to the type registry as "Image" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    ENGINE_ENUM_NAMES_IN_CLASS(Type, {Type::Simple, "Simple"}, {Type::Sliced, "Sliced"}, {Type::Tiled, "Tiled"},
                               {Type::Filled, "Filled"})
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    ENGINE_ENUM_NAMES_IN_CLASS(FillMethod, {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"},
                               {FillMethod::Radial90, "Radial90"}, {FillMethod::Radial180, "Radial180"},
                               {FillMethod::Radial360, "Radial360"})
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Image() = default;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    /// A sprite shown instead of `sprite` while set (selectables' sprite swap).
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void SetOverrideSprite(std::shared_ptr<Sprite> s) { overrideSprite_ = std::move(s); }

    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    /// 0..1 (clamped on set).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    /// One of the Origin* enums of the fill method, as an int.
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int v) { fillOrigin_ = v; }
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v) { fillCenter_ = v; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float v) { pixelsPerUnitMultiplier_ = v > 0.01f ? v : 0.01f; }

    /// Sprite pixels per canvas unit: sprite pixelsPerUnit / canvas referencePixelsPerUnit (1 without
    /// a sprite or canvas).
    float pixelsPerUnit() const;
    /// Size delta set so the rectangle measures the sprite in canvas units (nothing without a sprite).
    void SetNativeSize() override;

    // ILayoutElement: min 0; preferred = the sprite's size in canvas units (Sliced/Tiled: its borders;
    // 0 without a sprite); no flexibility.
    float minWidth() const override;
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override;
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    void PopulateDraw(UIDrawBuilder& builder) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float pixelsPerUnitMultiplier_ = 1.0f;
};

/// Clips its children (drawing and pointer hits) to its object's graphic rectangle. With
/// `showMaskGraphic` false the graphic itself is not drawn (it still clips and still blocks hits).
/// Clipping is the axis-aligned screen rectangle of the mask (rotated masks clip to their bounds).
class Mask final : public Behaviour {
public:
    /// Describes the type to the type registry as "Mask" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    Mask() = default;

    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool v) { showMaskGraphic_ = v; }
    /// The graphic on the same object (null when none: then the mask clips nothing).
    Graphic* graphic() const;
    RectTransform& rectTransform() const;
    /// Enabled, active and with a graphic.
    bool MaskEnabled() const;
    /// True when `screenPoint` lies inside the mask's rectangle (or the mask is off).
    bool IsRaycastLocationValid(Vector2 screenPoint) const;

private:
    bool showMaskGraphic_ = true;
};

/// Clips its children to its own rectangle (no graphic needed).
class RectMask2D final : public Behaviour {
public:
    /// Describes the type to the type registry as "RectMask2D" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    RectMask2D() = default;
    RectTransform& rectTransform() const;
    /// True when `screenPoint` lies inside the rectangle (or the mask is off).
    bool IsRaycastLocationValid(Vector2 screenPoint) const;
};

}  // namespace engine
