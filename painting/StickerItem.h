#pragma once

#include <memory>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "engine/scenes/template.h"
#include "engine/ui/ui.h"

class ColorItem;

/// A sticker: a thumbnail on a sticker panel (onPanel) or a sticker placed on the picture, which the
/// child drags, scales with two fingers, recolours and deletes until it is baked into the layer.
class StickerItem : public engine::Behaviour {
public:
    enum class StickerState : int { onPanel = 0, onSceneIdle = 1, onSceneEditNow = 2, onSceneDragNow = 3 };

    /// The object named "Contour", parent of placed stickers (held weakly: it goes with its scene).
    static engine::Ref<engine::Transform> Contour;

    /// The tintable picture (child "StickerMainImage"), baked with Add.
    engine::Ref<engine::Image> fillImage;
    /// The drawing laid over it (child "StickerMainImage_BG"), baked with Multiply.
    engine::Ref<engine::Image> overlayImage;
    /// The selection frame (child "StickerFrame"), bool parameter "select".
    engine::Ref<engine::Animator> animStickerFrame;
    /// For a thumbnail: the sticker template it stands for.
    std::shared_ptr<const engine::Template> srcGo;
    bool isColorEditable = false;
    /// The image `SetStickerColor` tints (the same as `fillImage`).
    engine::Ref<engine::Image> StickerMainImage;
    /// Being baked away; no drag may start.
    bool destroying = false;
    /// Already stamped into the layer; a later bake leaves it out.
    bool baked = false;
    StickerState currentStickerState = StickerState::onPanel;
    /// The delete button child, shown while the sticker is edited.
    engine::Ref<engine::GameObject> DeleteCurrentSticker;
    /// Where a dragged sticker moves to (in the stickers' space, see `ScreenToStickerSpace`).
    engine::Vector2 targetMoveTo{};
    /// The thumbnail's picture and overlay renderers.
    engine::Ref<engine::SpriteRenderer> StickerMainImage_panel;
    engine::Ref<engine::SpriteRenderer> StickerItemIMG_BG;

    /// On a thumbnail: places a new sticker from `srcGo` at the screen centre and selects it.
    void SelectSticker();
    void SetStickerColor(const ColorItem& _ci);
    void SetStickerState(StickerState _ss);
    void SetTargetPosition(engine::Vector2 _target) { targetMoveTo = _target; }
    /// Binds a thumbnail to a template and shows the template's pictures on it.
    void RecieveParams_Panel(std::shared_ptr<const engine::Template> _srcGo);

    /// The point over screen point `screen` in the space placed stickers live in: the plane of
    /// "Contour" (screen pixels under a screen-space canvas, through the canvas's camera under a
    /// world-space one), or the main camera's world point without "Contour".
    static engine::Vector3 ScreenToStickerSpace(engine::Vector2 screen);
    /// Finds "Contour" by name when the static reference is empty; the reference, or null.
    static engine::Transform* FindContour();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    /// Finds the frame, delete button and images among the descendants (hiding the delete button).
    void FindParts();
};
