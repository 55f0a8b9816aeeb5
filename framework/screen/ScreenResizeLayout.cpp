/*
 * Lays the scene out again when the screen's size changes. Awake records the starting state,
 * Update compares sizes each frame, and Relayout starts from the recorded camera size. The camera
 * is adapted before the alignments run, because they place objects by its view.
 */
#include "framework/screen/ScreenResizeLayout.h"

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace Nuvik {

void ScreenResizeLayout::Awake() {
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    auto* camera = GetComponent<engine::Camera>();
    if (camera == nullptr) {
        engine::Debug::LogError("ScreenResizeLayout: no camera on \"" + gameObject().name() + "\"");
        return;
    }
    designSize_ = camera->orthographicSize;
    // The values are copied because the helper removes itself after its own Awake and cannot be
    // asked later.
    if (const auto* helper = GetComponent<SmartAspectRatio>()) {
        adapts_ = true;
        defaultAspectX_ = helper->defaultAspectX;
        defaultAspectY_ = helper->defaultAspectY;
        aspects_ = helper->aspects;
    }
}

void ScreenResizeLayout::Update() {
    if (engine::Screen::width() == width_ && engine::Screen::height() == height_) return;
    Relayout();
}

void ScreenResizeLayout::Relayout() {
    // Stored before the camera check, so that Update does not call again each frame when there is
    // no camera.
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    auto* camera = GetComponent<engine::Camera>();
    if (camera == nullptr) return;
    // Without this reset each resize would adapt an already adapted size, and the changes would
    // add up.
    camera->orthographicSize = designSize_;
    if (adapts_) SmartAspectRatio::Apply(*camera, width_, height_, defaultAspectX_, defaultAspectY_, aspects_);
    for (Alignment* a : engine::Object::FindObjectsOfType<Alignment>()) a->SetAlignment();
}

void ScreenResizeLayout::Register(engine::TypeRegistry& registry) {
    registry.Register<ScreenResizeLayout>("Nuvik.ScreenResizeLayout").Method("Relayout", &ScreenResizeLayout::Relayout);
}

}  // namespace Nuvik
