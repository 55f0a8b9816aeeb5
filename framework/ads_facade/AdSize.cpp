/*
 * Implements comparison, hashing, text and pixel conversion for the banner size value.
 */
#include "framework/ads_facade/AdSize.h"

#include "framework/core/NativeUtils.h"

namespace Nuvik::ADS {

bool AdSize::Equals(const std::any& other) const {
    // The pointer form of any_cast yields null for an empty value or another type, where the
    // reference form would throw.
    const AdSize* size = std::any_cast<AdSize>(&other);
    return size != nullptr && *size == *this;
}

std::int32_t AdSize::GetHashCode() const {
    // Computed unsigned because signed overflow is undefined; (0, 0) gives -554085555 and (1, 1)
    // gives -2075219849.
    const auto hash = static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(-1521134295) +
                      static_cast<std::uint32_t>(h) + static_cast<std::uint32_t>(-554085555);
    return static_cast<std::int32_t>(hash);
}

std::string AdSize::ToString() const {
    // The marker sizes come first, otherwise they would print as ordinary numbers.
    if (*this == Smart_banner()) return "(Smart size)";
    if (*this == Adaptive_banner()) return "(Adaptive size)";
    return "(" + std::to_string(w) + " : " + std::to_string(h) + ")";
}

engine::Vector2 AdSize::ToVector2() const { return {static_cast<float>(w), static_cast<float>(h)}; }

engine::Vector2 AdSize::ConvertToPixels() const {
    return {Utility::NativeUtils::ConvertDpToPixel(static_cast<float>(w)),
            Utility::NativeUtils::ConvertDpToPixel(static_cast<float>(h))};
}

engine::Vector2 AdSize::ConvertToPixels(const AdSize& size) {
    if (size.w == 0 && size.h == 0) return {0.0f, 0.0f};
    return size.ConvertToPixels();
}

}  // namespace Nuvik::ADS
