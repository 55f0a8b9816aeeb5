#pragma once

#include <memory>

#include "engine/math/math.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// Hue, saturation and value, each 0..1 (hue 0 and 1 are both red).
struct HsvColor {
    float h = 0.0f;
    float s = 0.0f;
    float v = 1.0f;

    constexpr bool operator==(const HsvColor&) const = default;
};

/// The colour of `hsv` (alpha 1). Hue wraps, saturation and value are clamped to 0..1.
Color HsvToRgb(HsvColor hsv);
/// The hue, saturation and value of `color` (alpha ignored); grey gives hue 0.
HsvColor RgbToHsv(Color color);

/// A hue-saturation-value colour picker: a square of saturation (left to right) and value (bottom to
/// top) for the current hue on the left, a vertical hue bar (red at the bottom, through yellow, green,
/// cyan, blue and magenta to red at the top) on the right, each with a marker at the current value.
///
/// Pressing or dragging on the square picks saturation and value, on the bar the hue; the point is
/// clamped to the part where the press began. Every change of the colour raises `onValueChanged`
/// with the new colour (alpha 1); setting the same colour again raises nothing. Drawn by the UI
/// renderer like any graphic (`color` tints it); registered as "ColorPicker" with the fields
/// "hue", "saturation", "value", "hueBarWidth" and "onValueChanged".
class ColorPicker : public Graphic, public IPointerDownHandler, public IDragHandler {
public:
    /// Registers the type and its fields.
    static void Register(TypeRegistry& registry);

    ColorPicker() = default;

    /// Raised with the picked colour whenever it changes.
    UIEvent<Color> onValueChanged;

    HsvColor hsv() const { return {hue_, saturation_, value_}; }
    /// The current colour (alpha 1).
    Color CurrentColor() const { return HsvToRgb(hsv()); }
    /// Sets the colour; raises `onValueChanged` when it changed and `notify` is set.
    void SetHsv(HsvColor hsv, bool notify = true);
    void SetColor(Color color, bool notify = true) { SetHsv(RgbToHsv(color), notify); }

    /// Width of the hue bar in canvas units (a gap of a quarter of it separates it from the square).
    float hueBarWidth() const { return hueBarWidth_; }
    void SetHueBarWidth(float w) { hueBarWidth_ = w > 0.0f ? w : 0.0f; }

    /// The square and the bar in the object's local space (for tests and layout).
    Rect SquareRect() const;
    Rect HueBarRect() const;

    /// Picks from a point in local space as a press there would (true when it lies on the square or
    /// the bar).
    bool PickLocal(Vector2 localPoint);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void PopulateDraw(UIDrawBuilder& builder) const override;

private:
    enum class Part { None, Square, Bar };
    bool ToLocal(const PointerEventData& eventData, Vector2& local) const;
    void PickIn(Part part, Vector2 local);
    Texture2D& SquareTexture() const;
    Texture2D& BarTexture() const;

    float hue_ = 0.0f;
    float saturation_ = 1.0f;
    float value_ = 1.0f;
    float hueBarWidth_ = 24.0f;
    Part dragging_ = Part::None;
    mutable std::unique_ptr<Texture2D> square_;
    mutable float squareHue_ = -1.0f;
    mutable std::unique_ptr<Texture2D> bar_;
};

}  // namespace engine
