/*
 * Turns weights into an ascending table of cumulative shares and finds the share a random number
 * lands in. RandomW rebuilds the table on each call; for repeated draws from the same weights,
 * keep the CalcLookups result and pass it to PrecalculatedRandomW. The search relies on ascending
 * entries, so weights must not be negative.
 */
#include "framework/core/WeightedRandom.h"

#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/math/random.h"

namespace Nuvik {

std::vector<float> WeightedRandom::CalcLookups(const std::vector<float>& weights) {
    const std::size_t n = weights.size();
    double sum = 0.0;
    for (float w : weights) sum += static_cast<double>(w);
    std::vector<float> lookups(n);
    // The negated comparison also catches a NaN sum, for which sum > 0.0 is false.
    if (n == 0 || !(sum > 0.0) || !std::isfinite(sum)) {
        engine::Debug::LogError("WeightedRandom: CalcLookups needs weights with a positive sum (" + std::to_string(n) +
                                " weights, sum " + std::to_string(sum) + "); every entry gets an equal share");
        for (std::size_t i = 0; i < n; ++i) lookups[i] = static_cast<float>(i + 1) / static_cast<float>(n);
        return lookups;
    }
    const float total = static_cast<float>(sum);
    for (std::size_t i = 0; i < n; ++i) {
        // Weights 1, 1, 2 give 0.25, 0.5, 1.
        lookups[i] = weights[i] / total + (i > 0 ? lookups[i - 1] : 0.0f);
    }
    return lookups;
}

int WeightedRandom::binary_search(float needle, const std::vector<float>& lookups) {
    const int n = static_cast<int>(lookups.size());
    if (n < 2) return 0;
    int lo = 0;
    int hi = n - 1;
    int mid = 0;
    while (lo < hi) {
        mid = (lo + hi) / 2;
        const float entry = lookups[static_cast<std::size_t>(mid)];
        if (entry < needle) {
            lo = mid + 1;
        } else if (entry > needle) {
            hi = mid - 1;
        } else {
            return mid;
        }
    }
    // When hi ends up below lo, lo was mid and the entries before it are smaller than the needle,
    // so mid is the answer.
    int result = mid;
    // With 0.3 in {0.25, 0.5, 1}, mid 1 is too large and hi becomes 0; entry 0 is below 0.3, so
    // the result is 1.
    if (lo == hi) result = lookups[static_cast<std::size_t>(lo)] < needle ? lo + 1 : lo;
    // Rounding of the shares can leave the last entry just below 1: stay inside the table.
    return result > n - 1 ? n - 1 : result;
}

int WeightedRandom::RandomW(const std::vector<float>& weights) { return PrecalculatedRandomW(CalcLookups(weights)); }

int WeightedRandom::PrecalculatedRandomW(const std::vector<float>& lookups) {
    if (lookups.empty()) return -1;
    return binary_search(engine::Random::value(), lookups);
}

}  // namespace Nuvik
