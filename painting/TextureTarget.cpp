/*
 * Ties a pixel view to an engine texture: the view writes the texture's raw pixels, and two plain
 * functions, given the texture as an untyped context, pass its mark and apply calls on.
 */
#include "painting/TextureTarget.h"

namespace {

void MarkPending(void* context, int x, int y, int width, int height) {
    static_cast<engine::Texture2D*>(context)->MarkPending({x, y, width, height});
}

void ApplyTexture(void* context) { static_cast<engine::Texture2D*>(context)->Apply(); }

}  // namespace

TextureTarget::TextureTarget(engine::Texture2D& texture) : texture_(&texture) {
    const auto data = texture.GetRawTextureData();
    view_ = PixelView(data.data(), texture.width(), texture.height());
    view_.markFn = &MarkPending;
    view_.applyFn = &ApplyTexture;
    view_.hookContext = texture_;
}
