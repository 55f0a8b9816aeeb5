#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The engine's random source. One generator for the main thread, seedable for repeatable runs.
/// @warning Not thread-safe: use it from the main thread only.
class Random {
public:
    /// Reseeds the shared generator.
    static void InitState(std::uint32_t seed);
    /// A float in [0, 1] (both ends included).
    static float value();
    /// A float in [min, max] (both ends included).
    static float Range(float min, float max);
    /// An int in [min, max) (max excluded); gives min when max <= min.
    static int Range(int min, int max);
    /// The shared generator, for code that needs a standard distribution.
    static std::mt19937& Generator();
};

}  // namespace engine
