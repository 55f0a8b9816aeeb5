#pragma once

#include <span>

#include "engine/math/math.h"

#include "painting/BezierCurve.h"

/// Geometry helpers of the raster primitives.
class Mathfx {
public:
    /// The brush falloff weight clamp(360^(-(distance / inRadius)^2.5 - 0.01), 0, 1): 0.943 at the
    /// centre, 0.333 at half the radius, 0.0026 at the radius.
    static float GaussFalloff(float distance, float inRadius);

    /// The same weight from the squared distance (what the primitives use, so that they take no square
    /// root per sample). Equal to `GaussFalloff` up to rounding of the last bit.
    static float GaussFalloffSqr(float sqrDistance, float inRadius);

    /// The point of the segment nearest to `point`. A segment of length at most 0.00001 has no
    /// nearest point; `lineStart` is returned then.
    static engine::Vector2 NearestPointStrict(engine::Vector2 lineStart, engine::Vector2 lineEnd,
                                              engine::Vector2 point);

    /// Point of the cubic Bezier curve p0..p3 at t (clamped to [0, 1]).
    static engine::Vector2 CubicBezier(float t, engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2,
                                       engine::Vector2 p3);

    /// The sample of `c` nearest to `p`: a pass over t = 0, accuracy, 2 * accuracy, ... below 1, then,
    /// with `doubleAc`, a pass ten times finer around the best t. A later sample wins only when
    /// strictly nearer. A non-positive `accuracy` tries t = 0 only.
    static engine::Vector2 NearestPointOnBezier(engine::Vector2 p, const BezierCurve& c, float accuracy, bool doubleAc);

    /// Whether `p` lies within `rad` of the curve between two adjacent knots. Logs "Curves Not The
    /// Same" and answers false when the knots are not linked by one curve.
    static bool IsNearBezier(engine::Vector2 p, const BezierPoint& point1, const BezierPoint& point2, float rad);

    /// Whether `p` lies within `rad` of any curve of the chain (false for fewer than two knots).
    static bool IsNearBeziers(engine::Vector2 p, std::span<const BezierPoint> points, float rad);
};
