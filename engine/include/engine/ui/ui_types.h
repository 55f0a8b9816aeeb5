#pragma once

#include <string>

#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/render/text.h"

namespace engine {

/// The anchor's position (TextAnchor numbering: row by row from the upper left) as fractions of a rectangle, (0, 0)
/// lower left, (1, 1) upper right.
inline Vector2 TextAnchorFraction(TextAnchor anchor) {
    const int v = static_cast<int>(anchor);
    return {static_cast<float>(v % 3) * 0.5f, 1.0f - static_cast<float>(v / 3) * 0.5f};
}

/// Insets on the four sides of a rectangle (layout padding), in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    constexpr RectOffset() = default;
    constexpr RectOffset(int left_, int right_, int top_, int bottom_)
        : left(left_), right(right_), top(top_), bottom(bottom_) {}

    /// left + right.
    constexpr int horizontal() const { return left + right; }
    /// top + bottom.
    constexpr int vertical() const { return top + bottom; }
    /// `rect` shrunk by the offsets (y up: bottom raises the minimum, top lowers the maximum).
    Rect Remove(Rect rect) const {
        return {rect.x + static_cast<float>(left), rect.y + static_cast<float>(bottom),
                rect.width - static_cast<float>(horizontal()), rect.height - static_cast<float>(vertical())};
    }
    constexpr bool operator==(const RectOffset&) const = default;
};

/// Scene data for RectOffset: {"left", "right", "top", "bottom"} (missing keys keep their values) or
/// [left, right, top, bottom].
template <>
struct FieldCodec<RectOffset> {
    static bool Read(const Json& j, RectOffset& out, const FieldContext& ctx, const std::string& field);
    static Json Write(const RectOffset& v, const FieldContext& ctx);
};

}  // namespace engine
