#pragma once

#include <memory>
#include <vector>

#include "engine/math/math.h"

/// One cubic curve segment, sampled into points when it is made.
class BezierCurve {
public:
    /// The sampled points, in order of the curve parameter (the end point itself is not included).
    std::vector<engine::Vector2> points;
    /// Four times the approximate length measured by `Init`.
    float aproxLength = 0.0f;
    /// Bounding box of the four defining points.
    engine::Rect rect;

    /// Builds the curve from its start, two control points and its end, and samples it (`Init`).
    BezierCurve(engine::Vector2 main, engine::Vector2 control1, engine::Vector2 control2, engine::Vector2 end);

    /// Measures and samples the curve: sets `rect`, `aproxLength` and `points`; writes one log line
    /// with three of the measured chords.
    void Init(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3);

    /// The stored sample nearest to parameter `t` (index round((count - 1) * t), halves to even,
    /// kept inside the array). Requires at least one point, which `Init` always makes.
    engine::Vector2 Get(float t) const;
};

/// One knot of a curve chain drawn by `Drawing::DrawBezier`.
class BezierPoint {
public:
    /// The knot position.
    engine::Vector2 main;
    /// Control point of the curve arriving at this knot.
    engine::Vector2 control1;
    /// Control point of the curve leaving this knot.
    engine::Vector2 control2;
    /// The curve that ends at this knot (set by `Drawing::DrawBezier`).
    std::shared_ptr<BezierCurve> curve1;
    /// The curve that starts at this knot (set by `Drawing::DrawBezier`).
    std::shared_ptr<BezierCurve> curve2;

    BezierPoint() = default;
    BezierPoint(engine::Vector2 m, engine::Vector2 l, engine::Vector2 r) : main(m), control1(l), control2(r) {}
};
