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
double Now(bool unscaled) { return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble(); }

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

Color Graphic::tintColor() const {
    if (tint_.duration <= 0.0f) return tint_.to;
    const double t = (Now(tint_.unscaled) - tint_.start) / static_cast<double>(tint_.duration);
    if (t >= 1.0) return tint_.to;
    if (t <= 0.0) return tint_.from;
    return Color::Lerp(tint_.from, tint_.to, static_cast<float>(t));
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) return;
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
    tint_.duration = duration > 0.0f ? duration : 0.0f;
    tint_.unscaled = ignoreTimeScale;
    tint_.start = Now(ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color{1.0f, 1.0f, 1.0f, alpha}, duration, ignoreTimeScale, true, false);
}

Color Graphic::DrawColor() const {
    Color c = color_ * tintColor();
    c.a *= CanvasGroup::GroupAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint)) return false;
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
    builder.AddLocalQuad(transform(), nullptr, Rect{0, 0, 1, 1}, rectTransform().rect(), DrawColor());
}

// ------------------------------------------------------------------------------------------------
// Image

float Image::pixelsPerUnit() const {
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
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({s->rect().width / ppu, s->rect().height / ppu});
}

float Image::minWidth() const { return 0.0f; }
float Image::minHeight() const { return 0.0f; }

float Image::preferredWidth() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!s) return 0.0f;
    if (type_ == Type::Sliced || type_ == Type::Tiled) {
        return (s->border().x + s->border().z) / (pixelsPerUnit() * pixelsPerUnitMultiplier_);
    }
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!s) return 0.0f;
    if (type_ == Type::Sliced || type_ == Type::Tiled) {
        return (s->border().y + s->border().w) / (pixelsPerUnit() * pixelsPerUnitMultiplier_);
    }
    return s->rect().height / pixelsPerUnit();
}

namespace {

struct Span {
    float lo;
    float hi;
    bool empty() const { return !(hi > lo); }
};

/// Keeps the part of `s` where a * x + b >= 0.
Span Restrict(Span s, float a, float b) {
    if (std::fabs(a) < 1e-9f) return b >= 0.0f ? s : Span{0.0f, 0.0f};
    const float root = -b / a;
    if (a > 0.0f) return {std::max(s.lo, root), s.hi};
    return {s.lo, std::min(s.hi, root)};
}

/// The part of the row y = qy (relative to the centre) inside the counter-clockwise sector from
/// angle `from` sweeping `sweep` degrees (at most 180), within `row`.
Span SectorRow(Span row, float qy, float from, float sweep) {
    const float a0 = from * 3.14159265358979f / 180.0f;
    const float a1 = (from + sweep) * 3.14159265358979f / 180.0f;
    const Vector2 d0{std::cos(a0), std::sin(a0)};
    const Vector2 d1{std::cos(a1), std::sin(a1)};
    // cross(d0, q) >= 0 and cross(q, d1) >= 0, with q = (x, qy).
    Span s = Restrict(row, -d0.y, d0.x * qy);
    s = Restrict(s, d1.y, -qy * d1.x);
    return s;
}

}  // namespace

void Image::PopulateDraw(UIDrawBuilder& builder) const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    Texture2D* tex = s ? s->texture().get() : nullptr;
    const Rect src = s ? s->rect() : Rect{0, 0, 1, 1};
    const Color color = DrawColor();
    const Transform& space = transform();
    Rect rect = rectTransform().rect();
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;

    if (preserveAspect_ && s && (type_ == Type::Simple || type_ == Type::Filled) && src.height > 0.0f) {
        const float spriteRatio = src.width / src.height;
        const float rectRatio = rect.width / rect.height;
        const Vector2 pivot = rectTransform().pivot();
        if (spriteRatio > rectRatio) {
            const float oldHeight = rect.height;
            rect.height = rect.width / spriteRatio;
            rect.y += (oldHeight - rect.height) * pivot.y;
        } else {
            const float oldWidth = rect.width;
            rect.width = rect.height * spriteRatio;
            rect.x += (oldWidth - rect.width) * pivot.x;
        }
    }

    const auto sub = [&](float u0, float v0, float u1, float v1) {
        const Rect local{rect.x + u0 * rect.width, rect.y + v0 * rect.height, (u1 - u0) * rect.width,
                         (v1 - v0) * rect.height};
        const Rect source{src.x + u0 * src.width, src.y + v0 * src.height, (u1 - u0) * src.width,
                          (v1 - v0) * src.height};
        if (local.width > 0.0f && local.height > 0.0f) builder.AddLocalQuad(space, tex, source, local, color);
    };

    switch (type_) {
        case Type::Simple:
            sub(0, 0, 1, 1);
            return;
        case Type::Sliced:
        case Type::Tiled: {
            const Vector4 border = s ? s->border() : Vector4{};
            if (!s || (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0)) {
                sub(0, 0, 1, 1);
                return;
            }
            const float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
            float bl = border.x / ppu, bb = border.y / ppu, br = border.z / ppu, bt = border.w / ppu;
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
            const float xs[4] = {rect.x, rect.x + bl, rect.xMax() - br, rect.xMax()};
            const float ys[4] = {rect.y, rect.y + bb, rect.yMax() - bt, rect.yMax()};
            const float sx[4] = {src.x, src.x + border.x, src.xMax() - border.z, src.xMax()};
            const float sy[4] = {src.y, src.y + border.y, src.yMax() - border.w, src.yMax()};
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    if (i == 1 && j == 1 && !fillCenter_) continue;
                    const Rect local{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                    const Rect source{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                    if (local.width > 0.0f && local.height > 0.0f)
                        builder.AddLocalQuad(space, tex, source, local, color);
                }
            }
            return;
        }
        case Type::Filled:
            break;
    }

    const float fill = fillAmount_;
    if (fill <= 0.0f) return;
    if (fill >= 1.0f) {
        sub(0, 0, 1, 1);
        return;
    }
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right))
                sub(1.0f - fill, 0, 1, 1);
            else
                sub(0, 0, fill, 1);
            return;
        case FillMethod::Vertical:
            if (fillOrigin_ == static_cast<int>(OriginVertical::Top))
                sub(0, 1.0f - fill, 1, 1);
            else
                sub(0, 0, 1, fill);
            return;
        default:
            break;
    }

    // Radial fills: the visible sector is cut into rows one screen pixel high; each row's visible
    // part is one or two spans, drawn as exact sub-rectangles of the sprite.
    Vector2 centre{0.5f, 0.5f};  // in the rectangle's 0..1 space
    float start = 0.0f;          // clockwise start angle, degrees
    float sweep = 0.0f;
    float ccwStart = 0.0f;
    switch (fillMethod_) {
        case FillMethod::Radial90: {
            static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float mid[4] = {45.0f, -45.0f, -135.0f, 135.0f};
            const int o = std::clamp(fillOrigin_, 0, 3);
            centre = corners[o];
            start = mid[o] + 45.0f;
            ccwStart = mid[o] - 45.0f;
            sweep = fill * 90.0f;
            break;
        }
        case FillMethod::Radial180: {
            static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float into[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            const int o = std::clamp(fillOrigin_, 0, 3);
            centre = edges[o];
            start = into[o] + 90.0f;
            ccwStart = into[o] - 90.0f;
            sweep = fill * 180.0f;
            break;
        }
        default: {
            static const float dirs[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            const int o = std::clamp(fillOrigin_, 0, 3);
            start = dirs[o];
            ccwStart = dirs[o];
            sweep = fill * 360.0f;
            break;
        }
    }
    const float from = fillClockwise_ ? start - sweep : ccwStart;

    const Vector3 scale = space.lossyScale();
    const float pixelHeight = rect.height * std::fabs(scale.y);
    const int rows = std::clamp(static_cast<int>(std::ceil(pixelHeight)), 1, 2048);
    const Span row{-centre.x, 1.0f - centre.x};
    for (int r = 0; r < rows; ++r) {
        const float v0 = static_cast<float>(r) / static_cast<float>(rows);
        const float v1 = static_cast<float>(r + 1) / static_cast<float>(rows);
        const float qy = (v0 + v1) * 0.5f - centre.y;
        Span parts[2] = {{0, 0}, {0, 0}};
        if (sweep <= 180.0f) {
            parts[0] = SectorRow(row, qy, from, sweep);
        } else {
            const Span gap = SectorRow(row, qy, from + sweep, 360.0f - sweep);
            if (gap.empty()) {
                parts[0] = row;
            } else {
                parts[0] = {row.lo, gap.lo};
                parts[1] = {gap.hi, row.hi};
            }
        }
        for (const Span& p : parts) {
            if (p.empty()) continue;
            sub(p.lo + centre.x, v0, p.hi + centre.x, v1);
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Masks

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

RectTransform& Mask::rectTransform() const { return EnsureRect(gameObject()); }

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

bool Mask::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (!MaskEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint);
}

RectTransform& RectMask2D::rectTransform() const { return EnsureRect(gameObject()); }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint);
}

void Graphic::RegisterFields(TypeBuilder<Graphic> type) {
    type.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
    Behaviour::RegisterFields(type.Base<Behaviour>());
}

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
