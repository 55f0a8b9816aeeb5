/*
 * Computes how UI graphics look and where they can be hit, and cuts them into quads for a
 * UIDrawBuilder. A draw starts in PopulateDraw, which multiplies the graphic's colour, its running
 * tint and the group alpha into one colour; an image then chooses its source and local rectangles
 * and sends whole, sliced or filled pieces through SpriteQuads. Tints and geometry are worked out
 * again on every call from stored settings and the current time, so no per-frame update is needed.
 * Hit tests take the rectangle first, then the masks on the object and its ancestors, then the
 * canvas groups.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/textures/texture_assets.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {
// A start time is only comparable with later readings of the same clock, so the tint stores which
// clock it used beside its start.
double Now(bool unscaled) { return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble(); }

// Adds the missing RectTransform on demand, so callers get a reference and need no null check.
// Even const accessors that go through here can therefore add a component to the object.
RectTransform& EnsureRect(GameObject& go) {
    RectTransform* r = go.rectTransform();
    if (r == nullptr) r = go.AddComponent<RectTransform>();
    return *r;
}
}  // namespace

// ------------------------------------------------------------------------------------------------
// Graphic

void Graphic::Awake() { EnsureRect(gameObject()); }

RectTransform& Graphic::rectTransform() const { return EnsureRect(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::Find(gameObject()); }

// Derives the tint from the clock instead of stepping it. With start 10, duration 2 and the clock
// at 10.5, t is 0.25 and the result lies a quarter of the way from `from` to `to`. The duration
// test comes first because it also guards the division.
Color Graphic::tintColor() const {
    if (tint_.duration <= 0.0f) return tint_.to;
    // The subtraction is done in double so that short fades stay smooth when the running time has
    // grown large.
    const double t = (Now(tint_.unscaled) - tint_.start) / static_cast<double>(tint_.duration);
    if (t >= 1.0) return tint_.to;
    if (t <= 0.0) return tint_.from;
    return Color::Lerp(tint_.from, tint_.to, static_cast<float>(t));
}

// Starts a new fade from the tint visible right now, so interrupting a running fade causes no
// jump. A channel that is switched off gets its current value as both ends and therefore stays
// put, even if an earlier fade was still moving it.
void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) return;
    // Must be read before tint_ is overwritten, because tintColor() evaluates the old fade.
    const Color current = tintColor();
    Color to = target;
    if (!useRGB) {
        to.r = current.r;
        to.g = current.g;
        to.b = current.b;
    }
    if (!useAlpha) to.a = current.a;
    tint_.from = current;
    tint_.to = to;
    // A zero or negative duration is stored as 0, which makes tintColor() return the target at
    // once.
    tint_.duration = duration > 0.0f ? duration : 0.0f;
    tint_.unscaled = ignoreTimeScale;
    tint_.start = Now(ignoreTimeScale);
}

// The white RGB is only a filler: with useRGB false, CrossFadeColor replaces it by the current
// tint's RGB.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color{1.0f, 1.0f, 1.0f, alpha}, duration, ignoreTimeScale, true, false);
}

Color Graphic::DrawColor() const {
    Color c = color_ * tintColor();
    // The group alpha scales opacity only. A colour and tint giving alpha 0.4 under a group alpha
    // of 0.5 are drawn at 0.2.
    c.a *= CanvasGroup::GroupAlpha(gameObject());
    return c;
}

// A hit needs the consent of every test, and the first refusal ends the search. The object's own
// rectangle is checked before the walk up the hierarchy, which spares most misses the component
// lookups.
bool Graphic::Raycast(Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint)) return false;
    // The walk begins at the graphic's own object, so a mask beside the graphic limits it just as
    // one on an ancestor does.
    for (const Transform* t = &gameObject().transform(); t != nullptr; t = t->parent()) {
        for (Mask* m : t->gameObject().GetComponents<Mask>()) {
            if (!m->IsRaycastLocationValid(screenPoint)) return false;
        }
        for (RectMask2D* m : t->gameObject().GetComponents<RectMask2D>()) {
            if (!m->IsRaycastLocationValid(screenPoint)) return false;
        }
    }
    return CanvasGroup::GroupsBlockRaycasts(gameObject());
}

void Graphic::PopulateDraw(UIDrawBuilder& builder) const {
    // The plain graphic has no texture, so the rectangle is filled with the draw colour alone;
    // derived classes replace this with their own pieces.
    builder.AddLocalQuad(transform(), nullptr, Rect{0, 0, 1, 1}, rectTransform().rect(), DrawColor());
}

// ------------------------------------------------------------------------------------------------
// Image

float Image::pixelsPerUnit() const {
    // Gives sprite pixels per canvas unit. A sprite of 200 pixels per unit on a canvas with
    // reference 100 yields 2, so 64 sprite pixels cover 32 units. A missing sprite or canvas
    // counts as 100, and a reference of zero or less yields 1 instead of a division by zero.
    const std::shared_ptr<Sprite>& s = overrideSprite();
    const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    const Canvas* c = canvas();
    const float reference = c != nullptr ? c->referencePixelsPerUnit() : 100.0f;
    return reference > 0.0f ? spritePpu / reference : 1.0f;
}

void Image::SetNativeSize() {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!s) return;
    const float ppu = pixelsPerUnit();
    RectTransform& rt = rectTransform();
    // The anchors are brought together first, because the size delta is measured against the
    // distance between them and equals the full size only when that distance is zero.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({s->rect().width / ppu, s->rect().height / ppu});
}

float Image::minWidth() const { return 0.0f; }
float Image::minHeight() const { return 0.0f; }

float Image::preferredWidth() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!s) return 0.0f;
    // Sliced and tiled images can stretch their middle, so they ask only for room for the two side
    // borders. Borders of 10 and 10 pixels at ratio 1 with a multiplier of 2 give 10 units.
    if (type_ == Type::Sliced || type_ == Type::Tiled) {
        return (s->border().x + s->border().z) / (pixelsPerUnit() * pixelsPerUnitMultiplier_);
    }
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!s) return 0.0f;
    // Same rule as for the width, with the bottom border in y and the top border in w.
    if (type_ == Type::Sliced || type_ == Type::Tiled) {
        return (s->border().y + s->border().w) / (pixelsPerUnit() * pixelsPerUnitMultiplier_);
    }
    return s->rect().height / pixelsPerUnit();
}

namespace {

// An interval on the x axis. Written as !(hi > lo), the emptiness test also treats reversed ends
// and NaN as empty, so cuts that cross over need no special handling.
struct Span {
    float lo;
    float hi;
    bool empty() const { return !(hi > lo); }
};

/// Keeps the part of `s` where a * x + b >= 0.
Span Restrict(Span s, float a, float b) {
    // With almost no slope the condition doesn't depend on x: the row passes whole or not at all.
    // This also keeps the division below away from zero.
    if (std::fabs(a) < 1e-9f) return b >= 0.0f ? s : Span{0.0f, 0.0f};
    // The sign of `a` decides which end moves. For 2x - 1 >= 0 the root is 0.5 and the lower end
    // rises to it; for -2x + 1 >= 0 the upper end falls to it.
    const float root = -b / a;
    if (a > 0.0f) return {std::max(s.lo, root), s.hi};
    return {s.lo, std::min(s.hi, root)};
}

/// The part of the row y = qy (relative to the centre) inside the counter-clockwise sector from
/// angle `from` sweeping `sweep` degrees (at most 180), within `row`.
Span SectorRow(Span row, float qy, float from, float sweep) {
    // The sector is the overlap of two half-planes, one per bounding ray, which is why the sweep
    // may not exceed 180 degrees. From 0 sweeping 90, the first cut keeps rows with qy >= 0 and
    // the second keeps x >= 0, leaving the upper right quadrant.
    const float a0 = from * 3.14159265358979f / 180.0f;
    const float a1 = (from + sweep) * 3.14159265358979f / 180.0f;
    const Vector2 d0{std::cos(a0), std::sin(a0)};
    const Vector2 d1{std::cos(a1), std::sin(a1)};
    // cross(d0, q) >= 0 and cross(q, d1) >= 0, with q = (x, qy).
    Span s = Restrict(row, -d0.y, d0.x * qy);
    s = Restrict(s, d1.y, -qy * d1.x);
    return s;
}

/// Draws parts of the sprite into parts of the rectangle, both given in the rectangle's 0..1 space
/// (the sprite's source rectangle maps onto the whole draw rectangle).
class SpriteQuads {
public:
    SpriteQuads(UIDrawBuilder& builder, const Transform& space, Texture2D* texture, Rect source, Rect rect, Color color)
        : builder_(builder), space_(space), texture_(texture), source_(source), rect_(rect), color_(color) {}

    const Rect& rect() const { return rect_; }
    const Rect& source() const { return source_; }
    const Transform& space() const { return space_; }

    /// The part (u0, v0)..(u1, v1) of the sprite over the same part of the rectangle.
    void AddPart(float u0, float v0, float u1, float v1) const {
        // The same fractions cut both rectangles, so the picture is revealed rather than squeezed.
        // For u from 0.25 to 0.5, a rectangle 200 wide gives a strip 50 wide and a source 64 wide
        // gives 16 pixels.
        const Rect local{rect_.x + u0 * rect_.width, rect_.y + v0 * rect_.height, (u1 - u0) * rect_.width,
                         (v1 - v0) * rect_.height};
        const Rect source{source_.x + u0 * source_.width, source_.y + v0 * source_.height, (u1 - u0) * source_.width,
                          (v1 - v0) * source_.height};
        Add(local, source);
    }
    void AddWhole() const { AddPart(0, 0, 1, 1); }
    /// A local rectangle drawn from a source rectangle in sprite pixels; empty ones are skipped.
    void Add(const Rect& local, const Rect& source) const {
        // Only the destination size is tested, so callers may pass cells that collapsed to nothing
        // without checking them first.
        if (local.width > 0.0f && local.height > 0.0f) builder_.AddLocalQuad(space_, texture_, source, local, color_);
    }

private:
    // The builder, transform and texture are borrowed, not owned. The object must stay within the
    // draw call that created it.
    UIDrawBuilder& builder_;
    const Transform& space_;
    Texture2D* texture_;
    Rect source_;
    Rect rect_;
    Color color_;
};

/// The rectangle shrunk to the sprite's aspect ratio, kept at the pivot along the shrunk axis.
Rect FitToAspect(Rect rect, const Rect& src, Vector2 pivot) {
    // Both heights must be above zero here; PopulateDraw checks that before calling. A 2:1 sprite
    // in a 100 by 100 rectangle becomes 100 by 50, and with pivot y 0.5 it moves up by 25 to stay
    // centred.
    const float spriteRatio = src.width / src.height;
    const float rectRatio = rect.width / rect.height;
    if (spriteRatio > rectRatio) {
        const float oldHeight = rect.height;
        rect.height = rect.width / spriteRatio;
        rect.y += (oldHeight - rect.height) * pivot.y;
    } else {
        const float oldWidth = rect.width;
        rect.width = rect.height * spriteRatio;
        rect.x += (oldWidth - rect.width) * pivot.x;
    }
    return rect;
}

/// Nine pieces: the corners keep their size (in canvas units, scaled down together when the
/// rectangle is smaller than the borders), the edges and the centre stretch; the centre is left out
/// unless `fillCenter`. Without borders the sprite is drawn whole.
void DrawSliced(const SpriteQuads& quads, const Vector4& border, float ppu, bool fillCenter) {
    // The border holds left, bottom, right and top in x, y, z and w, in sprite pixels.
    if (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0) {
        quads.AddWhole();
        return;
    }
    const Rect& rect = quads.rect();
    const Rect& src = quads.source();
    // Only the destination borders are converted to canvas units. The source cuts below stay in
    // sprite pixels, so a changed ratio resizes the corners without changing which texels they
    // show.
    float bl = border.x / ppu, bb = border.y / ppu, br = border.z / ppu, bt = border.w / ppu;
    // Left and right share one factor so they keep their proportion. Two borders of 20 in a width
    // of 30 give k = 0.75 and 15 each; the middle column is then empty and gets skipped.
    if (bl + br > rect.width && bl + br > 0.0f) {
        const float k = rect.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > rect.height && bb + bt > 0.0f) {
        const float k = rect.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    // Four cut positions per axis bound three cells, and cell i runs from entry i to i + 1. The
    // destination and source lists must keep the same order to stay matched.
    const float xs[4] = {rect.x, rect.x + bl, rect.xMax() - br, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + bb, rect.yMax() - bt, rect.yMax()};
    const float sx[4] = {src.x, src.x + border.x, src.xMax() - border.z, src.xMax()};
    const float sy[4] = {src.y, src.y + border.y, src.yMax() - border.w, src.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            quads.Add({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                      {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]});
        }
    }
}

/// A horizontal or vertical fill of `fill` (0..1) from the origin's side.
void DrawLinearFill(const SpriteQuads& quads, Image::FillMethod method, int origin, float fill) {
    // A fill of 0.3 from the right shows u from 0.7 to 1 in its normal place. An origin that is
    // not Right or Top falls back to left or bottom.
    if (method == Image::FillMethod::Horizontal) {
        if (origin == static_cast<int>(Image::OriginHorizontal::Right))
            quads.AddPart(1.0f - fill, 0, 1, 1);
        else
            quads.AddPart(0, 0, fill, 1);
    } else {
        if (origin == static_cast<int>(Image::OriginVertical::Top))
            quads.AddPart(0, 1.0f - fill, 1, 1);
        else
            quads.AddPart(0, 0, 1, fill);
    }
}

/// The visible sector of a radial fill: its centre in the rectangle's 0..1 space and the
/// counter-clockwise sector from `from` sweeping `sweep` degrees.
struct RadialSector {
    Vector2 centre{0.5f, 0.5f};
    float from = 0.0f;
    float sweep = 0.0f;
};

// Turns fill settings into a counter-clockwise sector, with angle 0 pointing right and 90 up.
// Radial90 at origin 0 sits in the bottom left corner; at fill 0.5 the sweep is 45, which covers
// 45 to 90 when clockwise and 0 to 45 otherwise.
RadialSector SectorOfFill(Image::FillMethod method, int fillOrigin, float fill, bool clockwise) {
    RadialSector sector;
    float start = 0.0f;  // clockwise start angle, degrees
    float ccwStart = 0.0f;
    // The origin is a plain integer and indexes the tables below, so it is forced into their
    // range.
    const int o = std::clamp(fillOrigin, 0, 3);
    switch (method) {
        case Image::FillMethod::Radial90: {
            static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // Each angle points from its corner along the diagonal into the rectangle. The two
            // edges of the quarter lie 45 degrees to either side of it.
            static const float mid[4] = {45.0f, -45.0f, -135.0f, 135.0f};
            sector.centre = corners[o];
            start = mid[o] + 45.0f;
            ccwStart = mid[o] - 45.0f;
            sector.sweep = fill * 90.0f;
            break;
        }
        case Image::FillMethod::Radial180: {
            static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            // Directions from the middle of each edge into the rectangle, in the order bottom,
            // left, top, right; the half circle extends 90 degrees to both sides.
            static const float into[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            sector.centre = edges[o];
            start = into[o] + 90.0f;
            ccwStart = into[o] - 90.0f;
            sector.sweep = fill * 180.0f;
            break;
        }
        default: {
            // A full turn begins and ends on the same ray, so both directions share one start
            // angle. The order here is bottom, right, top, left.
            static const float dirs[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            start = dirs[o];
            ccwStart = dirs[o];
            sector.sweep = fill * 360.0f;
            break;
        }
    }
    // A clockwise fill grows backwards from its start angle, so its counter-clockwise sector
    // begins one sweep earlier.
    sector.from = clockwise ? start - sector.sweep : ccwStart;
    return sector;
}

/// Radial fills: the visible sector is cut into rows one screen pixel high; each row's visible
/// part is one or two spans, drawn as exact sub-rectangles of the sprite.
void DrawSectorRows(const SpriteQuads& quads, const RadialSector& sector) {
    const Vector2 centre = sector.centre;
    const Vector3 scale = quads.space().lossyScale();
    // The row count follows the height on screen, so enlarged images keep a fine edge. The
    // absolute value covers flipped objects, and the clamp below gives at least one row and limits
    // the number of quads.
    const float pixelHeight = quads.rect().height * std::fabs(scale.y);
    const int rows = std::clamp(static_cast<int>(std::ceil(pixelHeight)), 1, 2048);
    const Span row{-centre.x, 1.0f - centre.x};
    for (int r = 0; r < rows; ++r) {
        const float v0 = static_cast<float>(r) / static_cast<float>(rows);
        const float v1 = static_cast<float>(r + 1) / static_cast<float>(rows);
        // Each row is tested along its middle line, and the span found there is used for its whole
        // height.
        const float qy = (v0 + v1) * 0.5f - centre.y;
        Span parts[2] = {{0, 0}, {0, 0}};
        if (sector.sweep <= 180.0f) {
            parts[0] = SectorRow(row, qy, sector.from, sector.sweep);
        } else {
            // A sector over 180 degrees is not an overlap of two half-planes, so the hidden
            // remainder is computed instead and the row is kept on both sides of it. A sweep of
            // 270 leaves a gap of 90.
            const Span gap = SectorRow(row, qy, sector.from + sector.sweep, 360.0f - sector.sweep);
            if (gap.empty()) {
                parts[0] = row;
            } else {
                parts[0] = {row.lo, gap.lo};
                parts[1] = {gap.hi, row.hi};
            }
        }
        // Spans are measured from the centre; adding it back gives the 0..1 positions AddPart
        // expects. A part lying outside the row comes out empty and is dropped.
        for (const Span& p : parts) {
            if (p.empty()) continue;
            quads.AddPart(p.lo + centre.x, v0, p.hi + centre.x, v1);
        }
    }
}

/// A filled image: nothing at 0, the whole sprite at 1, else the linear or radial part.
void DrawFilled(const SpriteQuads& quads, const Image& image) {
    // Settling 0 and 1 here means the partial fills below only ever see amounts strictly between
    // them.
    const float fill = image.fillAmount();
    if (fill <= 0.0f) return;
    if (fill >= 1.0f) {
        quads.AddWhole();
    } else if (image.fillMethod() == Image::FillMethod::Horizontal ||
               image.fillMethod() == Image::FillMethod::Vertical) {
        DrawLinearFill(quads, image.fillMethod(), image.fillOrigin(), fill);
    } else {
        DrawSectorRows(quads, SectorOfFill(image.fillMethod(), image.fillOrigin(), fill, image.fillClockwise()));
    }
}

}  // namespace

void Image::PopulateDraw(UIDrawBuilder& builder) const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    const Rect src = s ? s->rect() : Rect{0, 0, 1, 1};
    Rect rect = rectTransform().rect();
    // Leaves before any aspect ratio is taken, since FitToAspect divides by the rectangle's
    // height.
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    // Only simple and filled images keep the aspect ratio; the sliced and tiled types use the full
    // rectangle.
    if (preserveAspect_ && s && (type_ == Type::Simple || type_ == Type::Filled) && src.height > 0.0f) {
        rect = FitToAspect(rect, src, rectTransform().pivot());
    }
    // The colour is evaluated once here, so all pieces of one image share the same moment of a
    // running fade.
    const SpriteQuads quads(builder, transform(), s ? s->texture().get() : nullptr, src, rect, DrawColor());
    switch (type_) {
        case Type::Simple:
            quads.AddWhole();
            return;
        case Type::Sliced:
        case Type::Tiled:
            if (s)
                DrawSliced(quads, s->border(), pixelsPerUnit() * pixelsPerUnitMultiplier_, fillCenter_);
            else
                quads.AddWhole();
            return;
        case Type::Filled:
            DrawFilled(quads, *this);
            return;
    }
}

// ------------------------------------------------------------------------------------------------
// Masks

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

RectTransform& Mask::rectTransform() const { return EnsureRect(gameObject()); }

// A mask needs a Graphic on its own object; without one it counts as disabled and blocks no hits.
bool Mask::MaskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

// True means "no objection", so a disabled mask lets the point through instead of rejecting it.
bool Mask::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (!MaskEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint);
}

RectTransform& RectMask2D::rectTransform() const { return EnsureRect(gameObject()); }

// Unlike Mask, this one works without a Graphic: being active and enabled is enough to limit hits
// to its rectangle.
bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint);
}

// Derived types call this with their base builder, as Image::Register does, so the shared fields
// are declared in one place.
void Graphic::RegisterFields(TypeBuilder<Graphic> type) {
    type.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
    Behaviour::RegisterFields(type.Base<Behaviour>());
}

// fillAmount and pixelsPerUnitMultiplier are registered through their accessors, so writes by way
// of the registry take the same path as code calling the setters. The other fields are bound
// straight to the members.
void Image::Register(TypeRegistry& registry) {
    auto t = registry.Register<Image>("Image");
    Graphic::RegisterFields(t.Base<Graphic>());
    t.Field("sprite", &Image::sprite_)
        .EnumField("type", &Image::type_)
        .EnumField("fillMethod", &Image::fillMethod_)
        .Property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); })
        .Field("fillClockwise", &Image::fillClockwise_)
        .Field("fillOrigin", &Image::fillOrigin_)
        .Field("fillCenter", &Image::fillCenter_)
        .Field("preserveAspect", &Image::preserveAspect_)
        .Property<float>(
            "pixelsPerUnitMultiplier", [](const Image& i) { return i.pixelsPerUnitMultiplier(); },
            [](Image& i, float v) { i.SetPixelsPerUnitMultiplier(v); })
        .Method("SetFillAmount", &Image::SetFillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

void Mask::Register(TypeRegistry& registry) {
    auto t = registry.Register<Mask>("Mask");
    t.Field("showMaskGraphic", &Mask::showMaskGraphic_);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

void RectMask2D::Register(TypeRegistry& registry) {
    Behaviour::RegisterFields(registry.Register<RectMask2D>("RectMask2D").Base<Behaviour>());
}

}  // namespace engine
