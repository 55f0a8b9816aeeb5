#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/textures/sprite.h"

/// One saved picture: the record the gallery's picture store hands out, and the cell of the picture
/// chooser that shows it. The store fills only the file path and the sprite.
class GalleryImageParams : public engine::Behaviour {
public:
    /// Full path of the picture file; empty when the cell is cleared.
    std::string imagePath;
    /// The picture loaded from that file; null when the file has vanished.
    std::shared_ptr<engine::Sprite> currentSpriteImage;

    /// Registers "GalleryImageParams".
    static void Register(engine::TypeRegistry& registry);
};
