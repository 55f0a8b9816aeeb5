#pragma once

#include <vector>

namespace Nuvik {

/// Picking an index at random in proportion to weights, through a table of cumulative shares.
class WeightedRandom {
public:
    /// Cumulative shares: entry i = weights[i] / sum + entry i - 1 (entry 0 is weights[0] / sum). A list
    /// without a positive finite sum (empty, all zero, ...) cannot be weighted: that is logged as an error
    /// and the result gives every entry an equal share (empty for an empty list).
    static std::vector<float> CalcLookups(const std::vector<float>& weights);

    /// The index of the entry that `needle` falls into (a binary search over the cumulative shares);
    /// 0 for tables of fewer than 2 entries. Never past the last index: a needle beyond the last share
    /// (rounding of the shares makes that possible for 1) gives the last index.
    static int binary_search(float needle, const std::vector<float>& lookups);

    /// `PrecalculatedRandomW(CalcLookups(weights))`.
    static int RandomW(const std::vector<float>& weights);

    /// -1 for an empty table; else `binary_search` with the engine's random value in 0..1 (both ends
    /// included).
    static int PrecalculatedRandomW(const std::vector<float>& lookups);
};

}  // namespace Nuvik
