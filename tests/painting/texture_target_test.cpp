// The painting primitives and fills on an engine texture.

#include <gtest/gtest.h>

#include "engine/textures/texture2d.h"

#include "painting/Drawing.h"
#include "painting/ImageProperties.h"
#include "painting/TextureExtension.h"
#include "painting/TextureTarget.h"

using engine::Color;
using engine::Color32;
using engine::RectInt;

TEST(TextureTarget, PrimitivesWriteTheTexturePixelsAndReportTheirBlocks) {
    engine::Texture2D texture(40, 30);
    texture.SetPixels32(std::vector<Color32>(40 * 30, Color32(255, 255, 255, 255)));
    texture.Apply();
    texture.ClearDirtyRect();
    TextureTarget target(texture);
    texture.Apply();  // the target marked everything pending once
    // Both rectangles are empty from here on, so the blocks checked below come from the strokes
    // alone.
    texture.ClearDirtyRect();

    Drawing::Paint({10, 10}, 3, Color(1, 0, 0, 1), 10, target);
    EXPECT_EQ(texture.pixels()[10 * 40 + 10], Color32(255, 0, 0, 255));
    // A size of 3 around (10, 10) reaches from 7 up to, but not including, 13, hence a side of 6.
    EXPECT_EQ(texture.pendingRect(), (RectInt{7, 7, 6, 6}));
    EXPECT_EQ(texture.dirtyRect(), RectInt{}) << "Paint leaves the upload to the caller";

    // DrawLine applies: its block joins the dirty rectangle.
    Drawing::DrawLine({20, 5}, {30, 5}, 2, Color(0, 0, 1, 1), target);
    EXPECT_EQ(texture.pendingRect(), RectInt{});
    // The rectangle has to span both strokes: it starts no later than Paint's 7 and ends no
    // earlier than the line's end plus its width, 30 + 2 = 32.
    const RectInt dirty = texture.dirtyRect();
    EXPECT_LE(dirty.x, 7);
    EXPECT_GE(dirty.x + dirty.width, 32);
    EXPECT_EQ(texture.pixels()[5 * 40 + 25], Color32(0, 0, 255, 255));
    texture.ClearDirtyRect();

    // A fill reports the rectangle it filled.
    ImageProperties mask(std::vector<Color32>(40 * 30, Color32(255, 255, 255, 0)), 40, 30);
    // Column 35 becomes an opaque wall in an otherwise transparent mask. The fill from x = 38
    // stops at it, which leaves columns 36 to 39, 4 wide, over all 30 rows.
    for (int y = 0; y < 30; ++y) mask.colors[static_cast<std::size_t>(y) * 40 + 35] = Color32(0, 0, 0, 255);
    TextureExtension::FloodFillBorder32(target, mask, 38, 2, Color32(0, 255, 0, 255), Color32(0, 0, 0, 204));
    EXPECT_EQ(texture.pendingRect(), (RectInt{36, 0, 4, 30}));
    EXPECT_EQ(texture.pixels()[0 * 40 + 39], Color32(0, 255, 0, 255));
}
