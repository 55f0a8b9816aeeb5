#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

/// Shows the scene loader's progress as the right edge of the UI rectangle on its object: the
/// rectangle's maximum anchor is (0, 1) when enabled and (progress, 1) at every report.
class LoadingProgressRect : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "LoadingProgressRect".
    static void Register(engine::TypeRegistry& registry);

    /// The rectangle of its object (taken on creation).
    engine::Ref<engine::RectTransform> transform;

    /// Moves the right edge to the reported progress.
    void OnProgress(float progress);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
