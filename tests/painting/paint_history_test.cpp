#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/math.h"

#include "painting/PaintHistory.h"

namespace {

using engine::Color32;

std::vector<Color32> Picture(int w, int h, int seed) {
    std::vector<Color32> p(static_cast<std::size_t>(w * h), Color32(255, 255, 255, 255));
    // A few changed spans per snapshot, some rows untouched, one change at a row's last pixel.
    for (int y = seed % 3; y < h; y += 3) {
        p[static_cast<std::size_t>(y * w + (seed * 5) % w)] = Color32(static_cast<std::uint8_t>(seed), 0, 0, 255);
        p[static_cast<std::size_t>(y * w + w - 1)] = Color32(0, static_cast<std::uint8_t>(seed), 0, 255);
    }
    return p;
}

TEST(PaintHistory, EverySnapshotComesBackExactlyNewestFirstWithItsMask) {
    const int w = 17, h = 9;
    PaintHistory history;
    std::vector<std::vector<Color32>> pictures, masks;
    for (int i = 0; i < 14; ++i) {
        pictures.push_back(Picture(w, h, i));
        // The mask is missing in the first two snapshots (as before a page is laid), then present.
        masks.push_back(i < 2 ? std::vector<Color32>{} : Picture(w, h, 40 + i / 4));
        history.Push(pictures.back(), masks.back(), w);
    }
    EXPECT_EQ(history.Count(), PaintHistory::kLimit);
    EXPECT_LT(history.ByteSize(), 3 * static_cast<std::size_t>(w * h) * sizeof(Color32) * PaintHistory::kLimit);
    std::vector<Color32> picture(static_cast<std::size_t>(w * h)), mask(static_cast<std::size_t>(w * h));
    for (int i = 13; i >= 4; --i) {
        ASSERT_TRUE(history.Pop(picture, mask)) << i;
        EXPECT_EQ(picture, pictures[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(mask, masks[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(history.Pop(picture, mask));
}

/// Rows of runs of one colour (1 to 6 pixels long, so runs just under and over the shortest kept run
/// meet stretches of single pixels) in a few colours.
std::vector<Color32> Patches(int w, int h, std::mt19937& rng) {
    std::vector<Color32> p(static_cast<std::size_t>(w * h));
    std::uniform_int_distribution<int> length(1, 6), colour(0, 3);
    for (std::size_t i = 0; i < p.size();) {
        const auto c = static_cast<std::uint8_t>(60 * colour(rng));
        for (int n = length(rng); n > 0 && i < p.size(); --n) p[i++] = Color32(c, 255, c, 255);
    }
    return p;
}

TEST(PaintHistory, RunsStretchesFillsAndMasksThatComeAndGoAllComeBackExactly) {
    const int w = 23, h = 11;
    std::mt19937 rng(5u);
    PaintHistory history;
    std::vector<std::vector<Color32>> pictures, masks;
    std::vector<Color32> picture = Patches(w, h, rng);
    std::vector<Color32> mask = Patches(w, h, rng);
    for (int i = 0; i < PaintHistory::kLimit; ++i) {
        switch (i % 4) {
            case 0:  // a fill: most of the picture becomes one colour
                for (std::size_t k = 0; k < picture.size(); ++k) {
                    if (k % 7 != 0) picture[k] = Color32(10, 20, static_cast<std::uint8_t>(i), 255);
                }
                break;
            case 1:  // new patches everywhere
                picture = Patches(w, h, rng);
                break;
            case 2:  // a few single pixels
                picture[static_cast<std::size_t>(i * 13)] = Color32(1, 2, 3, 4);
                picture.back() = Color32(4, 3, 2, 1);
                break;
            default:  // the mask is dropped, then laid again
                mask = mask.empty() ? Patches(w, h, rng) : std::vector<Color32>{};
                break;
        }
        pictures.push_back(picture);
        masks.push_back(mask);
        history.Push(picture, mask, w);
    }
    for (int i = PaintHistory::kLimit - 1; i >= 0; --i) {
        std::vector<Color32> outPicture(picture.size()), outMask(masks[static_cast<std::size_t>(i)].size());
        ASSERT_TRUE(history.Pop(outPicture, outMask)) << i;
        EXPECT_EQ(outPicture, pictures[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(outMask, masks[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_TRUE(history.empty());
}

TEST(PaintHistory, APopIntoArraysOfAnotherSizeChangesNothing) {
    PaintHistory history;
    history.Push(Picture(4, 4, 1), {}, 4);
    std::vector<Color32> small(8), none;
    EXPECT_FALSE(history.Pop(small, none));
    EXPECT_EQ(history.Count(), 1);
    history.Clear();
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(history.ByteSize(), 0u);
}

}  // namespace
