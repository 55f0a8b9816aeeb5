#include "painting/EraserController.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"

void EraserController::Start() {
    currentImg = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    gameObject().SetActive(false);
}

void EraserController::Update() {
    if (!canDrag_) return;
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return;
    const engine::Vector3 p = cam->ScreenToWorldPoint(engine::Input::mousePosition());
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
