/*
 * Computes brush falloff weights and nearest points on segments and cubic curves. The curve
 * queries work by sampling: NearestPointOnBezier keeps the closest of the points it evaluates, and
 * IsNearBezier puts a rectangle test and a coarse pass before the fine pass so that distant points
 * cost little. IsNearBeziers repeats that test along neighbouring knots and stops at the first
 * hit.
 */
#include "painting/Mathfx.h"

#include <cmath>
#include <limits>

#include "engine/log/log.h"

#include "painting/FalloffKernel.h"

using engine::Vector2;

float Mathfx::GaussFalloff(float distance, float inRadius) {
    // At half the radius the exponent is -(0.5^2.5) - 0.01 = -0.187, and 360^-0.187 is about
    // 0.333.
    const float v = std::pow(360.0f, -std::pow(distance / inRadius, 2.5f) - 0.01f);
    return engine::Mathf::Clamp(v, 0.0f, 1.0f);
}

float Mathfx::GaussFalloffSqr(float sqrDistance, float inRadius) {
    // With a negative radius and a positive distance, GaussFalloff raises a negative ratio to a
    // fractional power, which is NaN. Squaring the radius would lose that sign, so NaN is returned
    // explicitly.
    if (inRadius < 0.0f) return std::numeric_limits<float>::quiet_NaN();
    // (d / r)^2.5 = u^1.25 with u = d² / r²; 360^-x = e^(-x ln 360).
    return painting_detail::Falloff(sqrDistance / (inRadius * inRadius));
}

Vector2 Mathfx::NearestPointStrict(Vector2 lineStart, Vector2 lineEnd, Vector2 point) {
    const Vector2 full = lineEnd - lineStart;
    const float length = full.magnitude();
    // The negated comparison also catches a NaN length.
    if (!(length > 0.00001f)) return lineStart;
    const Vector2 n = full.normalized();
    float s = Vector2::Dot(point - lineStart, n) / Vector2::Dot(n, n);
    // Since n has unit length, s is a distance along the segment. From (0,0) to (10,0), the point
    // (14,3) gives s = 14, clamped to 10, so the end point is returned.
    s = engine::Mathf::Clamp(s, 0.0f, length);
    return lineStart + n * s;
}

Vector2 Mathfx::CubicBezier(float t, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3) {
    t = engine::Mathf::Clamp01(t);
    const float u = 1.0f - t;
    const float uu = u * u;
    const float tt = t * t;
    return p0 * (uu * u) + p1 * (3.0f * uu * t) + p2 * (3.0f * u * tt) + p3 * (tt * t);
}

Vector2 Mathfx::NearestPointOnBezier(Vector2 p, const BezierCurve& c, float accuracy, bool doubleAc) {
    float bestT = 0.0f;
    Vector2 best = c.Get(0.0f);
    float bestSqr = (best - p).sqrMagnitude();
    if (!(accuracy > 0.0f)) return best;
    for (float t = accuracy; t < 1.0f; t += accuracy) {
        const Vector2 q = c.Get(t);
        const float d = (q - p).sqrMagnitude();
        if (d < bestSqr) {
            bestSqr = d;
            best = q;
            bestT = t;
        }
        // Once the step is too small to change t in float arithmetic, the loop would never end.
        if (t + accuracy == t) break;
    }
    if (doubleAc) {
        // With accuracy 0.01 and a best t of 0.5, the second pass covers 0.49 to 0.51 in steps of
        // 0.001.
        const float lo = engine::Mathf::Clamp(bestT - accuracy, 0.0f, 1.0f);
        const float hi = engine::Mathf::Clamp(bestT + accuracy, 0.0f, 1.0f);
        const float step = accuracy / 10.0f;
        for (float t = lo; t < hi; t += step) {
            const Vector2 q = c.Get(t);
            const float d = (q - p).sqrMagnitude();
            if (d < bestSqr) {
                bestSqr = d;
                best = q;
            }
            if (t + step == t) break;
        }
    }
    return best;
}

bool Mathfx::IsNearBezier(Vector2 p, const BezierPoint& point1, const BezierPoint& point2, float rad) {
    // The null test comes first because two unlinked knots would otherwise compare equal.
    if (!point1.curve2 || point1.curve2 != point2.curve1) {
        engine::Debug::LogError("Curves Not The Same");
        return false;
    }
    const BezierCurve& c = *point1.curve2;
    const engine::Rect& r = c.rect;
    if (!(p.x >= r.x - rad && p.x < r.x + r.width + rad && p.y >= r.y - rad && p.y < r.y + r.height + rad)) {
        return false;
    }
    // For an aproxLength of 100, the nearest coarse sample must be closer than 30 before the fine
    // pass is run.
    const float coarseLimit = 0.3f * c.aproxLength;
    if (!((NearestPointOnBezier(p, c, 0.1f, false) - p).sqrMagnitude() < coarseLimit * coarseLimit)) return false;
    return (NearestPointOnBezier(p, c, 0.01f, true) - p).sqrMagnitude() <= rad * rad;
}

bool Mathfx::IsNearBeziers(Vector2 p, std::span<const BezierPoint> points, float rad) {
    // Adding to i instead of subtracting from the unsigned size keeps an empty span from wrapping
    // around.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (IsNearBezier(p, points[i], points[i + 1], rad)) return true;
    }
    return false;
}
