/*
 * Builds and applies unit quaternions whose Euler angles are in degrees and act about z first,
 * then x, then y, and formats a colour as text. Euler() and eulerAngles() share that order, so a
 * change to one must be matched in the other.
 */
#include "engine/math/math.h"

#include <cstdio>

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    const float hx = ex * Mathf::Deg2Rad * 0.5f;
    const float hy = ey * Mathf::Deg2Rad * 0.5f;
    const float hz = ez * Mathf::Deg2Rad * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    // Order z, x, y: q = qy * qx * qz.
    Quaternion q;
    q.w = cy * cx * cz + sy * sx * sz;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    return q;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler() for the z-x-y order.
    const float sinX = 2.0f * (w * x - y * z);
    float ax;
    float ay;
    float az;
    // Near x = ±90 degrees, y and z turn about the same axis, so only their combination can be
    // recovered: it all goes to y, and z becomes 0. Euler(90, 30, 10) comes back as (90, 20, 0).
    // The branch also keeps a sinX that rounding pushed past 1 away from asin, which would give
    // NaN.
    if (std::fabs(sinX) >= 0.9999f) {
        ax = std::copysign(Mathf::PI / 2.0f, sinX);
        ay = 2.0f * std::atan2(y, w);
        az = 0.0f;
    } else {
        ax = std::asin(sinX);
        ay = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        az = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    }
    // Maps an angle into [0, 360): -30 becomes 330. A tiny negative such as -1e-9 rounds to
    // exactly 360 after the addition, and the last test turns that into 0.
    auto wrap = [](float deg) {
        float d = std::fmod(deg, 360.0f);
        if (d < 0.0f) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(ax * Mathf::Rad2Deg), wrap(ay * Mathf::Rad2Deg), wrap(az * Mathf::Rad2Deg)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // With t = 2 * cross(q.xyz, v), the result is v + w * t + cross(q.xyz, t), which equals q * v
    // * conjugate(q) for a unit quaternion only.
    const float tx = 2.0f * (y * v.z - z * v.y);
    const float ty = 2.0f * (z * v.x - x * v.z);
    const float tz = 2.0f * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

// The product applies o first and then this rotation, so swapping the operands changes the result.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

std::string Color::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r), static_cast<double>(g),
                  static_cast<double>(b), static_cast<double>(a));
    return buf;
}

}  // namespace engine
