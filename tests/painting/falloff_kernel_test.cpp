// The falloff's four-lane form against its scalar form.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "painting/FalloffKernel.h"
#include "painting/Mathfx.h"

// Checks the painting falloff's batch functions against its scalar one, over random inputs plus
// hand-picked edge values. FalloffN must give the same bits as Falloff, and FalloffWeightsInRange
// the same values as Falloff times a hardness, capped at 1. Both batch calls overwrite their
// array, so the inputs are kept in a second vector. The exponential is measured against std::exp
// in double precision.
TEST(FalloffKernel, BatchedFalloffsAreBitForBitTheScalarOnes) {
    std::vector<float> u = {0.0f,
                            1e-30f,
                            1e-7f,
                            0.25f,
                            1.0f,
                            1.5f,
                            4.0f,
                            30.0f,
                            1e6f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(0.0f, 3.0f);
    for (int i = 0; i < 100000; ++i) u.push_back(d(rng) * d(rng));
    std::vector<float> batch = u;
    painting_detail::FalloffN(batch.data(), static_cast<int>(batch.size()));
    for (std::size_t i = 0; i < u.size(); ++i) {
        const float one = painting_detail::Falloff(u[i]);
        // NaN has many bit patterns, so only its being NaN is compared.
        if (std::isnan(one)) {
            ASSERT_TRUE(std::isnan(batch[i]));
            continue;
        }
        ASSERT_EQ(std::bit_cast<std::uint32_t>(batch[i]), std::bit_cast<std::uint32_t>(one)) << "u = " << u[i];
    }
}

TEST(FalloffKernel, ExponentialIsAccurate) {
    for (float a = -87.0f; a <= 0.0f; a += 0.0137f) {
        const double want = std::exp(static_cast<double>(a));
        const double got = painting_detail::ExpNonPositive(a);
        // The error is relative: at a = -87 the result is near 1.6e-38, where an absolute bound
        // would pass even zero.
        ASSERT_NEAR(got / want, 1.0, 3e-7) << a;
    }
    EXPECT_EQ(painting_detail::ExpNonPositive(-100.0f), 0.0f);
    EXPECT_EQ(painting_detail::ExpNonPositive(0.0f), 1.0f);
}

TEST(FalloffKernel, InRangeWeightsMatchTheClampedScalarFalloff) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> d(0.0f, painting_detail::kInRangeMaxU);
    for (float hardness : {0.3f, 1.0f, 10.0f, 1e30f}) {
        // 4099 is 4 * 1024 + 3, so three values remain after the last full group of four.
        std::vector<float> u(4099);
        for (float& v : u) v = d(rng);
        u[0] = 0.0f;
        // The distribution excludes its upper bound, so the largest allowed input is set by hand.
        u[1] = painting_detail::kInRangeMaxU;
        std::vector<float> w = u;
        painting_detail::FalloffWeightsInRange(w.data(), hardness, static_cast<int>(w.size()));
        for (std::size_t i = 0; i < u.size(); ++i) {
            const float f = painting_detail::Falloff(u[i]) * hardness;
            ASSERT_EQ(w[i], f > 1.0f ? 1.0f : f) << u[i] << " hardness " << hardness;
        }
    }
}
