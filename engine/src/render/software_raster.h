#pragma once

#include <cstdint>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/textures/texture2d.h"

namespace engine::raster {

/// A 32-bit RGBA target (bytes r, g, b, a per pixel, the Color32 layout), rows top-down.
struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
};

/// A texture for drawing: Color32 pixels, rows bottom-up (texture convention).
struct Source {
    const Color32* pixels = nullptr;
    int width = 0;
    int height = 0;
};

/// Fills `area` (bottom-left origin) with an opaque or transparent colour, no blending.
void Fill(const Target& target, const RectInt& area, Color32 color);

/// Draws one item: the parallelogram spanned by quad[0] (source bottom-left), quad[1] (bottom-right)
/// and quad[3] (top-left) - quad[2] is taken as quad[1] + quad[3] - quad[0], which is exact for any
/// affine placement. Pixels whose centres lie inside (left and bottom edges included, right and top
/// excluded) and inside `clip` take the source texel under their centre (nearest sampling; texel
/// coordinates are clamped to the source rectangle), multiplied by the item's colour, blended over
/// the target with straight alpha: c = (s * a + d * (255 - a)) / 255 rounded, alpha = a + d.a *
/// (255 - a) / 255. A null source draws the colour alone.
void Draw(const Target& target, const DrawItem& item, const Source* source, const RectInt& clip);

/// The colour Draw gives a texel of `texel` under the item colour `tint` (before blending).
Color32 Tinted(Color32 texel, Color32 tint);

}  // namespace engine::raster
