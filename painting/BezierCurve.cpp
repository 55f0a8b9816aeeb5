/*
 * Turns four control points into a list of points along a cubic curve, which lookups then read
 * instead of evaluating the formula again. Construction estimates the length from a few chords and
 * derives the sampling step from it, so longer curves get more points.
 */
#include "painting/BezierCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/log/log.h"

#include "painting/Mathfx.h"

using engine::Vector2;

namespace {

std::string FormatFloat(float v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc{}) res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

BezierCurve::BezierCurve(Vector2 main, Vector2 control1, Vector2 control2, Vector2 end) {
    Init(main, control1, control2, end);
}

void BezierCurve::Init(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3) {
    const float minX = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
    const float minY = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
    const float maxX = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
    const float maxY = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    rect = engine::Rect(minX, minY, maxX - minX, maxY - minY);

    auto at = [&](float t) { return Mathfx::CubicBezier(t, p0, p1, p2, p3); };
    // Five chords, each over 0.05 of the parameter, cover a quarter of it, hence the factor 4
    // below. Evenly spaced points on a straight line of 100 units give 5 each, 25 in all and a
    // length of 100, so the step is 0.005 and about 200 points are stored.
    const float c1 = Vector2::Distance(at(0.0f), at(0.05f));
    const float c2 = Vector2::Distance(at(0.05f), at(0.1f));
    const float c3 = Vector2::Distance(at(0.1f), at(0.15f));
    const float c4 = Vector2::Distance(at(0.5f), at(0.55f));
    const float c5 = Vector2::Distance(at(0.55f), at(0.6f));
    const float length = c1 + c2 + c3 + c4 + c5;
    engine::Debug::Log(FormatFloat(c1) + "     " + FormatFloat(c3) + "   " + FormatFloat(c5));
    aproxLength = 4.0f * length;

    points.clear();
    const float step = 0.5f / aproxLength;
    float t = 0.0f;
    // The body runs before the test, so even a zero length, whose step is infinite, stores the
    // start point.
    do {
        points.push_back(at(t));
        const float next = t + step;
        // A step too small to move t (a curve millions of pixels long) or not a number ends the sampling.
        if (!(next > t)) break;
        t = next;
    } while (t < 1.0f);
}

Vector2 BezierCurve::Get(float t) const {
    if (points.empty()) return {};
    const float last = static_cast<float>(points.size() - 1);
    float index = std::nearbyint(last * t);
    // Written as a negation so that NaN also becomes 0; converting NaN to an index would be
    // undefined.
    if (!(index >= 0.0f)) index = 0.0f;
    if (index > last) index = last;
    return points[static_cast<std::size_t>(index)];
}
