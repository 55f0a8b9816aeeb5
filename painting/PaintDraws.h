#pragma once

#include <functional>

/// The random draws of the stamp and effect tools. Empty functions draw from the engine's random
/// source; tests put scripted values in their place.
struct PaintDraws {
    /// A uniform integer in [min, max) (max excluded).
    std::function<int(int min, int max)> Int;
    /// A uniform float in [min, max] (both ends included).
    std::function<float(float min, float max)> Float;

    int DrawInt(int min, int max) const;
    float DrawFloat(float min, float max) const;
};
