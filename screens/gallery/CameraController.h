#pragma once

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"

#include "framework/core/SceneInstance.h"

/// Glides the camera of its object towards a target point (or after a followed object) and eases
/// its orthographic size towards a target size, once a frame after every frame update. The camera is
/// always drawn to depth -10, whatever it is told.
///
/// Two ways of approach: `lerp` covers a share of the remaining way each frame (frame time x
/// `speedMove`, at most all of it on a long frame), `towards` moves at `speedMove` world units a
/// second. Nothing moves while `moveAllowed` is off.
/// @warning Main thread only.
class CameraController : public engine::Behaviour {
public:
    enum class CameraMovementType { lerp = 0, towards = 1 };
    ENGINE_ENUM_NAMES_IN_CLASS(CameraMovementType, {CameraMovementType::lerp, "lerp"},
                               {CameraMovementType::towards, "towards"})

    /// The mover created last.
    static Nuvik::SceneInstance<CameraController> instance;

    /// The depth the camera is kept at.
    static constexpr float kDepth = -10.0f;
    /// Distance from the target at which the camera counts as arrived.
    static constexpr float kArrived = 0.1f;

    /// The mover acts only while set (scene data).
    bool moveAllowed = false;
    /// Follow `trFollowFarget` instead of `posTarget`.
    bool needFollow = false;
    /// The target point, world units.
    engine::Vector2 posTarget{0.0f, 0.0f};
    /// The followed object.
    engine::Ref<engine::Transform> trFollowFarget;
    /// Target orthographic size; the camera's size when the mover is created.
    float targetScale = 5.0f;
    /// Move speed factor (scene data).
    float speedMove = 1.0f;
    /// Size speed factor (scene data).
    float speedScale = 1.0f;
    /// The camera on the same object, taken at creation.
    engine::Ref<engine::Camera> curCamera;
    /// The camera is `kArrived` or more away from its target point.
    bool isInMoveNow = false;
    CameraMovementType currentCameraMovementType = CameraMovementType::lerp;

    void SetTarget(float _x, float _y) { posTarget = {_x, _y}; }
    void SetTarget(engine::Vector2 _vec) { posTarget = _vec; }
    /// A snapshot of the transform's x and y: later moves of the object are not followed.
    void SetTarget(const engine::Transform& _tr);
    /// x and y of the scene object of that name (a missing object is logged and changes nothing).
    void SetTarget(const std::string& _targetName);
    void SetScale(float _sc) { targetScale = _sc; }
    void AllowMove(bool _allowed) { moveAllowed = _allowed; }
    void SetSpeedMove(float _speed) { speedMove = _speed; }
    void SetSpeedScale(float _speed) { speedScale = _speed; }
    void SetFollow(engine::Transform* _tr);
    /// Stays at the followed object's current x and y (where it stands now) and stops following.
    void StopFollow();
    bool IsCameraInMoveNow() const { return isInMoveNow; }
    void SetCameraMovementType(CameraMovementType _CameraMovementType) {
        currentCameraMovementType = _CameraMovementType;
    }

    /// Registers "CameraController" with its scene fields.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
};
