#pragma once

#include "engine/data/enum_names.h"

namespace Nuvik::ADS {

/// The ad kinds. Each kind but `None` has a flag in the enabled-ad mask: 1 shifted left by its value.
enum class AdType : int {
    Small = 0,  ///< the banner
    Interstitial = 1,
    Rewarded = 2,
    Native = 3,
    None = 255,
};
ENGINE_ENUM_NAMES(AdType, {AdType::Small, "Small"}, {AdType::Interstitial, "Interstitial"},
                  {AdType::Rewarded, "Rewarded"}, {AdType::Native, "Native"}, {AdType::None, "None"})

/// The banner positions (`Undefined` is 9, not 6).
enum class AdPosition : int {
    Top_Centered = 0,
    Top_Left = 1,
    Top_Right = 2,
    Bottom_Centered = 3,
    Bottom_Left = 4,
    Bottom_Right = 5,
    Undefined = 9,
};
ENGINE_ENUM_NAMES(AdPosition, {AdPosition::Top_Centered, "Top_Centered"}, {AdPosition::Top_Left, "Top_Left"},
                  {AdPosition::Top_Right, "Top_Right"}, {AdPosition::Bottom_Centered, "Bottom_Centered"},
                  {AdPosition::Bottom_Left, "Bottom_Left"}, {AdPosition::Bottom_Right, "Bottom_Right"},
                  {AdPosition::Undefined, "Undefined"})

}  // namespace Nuvik::ADS
