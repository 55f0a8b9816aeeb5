#pragma once

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"

#include "framework/core/SceneInstance.h"

/// Pinch zoom and pan of the picture. Sits on the picture object; the picture's parent is the fixed
/// frame whose screen rectangle receives the touches.
///
/// While zoom mode is on (`inputEnabled`, switched by `Toggle`): one finger pans the picture, two
/// fingers scale it between 1 and 3, and after the finger lifts the picture glides back until it
/// covers its frame again (at scale 1 it snaps to the frame's centre). The canvas's dispatcher does
/// nothing while zoom mode is on, so neither a pan nor a pinch leaves a dot or an undo step.
/// The picture's local position is in the frame's units with (0, 0) at the frame's centre; its local
/// scale x (and y, always alike) is the zoom factor.
class PinchZoom : public engine::Behaviour {
public:
    static constexpr float kMinScale = 1.0f;
    static constexpr float kMaxScale = 3.0f;

    /// The scene's component, set on creation (null when none exists).
    static inline Nuvik::SceneInstance<PinchZoom> instance;
    /// Zoom mode is on.
    bool inputEnabled = false;
    /// Scale change per screen pixel of change in the fingers' distance.
    float zoomSpeed = 1.0f;
    /// The picture's parent (the frame), found on start.
    engine::Ref<engine::GameObject> parentObject;
    /// The picture's position minus the touch point at the press.
    engine::Vector3 offset{};
    /// The picture glides back inside the frame.
    bool getBorder = false;
    /// The click, loaded on start.
    engine::AudioClipPtr buttonSound;

    PinchZoom() = default;
    ~PinchZoom() override;

    /// Plays the click and flips `inputEnabled`.
    void Toggle();
    /// The nearest position to `position` at which the picture scaled by `scale` still covers the
    /// frame: each axis clamped to ± half the scaled picture's overhang.
    engine::Vector2 GetBorders(engine::Vector2 position, float scale) const;

    /// The touch point relative to the frame's centre, y upwards, in whole pixels, for a pointer at
    /// screen (mx, my) (origin bottom left); a point outside the frame counts as the nearest point on
    /// its edge.
    engine::Vector2 TouchPoint(engine::Vector2 screenPointer) const;

    /// Registers the type as "PinchZoom" (fields "inputEnabled", "zoomSpeed"; method "Toggle").
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool wasPressed_ = false;
};
