#pragma once

#include "engine/core/core.h"
#include "engine/core/type_registry.h"

#include "framework/core/SceneInstance.h"

/// Marks the stand's first menu: registers itself and finds its child "PanelFirstMenuObj" when it is
/// created. The menu itself is a sliding panel named "PanelFirstMenu".
class PanelFirstMenu : public engine::Behaviour {
public:
    static Nuvik::SceneInstance<PanelFirstMenu> instance;

    /// The child "PanelFirstMenuObj" (null when missing).
    engine::Ref<engine::GameObject> PanelFirstMenuObj;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;
};
