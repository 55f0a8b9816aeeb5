#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/math/bounds.h"
#include "engine/render/draw_list.h"
#include "engine/render/orthographic_view.h"
#include "engine/render/texture_cache.h"
#include "engine/textures/sprite.h"

namespace engine {

class Camera;

/// What a renderer gets to add its draw items for one camera.
struct RenderContext {
    /// The camera's view (world to screen pixels).
    const OrthographicView& view;
    /// Device textures for Texture2D objects.
    TextureCache& textures;
    /// The camera's list; items are sorted after every renderer added its own.
    DrawList& list;
    /// Size of the output in pixels.
    Vector2Int outputSize;
    /// The camera drawing (null for overlays).
    const Camera* camera = nullptr;
};

/// Base of the components that draw in the world: a sorting layer and an order within it.
///
/// Draw order (see DrawList): the sorting layer's value, then `sortingOrder`, then the distance
/// from the camera (farther first), then hierarchy order. The layer is kept by name; a name the
/// sorting layer registry does not know draws on "Default" (and is reported once as a warning).
class Renderer : public Behaviour {
public:
    /// Order within the sorting layer (higher draws later, on top).
    int sortingOrder = 0;

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string_view name);
    /// The id of the layer (its value; 0 for "Default" and for unknown names).
    int sortingLayerID() const;
    /// Sets the layer by id; an unknown id is a logged warning and means "Default".
    void SetSortingLayerID(int id);
    /// The layer's drawing-order value.
    int sortingLayerValue() const;

    /// The world-space box the renderer covers.
    virtual Bounds bounds() const { return Bounds(transform().position(), {}); }
    /// Adds the renderer's items for one camera. Called only for enabled renderers on active objects.
    virtual void Render(RenderContext& context) { (void)context; }

private:
    std::string sortingLayerName_ = "Default";
    mutable bool warnedUnknownLayer_ = false;
};

/// Draws a sprite at its object's transform: the sprite's pivot at the object's position, one world
/// unit per `pixelsPerUnit` sprite pixels, rotated and scaled with the object. flipX / flipY mirror
/// it about the pivot. `color` multiplies the sprite's colours and alpha.
class SpriteRenderer final : public Renderer {
public:
    /// Describes the type to the type registry as "SpriteRenderer".
    static void Register(TypeRegistry& registry);

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    Bounds bounds() const override;
    void Render(RenderContext& context) override;

    /// The four world corners of the drawn sprite: bottom-left, bottom-right, top-right, top-left of
    /// the sprite rectangle (after flips). False without a sprite.
    bool WorldCorners(Vector3 corners[4]) const;
};

}  // namespace engine
