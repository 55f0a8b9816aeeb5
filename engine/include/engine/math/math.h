/*
 * Supplies plain value types for 2D and 3D vectors, rotations, colours and rectangles, plus the
 * scalar helpers they build on. The blending methods of the vectors and of the float colour clamp
 * their factor through the same scalar helper, which also guards the conversion to bytes. Colours
 * pass between float and byte form by implicit constructors, which depend on each other and so are
 * defined after both types are complete. No type holds shared state. Equality is exact throughout,
 * so results of arithmetic need a tolerance test instead.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace engine {

/// Scalar helpers used across the engine and the game.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive subnormal float, about 1.4e-45, not the gap between 1 and the next
    // float (about 1.2e-7). Adding it to an ordinary value such as 1 changes nothing, so it is no
    // use alone as a rounding tolerance.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // NaN fails both comparisons and comes back unchanged.
    static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    // The factor is clamped, so the result does not run past either end. At t = 1 the sum may
    // still miss b through rounding: with a = 1e8 and b = 1, b - a rounds to -1e8 and the result
    // is 0.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // The equality test avoids dividing by zero when the range is empty. A descending range works
    // too: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    /// Moves `current` towards `target` by at most `maxDelta`.
    static float MoveTowards(float current, float target, float maxDelta) {
        // Returning the target itself prevents overshoot and lets callers test for arrival with
        // ==. From 0 to 10 in steps of 3 the values are 3, 6, 9, 10. A negative maxDelta never
        // takes this branch, so the next line steps away from the target.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    /// True when the two values differ by less than a relative tolerance of 1e-6 (at least 8 * epsilon).
    static bool Approximately(float a, float b) {
        // The relative part scales with the larger magnitude: near 1000 the tolerance is about
        // 0.001. The Epsilon part keeps the bound above zero, because with a strict < two zeros
        // would otherwise compare as different. Two equal infinities give false, as their
        // difference is NaN.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    /// Nearest integer, halves to even (IEEE default rounding mode).
    static float Round(float v) { return std::nearbyint(v); }
    // The rounded value must fit in an int: the cast is undefined for NaN and for values out of
    // range. The same holds for the floor and ceiling versions below.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    // Rounds towards minus infinity, unlike a plain cast: -0.5 gives -1, where the cast alone
    // would give 0.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    // Zero counts as positive, so the result is never 0.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    // Using floor wraps negative input upwards: t = -1, length = 3 gives -1 + 3 = 2. The clamp
    // catches rounding errors at the ends, and the result can equal length itself when t is a tiny
    // negative number. The length must be positive; zero yields NaN.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // Wraps t over a full there-and-back cycle of twice the length, then folds the second half
    // back. With length 3, t = 4 gives 3 - |4 - 3| = 2, and t = 7 wraps to 1 and gives 1.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
};

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so compare it with a squared distance.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors no longer than 1e-5 become zero instead of being divided by a tiny or zero
        // length, so callers cannot assume the result has length 1.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    /// Exact comparison (no tolerance).
    constexpr bool operator==(const Vector2&) const = default;
};
constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }

struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Lets a 2D vector stand wherever a 3D one is expected, with z set to 0. The way back is
    // explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like the game expects

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }

    constexpr Vector2 xy() const { return {x, y}; }
    explicit constexpr operator Vector2() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative: the first test then fails even at the
        // target, and the division below would be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        // Scales the unit direction by the step: from the origin towards (3, 4, 0) with maxDelta
        // 2, the length is 5 and the result is (1.2, 1.6, 0).
        return current + d / m * maxDelta;
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    /// Exact comparison (no tolerance).
    constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    constexpr bool operator==(const Vector4&) const = default;
};

/// Rotation about the z axis is all a 2D game needs; the full quaternion is kept for data fidelity.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Defaults to 1 so that a default-made rotation is the identity rather than four zeros, which
    // is no rotation.
    float w = 1.0f;

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    /// Rotation by Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float ex, float ey, float ez);
    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    /// Rotates a vector.
    Vector3 operator*(Vector3 v) const;
    Quaternion operator*(Quaternion o) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

// Color declares a constructor taking this type by value, which needs only the name; the body has
// to wait for the full definition.
struct Color32;

/// Colour as four floats, usually 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default-made colour is fully transparent and equals clear(), not black(). The constructor
    // with three components gives alpha 1 instead.
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Color(Color32 c);  // NOLINT: implicit, float = byte / 255

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Blends all four channels independently, without weighting by alpha: halfway from white to
    // clear is (0.5, 0.5, 0.5, 0.5).
    static Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Alpha is scaled along with the colour. None of these operators clamp, so channels may leave
    // 0..1 until conversion to bytes.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    /// Exact comparison (no tolerance).
    constexpr bool operator==(const Color&) const = default;
    std::string ToString() const;
};

/// Colour as four bytes; pixel arrays are made of these.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    Color32(Color c);  // NOLINT: implicit, byte = round(clamp01(v) * 255)

    /// byte = round(clamp01(v) * 255), halves to even.
    static std::uint8_t ToByte(float v) {
        // Clamping comes first because a value such as 1.5 would give 382.5, beyond what a byte
        // holds. An input of 0.5 gives 127.5, which rounds to the even 128.
        return static_cast<std::uint8_t>(std::nearbyint(Mathf::Clamp01(v) * 255.0f));
    }
    /// float = byte / 255.
    static float ToFloat(std::uint8_t b) { return static_cast<float>(b) / 255.0f; }
    constexpr bool operator==(const Color32&) const = default;
};
static_assert(sizeof(Color32) == 4, "pixel arrays rely on a packed RGBA8 colour");

// Defined here because reading the channels needs the complete byte colour, and inline because a
// header may be included in many source files.
inline Color::Color(Color32 c)
    : r(Color32::ToFloat(c.r)), g(Color32::ToFloat(c.g)), b(Color32::ToFloat(c.b)), a(Color32::ToFloat(c.a)) {}
// Bytes survive a round trip through floats, but floats do not: 0.5 becomes 128 and returns as
// about 0.502.
inline Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

/// Axis-aligned rectangle: position of the minimum corner, and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    // Sizes are expected not to be negative: a negative width puts xMax below xMin, and Contains
    // is then false for every point.
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when the point lies inside; the maximum edges are excluded.
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons mean that rectangles which only share an edge do not overlap: spans 0..2
    // and 2..4 give false. A zero-sized rectangle strictly inside another still counts as
    // overlapping.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    /// The part both rectangles cover; empty (zero width or height) where they do not overlap.
    static Rect Intersection(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.xMin(), b.xMin());
        const float y0 = std::max(a.yMin(), b.yMin());
        const float x1 = std::min(a.xMax(), b.xMax());
        const float y1 = std::min(a.yMax(), b.yMax());
        // A gap makes the difference negative, so it is cut to 0: spans 0..2 and 5..8 give x0 = 5,
        // x1 = 2 and width 0. Each axis is cut separately, so an empty result may keep a positive
        // size on the other one.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// Integer rectangle in pixels.
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Either side being zero or negative is enough, so negative sizes count as empty too.
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const RectInt&) const = default;
};

}  // namespace engine
