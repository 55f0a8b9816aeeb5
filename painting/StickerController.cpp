#include "painting/StickerController.h"

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"

#include "painting/ColorItem.h"
#include "painting/Painter.h"
#include "uikit/PanelAlign.h"
#include "uikit/StaticParams.h"

namespace {

// The pointer's world point through the main camera (the world-space panels and their buttons).
engine::Vector2 PointerWorld() {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return {pointer.x, pointer.y};
    const engine::Vector3 p = cam->ScreenToWorldPoint(pointer);
    return {p.x, p.y};
}

// The pointer in the placed stickers' space (the canvas plane "Contour" lies in).
engine::Vector2 PointerStickerSpace() {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const engine::Vector3 p = StickerItem::ScreenToStickerSpace({pointer.x, pointer.y});
    return {p.x, p.y};
}

bool OnUiObject(const engine::Collider2D& c) { return c.gameObject().rectTransform() != nullptr; }

// Every collider under the pointer: those of plain world objects (the sliding panels and their
// buttons) at its camera world point, then those of UI objects (the placed stickers and their delete
// buttons) at its point on the canvas; under an overlay canvas the two spaces differ.
std::vector<engine::Collider2D*> CollidersUnderPointer() {
    std::vector<engine::Collider2D*> hits;
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(PointerWorld())) {
        if (c != nullptr && !OnUiObject(*c)) hits.push_back(c);
    }
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(PointerStickerSpace())) {
        if (c != nullptr && OnUiObject(*c)) hits.push_back(c);
    }
    return hits;
}

// Whether the pointer is over a colour button. The painting scenes' colour buttons are UI buttons on
// the canvas without colliders of their own: their rectangles count as their colliders.
bool ColourButtonUnderPointer() {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    for (ColorItem* ci : engine::Object::FindObjectsOfType<ColorItem>()) {
        const engine::RectTransform* rect = ci->gameObject().rectTransform();
        if (rect == nullptr) continue;
        const auto* canvas = ci->GetComponentInParent<engine::Canvas>(true);
        const engine::Camera* cam = nullptr;  // screen-space canvases are laid out in screen pixels
        if (canvas != nullptr && canvas->rootCanvas()->renderMode() == engine::RenderMode::WorldSpace)
            cam = canvas->rootCanvas()->worldCamera() != nullptr ? canvas->rootCanvas()->worldCamera()
                                                                 : engine::Camera::main();
        if (engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, {pointer.x, pointer.y}, cam)) return true;
    }
    return false;
}

bool NameHasButton(const engine::Collider2D& c) { return c.gameObject().name().find("Button") != std::string::npos; }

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

    // 2. A press.
    if (engine::Input::GetMouseButtonDown(0)) {
        clickPos = PointerWorld();
        bool buttonHit = false, colorHit = false;
        engine::Ref<StickerItem> candidate;
        for (engine::Collider2D* c : CollidersUnderPointer()) {
            if (c == nullptr) continue;
            if (NameHasButton(*c)) {
                buttonHit = true;
            } else if (auto* si = c->GetComponent<StickerItem>()) {
                candidate = engine::Ref<StickerItem>(si);
                timeToDestroy = kBakeDelay;
            } else if (c->gameObject().name() == "DeleteCurrentSticker") {
                if (currentActiveStickerItem) {
                    FadeAndDestroy(*currentActiveStickerItem);
                    PanelAlign::HideAllPanels();
                    timer = false;
                }
            }
            if (c->GetComponent<ColorItem>() != nullptr) colorHit = true;
        }
        if (!colorHit) colorHit = ColourButtonUnderPointer();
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
    const bool held = engine::Input::GetMouseButton(0);
    if (held && (currentStickerControllerState == StickerControllerState::editNow ||
                 currentStickerControllerState == StickerControllerState::dragNow)) {
        clickHoldTimer += dt;
        const engine::Vector2 p = PointerWorld();
        if (clickHoldTimer > kHoldToDrag && (p - clickPos).magnitude() < kDragRadius &&
            currentStickerControllerState == StickerControllerState::editNow && currentActiveStickerItem &&
            !currentActiveStickerItem->destroying) {
            currentStickerControllerState = StickerControllerState::dragNow;
            currentActiveStickerItem->SetTargetPosition(PointerStickerSpace());
            currentActiveStickerItem->SetStickerState(StickerItem::StickerState::onSceneDragNow);
        }
    }

    // 4. The drag follows the finger until it reaches a button.
    if (currentStickerControllerState == StickerControllerState::dragNow && currentActiveStickerItem) {
        bool overButton = false;
        for (engine::Collider2D* c : CollidersUnderPointer()) {
            if (c != nullptr && NameHasButton(*c)) overButton = true;
        }
        if (overButton) {
            CancelDrag();
        } else {
            timeToDestroy = kBakeDelay;
            currentActiveStickerItem->SetTargetPosition(PointerStickerSpace());
        }
    }

    // 5. A release.
    if (engine::Input::GetMouseButtonUp(0)) {
        clickHoldTimer = 0.0f;
        CancelDrag();
    }
}

void StickerController::Register(engine::TypeRegistry& registry) {
    registry.Register<StickerController>("StickerController");
}
