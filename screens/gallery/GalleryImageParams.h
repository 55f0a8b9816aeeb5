#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/textures/sprite.h"
#include "engine/ui/selectable.h"

/// One saved picture: the record the gallery's picture store hands out, and the cell of the picture
/// chooser that shows it. The store fills only the file path and the sprite; a chooser cell also
/// knows whether it holds a picture and carries the picture's delete button.
class GalleryImageParams : public engine::Behaviour {
public:
    /// Full path of the picture file; empty when the cell is cleared.
    std::string imagePath;
    /// The picture loaded from that file; null when the file has vanished.
    std::shared_ptr<engine::Sprite> currentSpriteImage;
    /// The cell holds a picture.
    bool isPlaceUsedInTable = false;
    /// The cell shows its picture as a UI image (set) or with a sprite renderer (scene data).
    bool isUI = true;
    /// The cell's delete button, an object named "ImageCloseButton" with a 2D collider (scene data).
    engine::Ref<engine::Button> closeButton;

    /// Puts the record's picture into the cell: its sprite and path, and shows it (a UI image, shrunk
    /// to the cell's size and shown once in view; or a sprite renderer at a local scale of 0.4).
    void RecieveParams(const GalleryImageParams& _gip);
    /// Shows the picture that `RecieveParams` put into a UI cell (the picture chooser calls it once
    /// the cell is in view); nothing when it is shown already.
    void RevealPicture();
    /// Empties the cell: no picture, no path.
    void NullMe();
    /// The delete button's click: removes the cell's picture file through the store and rebuilds the
    /// picture chooser with the pictures still in the folder (those it was built with whose files
    /// remain: no picture is read twice in one visit).
    void DeleteImage();

    /// The picture shrunk to `width` x `height` pixels (each pixel the average of the area it covers),
    /// for a cell that shows it that small; null when the picture is not larger or not readable.
    static std::shared_ptr<engine::Sprite> Thumbnail(const engine::Sprite& picture, int width, int height);

    /// Registers "GalleryImageParams" (fields "isUI" and "closeButton").
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;

private:
    /// The picture as a chooser cell shows it, made from this record once.
    mutable std::shared_ptr<engine::Sprite> shownSprite_;
    /// What this UI cell shows once it is in view.
    std::shared_ptr<engine::Sprite> pendingSprite_;
};
