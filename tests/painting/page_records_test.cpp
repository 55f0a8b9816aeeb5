// The page template records and the canvas's tool records.

#include <memory>

#include <gtest/gtest.h>

#include "engine/log/log.h"

#include "painting/ImageProperties.h"
#include "painting/ImageResourceParams.h"
#include "painting/ToolRecords.h"

using engine::Color32;

namespace {

/// A sprite over `rect` of a texture holding `pixels` (rows from the bottom).
std::shared_ptr<engine::Sprite> SpriteOf(int w, int h, const std::vector<Color32>& pixels, engine::Rect rect) {
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    texture->SetPixels32(pixels);
    return engine::Sprite::Create(texture, rect, {0.5f, 0.5f});
}

}  // namespace

// A pixel counts as outline only when red, green and blue are all below 20 and alpha is above 150.
// The first case sits just inside every limit, and each of the next five and the last breaks at
// least one. The result has two values only: opaque black, even for alpha 151, or transparent
// white.
TEST(PageRecords, GetColorsMakesTheOutlineMaskWithItsThresholds) {
    struct Case {
        Color32 in;
        Color32 out;
    } cases[] = {
        {Color32(19, 19, 19, 151), Color32(0, 0, 0, 255)},        {Color32(0, 0, 0, 255), Color32(0, 0, 0, 255)},
        {Color32(20, 0, 0, 255), Color32(255, 255, 255, 0)},      {Color32(0, 20, 0, 255), Color32(255, 255, 255, 0)},
        {Color32(0, 0, 20, 255), Color32(255, 255, 255, 0)},      {Color32(0, 0, 0, 150), Color32(255, 255, 255, 0)},
        {Color32(200, 200, 200, 255), Color32(255, 255, 255, 0)},
    };
    // The texture is 8 by 2, and the cases fill the first seven pixels of its bottom row. The
    // other nine stay black and lie outside the area that is read.
    std::vector<Color32> pixels(16, Color32(0, 0, 0, 255));
    for (int i = 0; i < 7; ++i) pixels[static_cast<std::size_t>(i)] = cases[i].in;
    ImageProperties page;
    // The fractional size is cut down, not rounded: 7.9 becomes 7 and 1.2 becomes 1.
    page.sprite = SpriteOf(8, 2, pixels, engine::Rect(0, 0, 7.9f, 1.2f));
    ASSERT_TRUE(page.sprite);
    page.GetColors();
    EXPECT_EQ(page.width, 7);
    EXPECT_EQ(page.height, 1);
    ASSERT_EQ(page.colors.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(page.colors[i], cases[i].out) << i;
}

TEST(PageRecords, GetColorsReadsOnlyTheSpriteRectangleRowsFromTheBottom) {
    std::vector<Color32> pixels(12, Color32(255, 255, 255, 255));
    // A pixel's index is y * 4 + x, so these are 5 and 10. In the 2 by 2 result they land at 0 and
    // 3, since the rectangle starts at (1, 1).
    pixels[1 * 4 + 1] = Color32(0, 0, 0, 255);
    pixels[2 * 4 + 2] = Color32(0, 0, 0, 255);
    ImageProperties page;
    page.sprite = SpriteOf(4, 3, pixels, engine::Rect(1, 1, 2, 2));
    page.GetColors();
    ASSERT_EQ(page.colors.size(), 4u);
    EXPECT_EQ(page.colors[0], Color32(0, 0, 0, 255));  // texture (1, 1)
    EXPECT_EQ(page.colors[1], Color32(255, 255, 255, 0));
    EXPECT_EQ(page.colors[3], Color32(0, 0, 0, 255));  // texture (2, 2)
}

TEST(PageRecords, GetColorsLeavesARecordThatHoldsColours) {
    ImageProperties page({Color32(1, 2, 3, 4)}, 1, 1);
    // Had the sprite been read, the record would have become 5 wide with 25 black colours.
    page.sprite = SpriteOf(5, 5, std::vector<Color32>(25, Color32(0, 0, 0, 255)), engine::Rect(0, 0, 5, 5));
    page.GetColors();
    EXPECT_EQ(page.width, 1);
    ASSERT_EQ(page.colors.size(), 1u);
    EXPECT_EQ(page.colors[0], Color32(1, 2, 3, 4));
}

TEST(PageRecords, AMissingOrOverhangingSpriteIsLoggedAndSafe) {
    engine::LogCapture log;
    ImageProperties none;
    none.name = "Cat";
    none.GetColors();
    EXPECT_TRUE(none.colors.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "\"Cat\""));

    // A rectangle reaching past its texture (the engine refuses such sprites; the record still
    // guards against one).
    ImageProperties over;
    const std::vector<Color32> black(4, Color32(0, 0, 0, 255));
    // The rectangle starts at x = 1 and is 3 wide on a texture 2 wide, so only its first column
    // exists. The result still has 3 * 2 = 6 entries, with transparent white for the pixels
    // outside.
    over.GetColors(ConstPixelView(black, 2, 2), engine::Rect(1, 0, 3, 2));
    ASSERT_EQ(over.colors.size(), 6u);
    EXPECT_EQ(over.colors[0], Color32(0, 0, 0, 255));
    EXPECT_EQ(over.colors[1], Color32(255, 255, 255, 0));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "partly outside"));

    auto hidden = SpriteOf(2, 2, black, engine::Rect(0, 0, 2, 2));
    // The second argument drops the readable copy of the pixels, so GetColors can only log the
    // record's name and leave the colours empty.
    hidden->texture()->Apply(false, true);
    ImageProperties unreadable;
    unreadable.name = "Dog";
    unreadable.sprite = hidden;
    unreadable.GetColors();
    EXPECT_TRUE(unreadable.colors.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "\"Dog\" is not readable"));
}

TEST(PageRecords, DefaultsOfTheRecords) {
    EXPECT_FLOAT_EQ(ImageResourceParams{}.size, 0.76f);
    const BrushTool brush;
    EXPECT_EQ(brush.width, 1.0f);
    EXPECT_EQ(brush.hardness, 0.0f);
    EXPECT_EQ(brush.spacing, 10.0f);
    EXPECT_EQ(LineTool{}.width, 1.0f);
    EXPECT_FALSE(Stroke{}.enabled);
    EXPECT_EQ(Stroke{}.width, 1.0f);
    ImageProperties p({Color32(), Color32()}, 2, 1);
    EXPECT_TRUE(p.consistent());
    EXPECT_EQ(p.view().width, 2);
    // Two rows of 2 would need four colours but the record holds two, so view() gives an empty
    // view and no reader can run past the array.
    p.height = 2;
    EXPECT_FALSE(p.consistent());
    EXPECT_TRUE(p.view().empty());
}
