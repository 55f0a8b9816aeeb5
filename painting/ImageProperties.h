#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/textures/sprite.h"

#include "painting/PixelImage.h"

/// A page's reference colours as an 8-bit array with its size: a record of each colouring-page
/// template, and a plain record wherever the painting code keeps such an array (the canvas's border
/// mask, the fills, the compositing).
class ImageProperties {
public:
    /// The colours, row by row from the bottom, `width` · `height` elements.
    std::vector<engine::Color32> colors;
    int width = 0;
    int height = 0;

    /// The template image's sprite that `GetColors` reads. Set by whoever loads the template.
    std::shared_ptr<const engine::Sprite> sprite;
    /// Name of the template, for log lines.
    std::string name;

    ImageProperties() = default;
    /// Stores the three values.
    ImageProperties(std::vector<engine::Color32> colors_, int width_, int height_)
        : colors(std::move(colors_)), width(width_), height(height_) {}

    /// Only when `colors` is empty: makes the outline mask of the template's sprite. `width` and
    /// `height` become the sprite rectangle's size (truncated); each pixel becomes opaque black
    /// (0, 0, 0, 255) when r, g, b <= 19 and a >= 151, transparent white (255, 255, 255, 0) otherwise.
    /// Without a sprite, or with one whose texture cannot be read, an error is logged and the record
    /// stays as it is.
    void GetColors();
    /// The same from a given texture and sprite rectangle. Pixels of the rectangle that lie outside
    /// the texture count as transparent (an error is logged).
    void GetColors(ConstPixelView texture, engine::Rect rect);

    /// The outline-mask rule of `GetColors` for one pixel.
    static engine::Color32 OutlineOf(engine::Color32 c);

    /// A view of `colors` as a `width` × `height` picture; empty when the array does not hold
    /// `width` · `height` elements.
    PixelView view();
    ConstPixelView view() const;
    /// Whether `colors` holds exactly `width` · `height` elements.
    bool consistent() const;
};
