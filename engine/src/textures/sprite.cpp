/*
 * Builds sprites, each a rectangle of a shared texture with a pivot and a scale. Create checks its
 * input and returns null with a logged error if the texture is missing, the rectangle does not fit
 * or the scale is unusable; the constructor checks nothing itself. The sprite shares ownership of
 * its texture, and bounds are computed from the stored values on each call.
 */
#include "engine/textures/sprite.h"

#include <cmath>

#include "engine/log/log.h"

namespace engine {

namespace {
std::string RectText(const Rect& r) {
    auto f = [](float v) {
        std::string s = std::to_string(v);
        // std::to_string prints six decimals: 12.500000 becomes 12.5, and 100.000000 is cut to
        // "100." because trimming stops at the point, which the next line drops.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return "(" + f(r.x) + ", " + f(r.y) + ", " + f(r.width) + ", " + f(r.height) + ")";
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, std::uint32_t /*extrude*/, SpriteMeshType /*meshType*/,
                                       Vector4 border) {
    if (!texture) {
        Debug::LogError("Sprite.Create: the texture is null");
        return nullptr;
    }
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                  std::isfinite(rect.height) && std::isfinite(pivot.x) && std::isfinite(pivot.y);
    // Finiteness is tested first because comparisons with NaN are false and would let it pass the
    // range checks.
    if (!finite || rect.width <= 0.0f || rect.height <= 0.0f || rect.x < 0.0f || rect.y < 0.0f || rect.xMax() > w ||
        rect.yMax() > h) {
        Debug::LogError("Sprite.Create: rectangle " + RectText(rect) + " does not lie inside texture \"" +
                        texture->name + "\" of " + std::to_string(texture->width()) + " x " +
                        std::to_string(texture->height()));
        return nullptr;
    }
    // The negated form also catches NaN.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        Debug::LogError("Sprite.Create: pixelsPerUnit must be positive for texture \"" + texture->name + "\"");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(Key{}, std::move(texture), rect, pivot, pixelsPerUnit, border);
    // Read through the sprite, because the local pointer was moved from above.
    sprite->name = sprite->texture_->name;
    return sprite;
}

Sprite::Sprite(Key, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border)
    : texture_(std::move(texture)),
      rect_(rect),
      normalizedPivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      border_(border) {}

Bounds Sprite::bounds() const {
    Vector2 size = worldSize();
    // The pivot is the local origin: size 2 x 1 with pivot (0.5, 0.5) spans (-1, -0.5) to (1,
    // 0.5).
    Vector2 lo{-normalizedPivot_.x * size.x, -normalizedPivot_.y * size.y};
    Bounds b;
    b.SetMinMax({lo.x, lo.y, 0.0f}, {lo.x + size.x, lo.y + size.y, 0.0f});
    return b;
}

}  // namespace engine
