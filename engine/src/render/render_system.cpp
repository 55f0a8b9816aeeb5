/*
 * Renders the frames of a world: for each camera it gathers the items of renderers and camera
 * drawers into a DrawList, sorts it and hands it to the device, then does the same for the overlay
 * drawers in screen pixels. Attach() hooks RenderFrame() into the world and makes this the current
 * system; Detach() undoes both. The device is borrowed and must outlive the system.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/textures/texture_assets.h"

namespace engine {

namespace {
RenderSystem* gCurrent = nullptr;
}

RenderSystem::RenderSystem(RenderDevice& device) : device_(device), textures_(device) {}

RenderSystem::~RenderSystem() { Detach(); }

void RenderSystem::Attach(World& world) {
    // The hooks capture this, so those of an earlier world have to go before their ids are
    // overwritten.
    Detach();
    world_ = &world;
    hookId_ = world.render.Add("RenderSystem", [this] { RenderFrame(); });
    // The signal is shared by all worlds, hence the test for the attached one. Without this hook
    // world_ would dangle, and a later Detach() would reach into a destroyed world.
    destroyHookId_ = World::WorldDestroying().Add("RenderSystem", [this] {
        if (World::Current() == world_) Detach();
    });
    gCurrent = this;
}

void RenderSystem::Detach() {
    if (world_ != nullptr) {
        world_->render.Remove(hookId_);
        World::WorldDestroying().Remove(destroyHookId_);
        world_ = nullptr;
    }
    // Another system may have attached since; it stays the current one.
    if (gCurrent == this) gCurrent = nullptr;
}

RenderSystem* RenderSystem::Current() {
    return gCurrent != nullptr && gCurrent->world_ != nullptr && gCurrent->world_ == World::Current() ? gCurrent
                                                                                                      : nullptr;
}

int RenderSystem::AddCameraDrawer(CameraDrawer drawer) {
    // Camera and overlay drawers draw their ids from one counter, so an id is never in both lists.
    cameraDrawers_.emplace_back(nextDrawerId_, std::move(drawer));
    return nextDrawerId_++;
}

void RenderSystem::RemoveCameraDrawer(int id) {
    std::erase_if(cameraDrawers_, [id](const auto& d) { return d.first == id; });
}

int RenderSystem::AddOverlayDrawer(OverlayDrawer drawer) {
    overlayDrawers_.emplace_back(nextDrawerId_, std::move(drawer));
    return nextDrawerId_++;
}

void RenderSystem::RemoveOverlayDrawer(int id) {
    std::erase_if(overlayDrawers_, [id](const auto& d) { return d.first == id; });
}

// Fills the list for one pass. A null camera means the overlay pass, which runs the overlay
// drawers alone and asks for no clear.
void RenderSystem::BuildList(const Camera* camera, const OrthographicView& view, DrawList& list) {
    list.Reset();
    const Vector2Int out = device_.OutputSize();
    RenderContext ctx{view, textures_, list, out, camera};
    if (camera != nullptr) {
        if (camera->clearFlags == CameraClearFlags::SolidColor || camera->clearFlags == CameraClearFlags::Skybox) {
            list.clear = true;
            list.clearColor = camera->backgroundColor;
            // The alpha is forced to 1, so that a cleared area is opaque whatever the background
            // color holds.
            list.clearColor.a = 1.0f;
        }
        Rect pr = view.pixelRect();
        list.viewport = {static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(pr.y)),
                         static_cast<int>(std::lround(pr.width)), static_cast<int>(std::lround(pr.height))};
        for (Renderer* r : Object::FindObjectsOfType<Renderer>()) {
            if (!r->enabled() || r->IsPendingDestroy()) continue;
            // One failing renderer does not cost the frame: the loop goes on, and items it added
            // before the exception stay in the list.
            try {
                r->Render(ctx);
            } catch (...) {
                Debug::LogError("RenderSystem: renderer " + r->DebugName() + " failed to draw");
                Debug::LogException(std::current_exception());
            }
        }
        // Runs over a copy, so that a drawer may add or remove drawers while it is called; the
        // change shows from the next list on.
        for (auto& [id, drawer] : std::vector(cameraDrawers_)) {
            try {
                drawer(*camera, ctx);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
    } else {
        for (auto& [id, drawer] : std::vector(overlayDrawers_)) {
            try {
                drawer(ctx);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
    }
    list.Sort();
    // Corners that coincide snap to the same pixel, so neighbouring quads stay joined. In the
    // default rounding mode halves go to the even number: 10.5 to 10, 11.5 to 12.
    if (pixelSnap) {
        for (DrawItem& item : list.items) {
            for (Vector2& corner : item.quad) corner = {std::nearbyint(corner.x), std::nearbyint(corner.y)};
        }
    }
}

DrawList RenderSystem::BuildCameraList(const Camera& camera) {
    DrawList list;
    BuildList(&camera, camera.View(), list);
    return list;
}

void RenderSystem::RenderFrame() {
    const Vector2Int out = device_.OutputSize();
    // Has to come before the cameras build their views, which read the Screen size.
    if (Screen::width() != out.x || Screen::height() != out.y) Screen::SetSize(out.x, out.y);

    const std::vector<Camera*> cameras = Camera::allCameras();
    const bool anyClear = std::any_of(cameras.begin(), cameras.end(), [](const Camera* c) {
        return c->clearFlags == CameraClearFlags::SolidColor || c->clearFlags == CameraClearFlags::Skybox;
    });
    DrawList list;
    // With no camera clearing, the last frame would show through, so a pass without items clears
    // to black first.
    if (!anyClear) {
        list.clear = true;
        list.clearColor = Color::black();
        device_.Execute(list);
    }
    for (const Camera* camera : cameras) {
        BuildList(camera, camera->View(), list);
        device_.Execute(list);
    }
    if (!overlayDrawers_.empty()) {
        OrthographicView screen;
        screen.screenSize = out;
        // Half the output height as size and its middle as position put world units on pixels: for
        // 600 rows, 300 - 300 to 300 + 300 covers 0 to 600.
        screen.orthographicSize = static_cast<float>(out.y) * 0.5f;
        screen.position = {static_cast<float>(out.x) * 0.5f, static_cast<float>(out.y) * 0.5f, -10.0f};
        BuildList(nullptr, screen, list);
        device_.Execute(list);
    }
    if (presentEachFrame) device_.Present();
    // Runs after the frame's lists were executed, as their items carry handles that textures_
    // resolved.
    textures_.Collect();
    ++frames_;
}

namespace {
void RegisterEachRenderType(TypeRegistry& registry) {
    SpriteRenderer::Register(registry);
    Camera::Register(registry);
}
}  // namespace

void RegisterRenderTypes() { TypeRegistry::Instance().RegisterOnce(&RegisterEachRenderType); }

}  // namespace engine
