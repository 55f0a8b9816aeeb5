#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"

#include "painting/StickerItem.h"

/// A sticker panel: one thumbnail per sticker template under `path`, the first thumbnail below the
/// panel and a copy of it for each further template.
class PaintStickerPanel : public engine::Behaviour {
public:
    std::vector<engine::Ref<StickerItem>> list_PaintStickerPanelItem;
    engine::Ref<StickerItem> src_si;
    /// The resource folder of the sticker templates.
    std::string path;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};
