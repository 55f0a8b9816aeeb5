#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

class World;

/// Draws the world each frame through one render device.
///
/// A frame (RenderFrame, run from the world's render hook once attached):
///  1. Screen's size is set to the device's output size when they differ (so camera maths and
///     input use the pixels actually drawn);
///  2. for every enabled camera on an active object, in ascending depth (ties in hierarchy order):
///     a draw list is built: the camera's clear (SolidColor and Skybox clear to the background
///     colour, made opaque), its viewport, the items of every enabled Renderer on an active object
///     (hierarchy order), then the camera drawers' items; the list is sorted (see DrawList) and
///     executed. Items entirely outside the output are dropped;
///  3. the overlay drawers add to one more list (screen space: its view maps world units to
///     pixels one to one), which is sorted and executed;
///  4. when no camera cleared anything, the frame starts with a black clear;
///  5. Present, then the texture cache drops device textures of ended textures.
/// @warning Main thread only. Detach (or destroy) it before its device goes; it detaches itself
/// when its world is destroyed.
class RenderSystem {
public:
    explicit RenderSystem(RenderDevice& device);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Draws from `world`'s render hook from now on (a system draws for one world at a time).
    void Attach(World& world);
    void Detach();
    /// The system attached to the current world, or null.
    static RenderSystem* Current();

    /// One frame, as described above.
    void RenderFrame();
    /// The sorted draw list a camera would execute (uploads textures as needed, draws nothing).
    DrawList BuildCameraList(const Camera& camera);

    using CameraDrawer = std::function<void(const Camera&, RenderContext&)>;
    using OverlayDrawer = std::function<void(RenderContext&)>;
    /// Adds items to every camera's list (e.g. UI canvases placed in a camera or in the world).
    int AddCameraDrawer(CameraDrawer drawer);
    void RemoveCameraDrawer(int id);
    /// Adds items drawn over every camera (screen-space overlay canvases, fades).
    int AddOverlayDrawer(OverlayDrawer drawer);
    void RemoveOverlayDrawer(int id);

    RenderDevice& device() { return device_; }
    TextureCache& textures() { return textures_; }
    std::uint64_t framesRendered() const { return frames_; }
    /// Whether RenderFrame presents (on by default).
    bool presentEachFrame = true;
    /// Whether every item's corners are rounded to whole device pixels before a list is executed
    /// (off by default). Motion of a fraction of a pixel then draws the same frame again, which a
    /// device that leaves out repeated frames can drop.
    bool pixelSnap = false;

private:
    void BuildList(const Camera* camera, const OrthographicView& view, DrawList& list);

    RenderDevice& device_;
    TextureCache textures_;
    World* world_ = nullptr;
    int hookId_ = 0;
    int destroyHookId_ = 0;
    std::uint64_t frames_ = 0;
    int nextDrawerId_ = 1;
    std::vector<std::pair<int, CameraDrawer>> cameraDrawers_;
    std::vector<std::pair<int, OverlayDrawer>> overlayDrawers_;
};

/// Registers the render module's component types with the type registry: "SpriteRenderer"
/// (fields "sprite" as a resource path, "color", "sortingLayerName", "sortingOrder", "flipX",
/// "flipY") and "Camera" ("orthographic", "orthographicSize", "backgroundColor", "clearFlags" by name,
/// "depth", "rect", "nearClipPlane", "farClipPlane", "aspect", "fieldOfView", "cullingMask").
/// Idempotent.
void RegisterRenderTypes();

}  // namespace engine
