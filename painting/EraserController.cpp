/*
 * Moves a UI image to the pointer on each frame in which dragging is allowed. Start stores the
 * image and then deactivates the whole object, so Update has no effect until other code activates
 * the object and sets the drag flag. ActiveEraser and DeativEraser switch only the image's enabled
 * flag, and do nothing while currentImg is empty.
 */
#include "painting/EraserController.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

#include "uikit/PointerInput.h"

void EraserController::Start() {
    currentImg = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    gameObject().SetActive(false);
}

void EraserController::Update() {
    if (!canDrag_) return;
    const engine::Vector2 screen = pointer_input::ReadPointer().screen;
    const engine::Vector3 pointer(screen.x, screen.y, 0.0f);
    // On an overlay canvas world units are screen pixels; elsewhere the main camera converts.
    const auto* canvas = GetComponentInParent<engine::Canvas>(true);
    engine::Vector3 p = pointer;
    if (canvas == nullptr || canvas->rootCanvas()->renderMode() != engine::RenderMode::ScreenSpaceOverlay) {
        engine::Camera* cam = engine::Camera::main();
        if (cam == nullptr) return;
        p = cam->ScreenToWorldPoint(pointer);
    }
    // Depth is pinned to 7 whichever branch supplied x and y: on an overlay canvas a pointer at
    // (300, 200) gives (300, 200, 7).
    localPos = {p.x, p.y, 7.0f};
    transform().SetPosition(localPos);
}

void EraserController::ActiveEraser() {
    if (currentImg) currentImg->SetEnabled(true);
}

void EraserController::DeativEraser() {
    if (currentImg) currentImg->SetEnabled(false);
}

void EraserController::Register(engine::TypeRegistry& registry) {
    registry.Register<EraserController>("EraserController")
        .Method("ActiveEraser", &EraserController::ActiveEraser)
        .Method("DeativEraser", &EraserController::DeativEraser);
}
