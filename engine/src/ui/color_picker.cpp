/*
 * Draws and runs an HSV colour picker: a square for saturation and value beside a vertical hue
 * bar. Pointer picks go through SetHsv, which cleans the values, stores them and tells listeners.
 * A press is turned into local coordinates, matched to one of the two parts and remembered in
 * dragging_, so later drags go on editing that part. Drawing and hit testing share the same two
 * rectangles, which keeps the markers in step with the picks. Both textures are built when first
 * drawn, and the square is refilled when the hue has changed.
 */
#include "engine/ui/color_picker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

constexpr int kSquareSide = 64;
constexpr int kBarLength = 128;

float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Wraps the hue into one turn and splits it into six sectors. For hue 0.5 at full saturation and
// value, h becomes 3.0, so sector is 3 and f is 0; p is then 0, q is 1 and the result is cyan (0,
// 1, 1).
Color HsvToRgb(HsvColor hsv) {
    float h = std::isfinite(hsv.h) ? hsv.h - std::floor(hsv.h) : 0.0f;
    const float s = Clamp01(hsv.s);
    const float v = Clamp01(hsv.v);
    h *= 6.0f;
    // A tiny negative hue can round to exactly 1.0 after the wrap, which makes h 6.0. The cap
    // keeps it in the last sector with f at 1, where the colour equals that of hue 0.
    const int sector = std::min(static_cast<int>(h), 5);
    const float f = h - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

HsvColor RgbToHsv(Color color) {
    const float r = Clamp01(color.r), g = Clamp01(color.g), b = Clamp01(color.b);
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float d = max - min;
    HsvColor out;
    out.v = max;
    out.s = max > 0.0f ? d / max : 0.0f;
    // Greys have no hue, so 0 is reported. The test also protects the divisions by d in the other
    // branches.
    if (d <= 0.0f) {
        out.h = 0.0f;
    } else if (max == r) {
        out.h = (g - b) / d / 6.0f;
        // Colours on the magenta side of red come out negative: (1, 0, 0.5) gives -0.083, which
        // becomes 0.917.
        if (out.h < 0.0f) out.h += 1.0f;
    } else if (max == g) {
        out.h = ((b - r) / d + 2.0f) / 6.0f;
    } else {
        out.h = ((r - g) / d + 4.0f) / 6.0f;
    }
    return out;
}

void ColorPicker::SetHsv(HsvColor wanted, bool notify) {
    // Hue is clamped here, not wrapped, so a pick at the far end of the bar stays at 1.0 and its
    // marker does not jump back to 0.
    HsvColor next{std::isfinite(wanted.h) ? std::clamp(wanted.h, 0.0f, 1.0f) : 0.0f, Clamp01(wanted.s),
                  Clamp01(wanted.v)};
    // An unchanged colour stops here, so a listener that writes the same colour back does not set
    // off another notification.
    if (next == hsv()) return;
    hue_ = next.h;
    saturation_ = next.s;
    value_ = next.v;
    if (notify) onValueChanged.Invoke(CurrentColor());
}

Rect ColorPicker::SquareRect() const {
    const Rect r = rectTransform().rect();
    // A width of 200 with a bar of 20 gives a gap of 5 and a square 175 wide. A bar above 80% of
    // the width leaves the square no width, and it is then neither picked nor drawn.
    const float bar = std::min(hueBarWidth_, r.width);
    const float gap = bar * 0.25f;
    return {r.x, r.y, std::max(r.width - bar - gap, 0.0f), r.height};
}

Rect ColorPicker::HueBarRect() const {
    const Rect r = rectTransform().rect();
    const float bar = std::min(hueBarWidth_, r.width);
    return {r.x + r.width - bar, r.y, bar, r.height};
}

void ColorPicker::PickIn(Part part, Vector2 local) {
    if (part == Part::Square) {
        const Rect sq = SquareRect();
        if (sq.width <= 0.0f || sq.height <= 0.0f) return;
        // The clamps pin a drag that has left the square to its edge instead of dropping it.
        SetHsv({hue_, Clamp01((local.x - sq.x) / sq.width), Clamp01((local.y - sq.y) / sq.height)});
    } else if (part == Part::Bar) {
        const Rect bar = HueBarRect();
        if (bar.height <= 0.0f) return;
        SetHsv({Clamp01((local.y - bar.y) / bar.height), saturation_, value_});
    }
}

bool ColorPicker::PickLocal(Vector2 localPoint) {
    // A point in the gap hits neither part, so dragging_ is cleared and later drags do nothing.
    if (HueBarRect().Contains(localPoint)) {
        dragging_ = Part::Bar;
    } else if (SquareRect().Contains(localPoint)) {
        dragging_ = Part::Square;
    } else {
        dragging_ = Part::None;
        return false;
    }
    PickIn(dragging_, localPoint);
    return true;
}

bool ColorPicker::ToLocal(const PointerEventData& eventData, Vector2& local) const {
    const Canvas* c = canvas();
    const Camera* cam = nullptr;
    // Overlay canvases convert without a camera; other modes use the root canvas's world camera.
    if (c != nullptr && c->rootCanvas() != nullptr && c->rootCanvas()->renderMode() != RenderMode::ScreenSpaceOverlay) {
        cam = c->rootCanvas()->worldCamera();
    }
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position, cam, local);
}

void ColorPicker::OnPointerDown(PointerEventData& eventData) {
    Vector2 local;
    if (ToLocal(eventData, local)) PickLocal(local);
}

void ColorPicker::OnDrag(PointerEventData& eventData) {
    Vector2 local;
    if (dragging_ != Part::None && ToLocal(eventData, local)) PickIn(dragging_, local);
}

Texture2D& ColorPicker::SquareTexture() const {
    if (!square_) {
        square_ = std::make_unique<Texture2D>(kSquareSide, kSquareSide);
        square_->name = "ColorPicker square";
        square_->wrapMode = TextureWrapMode::Clamp;
    }
    // The fill depends on hue alone, so changes of saturation or value reuse the pixels.
    if (squareHue_ != hue_) {
        squareHue_ = hue_;
        std::vector<Color32> px(static_cast<std::size_t>(kSquareSide * kSquareSide));
        for (int y = 0; y < kSquareSide; ++y) {
            for (int x = 0; x < kSquareSide; ++x) {
                // Dividing by 63 rather than 64 makes the last column and row reach exactly 1.0.
                px[static_cast<std::size_t>(y * kSquareSide + x)] =
                    HsvToRgb({hue_, x / float(kSquareSide - 1), y / float(kSquareSide - 1)});
            }
        }
        square_->SetPixels32(px);
        square_->Apply();
    }
    return *square_;
}

Texture2D& ColorPicker::BarTexture() const {
    if (!bar_) {
        bar_ = std::make_unique<Texture2D>(1, kBarLength);
        bar_->name = "ColorPicker hue bar";
        bar_->wrapMode = TextureWrapMode::Clamp;
        std::vector<Color32> px(static_cast<std::size_t>(kBarLength));
        for (int y = 0; y < kBarLength; ++y) {
            // The factor stops the last texel at hue 0.999, just short of the point where HsvToRgb
            // wraps to 0.
            px[static_cast<std::size_t>(y)] = HsvToRgb({y / float(kBarLength - 1) * 0.999f, 1.0f, 1.0f});
        }
        bar_->SetPixels32(px);
        bar_->Apply();
    }
    return *bar_;
}

void ColorPicker::PopulateDraw(UIDrawBuilder& builder) const {
    const Rect sq = SquareRect();
    const Rect bar = HueBarRect();
    const Color tint = DrawColor();
    const Transform& space = transform();
    if (sq.width > 0.0f && sq.height > 0.0f) {
        builder.AddLocalQuad(space, &SquareTexture(), Rect{0, 0, kSquareSide, kSquareSide}, sq, tint);
        // A ring marker: dark outside, light inside, so it shows on any colour.
        const float m = std::max(std::min(sq.width, sq.height) * 0.06f, 4.0f);
        // The marker is centred by the inverse of the mapping in PickIn. Its three quads must be
        // added from largest to smallest, since each one covers the middle of the one before.
        const Vector2 c{sq.x + saturation_ * sq.width, sq.y + value_ * sq.height};
        const Color dark{0.1f, 0.1f, 0.1f, tint.a};
        const Color light{1.0f, 1.0f, 1.0f, tint.a};
        builder.AddLocalQuad(space, nullptr, Rect{0, 0, 1, 1}, Rect{c.x - m, c.y - m, 2 * m, 2 * m}, dark);
        builder.AddLocalQuad(space, nullptr, Rect{0, 0, 1, 1}, Rect{c.x - m * 0.6f, c.y - m * 0.6f, 1.2f * m, 1.2f * m},
                             light);
        const Color picked = CurrentColor();
        builder.AddLocalQuad(space, nullptr, Rect{0, 0, 1, 1},
                             Rect{c.x - m * 0.35f, c.y - m * 0.35f, 0.7f * m, 0.7f * m},
                             Color{picked.r * tint.r, picked.g * tint.g, picked.b * tint.b, tint.a});
    }
    if (bar.width > 0.0f && bar.height > 0.0f) {
        builder.AddLocalQuad(space, &BarTexture(), Rect{0, 0, 1, kBarLength}, bar, tint);
        const float y = bar.y + hue_ * bar.height;
        const float t = std::max(bar.height * 0.015f, 2.0f);
        builder.AddLocalQuad(space, nullptr, Rect{0, 0, 1, 1}, Rect{bar.x - t, y - t, bar.width + 2 * t, 2 * t},
                             Color{0.1f, 0.1f, 0.1f, tint.a});
    }
}

void ColorPicker::Register(TypeRegistry& registry) {
    auto t = registry.Register<ColorPicker>("ColorPicker");
    Graphic::RegisterFields(t.Base<Graphic>());
    t.Field("hue", &ColorPicker::hue_)
        .Field("saturation", &ColorPicker::saturation_)
        .Field("value", &ColorPicker::value_)
        .Field("hueBarWidth", &ColorPicker::hueBarWidth_)
        .Field("onValueChanged", &ColorPicker::onValueChanged);
}

}  // namespace engine
