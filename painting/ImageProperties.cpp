/*
 * Turns a sprite's rectangle of a texture into a two-valued outline mask and hands it out as pixel
 * views. The parameterless GetColors checks the sprite and its texture, then passes the pixels to
 * the overload that does the cropping and classifying. Both return at once when colors is already
 * filled, so clear it first to rebuild the mask. The views point into colors and are valid only
 * until that array is reallocated.
 */
#include "painting/ImageProperties.h"

#include <cmath>

#include "engine/log/log.h"

using engine::Color32;

// All four limits must hold: (19, 19, 19, 151) becomes opaque black, while (20, 0, 0, 255) becomes
// transparent white.
Color32 ImageProperties::OutlineOf(Color32 c) {
    if (c.r <= 19 && c.g <= 19 && c.b <= 19 && c.a >= 151) return {0, 0, 0, 255};
    return {255, 255, 255, 0};
}

// The sign tests are needed because the casts wrap negatives: -1 by -1 would multiply to 1 and
// match a one-element array. Casting before multiplying keeps large sizes from overflowing int.
bool ImageProperties::consistent() const {
    return width >= 0 && height >= 0 &&
           colors.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

PixelView ImageProperties::view() {
    if (!consistent()) return {};
    return {colors.data(), width, height};
}

ConstPixelView ImageProperties::view() const {
    if (!consistent()) return {};
    return {colors.data(), width, height};
}

void ImageProperties::GetColors() {
    if (!colors.empty()) return;
    if (!sprite || !sprite->texture()) {
        engine::Debug::LogError("ImageProperties: page template \"" + name +
                                "\" has no sprite to read its colors from");
        return;
    }
    const engine::Texture2D& texture = *sprite->texture();
    if (!texture.isReadable()) {
        engine::Debug::LogError("ImageProperties: the sprite texture of page template \"" + name +
                                "\" is not readable");
        return;
    }
    GetColors(ConstPixelView(texture.pixels().data(), texture.width(), texture.height()), sprite->rect());
}

void ImageProperties::GetColors(ConstPixelView texture, engine::Rect rect) {
    if (!colors.empty()) return;
    const float fw = std::trunc(rect.width);
    const float fh = std::trunc(rect.height);
    // The negated comparisons also reject NaN. The area limit keeps both sides within int range
    // and bounds the allocation: 40000 by 30000 is 1.2e9 and is refused. Colors stays empty, so a
    // later call can try again.
    if (!(fw > 0.0f) || !(fh > 0.0f) || fw * fh > 1.0e9f) {
        width = 0;
        height = 0;
        return;
    }
    width = static_cast<int>(fw);
    height = static_cast<int>(fh);
    const float fx = std::trunc(rect.x);
    const float fy = std::trunc(rect.y);
    // A non-finite origin counts as 0, since casting it to an integer would be undefined. The wide
    // type leaves room for adding x and y below.
    const long long ox = std::isfinite(fx) ? static_cast<long long>(fx) : 0;
    const long long oy = std::isfinite(fy) ? static_cast<long long>(fy) : 0;
    // Prefilled with the transparent value, so pixels skipped as outside the texture need no
    // write. With ox = -2 the first two columns keep it.
    colors.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32(255, 255, 255, 0));
    bool clipped = false;
    for (int y = 0; y < height; ++y) {
        const long long ty = oy + y;
        for (int x = 0; x < width; ++x) {
            const long long tx = ox + x;
            if (tx < 0 || ty < 0 || tx >= texture.width || ty >= texture.height || texture.empty()) {
                clipped = true;
                continue;
            }
            colors[static_cast<std::size_t>(y) * width + x] =
                OutlineOf(texture.pixels[static_cast<std::size_t>(ty) * texture.width + static_cast<std::size_t>(tx)]);
        }
    }
    if (clipped) {
        engine::Debug::LogError("ImageProperties: sprite rectangle of page template \"" + name +
                                "\" lies partly outside its texture; the outside counts as transparent");
    }
}
