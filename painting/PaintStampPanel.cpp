/*
 * Builds the stamp thumbnails from the templates under "Stamps". Awake finds a model item, has
 * CloneThumbnails fill the list from it, and then pairs items with templates by index. Each item
 * takes its template's name and a sprite whose path is read straight from the template's JSON, so
 * the template need not be instantiated to show its picture.
 */
#include "painting/PaintStampPanel.h"

#include <memory>

#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/textures/texture_assets.h"

#include "painting/PanelThumbnails.h"

namespace {

// The sprite of the template root's image (its "Image" component's "sprite" path), or null.
std::shared_ptr<engine::Sprite> TemplateSprite(const engine::Template& stampTemplate) {
    const engine::Json& root = stampTemplate.data();
    if (!root.contains("components") || !root["components"].is_array()) return nullptr;
    // The first "Image" component decides: if it has no usable sprite path, the result is null and
    // later components are not tried.
    for (const engine::Json& component : root["components"]) {
        if (!component.is_object() || component.value("type", "") != "Image") continue;
        if (!component.contains("fields") || !component["fields"].is_object()) return nullptr;
        const engine::Json& fields = component["fields"];
        if (!fields.contains("sprite") || !fields["sprite"].is_string()) return nullptr;
        return engine::TextureAssets::LoadSprite(fields["sprite"].get<std::string>());
    }
    return nullptr;
}

// Collects depth first and goes on below a matching object, so nested matches are found as well.
void Renderers(engine::Transform& t, std::vector<engine::SpriteRenderer*>& out) {
    if (t.gameObject().name() == "StampItemIMG") {
        for (auto* r : t.gameObject().GetComponents<engine::SpriteRenderer>()) out.push_back(r);
    }
    for (int i = 0; i < t.childCount(); ++i) Renderers(*t.GetChild(i), out);
}

}  // namespace

void PaintStampPanelItem::RecieveParams(const engine::Template& stampTemplate) {
    // The name is set before the sprite lookup, so an item whose picture is missing still
    // identifies its stamp.
    stampName = stampTemplate.name();
    const std::shared_ptr<engine::Sprite> sprite = TemplateSprite(stampTemplate);
    // Without a sprite the renderers keep whatever they showed before.
    if (!sprite) return;
    std::vector<engine::SpriteRenderer*> renderers;
    Renderers(transform(), renderers);
    for (engine::SpriteRenderer* r : renderers) r->sprite = sprite;
}

void PaintStampPanelItem::Register(engine::TypeRegistry& registry) {
    registry.Register<PaintStampPanelItem>("PaintStampPanelItem").Field("stampName", &PaintStampPanelItem::stampName);
}

void PaintStampPanel::Awake() {
    auto* first = GetComponentInChildren<PaintStampPanelItem>(true);
    // Without a model there is nothing to clone, so the list stays as it is and no template is
    // loaded.
    if (first == nullptr) {
        engine::Debug::LogWarning("PaintStampPanel: \"" + gameObject().Path() + "\" has no thumbnail to copy");
        return;
    }
    src_pspi = engine::Ref<PaintStampPanelItem>(first);
    const auto templates = engine::Template::LoadAll("Stamps");
    // Cloning comes before any RecieveParams call, so the model has not yet taken on a stamp when
    // it is copied.
    CloneThumbnails(first, templates.size(), list_PaintStampPanelItem);
    // Checking both sizes keeps the index valid even if the list and the templates differ in
    // length.
    for (std::size_t i = 0; i < list_PaintStampPanelItem.size() && i < templates.size(); ++i) {
        if (list_PaintStampPanelItem[i] && templates[i]) list_PaintStampPanelItem[i]->RecieveParams(*templates[i]);
    }
}

void PaintStampPanel::Register(engine::TypeRegistry& registry) {
    registry.Register<PaintStampPanel>("PaintStampPanel");
}
