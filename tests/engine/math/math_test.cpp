/*
 * Checks that colours convert between float channels and bytes with clamping and rounding.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Color32;

TEST(Color, ConvertsBytesAndFloatsWithRoundingHalfToEven) {
    // 0.5 × 255 = 127.5 rounds to the even 128, and 2.0 is clamped to 255.
    EXPECT_EQ(Color32(Color(1.0f, 0.0f, 0.5f, 2.0f)), Color32(255, 0, 128, 255));
    EXPECT_EQ(Color32(Color(-1.0f, 0.2f, 0.0f, 0.0f)).g, 51);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // No byte may drift when it goes to a float and back.
        EXPECT_EQ(Color32::ToByte(Color32::ToFloat(byte)), byte);
    }
}
