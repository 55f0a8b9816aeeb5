#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/texture_handle.h"

namespace engine {

/// One textured (or solid) quad for the back end.
///
/// Coordinates: screen pixels with the origin at the bottom-left of the output and y upwards (the
/// game's screen convention). `quad` holds where the corners of `source` land, in the order
/// bottom-left, bottom-right, top-right, top-left of the source rectangle, so any rotation, scale or
/// flip is just a different quad. `source` is in texture pixels from the texture's bottom-left corner.
struct DrawItem {
    /// The texture; an invalid handle draws a solid quad in `color`.
    TextureHandle texture;
    /// Area of the texture to draw, in texture pixels (bottom-left origin).
    Rect source;
    /// Destination corners (bottom-left, bottom-right, top-right, top-left of `source`).
    std::array<Vector2, 4> quad{};
    /// Multiplies the texture's colour and alpha (straight, not premultiplied, alpha blending).
    Color32 color{255, 255, 255, 255};
    /// Sorting layer value (SortingLayer::GetLayerValueFromID).
    int layer = 0;
    /// Order within the layer.
    int order = 0;
    /// Distance from the camera along its view: larger is farther and drawn first.
    float depth = 0.0f;
    /// When set, only pixels inside `clipRect` (screen pixels, bottom-left origin) are drawn.
    bool clip = false;
    RectInt clipRect{};

    /// True when the quad is an upright rectangle with the source's orientation (no rotation, no flip).
    bool IsAxisAligned() const;
    /// An upright quad covering `destination` (screen pixels, bottom-left origin).
    static DrawItem Quad(TextureHandle texture, Rect source, Rect destination, Color32 color = {255, 255, 255, 255});
};

/// What one camera (or canvas) draws in a frame: an optional clear, then its items.
///
/// Draw order, after Sort(): ascending `layer`, then ascending `order`, then descending `depth`
/// (farther first); items equal in all three keep the order in which they were added (the sort is
/// stable). Execute draws items in the list's current order, so call Sort() after building it.
class DrawList {
public:
    /// Clear the viewport to `clearColor` before drawing.
    bool clear = false;
    Color clearColor = Color::black();
    /// Area of the output this list may touch (screen pixels, bottom-left origin); empty = all.
    RectInt viewport{};
    /// The items, contiguous.
    std::vector<DrawItem> items;

    void Add(const DrawItem& item) { items.push_back(item); }
    void Reset() {
        clear = false;
        viewport = {};
        items.clear();
    }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    /// Stable sort by (layer, order, -depth) as documented above.
    void Sort();
};

}  // namespace engine
