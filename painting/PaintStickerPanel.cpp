/*
 * Fills the panel on Awake: the first thumbnail below it is the model that CloneThumbnails copies,
 * and each template loaded from `path` is then handed to the thumbnail at the same index.
 */
#include "painting/PaintStickerPanel.h"

#include "engine/log/log.h"
#include "engine/scenes/template.h"

#include "painting/PanelThumbnails.h"

void PaintStickerPanel::Awake() {
    auto* first = GetComponentInChildren<StickerItem>(true);
    if (first == nullptr) {
        engine::Debug::LogWarning("PaintStickerPanel: \"" + gameObject().Path() + "\" has no thumbnail to copy");
        return;
    }
    src_si = engine::Ref<StickerItem>(first);
    const auto templates = engine::Template::LoadAll(path);
    if (templates.empty()) engine::Debug::LogWarning("PaintStickerPanel: no sticker templates in \"" + path + "\"");
    CloneThumbnails(first, templates.size(), list_PaintStickerPanelItem);
    // Both sizes bound the loop, since the list may differ in length from the templates.
    for (std::size_t i = 0; i < list_PaintStickerPanelItem.size() && i < templates.size(); ++i) {
        if (list_PaintStickerPanelItem[i]) list_PaintStickerPanelItem[i]->RecieveParams_Panel(templates[i]);
    }
}

void PaintStickerPanel::Register(engine::TypeRegistry& registry) {
    registry.Register<PaintStickerPanel>("PaintStickerPanel").Field("path", &PaintStickerPanel::path);
}
