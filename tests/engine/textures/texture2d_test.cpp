/*
 * Tests the CPU side of textures, the rectangle helpers and sprites. Writes to a texture collect
 * in a pending rectangle, Apply moves that into the dirty rectangle, and ClearDirtyRect stands in
 * for a finished upload. The remaining tests cover addressing and sampling, formats, resizing and
 * refused arguments. Refusals are checked twice: through the returned value or unchanged state,
 * and through the captured log.
 */
#include "engine/textures/texture2d.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/textures/sprite.h"

using namespace engine;

TEST(Texture2D, StartsTransparentWithRowsBottomUp) {
    Texture2D tex(4, 3);
    EXPECT_EQ(tex.width(), 4);
    EXPECT_EQ(tex.height(), 3);
    ASSERT_EQ(tex.pixels().size(), 12u);
    EXPECT_EQ(tex.pixels()[0], Color32(0, 0, 0, 0));
    tex.SetPixel(1, 2, Color::red());
    // Element y * width + x.
    EXPECT_EQ(tex.pixels()[2 * 4 + 1], Color32(255, 0, 0, 255));
    EXPECT_EQ(tex.GetPixel(1, 2), Color::red());
}

TEST(Texture2D, WritesCollectIntoPendingAndApplyMovesTheUnionToDirty) {
    Texture2D tex(64, 64);
    tex.SetPixel(1, 1, Color::white());
    std::vector<Color32> block(4, Color32(1, 2, 3, 4));
    tex.SetPixels32(5, 6, 2, 2, block);
    // The pixel covers (1, 1) and the block reaches x = 7 and y = 8 exclusive, so the union is 7 -
    // 1 = 6 wide and 8 - 1 = 7 high.
    EXPECT_EQ(tex.pendingRect(), (RectInt{1, 1, 6, 7}));
    EXPECT_TRUE(tex.dirtyRect().empty()) << "nothing is uploaded before Apply";

    tex.Apply();
    EXPECT_EQ(tex.dirtyRect(), (RectInt{1, 1, 6, 7}));
    EXPECT_TRUE(tex.pendingRect().empty());

    // A second batch before the upload widens the dirty rectangle.
    tex.SetPixel(40, 30, Color::black());
    tex.Apply();
    // The new pixel ends at 41 and 31 exclusive. Measured from the old corner (1, 1) that gives 40
    // x 30; Apply must merge here, as replacing would lose the first batch.
    EXPECT_EQ(tex.dirtyRect(), (RectInt{1, 1, 40, 30}));

    tex.ClearDirtyRect();
    EXPECT_TRUE(tex.dirtyRect().empty());
    tex.Apply();
    EXPECT_TRUE(tex.dirtyRect().empty()) << "Apply without writes marks nothing";
}

TEST(Texture2D, RawDataAndWholeWritesMarkEverything) {
    Texture2D tex(8, 4);
    auto raw = tex.GetRawTextureData();
    // Writes through the raw view do not say which pixels changed, so Apply has to mark all 8 x 4
    // even for one element.
    raw[0] = Color32(9, 9, 9, 9);
    tex.Apply();
    EXPECT_EQ(tex.dirtyRect(), (RectInt{0, 0, 8, 4}));
    EXPECT_EQ(tex.GetPixels32()[0], Color32(9, 9, 9, 9));
}

TEST(Texture2D, OutOfRangeBlocksAreLoggedAndChangeNothing) {
    LogCapture logs;
    Texture2D tex(4, 4);
    tex.name = "Canvas";
    std::vector<Color32> block(9, Color32(255, 255, 255, 255));
    // 2 + 3 = 5 exceeds the width of 4. The block is refused as a whole, not clipped to the part
    // that fits.
    tex.SetPixels32(2, 2, 3, 3, block);
    EXPECT_TRUE(logs.Contains(LogType::Error, "\"Canvas\""));
    EXPECT_TRUE(tex.pendingRect().empty());
    EXPECT_EQ(tex.GetPixels32(), std::vector<Color32>(16));
    EXPECT_TRUE(tex.GetPixels(3, 3, 2, 1).empty());

    logs.Clear();
    // A whole-texture write needs exactly 4 x 4 = 16 colours.
    tex.SetPixels32(std::vector<Color32>(15));
    EXPECT_TRUE(logs.Contains(LogType::Error, "15 colours"));

    // Single pixels outside are ignored silently.
    logs.Clear();
    tex.SetPixel(-1, 0, Color::white());
    tex.SetPixel(4, 0, Color::white());
    EXPECT_TRUE(logs.Entries().empty());
    EXPECT_TRUE(tex.pendingRect().empty());
}

TEST(Texture2D, BlockReadsAndFloatWritesRoundTrip) {
    Texture2D tex(5, 4);
    std::vector<Color> colors;
    for (int i = 0; i < 6; ++i) colors.push_back(Color(i / 10.0f, 0.5f, 1.0f, 1.0f));
    tex.SetPixels(1, 1, 3, 2, colors);
    auto back = tex.GetPixels32(1, 1, 3, 2);
    ASSERT_EQ(back.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], Color32(colors[i])) << i;
    // Row order of a block: the first row is its bottom one.
    EXPECT_EQ(tex.GetPixel(1, 1), Color(back[0]));
    // Element 3 opens the block's second row, since the block is 3 wide, and so lies one pixel
    // above (1, 1).
    EXPECT_EQ(tex.GetPixel(1, 2), Color(back[3]));
}

TEST(Texture2D, GetPixelFollowsTheWrapMode) {
    Texture2D tex(4, 1);
    // Red holds the column number, because x / 255 is stored as byte x. The red value read back
    // therefore names the texel that was chosen.
    for (int x = 0; x < 4; ++x) tex.SetPixel(x, 0, Color(x / 255.0f, 0, 0, 1));
    struct Case {
        TextureWrapMode mode;
        int x;
        int expected;
    };
    // For width 4, Repeat takes 5 to 1 and -1 to 3. Mirror has a period of 8: 4 reflects to 3, and
    // 9 is equivalent to 1. MirrorOnce reflects -2 to 1 but clamps 7 to the last texel, 3.
    const Case cases[] = {
        {TextureWrapMode::Repeat, 5, 1}, {TextureWrapMode::Repeat, -1, 3},     {TextureWrapMode::Clamp, 9, 3},
        {TextureWrapMode::Clamp, -3, 0}, {TextureWrapMode::Mirror, 4, 3},      {TextureWrapMode::Mirror, -1, 0},
        {TextureWrapMode::Mirror, 9, 1}, {TextureWrapMode::MirrorOnce, -2, 1}, {TextureWrapMode::MirrorOnce, 7, 3},
    };
    for (const auto& c : cases) {
        tex.wrapMode = c.mode;
        EXPECT_EQ(Color32(tex.GetPixel(c.x, 0)).r, c.expected) << "mode " << static_cast<int>(c.mode) << " x " << c.x;
    }
}

TEST(Texture2D, BilinearSamplesBetweenTexelCentres) {
    Texture2D tex(2, 1);
    tex.wrapMode = TextureWrapMode::Clamp;
    tex.SetPixel(0, 0, Color::black());
    tex.SetPixel(1, 0, Color::white());
    // Texel centres sit at (i + 0.5) / width, so u = 0.5 gives 0.5 * 2 - 0.5 = 0.5, halfway
    // between both. u = 0.25 is the centre of texel 0, and u = 1 lies past the last centre, where
    // Clamp keeps white.
    EXPECT_FLOAT_EQ(tex.GetPixelBilinear(0.5f, 0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(tex.GetPixelBilinear(0.25f, 0.5f).r, 0.0f);
    EXPECT_FLOAT_EQ(tex.GetPixelBilinear(1.0f, 0.5f).r, 1.0f);
}

TEST(Texture2D, FormatsWithoutAlphaStoreOpaquePixels) {
    Texture2D tex(2, 2, TextureFormat::RGB24);
    // Opaque from the start, unlike the transparent default texture; the alpha of 0.2 written next
    // is dropped.
    EXPECT_EQ(tex.GetPixel(0, 0), Color::black());
    tex.SetPixel(0, 0, Color(1, 0, 0, 0.2f));
    EXPECT_EQ(tex.GetPixel(0, 0).a, 1.0f);
}

TEST(Texture2D, ReinitializeChangesTheLayoutAndRefusesBadSizes) {
    LogCapture logs;
    Texture2D tex(4, 4);
    tex.SetPixel(0, 0, Color::white());
    auto version = tex.layoutVersion();
    EXPECT_TRUE(tex.Reinitialize(8, 2));
    EXPECT_EQ(tex.width(), 8);
    EXPECT_EQ(tex.height(), 2);
    EXPECT_GT(tex.layoutVersion(), version);
    // The earlier pixel write is no longer pending, as its rectangle referred to the old layout.
    EXPECT_TRUE(tex.pendingRect().empty());
    EXPECT_FALSE(tex.Reinitialize(0, 5));
    EXPECT_FALSE(tex.Resize(Texture2D::kMaxSize + 1, 1));
    EXPECT_EQ(tex.width(), 8);
    // One error for each refused call; the 8 x 2 layout stays in place.
    EXPECT_EQ(logs.Count(LogType::Error, "invalid size"), 2);
}

TEST(Texture2D, NonReadableTexturesRefuseReads) {
    LogCapture logs;
    Texture2D tex(2, 2);
    // The second argument gives up CPU access, after which reads log an error and return clear.
    tex.Apply(false, true);
    EXPECT_FALSE(tex.isReadable());
    EXPECT_EQ(tex.GetPixel(0, 0), Color::clear());
    EXPECT_TRUE(logs.Contains(LogType::Error, "not readable"));
}

TEST(RectUnion, IgnoresEmptyRectangles) {
    EXPECT_EQ(UnionRect({}, {2, 3, 4, 5}), (RectInt{2, 3, 4, 5}));
    // A zero width makes this rectangle empty. If its corner counted, the union would stretch to x
    // = 100.
    EXPECT_EQ(UnionRect({2, 3, 4, 5}, {100, 100, 0, 7}), (RectInt{2, 3, 4, 5}));
    EXPECT_EQ(UnionRect({0, 0, 1, 1}, {9, 9, 1, 1}), (RectInt{0, 0, 10, 10}));
    EXPECT_EQ(IntersectRect({0, 0, 4, 4}, {2, 2, 8, 8}), (RectInt{2, 2, 2, 2}));
    // Ends are exclusive, so rectangles that merely touch at x = 4 do not overlap.
    EXPECT_TRUE(IntersectRect({0, 0, 4, 4}, {4, 0, 2, 2}).empty());
}

TEST(Sprite, CentresItsBoundsOnAMiddlePivot) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    tex->name = "Page";
    auto sprite = Sprite::Create(tex, Rect(0, 0, 200, 100), Vector2(0.5f, 0.5f), 100.0f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "Page");
    // The pivot is passed as a fraction and reported in pixels: 0.5 * 200 = 100. At 100 pixels per
    // unit the sprite measures 2 x 1 units.
    EXPECT_EQ(sprite->pivot(), Vector2(100, 50));
    Bounds b = sprite->bounds();
    EXPECT_EQ(b.center, Vector3(0, 0, 0));
    EXPECT_EQ(b.size(), Vector3(2, 1, 0));

    auto corner = Sprite::Create(tex, Rect(50, 0, 100, 50), Vector2(0, 0), 50.0f);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->bounds().min(), Vector3(0, 0, 0));
    // 100 x 50 pixels at 50 per unit give 2 x 1. The rectangle's offset of 50 in the texture does
    // not move the bounds; only the pivot does.
    EXPECT_EQ(corner->bounds().max(), Vector3(2, 1, 0));
}

TEST(Sprite, RefusesRectanglesOutsideTheTexture) {
    LogCapture logs;
    auto tex = std::make_shared<Texture2D>(16, 16);
    tex->name = "Icon";
    // 8 + 9 = 17 passes the width of 16. The next three fail on zero width, a null texture and
    // zero pixels per unit, each with one error.
    EXPECT_EQ(Sprite::Create(tex, Rect(8, 8, 9, 4), Vector2(0.5f, 0.5f)), nullptr);
    EXPECT_EQ(Sprite::Create(tex, Rect(0, 0, 0, 4), Vector2(0.5f, 0.5f)), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f)), nullptr);
    EXPECT_EQ(Sprite::Create(tex, Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 0.0f), nullptr);
    EXPECT_EQ(logs.Count(LogType::Error, "Sprite.Create"), 4);
    EXPECT_TRUE(logs.Contains(LogType::Error, "\"Icon\" of 16 x 16"));
}
