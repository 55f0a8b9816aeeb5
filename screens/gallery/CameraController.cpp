/*
 * Drives the gallery camera toward a stored point or a followed object. Setters only record the
 * wish; LateUpdate does the moving and sizing, and then refreshes the flag that IsCameraInMoveNow
 * reports. That flag is therefore as old as the last completed update.
 */
#include "screens/gallery/CameraController.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/time/time.h"

Nuvik::SceneInstance<CameraController> CameraController::instance;

void CameraController::Awake() {
    instance.Claim(this);
    curCamera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    if (curCamera) {
        // Starting from the current size keeps the camera from zooming until SetScale is called.
        targetScale = curCamera->orthographicSize;
    } else {
        engine::Debug::LogWarning("CameraController: \"" + gameObject().name() +
                                  "\" has no camera; it moves the object only");
    }
}

void CameraController::OnDestroy() { instance.Release(this); }

void CameraController::SetTarget(const engine::Transform& _tr) {
    const engine::Vector3 p = _tr.position();
    posTarget = {p.x, p.y};
}

void CameraController::SetTarget(const std::string& _targetName) {
    engine::GameObject* go = engine::GameObject::Find(_targetName);
    if (go == nullptr) {
        engine::Debug::LogWarning("CameraController: no object \"" + _targetName + "\" to move to");
        return;
    }
    SetTarget(go->transform());
}

// While following, SetTarget only stores a point that LateUpdate does not read.
void CameraController::SetFollow(engine::Transform* _tr) {
    needFollow = true;
    trFollowFarget = engine::Ref<engine::Transform>(_tr);
}

void CameraController::StopFollow() {
    // Copies the position before following ends, so the camera does not head for an older target.
    // If the object is gone, the stored point applies.
    if (const engine::Transform* t = trFollowFarget.get()) SetTarget(*t);
    needFollow = false;
}

void CameraController::LateUpdate() {
    // Returning here leaves the arrival flag at its last value.
    if (!moveAllowed) return;
    engine::Vector3 target;
    if (needFollow) {
        const engine::Transform* followed = trFollowFarget.get();
        if (followed == nullptr) return;  // frozen until a new target is set
        target = {followed->position().x, followed->position().y, kDepth};
    } else {
        target = {posTarget.x, posTarget.y, kDepth};
    }
    engine::Transform& t = transform();
    const float dt = engine::Time::deltaTime();
    engine::Camera* cam = curCamera.get();
    if (currentCameraMovementType == CameraMovementType::lerp) {
        // A long frame must not carry the camera past its target.
        const float move = std::clamp(dt * speedMove, 0.0f, 1.0f);
        // With speed 3, a frame of 0.1 s covers 30 percent of the remaining way; one of 0.5 s
        // gives 1.5, cut to 1, and lands on the target.
        t.SetPosition(engine::Vector3::Lerp(t.position(), target, move));
        if (cam != nullptr) {
            const float scale = std::clamp(dt * speedScale, 0.0f, 1.0f);
            cam->orthographicSize += (targetScale - cam->orthographicSize) * scale;
        }
    } else {
        t.SetPosition(engine::Vector3::MoveTowards(t.position(), target, dt * speedMove));
        if (cam != nullptr) {
            cam->orthographicSize = engine::Mathf::MoveTowards(cam->orthographicSize, targetScale, dt * speedScale);
        }
    }
    const engine::Vector3 now = t.position();
    // Depth is left out. The lerp only creeps closer, so arrival needs a tolerance rather than
    // equality.
    isInMoveNow = engine::Vector2::Distance({now.x, now.y}, {target.x, target.y}) >= kArrived;
}

void CameraController::Register(engine::TypeRegistry& registry) {
    registry.Register<CameraController>("CameraController")
        .Field("moveAllowed", &CameraController::moveAllowed)
        .Field("speedMove", &CameraController::speedMove)
        .Field("speedScale", &CameraController::speedScale)
        .EnumField("currentCameraMovementType", &CameraController::currentCameraMovementType);
}
