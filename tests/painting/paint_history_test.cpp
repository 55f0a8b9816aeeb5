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
