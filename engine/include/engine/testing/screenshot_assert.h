#pragma once

// GoogleTest assertion for screenshot tests. Include from tests only (gtest is not part of the
// engine).

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/testing/render_testing.h"

namespace engine {

/// The running test's name as Suite.Name (slashes of parameterised names made underscores), with
/// `_suffix` when given: the stem of the pictures a failed comparison leaves.
inline std::string CurrentTestPictureName(const std::string& suffix = {}) {
    std::string name = "image";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
    }
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    if (!suffix.empty()) name += "_" + suffix;
    return name;
}

/// Success when the pictures match within `tolerance`; otherwise writes `<test>_actual.png` and
/// `<test>_expected.png` (the test named Suite.Name, with `suffix` when given) into
/// TestOutputFolder() and fails naming the first mismatching pixel and the mismatch count.
inline ::testing::AssertionResult SameImage(const Bitmap& actual, const Bitmap& expected, int tolerance = 0,
                                            const std::string& suffix = {}) {
    const std::string mismatch =
        DescribeImageMismatch(actual, expected, CurrentTestPictureName(suffix), TestOutputFolder(), tolerance);
    if (mismatch.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatch;
}

/// SameImage against a checked-in reference PNG; ZP_UPDATE_REFERENCES=1 rewrites the reference from
/// `actual` instead (see DescribeReferenceMismatch).
inline ::testing::AssertionResult MatchesReference(const Bitmap& actual, const std::filesystem::path& reference,
                                                   int tolerance = 0, const std::string& suffix = {}) {
    const std::string mismatch =
        DescribeReferenceMismatch(actual, reference, CurrentTestPictureName(suffix), TestOutputFolder(), tolerance);
    if (mismatch.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatch;
}

}  // namespace engine
