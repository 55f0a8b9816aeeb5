/*
 * Draws known scenes through render devices made by name and compares the pixels read back, in
 * colour and in position, with values worked out by hand. The devices number rows from the bottom,
 * so the expected coordinates do too. Handle checks run against both the surface and the recording
 * back end, so that the two report misuse alike. The texture cache tests follow a texture from its
 * CPU copy through Resolve to the device: the recording device shows which rectangle was uploaded,
 * the surface device shows that the right pixels changed.
 */
#include "engine/render/render_device.h"

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/recording_render_device.h"
#include "engine/render/sdl_render_device.h"
#include "engine/render/texture_cache.h"
#include "engine/testing/screenshot_assert.h"
#include "engine/textures/texture2d.h"

#include "tests/support/headless.h"

using namespace engine;

namespace {

// Every test here runs headless: the dummy video driver, set before anything touches SDL.
[[maybe_unused]] const bool kHeadless = zp_tests::UseDummyVideoDriver();

// The EXPECT does not stop the test, so a failed creation still returns null; callers assert the
// result before they dereference it.
std::unique_ptr<RenderDevice> Surface(int w, int h) {
    RenderDeviceConfig config;
    config.width = w;
    config.height = h;
    auto device = MakeRenderDevice("sdl-surface", config);
    EXPECT_TRUE(device) << "surface device";
    return device;
}

// Creates the texture and fills it with one upload whose row length equals its width. Point
// filtering keeps scaled edges hard, so a test can compare exact colours right up to a border. The
// name matters where a test looks for it in the device's error messages.
TextureHandle SolidTexture(RenderDevice& device, int w, int h, Color32 c, const char* name = "solid") {
    TextureDesc desc;
    desc.width = w;
    desc.height = h;
    desc.name = name;
    desc.filter = FilterMode::Point;
    TextureHandle t = device.CreateTexture(desc);
    std::vector<Color32> px(static_cast<std::size_t>(w) * h, c);
    device.UpdateTexture(t, {0, 0, w, h}, px, w);
    return t;
}

Color32 At(const Bitmap& img, int x, int y) { return img.GetPixel(x, y); }

}  // namespace

// The quad starts at (2, 3) and measures 10 x 5, so it owns columns 2 to 11 and rows 3 to 7. The
// samples sit on either side of those limits to catch an off-by-one or a flipped y axis.
TEST(SdlSurfaceDevice, DrawsAColouredQuadThatReadPixelsSeesBottomUp) {
    auto device = Surface(40, 30);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->OutputSize(), (Vector2Int{40, 30}));
    TextureHandle red = SolidTexture(*device, 4, 4, {255, 0, 0, 255});

    DrawList list;
    list.clear = true;
    list.clearColor = Color(0, 0, 1, 1);
    // Lower-left block of 10 x 5 pixels.
    list.Add(DrawItem::Quad(red, Rect(0, 0, 4, 4), Rect(2, 3, 10, 5)));
    device->Execute(list);
    device->Present();

    Bitmap img = device->ReadPixels({0, 0, 40, 30});
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 30);
    // First and last pixels inside the quad, then the nearest ones outside it: right of column 11,
    // above row 7 and left of column 2.
    EXPECT_EQ(At(img, 2, 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 11, 7), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 12, 7), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(img, 2, 8), Color32(0, 0, 255, 255)) << "y grows upwards";
    EXPECT_EQ(At(img, 1, 3), Color32(0, 0, 255, 255));
    Bitmap expected;
    expected.width = 40;
    expected.height = 30;
    expected.pixels.assign(40 * 30, Color32(0, 0, 255, 255));
    // Row 0 of the expected bitmap is the bottom row, as in the bitmap from ReadPixels, so the
    // index y * 40 + x needs no flip.
    for (int y = 3; y < 8; ++y) {
        for (int x = 2; x < 12; ++x) expected.pixels[static_cast<std::size_t>(y) * 40 + x] = Color32(255, 0, 0, 255);
    }
    EXPECT_TRUE(SameImage(img, expected)) << "the whole frame";

    // A read of a sub-area starts at its own bottom-left.
    Bitmap part = device->ReadPixels({2, 3, 3, 3});
    ASSERT_EQ(part.width, 3);
    // Pixel (0, 0) of the part is (2, 3) of the frame, the quad's own corner. A read that ignored
    // the offset would give the blue clear colour here.
    EXPECT_EQ(At(part, 0, 0), Color32(255, 0, 0, 255));
}

TEST(SdlSurfaceDevice, TintsBlendsClipsAndSamplesTheSourceRectangle) {
    auto device = Surface(32, 32);
    ASSERT_TRUE(device);
    // A 2 x 2 texture: bottom row red/green, top row blue/white.
    TextureDesc desc{2, 2, PixelFormat::RGBA8, FilterMode::Point, "quad"};
    TextureHandle t = device->CreateTexture(desc);
    // Texels run left to right from the bottom row: index 1 is (1, 0), green, and index 2 is (0,
    // 1), blue.
    std::vector<Color32> px = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    device->UpdateTexture(t, {0, 0, 2, 2}, px, 2);
    TextureHandle white = SolidTexture(*device, 1, 1, {255, 255, 255, 255}, "white");

    DrawList list;
    list.clear = true;
    list.clearColor = Color::black();
    list.Add(DrawItem::Quad(t, Rect(0, 0, 2, 2), Rect(0, 0, 8, 8)));                         // whole texture
    list.Add(DrawItem::Quad(t, Rect(1, 1, 1, 1), Rect(10, 0, 4, 4)));                        // top-right texel only
    list.Add(DrawItem::Quad(white, Rect(0, 0, 1, 1), Rect(16, 0, 4, 4), {255, 0, 0, 255}));  // tinted
    list.Add(DrawItem::Quad(white, Rect(0, 0, 1, 1), Rect(22, 0, 4, 4), {0, 255, 0, 255}));  // same texture, other tint
    list.Add(DrawItem::Quad({}, {}, Rect(0, 10, 4, 4), {255, 255, 255, 128}));               // half-alpha solid
    // An item without a texture fills its quad with the plain colour. The quad spans 10 to 19 on
    // both axes, while the clip lets through only 12 to 14.
    DrawItem clipped = DrawItem::Quad({}, {}, Rect(10, 10, 10, 10), {255, 255, 0, 255});
    clipped.clip = true;
    clipped.clipRect = {12, 12, 3, 3};
    list.Add(clipped);
    device->Execute(list);

    Bitmap img = device->ReadPixels({0, 0, 32, 32});
    // Two texels stretched over 8 pixels give 4 pixels each, so (6, 1) falls in texel (1, 0) and
    // (1, 6) in texel (0, 1).
    EXPECT_EQ(At(img, 1, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 6, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(img, 1, 6), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(img, 6, 6), Color32(255, 255, 255, 255));
    EXPECT_EQ(At(img, 11, 1), Color32(255, 255, 255, 255));
    EXPECT_EQ(At(img, 17, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 23, 1), Color32(0, 255, 0, 255));
    Color32 half = At(img, 1, 11);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128; the tolerance leaves room for
    // rounding.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(At(img, 10, 10), Color32(0, 0, 0, 255)) << "outside the clip";
    EXPECT_EQ(At(img, 13, 13), Color32(255, 255, 0, 255));
    // Column 15 is still inside the quad but is the first one past the clip, 12 + 3.
    EXPECT_EQ(At(img, 15, 13), Color32(0, 0, 0, 255));
}

// A texture of one colour is drawn without reading its texels; a partial upload that breaks the
// colour, and a whole upload that restores it, are both seen at once.
TEST(SdlSurfaceDevice, AOneColourTextureDrawsAsItsTexelsAfterEveryKindOfUpload) {
    auto device = Surface(8, 4);
    ASSERT_TRUE(device);
    TextureHandle t = SolidTexture(*device, 4, 2, {200, 100, 50, 255});
    // Each call clears and draws again, so the pixels read depend on the texels as they are at
    // that moment and not on an earlier draw.
    auto draw = [&] {
        DrawList list;
        list.clear = true;
        list.clearColor = Color::black();
        list.Add(DrawItem::Quad(t, Rect(0, 0, 4, 2), Rect(0, 0, 8, 4), {255, 128, 255, 255}));  // scaled, tinted
        device->Execute(list);
        return device->ReadPixels({0, 0, 8, 4});
    };
    // The tint multiplies each channel: green is 100 * 128 / 255 = 50.2, stored as 50, while red
    // and blue are multiplied by 255 / 255 and stay.
    const Color32 tinted{200, 50, 50, 255};
    EXPECT_EQ(At(draw(), 5, 3), tinted);
    const std::vector<Color32> one = {{0, 0, 255, 255}};
    device->UpdateTexture(t, {3, 1, 1, 1}, one, 1);  // the top-right texel
    Bitmap img = draw();
    // The 4 x 2 texture is drawn at twice its size, so texel (3, 1) covers pixels 6 to 7 by 2 to
    // 3. Pixel (5, 3) comes from texel (2, 1), which the upload left alone.
    EXPECT_EQ(At(img, 7, 3), Color32(0, 0, 255, 255));
    EXPECT_EQ(At(img, 5, 3), tinted);
    // With alpha 0 the colour 10, 20, 30 must not show at all; a shortcut that kept the earlier
    // colour or skipped blending would leave a trace over the black.
    device->UpdateTexture(t, {0, 0, 4, 2}, std::vector<Color32>(8, Color32(10, 20, 30, 0)), 4);  // clear
    EXPECT_EQ(At(draw(), 7, 3), Color32(0, 0, 0, 255)) << "a transparent texture leaves the clear";
}

TEST(SdlSurfaceDevice, FlippedAndRotatedQuadsMapTheSourceCorners) {
    auto device = Surface(32, 32);
    ASSERT_TRUE(device);
    TextureDesc desc{2, 1, PixelFormat::RGBA8, FilterMode::Point, "pair"};
    TextureHandle t = device->CreateTexture(desc);
    std::vector<Color32> px = {{255, 0, 0, 255}, {0, 0, 255, 255}};  // left red, right blue
    device->UpdateTexture(t, {0, 0, 2, 1}, px, 2);

    DrawList list;
    list.clear = true;
    // Flipped horizontally: corners bottom-left <-> bottom-right.
    DrawItem flipped;
    flipped.texture = t;
    flipped.source = Rect(0, 0, 2, 1);
    // Corners are listed in the order of the source's bottom-left, bottom-right, top-right and
    // top-left. Here the source's left edge goes to x = 12 and its right edge to x = 0, which
    // mirrors the picture without a negative size.
    flipped.quad = {Vector2{12, 0}, Vector2{0, 0}, Vector2{0, 6}, Vector2{12, 6}};
    flipped.color = {255, 255, 255, 255};
    list.Add(flipped);
    // Rotated a quarter turn anticlockwise: the source's bottom edge runs upwards.
    DrawItem rotated;
    rotated.texture = t;
    rotated.source = Rect(0, 0, 2, 1);
    // The source's left edge, red, lies along y = 10 and its right edge, blue, along y = 22, so
    // the colours meet at y = 16.
    rotated.quad = {Vector2{26, 10}, Vector2{26, 22}, Vector2{20, 22}, Vector2{20, 10}};
    rotated.color = {255, 255, 255, 255};
    list.Add(rotated);
    device->Execute(list);

    Bitmap img = device->ReadPixels({0, 0, 32, 32});
    EXPECT_EQ(At(img, 2, 3), Color32(0, 0, 255, 255)) << "flipped: blue on the left";
    EXPECT_EQ(At(img, 9, 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(img, 23, 12), Color32(255, 0, 0, 255)) << "rotated: red at the bottom";
    EXPECT_EQ(At(img, 23, 20), Color32(0, 0, 255, 255));
}

// A handle must stay dead after its slot is given to a new texture, and the error must still name
// the texture it once stood for. Both back ends go through the same steps.
TEST(RenderDevice, StaleAndForeignHandlesAreLoggedByName) {
    for (const char* name : {"sdl-surface", "recording"}) {
        SCOPED_TRACE(name);
        RenderDeviceConfig config;
        config.width = 16;
        config.height = 16;
        auto device = MakeRenderDevice(name, config);
        ASSERT_TRUE(device);
        LogCapture logs;
        TextureHandle t = SolidTexture(*device, 2, 2, {1, 2, 3, 255}, "Brush");
        device->DestroyTexture(t);
        EXPECT_FALSE(device->IsValid(t));
        TextureHandle reused = SolidTexture(*device, 2, 2, {1, 2, 3, 255}, "Other");
        // The index is the same, so it alone cannot tell the old handle from the new one; the next
        // check proves that the device looks at more than the index.
        EXPECT_EQ(reused.index, t.index) << "slot reused";
        EXPECT_FALSE(device->IsValid(t)) << "old handle stays stale after reuse";

        // Four texels are enough for a 2 x 2 upload, so the errors below come from the handle or
        // the area and not from a short buffer.
        std::vector<Color32> px(4);
        device->UpdateTexture(t, {0, 0, 2, 2}, px, 2);
        EXPECT_TRUE(logs.Contains(LogType::Error, "stale texture handle"));
        EXPECT_TRUE(logs.Contains(LogType::Error, "\"Brush\" was destroyed"));

        DrawList list;
        list.Add(DrawItem::Quad(t, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4)));
        // The failed upload has already logged the same words about "Brush"; they are cleared so
        // that the count below covers the draws alone.
        logs.Clear();
        device->Execute(list);
        device->Execute(list);
        EXPECT_EQ(logs.Count(LogType::Error, "\"Brush\" was destroyed"), 1) << "draws report a stale handle once";

        logs.Clear();
        // Slot 99 was never handed out, so there is no name to report and the message falls back
        // to the numbers of the handle.
        device->DestroyTexture(TextureHandle{99, 1});
        EXPECT_TRUE(logs.Contains(LogType::Error, "unknown texture handle 99:1"));

        logs.Clear();
        // The handle is good but the area is not: starting at 1 with a size of 2 it ends at 3,
        // past the 2 texels of the texture.
        device->UpdateTexture(reused, {1, 1, 2, 2}, px, 2);
        EXPECT_TRUE(logs.Contains(LogType::Error, "does not fit texture \"Other\""));
    }
}

// A refused request returns null and logs the reason. The default config holds no window, which is
// enough for the window back end to refuse; the recording back end accepts it and takes the
// default size.
TEST(RenderDevice, FactoryRefusesUnknownNamesAndWindowlessWindows) {
    LogCapture logs;
    EXPECT_EQ(MakeRenderDevice("vulkan", {}), nullptr);
    EXPECT_TRUE(logs.Contains(LogType::Error, "unknown render back end \"vulkan\""));
    EXPECT_EQ(MakeRenderDevice("sdl-window", {}), nullptr);
    EXPECT_TRUE(logs.Contains(LogType::Error, "needs a window"));
    auto recording = MakeRenderDevice("recording", {});
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->OutputSize(), (Vector2Int{1280, 720}));
}

// Resolve returns the device handle for a texture and uploads no more than it must. The recording
// device keeps a list of uploads, which is cleared between steps so that each check sees its own
// step.
TEST(TextureCache, UploadsWholeOnceThenOnlyTheDirtyRectangle) {
    RecordingRenderDevice device(64, 64);
    TextureCache cache(device);
    auto tex = std::make_shared<Texture2D>(32, 16);
    tex->name = "Canvas";

    TextureHandle h = cache.Resolve(*tex);
    ASSERT_TRUE(h.valid());
    ASSERT_EQ(device.uploads().size(), 1u);
    // The first Resolve sends the full area although Apply has not been called on the texture.
    EXPECT_EQ(device.uploads()[0].area, (RectInt{0, 0, 32, 16}));
    EXPECT_EQ(device.Describe(h)->name, "Canvas");

    device.ClearUploads();
    EXPECT_EQ(cache.Resolve(*tex), h);
    EXPECT_TRUE(device.uploads().empty()) << "nothing changed, nothing uploaded";

    // SetPixel marks the texel but Resolve ignores the mark until Apply, so half-finished edits do
    // not reach the device.
    tex->SetPixel(3, 4, Color::white());
    EXPECT_EQ(cache.Resolve(*tex), h);
    EXPECT_TRUE(device.uploads().empty()) << "not applied yet";

    tex->SetPixel(10, 2, Color::white());
    tex->Apply();
    EXPECT_EQ(cache.Resolve(*tex), h);
    ASSERT_EQ(device.uploads().size(), 1u);
    // The rectangle encloses both edits, (3, 4) and (10, 2), including the one made before the
    // previous Resolve: x from 3 to 10 is 8 wide, y from 2 to 4 is 3 high.
    EXPECT_EQ(device.uploads()[0].area, (RectInt{3, 2, 8, 3}));
    // Resolve empties the dirty rectangle once it has uploaded it, so the same area is not sent
    // again next time.
    EXPECT_TRUE(tex->dirtyRect().empty());

    // A new size recreates the device texture.
    device.ClearUploads();
    tex->Reinitialize(8, 8);
    TextureHandle h2 = cache.Resolve(*tex);
    // The old handle dies with the old size, so code that draws must take the handle from Resolve
    // each time and not hold on to an earlier one.
    EXPECT_FALSE(device.IsValid(h));
    ASSERT_EQ(device.uploads().size(), 1u);
    EXPECT_EQ(device.uploads()[0].area, (RectInt{0, 0, 8, 8}));

    // A change of filter reaches the device.
    tex->filterMode = FilterMode::Point;
    // A filter change is applied in place: the handle stays the same, unlike after a change of
    // size.
    EXPECT_EQ(cache.Resolve(*tex), h2);
    EXPECT_EQ(device.Describe(h2)->filter, FilterMode::Point);

    // Ended textures are freed by Collect.
    tex.reset();
    // Letting go of the texture frees nothing on the device by itself; the entry waits for
    // Collect. The count of 1 also shows that the resize did not leave its old texture behind.
    EXPECT_EQ(device.liveTextureCount(), 1);
    cache.Collect();
    EXPECT_EQ(device.liveTextureCount(), 0);
    EXPECT_EQ(cache.size(), 0u);
}

// Runs the cache against real pixels, since a recorded rectangle cannot show whether the texels
// inside it were read from the right place.
TEST(TextureCache, DirtyUploadsReachTheSurfacePixels) {
    auto device = Surface(8, 8);
    ASSERT_TRUE(device);
    TextureCache cache(*device);
    Texture2D tex(8, 8);
    tex.filterMode = FilterMode::Point;
    std::vector<Color32> black(64, Color32(0, 0, 0, 255));
    tex.SetPixels32(black);
    tex.Apply();
    TextureHandle h = cache.Resolve(tex);
    tex.SetPixel(5, 1, Color::green());
    tex.Apply();
    EXPECT_EQ(cache.Resolve(tex), h);
    DrawList list;
    // The quad covers the full 8 x 8 output one pixel per texel, so no clear is needed and each
    // pixel read is one texel.
    list.Add(DrawItem::Quad(h, Rect(0, 0, 8, 8), Rect(0, 0, 8, 8)));
    device->Execute(list);
    Bitmap img = device->ReadPixels({0, 0, 8, 8});
    EXPECT_EQ(img.GetPixel(5, 1), Color32(0, 255, 0, 255));
    // Row 6 is row 1 counted from the top. Green here would mean that the partial upload was
    // flipped.
    EXPECT_EQ(img.GetPixel(5, 6), Color32(0, 0, 0, 255));
}

// Compares the device with a plain integer version of the blend, without tolerance, so that a
// faster blend loop cannot drift by even one step.
TEST(SdlSurfaceDevice, BlendsWithExactStraightAlphaOnEveryPixel) {
    auto device = Surface(16, 2);
    ASSERT_TRUE(device);
    // Eleven texels of different alpha (wider than one four-pixel block, with a tail).
    const int n = 11;
    TextureDesc desc{n, 1, PixelFormat::RGBA8, FilterMode::Point, "ramp"};
    TextureHandle t = device->CreateTexture(desc);
    std::vector<Color32> px;
    // Alpha climbs from 0 to 250 in steps of 25, so the row runs from a texel that leaves the
    // background as it is to one that nearly hides it.
    for (int i = 0; i < n; ++i) {
        px.push_back(Color32(static_cast<std::uint8_t>(200 - i * 7), static_cast<std::uint8_t>(i * 20),
                             static_cast<std::uint8_t>(90 + i), static_cast<std::uint8_t>(i * 25)));
    }
    device->UpdateTexture(t, {0, 0, n, 1}, px, n);
    // The background is itself translucent, which puts the blending of the alpha channel to the
    // test as well.
    const Color32 bg(10, 240, 60, 128);
    const Color32 tint(255, 128, 255, 200);
    DrawList list;
    list.clear = true;
    list.clearColor = Color(bg);
    list.Add(DrawItem::Quad(t, Rect(0, 0, n, 1), Rect(0, 0, n, 1)));        // row 0: untinted
    list.Add(DrawItem::Quad(t, Rect(0, 0, n, 1), Rect(0, 1, n, 1), tint));  // row 1: tinted
    device->Execute(list);
    Bitmap img = device->ReadPixels({0, 0, 16, 2});
    // Adding 127 before the integer division rounds to nearest; 255 is odd, so there is never an
    // exact half to decide.
    auto div = [](int v) { return (v + 127) / 255; };  // round(v / 255) for the products here
    // For i = 4 the source is (172, 80, 94, 100). Red becomes (172 * 100 + 10 * 155 + 127) / 255 =
    // 74 and alpha (255 * 100 + 128 * 155 + 127) / 255 = 178. The two weights add up to 255, so a
    // result cannot pass 255 and the casts lose nothing.
    auto over = [&](Color32 s, Color32 d) {
        int a = s.a;
        return Color32(static_cast<std::uint8_t>(div(s.r * a + d.r * (255 - a))),
                       static_cast<std::uint8_t>(div(s.g * a + d.g * (255 - a))),
                       static_cast<std::uint8_t>(div(s.b * a + d.b * (255 - a))),
                       static_cast<std::uint8_t>(div(255 * a + d.a * (255 - a))));
    };
    for (int i = 0; i < n; ++i) {
        Color32 s = px[static_cast<std::size_t>(i)];
        EXPECT_EQ(img.GetPixel(i, 0), over(s, bg)) << "untinted pixel " << i;
        // The tint is multiplied in and rounded first, and the blend then uses the rounded values.
        // For i = 4 alpha is 100 * 200 / 255 = 78. Rounding once at the end could differ by one
        // step.
        Color32 ts(static_cast<std::uint8_t>(div(s.r * tint.r)), static_cast<std::uint8_t>(div(s.g * tint.g)),
                   static_cast<std::uint8_t>(div(s.b * tint.b)), static_cast<std::uint8_t>(div(s.a * tint.a)));
        EXPECT_EQ(img.GetPixel(i, 1), over(ts, bg)) << "tinted pixel " << i;
    }
    // Column 11 is the first past the quad, so a block loop that wrote beyond its tail would show
    // here. It also proves that the clear colour survives the trip through Color unchanged.
    EXPECT_EQ(img.GetPixel(n, 0), bg);
}
