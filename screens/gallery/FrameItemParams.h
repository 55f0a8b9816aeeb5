#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/scenes/template.h"
#include "engine/textures/sprite.h"

/// Sits on every frame template of the resource folder "Frames": the picture a frame chooser cell
/// shows for that frame.
class FrameSrcParams : public engine::Behaviour {
public:
    std::shared_ptr<engine::Sprite> srcSprite;

    /// The `srcSprite` a template's root gives its FrameSrcParams; null when it has none.
    static std::shared_ptr<engine::Sprite> SpriteOf(const engine::Template& frame);

    /// Registers "FrameSrcParams" (field "srcSprite").
    static void Register(engine::TypeRegistry& registry);
};

/// A cell of the frame chooser.
class FrameItemParams : public engine::Behaviour {
public:
    /// The cell holds a frame.
    bool isPlaceUsedInTable = false;
    /// The template's name.
    std::string frameName;
    /// What the cell shows: the template itself.
    std::shared_ptr<const engine::Template> goFrameSrc;
    /// The frame template that a choice of this cell hangs on the stand.
    std::shared_ptr<const engine::Template> srcGoFrame;

    /// Puts the frame into a UI cell: the cell's image shows the template's `FrameSrcParams.srcSprite`.
    void RecieveParamsUI(std::shared_ptr<const engine::Template> _src);

    /// Registers "FrameItemParams".
    static void Register(engine::TypeRegistry& registry);
};
