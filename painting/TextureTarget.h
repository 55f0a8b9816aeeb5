#pragma once

#include "engine/textures/texture2d.h"

#include "painting/PixelImage.h"

/// Binds an engine texture to the painting primitives and fills: the view writes the texture's own
/// pixel array, every rectangle a primitive or fill writes becomes pending on the texture, and the
/// primitives that apply their texture (`Drawing::DrawLine`, `Drawing::DrawBezier`) apply this one.
/// Making the target marks the whole texture pending once.
/// @warning The view is invalidated when the texture is resized or reloaded; make a new target then.
class TextureTarget {
public:
    explicit TextureTarget(engine::Texture2D& texture);

    PixelView view() const { return view_; }
    operator PixelView() const { return view_; }  // NOLINT: usable wherever a view is
    engine::Texture2D& texture() const { return *texture_; }

private:
    engine::Texture2D* texture_;
    PixelView view_;
};
