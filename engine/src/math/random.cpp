#include "engine/math/random.h"

namespace engine {

namespace {
std::mt19937& Gen() {
    static std::mt19937 gen{5489u};
    return gen;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { Gen().seed(seed); }

float Random::value() {
    // 24 random bits over [0, 2^24 - 1] give a float in [0, 1] with both ends reachable.
    return static_cast<float>(Gen()() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Gen());
}

std::mt19937& Random::Generator() { return Gen(); }

}  // namespace engine
