#pragma once
// The crayon palette shared by the content generators (pages, stamps, stickers): saturated colours that
// children tell apart, plus white, greys and cream.

#include "engine/math/math.h"

namespace crayons {

inline constexpr engine::Color32 kRed{230, 57, 70, 255};
inline constexpr engine::Color32 kOrange{247, 127, 0, 255};
inline constexpr engine::Color32 kYellow{252, 204, 60, 255};
inline constexpr engine::Color32 kLime{142, 202, 60, 255};
inline constexpr engine::Color32 kGreen{42, 157, 90, 255};
inline constexpr engine::Color32 kTeal{38, 166, 154, 255};
inline constexpr engine::Color32 kSky{156, 214, 240, 255};
inline constexpr engine::Color32 kBlue{33, 118, 204, 255};
inline constexpr engine::Color32 kNavy{40, 60, 140, 255};
inline constexpr engine::Color32 kPurple{140, 82, 210, 255};
inline constexpr engine::Color32 kPink{255, 128, 178, 255};
inline constexpr engine::Color32 kBrown{140, 86, 50, 255};
inline constexpr engine::Color32 kTan{236, 196, 130, 255};
inline constexpr engine::Color32 kGrey{190, 190, 196, 255};
inline constexpr engine::Color32 kLightGrey{232, 232, 236, 255};
inline constexpr engine::Color32 kWhite{255, 255, 255, 255};
inline constexpr engine::Color32 kCream{255, 244, 214, 255};

}  // namespace crayons
