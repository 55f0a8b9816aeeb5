#pragma once

// The brush falloff clamp(360^(-u^1.25 - 0.01), 0, 1) of u = (distance / radius)², in one scalar
// and one four-lane form that give the same bits for the same input (the same operations in the same
// order; no fused multiply-add). The exponential is a range-reduced polynomial accurate to about one
// unit in the last place. Internal to the painting library.

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace painting_detail {

inline constexpr float kLn360 = 5.88610403145016f;
inline constexpr float kLog2e = 1.44269504088896341f;
inline constexpr float kRoundMagic = 12582912.0f;  // 1.5 * 2^23: adding and subtracting it rounds to an integer
inline constexpr float kExpC1 = 0.693359375f;
inline constexpr float kExpC2 = -2.12194440e-4f;
inline constexpr float kExpP0 = 1.9875691500e-4f;
inline constexpr float kExpP1 = 1.3981999507e-3f;
inline constexpr float kExpP2 = 8.3334519073e-3f;
inline constexpr float kExpP3 = 4.1665795894e-2f;
inline constexpr float kExpP4 = 1.6666665459e-1f;
inline constexpr float kExpP5 = 5.0000001201e-1f;
inline constexpr float kExpMin = -87.0f;

/// e^a for a <= 0 (0 below -87; NaN stays NaN).
inline float ExpNonPositive(float a) {
    if (a != a) return a;
    if (a < kExpMin) return 0.0f;
    const float n = (a * kLog2e + kRoundMagic) - kRoundMagic;
    const float g = (a - n * kExpC1) - n * kExpC2;
    float p = kExpP0 * g + kExpP1;
    p = p * g + kExpP2;
    p = p * g + kExpP3;
    p = p * g + kExpP4;
    p = p * g + kExpP5;
    const float y = (p * (g * g) + g) + 1.0f;
    const std::uint32_t bits = static_cast<std::uint32_t>(static_cast<int>(n) + 127) << 23;
    return y * std::bit_cast<float>(bits);
}

/// The falloff of u = d² / r² (u >= 0 or NaN).
inline float Falloff(float u) {
    const float x = u * std::sqrt(std::sqrt(u));
    const float v = ExpNonPositive(-(x + 0.01f) * kLn360);
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

#if defined(__SSE2__)
/// exp(a) for four lanes with a within [kExpMin, 0]: range reduction by powers of two and the
/// polynomial both falloff forms share.
inline __m128 Exp4InRange(__m128 a) {
    const __m128 magic = _mm_set1_ps(kRoundMagic);
    const __m128 n = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(kLog2e)), magic), magic);
    const __m128 g = _mm_sub_ps(_mm_sub_ps(a, _mm_mul_ps(n, _mm_set1_ps(kExpC1))), _mm_mul_ps(n, _mm_set1_ps(kExpC2)));
    __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kExpP0), g), _mm_set1_ps(kExpP1));
    p = _mm_add_ps(_mm_mul_ps(p, g), _mm_set1_ps(kExpP2));
    p = _mm_add_ps(_mm_mul_ps(p, g), _mm_set1_ps(kExpP3));
    p = _mm_add_ps(_mm_mul_ps(p, g), _mm_set1_ps(kExpP4));
    p = _mm_add_ps(_mm_mul_ps(p, g), _mm_set1_ps(kExpP5));
    const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(p, _mm_mul_ps(g, g)), g), _mm_set1_ps(1.0f));
    const __m128i e = _mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(n), _mm_set1_epi32(127)), 23);
    return _mm_mul_ps(y, _mm_castsi128_ps(e));
}

/// Four falloffs at once; the same bits as `Falloff` lane by lane.
inline __m128 Falloff4(__m128 u) {
    const __m128 x = _mm_mul_ps(u, _mm_sqrt_ps(_mm_sqrt_ps(u)));
    const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_setzero_ps(), _mm_add_ps(x, _mm_set1_ps(0.01f))), _mm_set1_ps(kLn360));
    // Lanes below the range give 0, NaN lanes stay NaN.
    const __m128 isNan = _mm_cmpunord_ps(a, a);
    const __m128 tooSmall = _mm_cmplt_ps(a, _mm_set1_ps(kExpMin));
    const __m128 ac = _mm_max_ps(a, _mm_set1_ps(kExpMin));
    __m128 v = Exp4InRange(ac);
    v = _mm_andnot_ps(tooSmall, v);
    v = _mm_or_ps(_mm_and_ps(isNan, a), _mm_andnot_ps(isNan, v));
    // Clamp to [0, 1] keeping NaN (as the scalar comparisons do).
    const __m128 below = _mm_cmplt_ps(v, _mm_setzero_ps());
    const __m128 above = _mm_cmpgt_ps(v, _mm_set1_ps(1.0f));
    v = _mm_andnot_ps(below, v);
    v = _mm_or_ps(_mm_and_ps(above, _mm_set1_ps(1.0f)), _mm_andnot_ps(above, v));
    return v;
}
#endif

#if defined(__SSE2__)
/// `Falloff4` for lanes known to give an exponent argument within [-87, 0] (u up to 8): the same
/// bits without the range and NaN handling, which such lanes never need.
inline __m128 Falloff4InRange(__m128 u) {
    const __m128 x = _mm_mul_ps(u, _mm_sqrt_ps(_mm_sqrt_ps(u)));
    const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_setzero_ps(), _mm_add_ps(x, _mm_set1_ps(0.01f))), _mm_set1_ps(kLn360));
    return Exp4InRange(a);
}
#endif

/// The largest u for which `FalloffWeightsInRange` may be used.
inline constexpr float kInRangeMaxU = 8.0f;

/// w[k] = min(Falloff(u[k]) * hardness, 1) for u[k] in [0, kInRangeMaxU] and hardness > 0, in place:
/// the clamped factors the dab's samples apply (the falloff is positive there).
inline void FalloffWeightsInRange(float* w, float hardness, int count) {
    int k = 0;
#if defined(__SSE2__)
    const __m128 h = _mm_set1_ps(hardness);
    const __m128 one = _mm_set1_ps(1.0f);
    for (; k + 4 <= count; k += 4)
        _mm_storeu_ps(w + k, _mm_min_ps(_mm_mul_ps(Falloff4InRange(_mm_loadu_ps(w + k)), h), one));
#endif
    for (; k < count; ++k) {
        const float f = Falloff(w[k]) * hardness;
        w[k] = f > 1.0f ? 1.0f : f;
    }
}

/// Falloffs of `count` values of u, in place.
inline void FalloffN(float* u, int count) {
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= count; k += 4) _mm_storeu_ps(u + k, Falloff4(_mm_loadu_ps(u + k)));
#endif
    for (; k < count; ++k) u[k] = Falloff(u[k]);
}

}  // namespace painting_detail
