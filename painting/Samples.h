#pragma once

/// Supersampling patterns of the brush primitives; `Drawing::Sample` lists each one's points.
enum class Samples {
    None = 0,
    Samples2 = 1,
    Samples4 = 2,
    Samples8 = 3,
    Samples16 = 4,
    /// 25 points, despite the name.
    Samples32 = 5,
    /// 8 points, four of them off the pixel's square.
    RotatedDisc = 6,
};
