#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/bounds.h"
#include "engine/math/math.h"
#include "engine/textures/texture2d.h"

namespace engine {

/// How the sprite's mesh hugs its pixels (kept as data: sprites are drawn as their rectangle).
enum class SpriteMeshType { FullRect = 0, Tight = 1 };

/// A rectangle of a texture with a pivot, drawn at a scale of `pixelsPerUnit` texture pixels per
/// world unit. Rectangles are in texture pixels from the texture's bottom-left corner.
/// Sprites share their texture; make them with Create.
class Sprite {
    struct Key {};

public:
    /// A sprite over `rect` of the texture. `pivot` is normalized to the rectangle ((0, 0) its
    /// bottom-left, (0.5, 0.5) its centre). `border` (left, bottom, right, top, in pixels) is the
    /// nine-slice border for UI images. A null texture, a rectangle outside the texture or empty, or a
    /// pixelsPerUnit that is not positive is a logged error and gives null.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, std::uint32_t extrude = 0,
                                          SpriteMeshType meshType = SpriteMeshType::Tight, Vector4 border = {});

    Sprite(Key, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border);

    /// Name used in logs and by the game (defaults to the texture's).
    std::string name;
    /// Resource path the sprite was loaded from (empty for sprites made in code).
    std::string resourcePath;

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    /// The rectangle in texture pixels.
    Rect rect() const { return rect_; }
    /// Same as rect (sprites are never packed).
    Rect textureRect() const { return rect_; }
    /// The pivot in pixels from the rectangle's bottom-left corner (as the game reads it).
    Vector2 pivot() const { return {normalizedPivot_.x * rect_.width, normalizedPivot_.y * rect_.height}; }
    /// The pivot normalized to the rectangle.
    Vector2 normalizedPivot() const { return normalizedPivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Nine-slice border in pixels: left, bottom, right, top.
    Vector4 border() const { return border_; }
    /// The sprite's box in local world units around its pivot (z extent 0).
    Bounds bounds() const;
    /// Size in world units (rect size / pixelsPerUnit).
    Vector2 worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 normalizedPivot_;
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

}  // namespace engine
