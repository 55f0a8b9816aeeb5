#pragma once

#include "engine/core/core.h"
#include "engine/core/type_registry.h"

#include "framework/core/SceneInstance.h"
#include "painting/StickerItem.h"

/// The scene's one controller of stickers: selection, dragging, recolouring, deletion and the bake
/// five seconds after the last touch on the edited sticker.
class StickerController : public engine::Behaviour {
public:
    enum class StickerControllerState : int { disabled = 0, enabled = 1, editNow = 2, dragNow = 3, scaleNow = 4 };

    /// The scene's controller (held weakly).
    static inline Nuvik::SceneInstance<StickerController> instance;

    StickerControllerState currentStickerControllerState = StickerControllerState::disabled;
    engine::Ref<StickerItem> currentActiveStickerItem;
    /// The bake countdown runs.
    bool timer = false;
    float timeToDestroy = 0.0f;
    /// Where the current press began (world units).
    engine::Vector2 clickPos{};
    float clickHoldTimer = 0.0f;

    static constexpr float kBakeDelay = 5.0f;
    static constexpr float kHoldToDrag = 0.05f;
    static constexpr float kDragRadius = 0.5f;
    static constexpr float kFadeSpeed = 4.0f;
    static constexpr float kDestroyDelay = 2.0f;

    void SelectSticker(StickerItem* _si);
    /// Tints the edited sticker when it is being edited and may be recoloured.
    void SetColor(const ColorItem& _ci);
    /// Lets go of `si` when it is the edited sticker (an undo takes it off the picture): nothing is
    /// edited, and its bake countdown stops.
    void Forget(const StickerItem& si);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void CancelDrag();
    void FadeAndDestroy(StickerItem& si);
};
