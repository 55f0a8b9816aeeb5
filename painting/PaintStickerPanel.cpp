#include "painting/PaintStickerPanel.h"

#include "engine/log/log.h"
#include "engine/scenes/template.h"

void PaintStickerPanel::Awake() {
    auto* first = GetComponentInChildren<StickerItem>(true);
    if (first == nullptr) {
        engine::Debug::LogWarning("PaintStickerPanel: \"" + gameObject().Path() + "\" has no thumbnail to copy");
        return;
    }
    src_si = engine::Ref<StickerItem>(first);
    const auto templates = engine::Template::LoadAll(path);
    if (templates.empty()) engine::Debug::LogWarning("PaintStickerPanel: no sticker templates in \"" + path + "\"");
    list_PaintStickerPanelItem.emplace_back(first);
    engine::Transform& model = first->transform();
    for (std::size_t i = 1; i < templates.size(); ++i) {
        engine::GameObject* clone = engine::Object::Instantiate(first->gameObject(), model.position(),
                                                                engine::Quaternion::identity(), model.parent());
        if (clone == nullptr) continue;
        clone->transform().SetLocalScale(model.localScale());
        if (auto* item = clone->GetComponent<StickerItem>()) list_PaintStickerPanelItem.emplace_back(item);
    }
    for (std::size_t i = 0; i < list_PaintStickerPanelItem.size() && i < templates.size(); ++i) {
        if (list_PaintStickerPanelItem[i]) list_PaintStickerPanelItem[i]->RecieveParams_Panel(templates[i]);
    }
}

void PaintStickerPanel::Register(engine::TypeRegistry& registry) {
    registry.Register<PaintStickerPanel>("PaintStickerPanel").Field("path", &PaintStickerPanel::path);
}
