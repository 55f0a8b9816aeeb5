#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "engine/math/math.h"

namespace Nuvik::ADS {

/// A banner size in density-independent units (dp). A value type: copied, never shared.
struct AdSize {
    /// The banner width in dp.
    std::int32_t w = 0;
    /// The banner height in dp.
    std::int32_t h = 0;

    constexpr AdSize() = default;
    constexpr AdSize(std::int32_t w_, std::int32_t h_) : w(w_), h(h_) {}

    /// (1, 1): the legacy marker that the ad layer maps to the standard size.
    static constexpr AdSize Smart_banner() { return {1, 1}; }
    /// (320, 50): the standard banner.
    static constexpr AdSize Standard_banner_320x50() { return {320, 50}; }
    /// (-1, -1): the adaptive banner, whose real size the ad SDK decides.
    static constexpr AdSize Adaptive_banner() { return {-1, -1}; }

    friend constexpr bool operator==(const AdSize& a, const AdSize& b) { return a.w == b.w && a.h == b.h; }
    friend constexpr bool operator!=(const AdSize& a, const AdSize& b) { return !(a == b); }

    /// True only when `other` holds an AdSize with equal `w` and `h`; an empty value (null) or a value of
    /// another type gives false.
    bool Equals(const std::any& other) const;
    /// w * (-1521134295) + h + (-554085555) in wrapping 32-bit arithmetic.
    std::int32_t GetHashCode() const;
    /// "(Smart size)" for (1, 1), "(Adaptive size)" for (-1, -1), otherwise "(" w " : " h ")".
    std::string ToString() const;
    /// The float vector (w, h).
    engine::Vector2 ToVector2() const;
    /// Both values converted from dp to pixels (`NativeUtils::ConvertDpToPixel`).
    engine::Vector2 ConvertToPixels() const;
    /// The zero vector for (0, 0) without any conversion; otherwise `size.ConvertToPixels()`.
    static engine::Vector2 ConvertToPixels(const AdSize& size);
};

}  // namespace Nuvik::ADS
