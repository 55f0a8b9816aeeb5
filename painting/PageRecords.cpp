/*
 * Fills a page template's colour record once, from the first source that works: colours already
 * present, then the pixels of the named texture, then the outline sprite. Awake triggers Load, and
 * an earlier explicit call makes the later one a no-op. The Register functions expose the fields
 * under the component names used for lookup.
 */
#include "painting/PageRecords.h"

#include <memory>

#include "engine/log/log.h"
#include "engine/textures/texture_assets.h"
#include "engine/ui/ui.h"

void ImagePropertiesComponent::Load() {
    if (loaded_) return;
    // Set before the work starts, so a failed load is not tried again.
    loaded_ = true;
    if (properties.name.empty()) properties.name = gameObject().name();
    if (!properties.colors.empty()) return;
    if (!colorsImage.empty()) {
        std::shared_ptr<engine::Texture2D> texture = engine::TextureAssets::LoadTexture(colorsImage);
        if (texture && texture->isReadable()) {
            const auto pixels = texture->pixels();
            properties.colors.assign(pixels.begin(), pixels.end());
            // Both sizes come from the texture that supplied the pixels, so they agree with the
            // array's length.
            properties.width = texture->width();
            properties.height = texture->height();
            return;
        }
        engine::Debug::LogError("ImageProperties: the reference colours \"" + colorsImage + "\" of page template \"" +
                                properties.name + "\" did not load; its outline is used instead");
    }
    // A sprite assigned beforehand takes precedence over the one on the object's image.
    if (!properties.sprite) {
        if (auto* image = gameObject().GetComponent<engine::Image>()) properties.sprite = image->sprite();
    }
    properties.GetColors();
}

void ImagePropertiesComponent::Register(engine::TypeRegistry& registry) {
    registry.Register<ImagePropertiesComponent>("ImageProperties")
        .Field("colorsImage", &ImagePropertiesComponent::colorsImage);
}

void ImageResourceParamsComponent::Register(engine::TypeRegistry& registry) {
    registry.Register<ImageResourceParamsComponent>("ImageResourceParams")
        .Field("size", &ImageResourceParamsComponent::size);
}
