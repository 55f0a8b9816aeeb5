/*
 * Turns a camera's settings into an OrthographicView value and keeps track of which cameras are
 * switched on. The view is built anew at each call from the transform, the rect and the current
 * Screen size, and the pixel measures are read from it, so they follow a resize without any cache
 * to refresh. OnEnable and OnDisable maintain a process-wide list that main() consults first
 * before it searches the objects; allCameras() searches each time and gives the order in which a
 * frame draws.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace engine {

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    Rect pr = pixelRect();
    return pr.height > 0.0f ? pr.width / pr.height : 1.0f;
}

// Zero, a negative value and NaN are stored as 0, the mark for "derive it from the pixel
// rectangle", so they act like ResetAspect().
void Camera::SetAspect(float value) { aspect_ = value > 0.0f ? value : 0.0f; }

void Camera::ResetAspect() { aspect_ = 0.0f; }

Rect Camera::pixelRect() const { return View().pixelRect(); }

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }

int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

OrthographicView Camera::View() const {
    OrthographicView v;
    v.position = transform().position();
    v.orthographicSize = orthographicSize;
    // The raw field, not aspect(): that one goes through pixelRect() and back into View(), which
    // would recurse without end while no aspect is set.
    v.aspect = aspect_;
    v.viewportRect = rect;
    v.screenSize = {Screen::width(), Screen::height()};
    return v;
}

namespace {
// The cameras switched on (OnEnable ran, OnDisable did not since), in the order they came on. Handles
// of an ended world read empty.
std::vector<Ref<Camera>>& SwitchedOn() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable() {
    auto& on = SwitchedOn();
    std::erase_if(on, [](const Ref<Camera>& r) { return r.get() == nullptr; });
    on.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(SwitchedOn(), [this](const Ref<Camera>& r) { return r.get() == nullptr || r.get() == this; });
}

Camera* Camera::main() {
    Camera* only = nullptr;
    int tagged = 0;
    for (const Ref<Camera>& r : SwitchedOn()) {
        Camera* c = r.get();
        if (c == nullptr || !c->enabled() || c->IsPendingDestroy() || !c->CompareTag("MainCamera")) continue;
        only = c;
        ++tagged;
    }
    // A single match needs no tie-break, so the object search is spared.
    if (tagged == 1) return only;
    // None switched on yet (a file still waking) or several: the first in hierarchy order.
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
    // Lower depth is drawn first and so ends up beneath; being stable, the sort keeps the search
    // order for equal depths.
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
