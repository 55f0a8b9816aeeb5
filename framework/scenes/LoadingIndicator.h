#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

/// Shows the scene loader's progress as the fill amount of the image on its object: 0 when enabled,
/// then every report.
class LoadingIndicator : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "LoadingIndicator".
    static void Register(engine::TypeRegistry& registry);

    /// The image of its object (taken on creation).
    engine::Ref<engine::Image> indicator;

    /// Sets the fill amount to the reported progress.
    void OnProgress(float progress);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
