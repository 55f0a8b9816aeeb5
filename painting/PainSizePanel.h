#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"

/// The brush size panel: one entry per size button below it ("Button_Size..." objects), each with its
/// tick ("imgOK"); the tick shows on the size in use.
class PainSizePanel : public engine::Behaviour {
public:
    struct PainSizePanelParam {
        /// The size button's object.
        engine::Ref<engine::GameObject> goPanel;
        /// Its tick, the last object named "imgOK" below it (none: the entry has no tick).
        engine::Ref<engine::GameObject> goOK;
        /// 10 ("SizeSmall"), 17 ("SizeMedium"), 25 ("SizeBig") or 0.
        float size = 0.0f;
    };
    std::vector<PainSizePanelParam> list_PainSizePanelParam;

    /// Shows the tick of every entry whose size equals `size` exactly and hides every other tick.
    void Select(float size);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};
