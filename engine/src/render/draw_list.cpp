/*
 * Builds quads whose corners run bottom-left, bottom-right, top-right, top-left, and puts a list's
 * items in painting order.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

bool DrawItem::IsAxisAligned() const {
    const Vector2& bl = quad[0];
    const Vector2& br = quad[1];
    const Vector2& tr = quad[2];
    const Vector2& tl = quad[3];
    // A mirrored quad fails the last two tests, and so does one without area.
    return bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x && br.x > bl.x && tl.y > bl.y;
}

DrawItem DrawItem::Quad(TextureHandle texture, Rect source, Rect destination, Color32 color) {
    DrawItem item;
    item.texture = texture;
    item.source = source;
    item.quad = {Vector2{destination.xMin(), destination.yMin()}, Vector2{destination.xMax(), destination.yMin()},
                 Vector2{destination.xMax(), destination.yMax()}, Vector2{destination.xMin(), destination.yMax()}};
    item.color = color;
    return item;
}

void DrawList::Sort() {
    // The layer decides first, then the order, then the greater depth, so that far items are
    // painted before near ones; ties keep the order in which they were added.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
}

}  // namespace engine
