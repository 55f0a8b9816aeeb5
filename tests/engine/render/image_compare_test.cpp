// The screenshot comparison of the test kit: the pictures it leaves and what it reports.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/screenshot_assert.h"
#include "engine/textures/image.h"

#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

// Pixels are stored row by row. The width is widened before multiplying, so the product is not
// computed in int.
Bitmap Solid(int w, int h, Color32 c) {
    Bitmap b;
    b.width = w;
    b.height = h;
    b.pixels.assign(static_cast<std::size_t>(w) * h, c);
    return b;
}

// Uses non-fatal checks because fatal googletest assertions need a function returning void. After
// a failure the caller still gets a bitmap, and its own comparison has to catch that.
Bitmap ReadPng(const std::filesystem::path& file) {
    Bitmap out;
    std::string error;
    auto bytes = ReadFileBytes(file);
    EXPECT_TRUE(bytes.has_value()) << file;
    if (bytes) {
        EXPECT_TRUE(DecodePng(*bytes, out, error)) << error;
    }
    return out;
}

}  // namespace

TEST(ImageCompare, ATinyMismatchLeavesBothPicturesAndNamesTheFirstPixel) {
    zp_tests::TempFolder folder;
    const Bitmap expected = Solid(3, 2, {10, 20, 30, 255});
    Bitmap actual = expected;
    // A pixel's index is y * width + x, here 1 * 3 + 2.
    actual.pixels[1 * 3 + 2] = {10, 20, 31, 255};  // (2, 1)
    actual.pixels[1 * 3 + 0] = {0, 0, 0, 255};     // (0, 1): first in row order

    const ImageDifference diff = CompareImages(actual, expected);
    EXPECT_FALSE(diff.matches());
    EXPECT_EQ(diff.mismatches, 2);
    EXPECT_EQ(diff.first, (Vector2Int{0, 1}));
    EXPECT_EQ(diff.actual, Color32(0, 0, 0, 255));
    EXPECT_EQ(diff.expected, Color32(10, 20, 30, 255));
    // The tolerance applies to each channel: (2, 1) is off by 1 in blue, while (0, 1) is off by 20
    // and 30 in green and blue.
    EXPECT_EQ(CompareImages(actual, expected, 10).mismatches, 1) << "within the tolerance only (2, 1) matches";

    // Besides returning the message, this writes both pictures, using the given name as the file
    // name prefix.
    const std::string message = DescribeImageMismatch(actual, expected, "Case.Name", folder.Path());
    EXPECT_NE(message.find("2 pixels differ"), std::string::npos) << message;
    EXPECT_NE(message.find("first at (0, 1): (0, 0, 0, 255), expected (10, 20, 30, 255)"), std::string::npos)
        << message;
    const Bitmap writtenActual = ReadPng(folder / "Case.Name_actual.png");
    const Bitmap writtenExpected = ReadPng(folder / "Case.Name_expected.png");
    // Comparing without a tolerance also shows that the colours survive writing and reading the
    // PNG unchanged.
    EXPECT_TRUE(CompareImages(writtenActual, actual).matches());
    EXPECT_TRUE(CompareImages(writtenExpected, expected).matches());
}

TEST(ImageCompare, MatchingPicturesWriteNothingAndOtherSizesAllDiffer) {
    zp_tests::TempFolder folder;
    const Bitmap a = Solid(2, 2, {1, 2, 3, 255});
    // An empty message stands for a match, and then no file is written.
    EXPECT_EQ(DescribeImageMismatch(a, a, "Same", folder.Path()), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "Same_actual.png"));

    const ImageDifference diff = CompareImages(a, Solid(3, 2, {1, 2, 3, 255}));
    EXPECT_FALSE(diff.sameSize);
    // With different sizes the colours are not compared: all 3 * 2 pixels of the larger, expected
    // picture count, although the colours are equal.
    EXPECT_EQ(diff.mismatches, 6);
    EXPECT_NE(DescribeImageMismatch(a, Solid(3, 2, {}), "Sizes", folder.Path()).find("size 2 x 2, expected 3 x 2"),
              std::string::npos);
}

TEST(ImageCompare, TheAssertionWritesIntoTheOutputFolderUnderTheTestsName) {
    zp_tests::TempFolder folder;
    // The variable belongs to the whole process, so it is set around this one call only and
    // removed before the checks.
    setenv("ZP_TEST_OUTPUT_DIR", folder.Path().c_str(), 1);
    const auto result = SameImage(Solid(1, 1, {255, 0, 0, 255}), Solid(1, 1, {0, 0, 255, 255}));
    unsetenv("ZP_TEST_OUTPUT_DIR");
    EXPECT_FALSE(result);
    // The file name is built from the running test's suite and name, so renaming this test means
    // changing the path here.
    EXPECT_TRUE(std::filesystem::exists(
        folder / "ImageCompare.TheAssertionWritesIntoTheOutputFolderUnderTheTestsName_actual.png"));
    EXPECT_TRUE(SameImage(Solid(1, 1, {}), Solid(1, 1, {})));
}

TEST(ImageCompare, AReferencePictureIsWrittenOnlyWhenAskedAndComparedOtherwise) {
    zp_tests::TempFolder folder;
    const auto reference = folder / "refs" / "solid.png";
    const auto output = folder / "out";
    const Bitmap picture = Solid(4, 3, {40, 80, 120, 255});

    // With no reference the call fails and its message names the variable that creates one. The
    // actual picture is still written, so it can be looked at first.
    std::string message = DescribeReferenceMismatch(picture, reference, "Missing", output);
    EXPECT_NE(message.find("ZP_UPDATE_REFERENCES=1"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(reference)) << "nothing is written unless asked";
    EXPECT_TRUE(CompareImages(ReadPng(output / "Missing_actual.png"), picture).matches());

    // Writing the reference also creates the "refs" folder, which nothing has made up to this
    // point.
    setenv("ZP_UPDATE_REFERENCES", "1", 1);
    message = DescribeReferenceMismatch(picture, reference, "Update", output);
    unsetenv("ZP_UPDATE_REFERENCES");
    EXPECT_EQ(message, "");
    EXPECT_TRUE(CompareImages(ReadPng(reference), picture).matches());

    // The variable is gone again, so this compares with the file just written instead of replacing
    // it.
    EXPECT_EQ(DescribeReferenceMismatch(picture, reference, "Same", output), "");
    Bitmap changed = picture;
    changed.pixels[5] = {0, 0, 0, 255};  // (1, 1)
    message = DescribeReferenceMismatch(changed, reference, "Changed", output);
    EXPECT_NE(message.find("first at (1, 1)"), std::string::npos) << message;
    EXPECT_NE(message.find(reference.string()), std::string::npos) << message;
    // The reference is copied next to the actual picture, so the two can be viewed side by side in
    // the output folder.
    EXPECT_TRUE(std::filesystem::exists(output / "Changed_expected.png"));

    // A file that exists but cannot be decoded gets a message of its own, distinct from a missing
    // reference or differing pixels.
    zp_tests::TempFolder::WriteFile(reference, "not a png");
    EXPECT_NE(DescribeReferenceMismatch(picture, reference, "Broken", output).find("is unusable"), std::string::npos);
}
