#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/data/enum_names.h"
#include "engine/render/orthographic_view.h"

namespace engine {

/// What a camera does to its viewport before drawing (values are the game's). Skybox clears to
/// the background colour like SolidColor (the engine has no skyboxes); Depth and Nothing keep what
/// earlier cameras drew.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
ENGINE_ENUM_NAMES(CameraClearFlags, {CameraClearFlags::Skybox, "Skybox"}, {CameraClearFlags::SolidColor, "SolidColor"},
                  {CameraClearFlags::Depth, "Depth"}, {CameraClearFlags::Nothing, "Nothing"})

/// An orthographic camera at its object's position, looking along +z.
///
/// Screen coordinates are pixels from the bottom-left of the screen (Screen::width() x
/// Screen::height(), which the render system keeps equal to the render output). See
/// OrthographicView for the maths. Cameras draw in ascending `depth`, ties in hierarchy order.
/// Perspective cameras are not supported: `orthographic` is data, the camera always projects
/// orthographically. The camera's rotation is ignored.
class Camera final : public Behaviour {
public:
    /// Describes the type to the type registry as "Camera".
    static void Register(TypeRegistry& registry);

    bool orthographic = true;
    /// Half the view's height in world units.
    float orthographicSize = 5.0f;
    /// Data only (perspective is not drawn).
    float fieldOfView = 60.0f;
    Color backgroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// Drawing order among cameras (lower first).
    float depth = -1.0f;
    /// Viewport, normalized (0..1, bottom-left origin).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Data only.
    int cullingMask = -1;

    /// Width / height: set explicitly, or the viewport's own shape.
    float aspect() const;
    void SetAspect(float aspect);
    /// Back to the viewport's shape.
    void ResetAspect();
    /// Whether SetAspect fixed the aspect.
    bool hasExplicitAspect() const { return aspect_ > 0.0f; }

    /// The viewport in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    /// The view maths for the current screen size and transform.
    OrthographicView View() const;

    Vector3 ScreenToWorldPoint(Vector3 screen) const { return View().ScreenToWorldPoint(screen); }
    Vector3 WorldToScreenPoint(Vector3 world) const { return View().WorldToScreenPoint(world); }
    Vector3 ViewportToWorldPoint(Vector3 viewport) const { return View().ViewportToWorldPoint(viewport); }
    Vector3 WorldToViewportPoint(Vector3 world) const { return View().WorldToViewportPoint(world); }
    Vector3 ScreenToViewportPoint(Vector3 screen) const { return View().ScreenToViewportPoint(screen); }
    Vector3 ViewportToScreenPoint(Vector3 viewport) const { return View().ViewportToScreenPoint(viewport); }

    /// The first enabled camera on an active object tagged "MainCamera" (hierarchy order), or null.
    /// Cheap: the cameras that are switched on are kept in a list, and the scene is walked only when
    /// that list does not decide (none or several tagged cameras).
    static Camera* main();
    /// Every enabled camera on an active object, in drawing order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float aspect_ = 0.0f;  // 0: from the viewport
};

}  // namespace engine
