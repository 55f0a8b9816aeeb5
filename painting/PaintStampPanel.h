#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/scenes/template.h"

/// One stamp thumbnail of the stamp panel: the stamp's template name and its picture on the
/// "StampItemIMG" sprite renderers below it.
class PaintStampPanelItem : public engine::Behaviour {
public:
    /// The stamp template's object name (what `Painter.SetStampImage` takes).
    std::string stampName;

    /// Takes the template's name and shows its image's sprite.
    void RecieveParams(const engine::Template& stampTemplate);

    static void Register(engine::TypeRegistry& registry);
};

/// The stamp panel: one thumbnail per template under "Stamps", the first item below the panel and a
/// clone of it for each further template.
class PaintStampPanel : public engine::Behaviour {
public:
    std::vector<engine::Ref<PaintStampPanelItem>> list_PaintStampPanelItem;
    /// The first item below the panel, the model of the others.
    engine::Ref<PaintStampPanelItem> src_pspi;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};
