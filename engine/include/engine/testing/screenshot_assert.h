#pragma once

// GoogleTest assertion for screenshot tests. Include from tests only (gtest is not part of the
// engine).

#include <string>

#include <gtest/gtest.h>

#include "engine/testing/render_testing.h"

namespace engine {

/// Success when the pictures match within `tolerance`; otherwise writes `<test>_actual.png` and
/// `<test>_expected.png` (the test named Suite.Name, with `suffix` when given) into
/// TestOutputFolder() and fails naming the first mismatching pixel and the mismatch count.
inline ::testing::AssertionResult SameImage(const Bitmap& actual, const Bitmap& expected, int tolerance = 0,
                                            const std::string& suffix = {}) {
    std::string name = "image";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
    }
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    if (!suffix.empty()) name += "_" + suffix;
    const std::string mismatch = DescribeImageMismatch(actual, expected, name, TestOutputFolder(), tolerance);
    if (mismatch.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatch;
}

}  // namespace engine
