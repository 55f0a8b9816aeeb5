#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

/// Shows the scene loader's progress as a percentage with one decimal ("42.5%") in the text on its
/// object: empty when enabled, then every report.
class LoadingPercent : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "LoadingPercent".
    static void Register(engine::TypeRegistry& registry);

    /// The text of its object (taken on creation).
    engine::Ref<engine::Text> percent_field;

    /// Shows the reported progress.
    void OnProgress(float progress);

    /// A progress as a percentage with one decimal: 0.425 gives "42.5%".
    static std::string FormatPercent(float progress);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
