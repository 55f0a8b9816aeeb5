/*
 * Gives renderers their place in the painting order and turns sprites into draw items. The sorting
 * layer is stored by name and looked up whenever its value is needed. A sprite's corners go from
 * pixels to local units, through the transform to the world and through the view to the screen;
 * what survives the culling joins the context's list with the layer, order and depth that
 * DrawList::Sort() compares.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/sorting_layer.h"
#include "engine/textures/texture_assets.h"

namespace engine {

void Renderer::SetSortingLayerName(std::string_view name) {
    sortingLayerName_ = std::string(name);
    // A new name may be reported again, though the set below still limits it to one line per name
    // and run.
    warnedUnknownLayer_ = false;
    sortingLayerValue();  // reports an unknown name now
}

namespace {

// Layer names already reported in this run: one line per unknown name, not one per renderer (a broken
// layers file would otherwise give a warning for every renderer of the scene).
std::set<std::string>& ReportedLayers() {
    static std::set<std::string> names;
    return names;
}
// The variable exists for its initializer, which hooks the reset up at program start.
[[maybe_unused]] const int kResetPerRun =
    World::WorldCreated().Add("engine.Renderer.layers", [] { ReportedLayers().clear(); });

}  // namespace

int Renderer::sortingLayerValue() const {
    auto id = SortingLayer::Find(sortingLayerName_);
    if (!id) {
        // The flag spares this renderer the set lookup on later calls; the set silences the other
        // renderers with the same name.
        if (!warnedUnknownLayer_) {
            warnedUnknownLayer_ = true;
            if (ReportedLayers().insert(sortingLayerName_).second) {
                Debug::LogWarning("Renderer '" + gameObject().Path() + "': unknown sorting layer \"" +
                                  sortingLayerName_ +
                                  "\"; it and every other renderer of that layer draw on \"Default\"");
            }
        }
        return 0;
    }
    return SortingLayer::GetLayerValueFromID(*id);
}

int Renderer::sortingLayerID() const { return SortingLayer::Find(sortingLayerName_).value_or(0); }

void Renderer::SetSortingLayerID(int id) {
    if (!SortingLayer::IsValid(id)) {
        Debug::LogWarning("Renderer '" + gameObject().Path() + "': unknown sorting layer id " + std::to_string(id) +
                          "; using \"Default\"");
        // The id is stored as a name, so an invalid one is replaced before IDToName() is asked.
        id = 0;
    }
    sortingLayerName_ = SortingLayer::IDToName(id);
    warnedUnknownLayer_ = false;
}

bool SpriteRenderer::WorldCorners(Vector3 corners[4]) const {
    if (!sprite) return false;
    const Rect r = sprite->rect();
    const Vector2 pivot = sprite->pivot();
    const float ppu = sprite->pixelsPerUnit();
    const float fx = flipX ? -1.0f : 1.0f;
    const float fy = flipY ? -1.0f : 1.0f;
    // Offsets from the pivot, in units. A sprite 100 wide with pivot x 50 and 100 pixels per unit
    // spans -0.5 to 0.5; flipX makes that 0.5 to -0.5. Each corner keeps its index and thus its
    // part of the texture, so the image is mirrored about the pivot.
    const float x0 = -pivot.x / ppu * fx, x1 = (r.width - pivot.x) / ppu * fx;
    const float y0 = -pivot.y / ppu * fy, y1 = (r.height - pivot.y) / ppu * fy;
    const Transform& t = transform();
    corners[0] = t.TransformPoint({x0, y0, 0.0f});
    corners[1] = t.TransformPoint({x1, y0, 0.0f});
    corners[2] = t.TransformPoint({x1, y1, 0.0f});
    corners[3] = t.TransformPoint({x0, y1, 0.0f});
    return true;
}

Bounds SpriteRenderer::bounds() const {
    Vector3 c[4];
    if (!WorldCorners(c)) return Renderer::bounds();
    // Starts at a real corner, so that the world origin is not drawn into the box.
    Bounds b(c[0], {});
    for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
    return b;
}

void SpriteRenderer::Render(RenderContext& context) {
    if (!sprite || !sprite->texture()) return;
    const Color32 tint(color);
    if (tint.a == 0) return;
    Vector3 c[4];
    WorldCorners(c);
    DrawItem item;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        Vector3 p = context.view.WorldToScreenPoint(c[i]);
        item.quad[static_cast<std::size_t>(i)] = {p.x, p.y};
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Tests the box around the corners against the whole output, not the camera's viewport, so a
    // sprite outside the viewport can still pass and is left to the device's clipping. Touching an
    // edge from outside counts as off screen.
    if (maxX <= 0.0f || maxY <= 0.0f || minX >= static_cast<float>(context.outputSize.x) ||
        minY >= static_cast<float>(context.outputSize.y)) {
        return;  // off screen
    }
    // Comes after the culling, so that textures of sprites off screen are not asked for.
    item.texture = context.textures.Resolve(*sprite->texture());
    if (!item.texture.valid()) return;
    item.source = sprite->rect();
    item.color = tint;
    item.layer = sortingLayerValue();
    item.order = sortingOrder;
    // The distance along z: a sprite at 0 seen from -10 has depth 10 and is painted before one
    // with depth 5.
    item.depth = transform().position().z - context.view.position.z;
    context.list.Add(item);
}

void SpriteRenderer::Register(TypeRegistry& registry) {
    // The layer name is set through its setter, so that a loaded name gets the same check as one
    // set in code.
    registry.Register<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Property<std::string>(
            "sortingLayerName", [](const SpriteRenderer& r) { return r.sortingLayerName(); },
            [](SpriteRenderer& r, std::string v) { r.SetSortingLayerName(v); })
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine
