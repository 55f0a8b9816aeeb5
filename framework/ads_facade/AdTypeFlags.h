#pragma once

#include "engine/data/enum_names.h"

#include "framework/ads_facade/AdType.h"

namespace Nuvik::ADS::Core {

/// The ad kinds as a flag set: the enabled-ad mask.
enum class AdTypeFlags : int {
    None = 0,
    Small = 1,
    Interstitial = 2,
    Rewarded = 4,
    Native = 8,
    Everything = 15,
};
ENGINE_ENUM_NAMES(AdTypeFlags, {AdTypeFlags::None, "None"}, {AdTypeFlags::Small, "Small"},
                  {AdTypeFlags::Interstitial, "Interstitial"}, {AdTypeFlags::Rewarded, "Rewarded"},
                  {AdTypeFlags::Native, "Native"}, {AdTypeFlags::Everything, "Everything"})

constexpr AdTypeFlags operator|(AdTypeFlags a, AdTypeFlags b) {
    return static_cast<AdTypeFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr AdTypeFlags operator&(AdTypeFlags a, AdTypeFlags b) {
    return static_cast<AdTypeFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr AdTypeFlags operator~(AdTypeFlags a) { return static_cast<AdTypeFlags>(~static_cast<int>(a)); }
constexpr AdTypeFlags& operator|=(AdTypeFlags& a, AdTypeFlags b) { return a = a | b; }
constexpr AdTypeFlags& operator&=(AdTypeFlags& a, AdTypeFlags b) { return a = a & b; }

/// The flag of an ad kind (1 shifted left by its value); `None` (and any value outside 0..30) has none.
constexpr AdTypeFlags FlagOf(AdType type) {
    const int v = static_cast<int>(type);
    if (type == AdType::None || v < 0 || v > 30) return AdTypeFlags::None;
    return static_cast<AdTypeFlags>(1 << v);
}

/// Whether every bit of `flag` is set in `mask`.
constexpr bool HasFlag(AdTypeFlags mask, AdTypeFlags flag) { return (mask & flag) == flag; }

}  // namespace Nuvik::ADS::Core
