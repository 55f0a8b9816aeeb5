/*
 * Renders small worlds off screen and checks the frame against hand-computed pixels: sorting,
 * transforms, partial texture uploads, several cameras and sprites loaded from scene data. The
 * fixture gives each test a world with its own content folder and an 80 x 60 screen; a test places
 * objects, steps a frame so that it is drawn, then reads pixels. The last two tests build the
 * render system by hand on a recording device, to look at the draw lists themselves where pixels
 * would hide the detail.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/io/file.h"
#include "engine/render/camera.h"
#include "engine/render/recording_render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layer.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/screenshot_assert.h"
#include "engine/testing/world_test.h"
#include "engine/textures/image.h"
#include "engine/textures/texture_assets.h"

#include "tests/support/headless.h"

using namespace engine;

namespace {

// Initialised for its effect, not its value: the driver has to be chosen before SDL starts.
[[maybe_unused]] const bool kHeadless = zp_tests::UseDummyVideoDriver();

// A content folder of its own: sorting layers, and a 10 x 10 image with a side file.
std::filesystem::path ContentDir() {
    // The lambda runs on the first call only; later calls return the same path without writing the
    // files again.
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zp-render-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "Images");
        // The order in the file is the drawing order, and a layer's value counts from "Default":
        // "Back" is -1, "Default" 0 and "UI" 1.
        WriteFileAtomic(d / "SortingLayers.json", std::string_view("[\"Back\", \"Default\", \"UI\"]"));
        std::vector<Color32> px(100, Color32(255, 255, 255, 255));
        // Columns 0 to 4 turn red and the rest stay white, so a mirrored or turned sprite can be
        // told from an upright one.
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 10; ++y) px[static_cast<std::size_t>(y) * 10 + x] = Color32(255, 0, 0, 255);
        }
        WriteFileAtomic(d / "Images" / "Half.png", EncodePng(10, 10, px));
        // Ten pixels a unit make the image one unit wide, and pivot (0, 0) puts its bottom-left
        // corner at the object's position.
        WriteFileAtomic(d / "Images" / "Half.sprite.json",
                        std::string_view("{\"pixelsPerUnit\": 10, \"pivot\": [0, 0], \"filterMode\": \"Point\"}"));
        // The file exists but cannot be decoded, which tests a failed load as opposed to a missing
        // file.
        WriteFileAtomic(d / "Images" / "Broken.png", std::string_view("not a png"));
        return d;
    }();
    return dir;
}

// Joins a world, the shared content folder and an 80 x 60 render target. Its helpers use sizes
// that put sprite edges on whole pixels, so tests can compare colours exactly.
class RenderWorldTest : public WorldTest {
protected:
    TestWorldOptions Options() const override {
        TestWorldOptions o;
        o.contentDir = ContentDir();
        return o;
    }
    // The base comes first because tw() needs its world. The texture cache is static and could
    // still hold sprites from an earlier test, so it is emptied before anything is loaded.
    void SetUp() override {
        WorldTest::SetUp();
        TextureAssets::ClearCache();
        SortingLayer::UseContentFolder();
        EnableRendering(tw(), 80, 60);
    }
    // Cached assets are let go while the world still stands, before the base takes it down.
    void TearDown() override {
        TextureAssets::ClearCache();
        WorldTest::TearDown();
    }

    // A camera at the origin showing 8 x 6 world units on the 80 x 60 screen: 10 pixels a unit,
    // world (0, 0) at screen (40, 30).
    Camera* MakeCamera(Color background = Color::black()) {
        GameObject* go = GameObject::Create("Main Camera");
        // The tag is what lets Camera::main() find this camera.
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        // This is half the visible height: 3 up and 3 down make 6 units on 60 pixels.
        cam->orthographicSize = 3.0f;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }

    // A solid 10 x 10 sprite of one unit with its pivot at the centre.
    static std::shared_ptr<Sprite> Solid(Color32 c) {
        // Each call builds a new texture, so a test may edit the texels of one sprite without
        // touching another.
        auto tex = std::make_shared<Texture2D>(10, 10);
        tex->filterMode = FilterMode::Point;
        std::vector<Color32> px(100, c);
        tex->SetPixels32(px);
        tex->Apply();
        return Sprite::Create(tex, Rect(0, 0, 10, 10), Vector2(0.5f, 0.5f), 10.0f);
    }

    // Gives each object its own sprite. An unknown layer name is accepted here, which the test
    // with the "Nowhere" layer uses.
    SpriteRenderer* MakeSprite(const char* name, Color32 c, Vector3 pos, const char* layer = "Default", int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Solid(c);
        r->SetSortingLayerName(layer);
        r->sortingOrder = order;
        return r;
    }
};

const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

}  // namespace

TEST_F(RenderWorldTest, SpritesDrawInSortingLayerOrderAndDepthOrder) {
    MakeCamera();
    // Overlapping one-unit squares, created in an order that the sort must undo.
    MakeSprite("Front", kBlue, {0.5f, 0, 0}, "UI", -100);  // UI over Default whatever the order
    // A square at x covers ten columns from 10 x + 35: "Back" 30 to 39, "Middle" 35 to 44 and
    // "Front" 40 to 49. Neighbours overlap by five columns, and there the order shows.
    MakeSprite("Middle", kGreen, {0, 0, 0}, "Default", 5);
    MakeSprite("Back", kRed, {-0.5f, 0, 0}, "Default", 0);
    // The camera stands at z = -10, so "Far" is 15 units away and "Near" 11. Both share layer and
    // order, which leaves the distance to decide.
    MakeSprite("Far", kGreen, {-2.0f, 0, 5.0f}, "Back", 0);
    MakeSprite("Near", kRed, {-2.3f, 0, 1.0f}, "Back", 0);  // same layer and order: nearer draws over
    StepFrames(1);

    Bitmap shot = Screenshot(tw());
    ASSERT_EQ(shot.width, 80);
    EXPECT_EQ(shot.GetPixel(34, 30), kRed) << "only Back covers x = -0.6";
    EXPECT_EQ(shot.GetPixel(39, 30), kGreen) << "Middle (order 5) over Back";
    EXPECT_EQ(shot.GetPixel(42, 30), kBlue) << "Front (UI layer) over Middle";
    EXPECT_EQ(shot.GetPixel(40, 40), kBlack) << "background";
    // "Near" covers columns 12 to 21 and "Far" 15 to 24. Column 19 lies in both and 23 in "Far"
    // alone.
    EXPECT_EQ(shot.GetPixel(19, 30), kRed) << "Near over Far";
    EXPECT_EQ(shot.GetPixel(23, 30), kGreen);
    // The whole frame: each unit square covers 10 x 10 pixels from (10 x + 35, 25).
    Bitmap expected = SolidImage(80, 60, kBlack);
    // Filled in the expected drawing order, since a later rectangle overwrites an earlier one just
    // as a sprite does.
    FillRect(expected, {15, 25, 10, 10}, kGreen);  // Far
    FillRect(expected, {12, 25, 10, 10}, kRed);    // Near
    FillRect(expected, {30, 25, 10, 10}, kRed);    // Back
    FillRect(expected, {35, 25, 10, 10}, kGreen);  // Middle
    FillRect(expected, {40, 25, 10, 10}, kBlue);   // Front
    EXPECT_TRUE(SameImage(shot, expected));

    DrawList list = RenderSystem::Current()->BuildCameraList(*Camera::main());
    ASSERT_EQ(list.size(), 5u);
    // The list is already sorted: it opens with layer "Back", -1, and closes with "UI", 1.
    EXPECT_EQ(list.items.front().layer, -1);
    EXPECT_EQ(list.items.back().layer, 1);
}

TEST_F(RenderWorldTest, TransformScaleRotationFlipAndTintReachThePixels) {
    MakeCamera();
    GameObject* go = GameObject::Create("Half");
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = TextureAssets::LoadSprite("Images/Half");  // left half red, right half white; pivot bottom-left
    ASSERT_TRUE(r->sprite);
    go->transform().SetLocalScale({2, 2, 1});  // 2 x 2 units, from (0, 0) to (2, 2)
    StepFrames(1);
    // Scaled to 2 units, the sprite covers columns 40 to 59 and rows 30 to 49, with red up to
    // column 49. Column 38 is left of the pivot and shows the background.
    EXPECT_EQ(ReadPixel(tw(), 42, 35), kRed);
    EXPECT_EQ(ReadPixel(tw(), 57, 35), Color32(255, 255, 255, 255));
    EXPECT_EQ(ReadPixel(tw(), 38, 35), kBlack);
    Bitmap upright = SolidImage(80, 60, kBlack);
    FillRect(upright, {40, 30, 10, 20}, kRed);
    FillRect(upright, {50, 30, 10, 20}, Color32(255, 255, 255, 255));
    EXPECT_TRUE(SameImage(Screenshot(tw()), upright, 0, "upright"));

    r->flipX = true;  // mirrored about the pivot: from (-2, 0) to (0, 2), red on the right
    StepFrames(1);
    // Mirrored, it covers columns 20 to 39 and red takes 30 to 39, the half next to the pivot.
    EXPECT_EQ(ReadPixel(tw(), 38, 35), kRed);
    EXPECT_EQ(ReadPixel(tw(), 22, 35), Color32(255, 255, 255, 255));

    r->flipX = false;
    r->color = Color(0, 1, 0, 1);                     // white becomes green, red becomes black
    go->transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn: now from (-2, 0) to (0, 2), red at the bottom
    StepFrames(1);
    // The turn puts the former left half in rows 30 to 39 and the right half in rows 40 to 49. The
    // tint multiplies, so red (1, 0, 0) times (0, 1, 0) leaves nothing.
    EXPECT_EQ(ReadPixel(tw(), 30, 33), kBlack) << "red * green";
    EXPECT_EQ(ReadPixel(tw(), 30, 47), kGreen) << "white * green";
}

TEST_F(RenderWorldTest, TextureChangesAreUploadedByTheirDirtyRectangle) {
    MakeCamera();
    SpriteRenderer* r = MakeSprite("Canvas", kRed, {0, 0, 0});
    StepFrames(1);
    // Taken after the first frame, so the initial upload of the whole texture does not count
    // towards the difference.
    const auto uploaded = RenderSystem::Current()->textures().uploadedPixels();
    EXPECT_EQ(ReadPixel(tw(), 40, 30), kRed);
    Texture2D& tex = *r->sprite->texture();
    // Three texels in a single row make a dirty rectangle of 3 x 1, hence the 3 uploaded pixels
    // below instead of 100.
    for (int x = 0; x < 3; ++x) tex.SetPixel(x, 0, Color::green());
    tex.Apply();
    StepFrames(1);
    EXPECT_EQ(RenderSystem::Current()->textures().uploadedPixels() - uploaded, 3u);
    // The sprite is centred on (40, 30), so texel (0, 0) lands on pixel (35, 25). The row above
    // was not edited and stays red.
    EXPECT_EQ(ReadPixel(tw(), 35, 25), kGreen);
    EXPECT_EQ(ReadPixel(tw(), 35, 26), kRed);
}

TEST_F(RenderWorldTest, CamerasClearTheirViewportsInDepthOrder) {
    Camera* left = MakeCamera(Color(1, 0, 0, 1));
    // Viewports are fractions of the screen: half of 80 columns gives 40 to each camera.
    left->rect = Rect(0, 0, 0.5f, 1);
    GameObject* go = GameObject::Create("Second");
    auto* right = go->AddComponent<Camera>();
    right->clearFlags = CameraClearFlags::SolidColor;
    right->backgroundColor = Color(0, 0, 1, 0);  // drawn opaque anyway
    right->rect = Rect(0.5f, 0, 0.5f, 1);
    right->depth = 3;
    // A greater depth sorts the second camera last. It has no "MainCamera" tag, so main() still
    // returns the first.
    EXPECT_EQ(Camera::allCameras().back(), right);
    EXPECT_EQ(Camera::main(), left);
    StepFrames(1);
    EXPECT_EQ(ReadPixel(tw(), 10, 10), kRed);
    EXPECT_EQ(ReadPixel(tw(), 70, 10), kBlue);
    Bitmap halves = SolidImage(80, 60, kRed);
    FillRect(halves, {40, 0, 40, 60}, kBlue);
    EXPECT_TRUE(SameImage(Screenshot(tw()), halves));
    // The aspect follows the viewport of 40 x 60 and not the whole screen of 80 x 60.
    EXPECT_FLOAT_EQ(left->aspect(), 40.0f / 60.0f);
    // Pixel (20, 30) is the middle of the left viewport, so it lies on the camera's axis at x = 0.
    // The third number is the distance from the camera: -10 + 10 = 0 in z.
    Vector3 w = left->ScreenToWorldPoint({20, 30, 10});
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
}

TEST_F(RenderWorldTest, SceneDataNamesSpritesByResourcePath) {
    MakeCamera();
    // A sprite field may be a plain resource path or an object with a path and settings that
    // override the side file. "Board" uses the first form, "Piece" the second, and "Bad" names the
    // image that cannot be decoded.
    nlohmann::json root = {
        {"name", "Board"},
        {"components",
         {{{"type", "SpriteRenderer"},
           {"fields",
            {{"sprite", "Images/Half"},
             {"color", {1, 1, 1, 1}},
             {"sortingLayerName", "UI"},
             {"sortingOrder", 7},
             {"flipY", true}}}}}},
        {"children",
         {{{"name", "Piece"},
           {"components",
            {{{"type", "SpriteRenderer"},
              {"fields", {{"sprite", {{"path", "Images/Half"}, {"rect", {0, 0, 5, 5}}, {"pixelsPerUnit", 5}}}}}}}}},
          {{"name", "Bad"},
           {"components", {{{"type", "SpriteRenderer"}, {"fields", {{"sprite", "Images/Broken"}}}}}}}}}};
    auto tmpl = Template::FromJson(root, "Templates/Board.json");
    ASSERT_TRUE(tmpl);
    GameObject* board = Object::Instantiate(*tmpl);
    ASSERT_TRUE(board);
    auto* r = board->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->resourcePath, "Images/Half");
    EXPECT_EQ(r->sprite->pixelsPerUnit(), 10.0f) << "from the side file";
    EXPECT_EQ(r->sortingLayerName(), "UI");
    EXPECT_EQ(r->sortingLayerID(), 1);
    EXPECT_EQ(r->sortingOrder, 7);
    EXPECT_TRUE(r->flipY);
    auto* piece = board->transform().Find("Piece")->gameObject().GetComponent<SpriteRenderer>();
    ASSERT_TRUE(piece->sprite);
    // The rectangle and the pixels per unit come from the scene data, while the pivot, which the
    // data leaves out, still comes from the side file.
    EXPECT_EQ(piece->sprite->rect(), Rect(0, 0, 5, 5));
    EXPECT_EQ(piece->sprite->pixelsPerUnit(), 5.0f);
    EXPECT_EQ(piece->sprite->normalizedPivot(), Vector2(0, 0)) << "side file keys not overridden stay";
    // One sprite that fails to load stays null and does not stop the rest of the tree from being
    // built. The log names both the template and the image, so the bad entry can be found.
    EXPECT_FALSE(board->transform().Find("Bad")->gameObject().GetComponent<SpriteRenderer>()->sprite);
    EXPECT_TRUE(ExpectLog(LogType::Error, "Templates/Board.json"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "\"Images/Broken\""));

    // A copy shares the loaded sprite.
    GameObject* copy = Object::Instantiate(*board);
    // Compares pointers: instantiating a live object hands on the same sprite and does not load it
    // again.
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite, r->sprite);
}

TEST_F(RenderWorldTest, AnUnknownSortingLayerDrawsOnDefaultWithOneWarning) {
    SpriteRenderer* r = MakeSprite("Lost", kRed, {0, 0, 0}, "Nowhere");
    // Asked twice on purpose, as the renderer may need the value every frame; the warning must
    // still appear once.
    EXPECT_EQ(r->sortingLayerValue(), 0);
    EXPECT_EQ(r->sortingLayerValue(), 0);
    EXPECT_EQ(tw().CountLogs(LogType::Warning, "unknown sorting layer \"Nowhere\""), 1);
}

// Works without the fixture, so types are registered and the system is attached by hand. The
// system is declared after the device it draws with and is therefore destroyed before it.
TEST(RenderSystem, BuildsCameraListsForTheRecordingBackEnd) {
    TestWorld tw;
    RegisterRenderTypes();
    RecordingRenderDevice device(100, 100);
    RenderSystem system(device);
    system.Attach(tw.world());
    GameObject* camGo = GameObject::Create("Cam");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    // Half height 5 shows 10 units on 100 pixels, so the view spans -5 to 5 and the object at x =
    // 100 falls far outside.
    cam->orthographicSize = 5;
    GameObject* s = GameObject::Create("S");
    auto* r = s->AddComponent<SpriteRenderer>();
    auto tex = std::make_shared<Texture2D>(20, 20);
    r->sprite = Sprite::Create(tex, Rect(0, 0, 20, 20), Vector2(0.5f, 0.5f), 10);
    GameObject* off = GameObject::Create("Offscreen");
    off->transform().SetPosition({100, 0, 0});
    off->AddComponent<SpriteRenderer>()->sprite = r->sprite;
    int overlays = 0;
    // The overlay gets a list of its own after the camera lists, so its item turns up in list 1 of
    // the frame.
    system.AddOverlayDrawer([&](RenderContext& ctx) {
        ++overlays;
        ctx.list.Add(DrawItem::Quad({}, {}, Rect(0, 0, 10, 10), {1, 2, 3, 4}));
    });
    tw.StepFrames(1);
    ASSERT_EQ(device.lastFrame().size(), 2u) << "one camera list and the overlay list";
    const DrawList& list = device.lastFrame()[0];
    EXPECT_TRUE(list.clear);
    ASSERT_EQ(list.size(), 1u) << "the off-screen sprite is dropped";
    // 2 x 2 units at the centre of a 10-unit-high view on 100 pixels: 20 x 20 pixels around (50, 50).
    EXPECT_NEAR(list.items[0].quad[0].x, 40.0f, 1e-3f);
    EXPECT_NEAR(list.items[0].quad[0].y, 40.0f, 1e-3f);
    // Corner 0 is the bottom-left one and corner 2 the top-right one, so these two fix the whole
    // square.
    EXPECT_NEAR(list.items[0].quad[2].x, 60.0f, 1e-3f);
    EXPECT_NEAR(list.items[0].quad[2].y, 60.0f, 1e-3f);
    // Depth is the distance from the camera along its view: the sprite at z = 0 is 10 units from z
    // = -10.
    EXPECT_FLOAT_EQ(list.items[0].depth, 10.0f);
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(device.lastFrame()[1].items[0].color, Color32(1, 2, 3, 4));
    EXPECT_EQ(device.presentCount(), 1);

    // Textures of destroyed sprites leave the device.
    Object::Destroy(s);
    Object::Destroy(off);
    // The renderer is being destroyed, so the raw pointer is dropped with it. Both objects shared
    // one sprite, so its texture can go only when both are gone and the local reference is
    // released too.
    r = nullptr;
    tex.reset();
    // The extra frame leaves room for the destroyed objects to go and for the cache to free what
    // they used.
    tw.StepFrames(2);
    EXPECT_EQ(device.liveTextureCount(), 0);
}

// With whole pixels, a sprite swaying by fractions of a pixel gives the same list until it crosses
// a pixel; without, every step differs (so a frame skipper could never leave one out).
TEST(RenderSystem, WholePixelsTurnSubPixelMotionIntoRepeatedFrames) {
    TestWorld tw;
    RegisterRenderTypes();
    RecordingRenderDevice device(100, 100);
    RenderSystem system(device);
    system.Attach(tw.world());
    GameObject* camGo = GameObject::Create("Cam");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>()->orthographicSize = 5;  // 10 pixels a unit
    GameObject* s = GameObject::Create("S");
    auto tex = std::make_shared<Texture2D>(20, 20);
    // Two units wide at 10 pixels a unit and centred, so at x = 0 its bottom-left corner falls on
    // pixel (40, 40).
    s->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(tex, Rect(0, 0, 20, 20), Vector2(0.5f, 0.5f), 10);
    // Returns a copy of the quad, so that frames can be compared after later ones have replaced
    // the device's last frame.
    auto frameAt = [&](float x) {
        s->transform().SetPosition({x, 0, 0});
        tw.StepFrames(1);
        return device.lastFrame()[0].items.at(0).quad;
    };
    for (const bool snap : {false, true}) {
        system.pixelSnap = snap;
        // Unsnapped, the left edge lies at 40, 40.2, 40.4 and 40.8. Rounded to whole pixels it
        // becomes 40, 40, 40 and 41.
        const auto a = frameAt(0.0f);
        const auto b = frameAt(0.02f);  // a fifth of a pixel
        const auto c = frameAt(0.04f);
        const auto d = frameAt(0.08f);  // past half a pixel: the next whole pixel
        // One check serves both modes: with snapping the three quads must be equal, and without it
        // they must not.
        EXPECT_EQ(a == b && b == c, snap) << "snap " << snap;
        EXPECT_NE(c, d);
        if (snap) {
            EXPECT_EQ(d[0], (Vector2{41, 40}));
        }
    }
}
