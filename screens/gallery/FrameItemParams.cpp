/*
 * Reads a frame's preview sprite straight from the template's JSON, without building an instance,
 * and fills a chooser cell with it. RecieveParamsUI keeps the template on the cell and asks
 * SpriteOf for the picture.
 */
#include "screens/gallery/FrameItemParams.h"

#include <utility>

#include "engine/textures/texture_assets.h"
#include "engine/ui/graphic.h"

std::shared_ptr<engine::Sprite> FrameSrcParams::SpriteOf(const engine::Template& frame) {
    const engine::Json& root = frame.data();
    if (!root.contains("components") || !root["components"].is_array()) return nullptr;
    // The first FrameSrcParams entry decides: if its fields or srcSprite are missing or malformed
    // the result is null, and later entries are not tried.
    for (const engine::Json& component : root["components"]) {
        if (!component.is_object() || component.value("type", "") != "FrameSrcParams") continue;
        if (!component.contains("fields") || !component["fields"].is_object()) return nullptr;
        const engine::Json& fields = component["fields"];
        if (!fields.contains("srcSprite")) return nullptr;
        // The sprite is written either as a plain path or as an object with a string path.
        const engine::Json& value = fields["srcSprite"];
        if (value.is_string()) return engine::TextureAssets::LoadSprite(value.get<std::string>());
        if (value.is_object() && value.contains("path") && value["path"].is_string()) {
            return engine::TextureAssets::LoadSprite(value["path"].get<std::string>());
        }
        return nullptr;
    }
    return nullptr;
}

void FrameSrcParams::Register(engine::TypeRegistry& registry) {
    registry.Register<FrameSrcParams>("FrameSrcParams").Field("srcSprite", &FrameSrcParams::srcSprite);
}

void FrameItemParams::RecieveParamsUI(std::shared_ptr<const engine::Template> _src) {
    isPlaceUsedInTable = true;
    frameName = _src ? _src->name() : std::string();
    // Copied before the move below, which leaves _src empty.
    srcGoFrame = _src;
    goFrameSrc = std::move(_src);
    if (auto* image = GetComponent<engine::Image>())
        image->SetSprite(goFrameSrc ? FrameSrcParams::SpriteOf(*goFrameSrc) : nullptr);
}

void FrameItemParams::Register(engine::TypeRegistry& registry) {
    registry.Register<FrameItemParams>("FrameItemParams");
}
