#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"

#include "painting/ImageProperties.h"
#include "painting/ImageResourceParams.h"

/// The reference colours of a colouring-page template, as a component of the template's root
/// (registered as "ImageProperties").
///
/// The colours are content data: `colorsImage` names a PNG resource whose pixels (rows from the
/// bottom) are the array, its size the record's width and height. A template without one gets its
/// array from the page's own outline sprite (`ImageProperties::GetColors`).
class ImagePropertiesComponent : public engine::Behaviour {
public:
    /// Resource path of the reference colours ("" for none).
    std::string colorsImage;
    /// The record: colours, width and height.
    ImageProperties properties;

    /// Fills `properties` once (from `colorsImage`, else from the object's image sprite); later calls
    /// change nothing. A named resource that does not load is logged and the sprite is used instead.
    void Load();

    /// Registers the type as "ImageProperties" (field "colorsImage").
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override { Load(); }

private:
    bool loaded_ = false;
};

/// The thumbnail scale of a colouring-page template in the album menu (registered as
/// "ImageResourceParams", field "size", default 0.76).
class ImageResourceParamsComponent : public engine::Behaviour {
public:
    float size = ImageResourceParams{}.size;

    ImageResourceParams params() const { return {size}; }

    /// Registers the type as "ImageResourceParams" (field "size").
    static void Register(engine::TypeRegistry& registry);
};
