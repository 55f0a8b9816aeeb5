#include "engine/render/camera.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/core/type_registry.h"

namespace engine {

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    Rect pr = pixelRect();
    return pr.height > 0.0f ? pr.width / pr.height : 1.0f;
}

void Camera::SetAspect(float value) { aspect_ = value > 0.0f ? value : 0.0f; }

void Camera::ResetAspect() { aspect_ = 0.0f; }

Rect Camera::pixelRect() const { return View().pixelRect(); }

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }

int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

OrthographicView Camera::View() const {
    OrthographicView v;
    v.position = transform().position();
    v.orthographicSize = orthographicSize;
    v.aspect = aspect_;
    v.viewportRect = rect;
    v.screenSize = {Screen::width(), Screen::height()};
    return v;
}

Camera* Camera::main() {
    for (Camera* c : Object::FindObjectsOfType<Camera>()) {
        if (c->enabled() && !c->IsPendingDestroy() && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Object::FindObjectsOfType<Camera>()) {
        if (c->enabled() && !c->IsPendingDestroy()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::Register(TypeRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("backgroundColor", &Camera::backgroundColor)
        .EnumField("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("cullingMask", &Camera::cullingMask)
        .Property<float>(
            "aspect", [](const Camera& c) { return c.hasExplicitAspect() ? c.aspect() : 0.0f; },
            [](Camera& c, float v) { c.SetAspect(v); });
}

}  // namespace engine
