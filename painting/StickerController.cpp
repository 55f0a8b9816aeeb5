#include "painting/StickerController.h"

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/rect_transform_utility.h"

#include "painting/ColorItem.h"
#include "painting/Painter.h"
#include "uikit/PanelAlign.h"
#include "uikit/PointerInput.h"
#include "uikit/ScrollBase.h"
#include "uikit/StaticParams.h"

namespace {

// The pointer in the placed stickers' space (the canvas plane "Contour" lies in).
engine::Vector2 StickerSpace(engine::Vector2 screen) {
    const engine::Vector3 p = StickerItem::ScreenToStickerSpace(screen);
    return {p.x, p.y};
}

// The placed stickers and their delete buttons under the pointer: the UI objects' colliders at its
// point on the canvas (under an overlay canvas that differs from its camera world point).
std::vector<engine::Collider2D*> StickerPartsUnderPointer(engine::Vector2 screen) {
    std::vector<engine::Collider2D*> hits;
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(StickerSpace(screen))) {
        if (c != nullptr && c->gameObject().rectTransform() != nullptr) hits.push_back(c);
    }
    return hits;
}

bool IsColourButton(const engine::GameObject* go) { return go != nullptr && go->GetComponent<ColorItem>() != nullptr; }

// Whether a button the sticker being edited gives way to takes the touch. A colour button colours the
// sticker instead; an item of a scrolling list (a thumbnail) and the colour picker set it down, as a
// touch on the picture does.
bool ButtonTakes(const pointer_input::TouchTarget& owner) {
    if (!owner.button()) return false;
    const engine::GameObject* go = owner.control.get();
    return go == nullptr || (!IsColourButton(go) && go->GetComponent<ScrollItem>() == nullptr &&
                             go->GetComponent<engine::ColorPicker>() == nullptr);
}

// Whether the pointer is over a colour button. The painting scenes' colour buttons are UI buttons on
// the canvas without colliders of their own: without an event system to find them, their rectangles
// count as their colliders.
bool ColourButtonUnderPointer(engine::Vector2 pointer) {
    for (ColorItem* ci : engine::Object::FindObjectsOfType<ColorItem>()) {
        const engine::RectTransform* rect = ci->gameObject().rectTransform();
        if (rect == nullptr) continue;
        const auto* canvas = ci->GetComponentInParent<engine::Canvas>(true);
        const engine::Camera* cam = nullptr;  // screen-space canvases are laid out in screen pixels
        if (canvas != nullptr && canvas->rootCanvas()->renderMode() == engine::RenderMode::WorldSpace)
            cam = canvas->rootCanvas()->worldCamera() != nullptr ? canvas->rootCanvas()->worldCamera()
                                                                 : engine::Camera::main();
        if (engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, pointer, cam)) return true;
    }
    return false;
}

}  // namespace

void StickerController::Awake() { instance.Claim(this); }

void StickerController::OnDestroy() { instance.Release(this); }

void StickerController::SelectSticker(StickerItem* _si) {
    if (currentActiveStickerItem && currentActiveStickerItem.get() != _si)
        currentActiveStickerItem->SetStickerState(StickerItem::StickerState::onSceneIdle);
    currentActiveStickerItem = engine::Ref<StickerItem>(_si);
    if (_si != nullptr) _si->SetStickerState(StickerItem::StickerState::onSceneEditNow);
    PanelAlign::HideAllPanels();
    timer = true;
    timeToDestroy = kBakeDelay;
    currentStickerControllerState = StickerControllerState::editNow;
    if (Painter::instance != nullptr) Painter::instance->paint = false;
}

void StickerController::SetColor(const ColorItem& _ci) {
    if (currentStickerControllerState != StickerControllerState::editNow || !currentActiveStickerItem) return;
    if (!currentActiveStickerItem->isColorEditable) return;
    currentActiveStickerItem->SetStickerColor(_ci);
}

void StickerController::Forget(const StickerItem& si) {
    if (currentActiveStickerItem.get() != &si) return;
    currentActiveStickerItem = {};
    timer = false;
    clickHoldTimer = 0.0f;
    currentStickerControllerState = StickerControllerState::enabled;
}

void StickerController::FadeAndDestroy(StickerItem& si) {
    engine::Ref<engine::GameObject> go(&si.gameObject());
    StartCoroutine(StaticParams::LerpColorCanvasImage(go, 0.0f, kFadeSpeed));
    engine::Object::Destroy(&si.gameObject(), kDestroyDelay);
}

void StickerController::CancelDrag() {
    if (currentStickerControllerState != StickerControllerState::dragNow) return;
    currentStickerControllerState = StickerControllerState::editNow;
    clickPos = {0.0f, 0.0f};
    clickHoldTimer = 0.0f;
    if (currentActiveStickerItem) currentActiveStickerItem->SetStickerState(StickerItem::StickerState::onSceneEditNow);
}

void StickerController::Update() {
    const float dt = engine::Time::deltaTime();

    // 1. The bake countdown.
    if (currentActiveStickerItem && timer) {
        timeToDestroy -= dt;
        if (timeToDestroy < 0.0f) {
            StickerItem& si = *currentActiveStickerItem;
            si.destroying = true;
            if (auto* box = si.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
            if (Painter::instance != nullptr) Painter::instance->BakeStickers(false);
            FadeAndDestroy(si);
            PanelAlign::HideAllPanels();
            timer = false;
            CancelDrag();
        }
    }

    // 2. A press: a control takes it (a colour button colours the sticker being edited), else the
    // sticker under the finger is picked or the one being edited is set down.
    const pointer_input::Pointer pointer = pointer_input::ReadPointer();
    const engine::Vector2 world = pointer_input::WorldPoint(pointer.screen);
    if (pointer.down) {
        clickPos = world;
        const pointer_input::TouchTarget owner = pointer_input::ControlUnderPointer(pointer.screen, world);
        bool colorHit = IsColourButton(owner.control.get());
        const bool buttonHit = ButtonTakes(owner);
        engine::Ref<StickerItem> candidate;
        for (engine::Collider2D* c : StickerPartsUnderPointer(pointer.screen)) {
            if (auto* si = c->GetComponent<StickerItem>()) {
                candidate = engine::Ref<StickerItem>(si);
                timeToDestroy = kBakeDelay;
            } else if (c->gameObject().name() == "DeleteCurrentSticker") {
                if (currentActiveStickerItem) {
                    FadeAndDestroy(*currentActiveStickerItem);
                    PanelAlign::HideAllPanels();
                    timer = false;
                }
            }
        }
        if (!colorHit) colorHit = ColourButtonUnderPointer(pointer.screen);
        if (!buttonHit && candidate) {
            if (candidate->currentStickerState == StickerItem::StickerState::onSceneIdle && !candidate->destroying)
                SelectSticker(candidate.get());
        } else if (!colorHit) {
            if (currentActiveStickerItem)
                currentActiveStickerItem->SetStickerState(StickerItem::StickerState::onSceneIdle);
            clickHoldTimer = 0.0f;
            currentStickerControllerState = StickerControllerState::enabled;
        }
    }

    // 3. A hold starts the drag.
    if (pointer.held && (currentStickerControllerState == StickerControllerState::editNow ||
                         currentStickerControllerState == StickerControllerState::dragNow)) {
        clickHoldTimer += dt;
        if (clickHoldTimer > kHoldToDrag && (world - clickPos).magnitude() < kDragRadius &&
            currentStickerControllerState == StickerControllerState::editNow && currentActiveStickerItem &&
            !currentActiveStickerItem->destroying) {
            currentStickerControllerState = StickerControllerState::dragNow;
            currentActiveStickerItem->SetTargetPosition(StickerSpace(pointer.screen));
            currentActiveStickerItem->SetStickerState(StickerItem::StickerState::onSceneDragNow);
        }
    }

    // 4. The drag follows the finger until a button takes it.
    if (currentStickerControllerState == StickerControllerState::dragNow && currentActiveStickerItem) {
        if (ButtonTakes(pointer_input::ControlUnderPointer(pointer.screen, world))) {
            CancelDrag();
        } else {
            timeToDestroy = kBakeDelay;
            currentActiveStickerItem->SetTargetPosition(StickerSpace(pointer.screen));
        }
    }

    // 5. A release.
    if (pointer.up) {
        clickHoldTimer = 0.0f;
        CancelDrag();
    }
}

void StickerController::Register(engine::TypeRegistry& registry) {
    registry.Register<StickerController>("StickerController");
}
