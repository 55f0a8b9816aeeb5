// Saving a painted picture into the gallery from a painting scene: the saved PNG decodes to the
// composited picture, the scene then leaves for the gallery, and a save that fails keeps the child
// in the scene with the picture as it was.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/textures/image.h"

#include "framework/scenes/SceneLoaderBase.h"
#include "painting/StickerController.h"
#include "painting/StickerItem.h"
#include "screens/ScreensTypes.h"
#include "screens/gallery/GalleryReader.h"
#include "tests/painting/painter_fixture.h"

namespace fs = std::filesystem;
using engine::Color32;
using engine::Vector2;

namespace zp_tests {
namespace {

// Runs a painting scene with real rendering, paints a known stroke, saves through BakeStickers and
// reads the PNG back from the test's own data folder. The picture is judged against the layer's
// pixels or a screenshot, and the outcome by the active scene a few seconds later.
class PaintingSaveTest : public PainterSceneTest {
protected:
    // The base set-up runs first because the steps after it work on the test world. The 1280 x 720
    // size is what the screenshot comparison's coordinates are computed for.
    void SetUp() override {
        PainterSceneTest::SetUp();
        RegisterScreensTypes();  // the painting scene holds the characters too
        engine::EnableRendering(tw(), 1280, 720);
    }
    // The write fault is cleared here as well, because a failed ASSERT leaves a test early and
    // would otherwise pass the fault on to the next one.
    void TearDown() override {
        engine::SetAtomicWriteFaultForTests(nullptr);
        PainterSceneTest::TearDown();
    }
    // Loads the scene, creates the picture store that saving needs, and draws one stroke with a
    // fixed tool, colour and width. The store is created here because a painting scene loaded on
    // its own has none, as the last test shows.
    Painter& PaintSomething(const std::string& scene) {
        Painter& p = Load(scene);
        GalleryReader::CreateInBootScene();
        p.tool = Tool::Brush;
        p.col = engine::Color(0.2f, 0.6f, 0.9f, 1.0f);
        p.brush.width = 8.0f;
        p.brush.hardness = 2.0f;
        engine::Drag(tw(), {300, 300}, {800, 400}, 12);
        return p;
    }
    // A folder that does not exist yet counts as no pictures. The order of directory entries is
    // unspecified, so callers check the count before they use the first one.
    std::vector<fs::path> Pictures() {
        std::vector<fs::path> files;
        const fs::path folder = tw().dataDir() / "ZundaPaint";
        if (fs::is_directory(folder)) {
            for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        }
        return files;
    }
    // Uses EXPECT because gtest's ASSERT macros need a void function. If reading or decoding
    // fails, the caller still gets a bitmap back and its own size or pixel check stops it.
    static engine::Bitmap Decode(const fs::path& file) {
        engine::Bitmap image;
        std::string error;
        const auto bytes = engine::ReadFileBytes(file);
        EXPECT_TRUE(bytes.has_value());
        if (bytes) {
            EXPECT_TRUE(engine::DecodePng(*bytes, image, error)) << error;
        }
        return image;
    }
};

TEST_F(PaintingSaveTest, TheSavedPictureIsTheLayerWithThePageOutlineAndTheSceneLeavesForTheGallery) {
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = PaintSomething("Painter");
    // The layer is copied before the save, because baking merges the outline into currentTex
    // itself.
    const std::vector<Color32> layer = p.currentTex->GetPixels32();
    ASSERT_TRUE(p.BakeStickers(true));
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    const engine::Bitmap saved = Decode(files[0]);
    ASSERT_EQ(saved.width, p.xSize);
    ASSERT_EQ(saved.height, 512);
    EXPECT_EQ(saved.pixels, p.currentTex->GetPixels32()) << "the file holds the composited layer";
    // The page's outline was merged over the painting.
    int darkened = 0;
    // Counts pixels that were pure white before the save and are dark after it. The stroke cannot
    // add to them, since what it coloured was no longer white in the copy. The two sizes checked
    // above keep the index valid.
    for (std::size_t i = 0; i < layer.size(); ++i) {
        if (layer[i] == Color32(255, 255, 255, 255) && saved.pixels[i].r < 60) ++darkened;
    }
    EXPECT_GT(darkened, 2000);
    EXPECT_FALSE(p.paint);

    StepSeconds(3.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "gallery");
    ASSERT_NE(GalleryReader::instance, nullptr);
    EXPECT_EQ(GalleryReader::instance->LoadAllFilesFromDir().size(), 1u);
}

TEST_F(PaintingSaveTest, TheSavedPictureIsTheCanvasAsShownWithLiveStickersOverTheOutline) {
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = PaintSomething("Painter");
    // A sticker from the scene's own list, placed over the page's outline in the middle and let go.
    StickerItem* thumbnail = nullptr;
    // The scene also holds stickers that are not thumbnails, so the state and a set srcGo decide.
    // There is no break, so the last match is taken.
    for (StickerItem* si : engine::Object::FindObjectsOfType<StickerItem>()) {
        if (si->currentStickerState == StickerItem::StickerState::onPanel && si->srcGo) thumbnail = si;
    }
    ASSERT_NE(thumbnail, nullptr);
    // Selecting the thumbnail yields a separate sticker that the controller holds as the active
    // one; that sticker is the one let go on the canvas.
    thumbnail->SelectSticker();
    StepFrames(1);
    ASSERT_TRUE(StickerController::instance->currentActiveStickerItem);
    StickerItem& placed = *StickerController::instance->currentActiveStickerItem;
    placed.SetStickerState(StickerItem::StickerState::onSceneIdle);
    StepSeconds(1.0);  // the panels slide away and the selection frame fades
    // The screenshot has to come before the save, because a successful save leaves the scene.
    const engine::Bitmap shown = engine::Screenshot(tw());
    ASSERT_TRUE(p.BakeStickers(true));
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    const engine::Bitmap saved = Decode(files[0]);
    ASSERT_EQ(saved.width, p.xSize);
    // Canvas pixel (x, y) is shown about (160 + x * 960 / 853, 72 + y * 1.125) on the 1280 x 720 screen.
    // Far apart: black against a light colour; the saved picture's resampled lines are softer grey.
    auto far = [](Color32 a, Color32 b) {
        // The channels are widened to int before subtracting, so the differences cannot wrap.
        // Black against a grey of 120 still passes as the same; black against 200 does not.
        return std::abs(a.r - b.r) > 128 || std::abs(a.g - b.g) > 128 || std::abs(a.b - b.b) > 128;
    };
    int compared = 0, differing = 0, stickerCompared = 0, stickerDiffering = 0;
    for (int y = 4; y < 508; y += 2) {
        for (int x = 4; x < p.xSize - 4; x += 2) {
            // The added 0.5 aims at the middle of the canvas pixel. For x = 4 this gives 160 + 4.5
            // * 1.125 = 165, and for y = 4 it gives 72 + 4.5 * 1.125 = 77.
            const int sx = static_cast<int>(160.0f + (static_cast<float>(x) + 0.5f) * 960.0f / 853.0f);
            const int sy = static_cast<int>(72.0f + (static_cast<float>(y) + 0.5f) * 1.125f);
            // Resampled edges may lie a pixel or two apart.
            bool bad = true;
            // Searches the 5 x 5 screen pixels around the expected place and stops at the first
            // one that is close enough. A sample is bad only if none of the 25 matches.
            for (int dy = -2; dy <= 2 && bad; ++dy)
                for (int dx = -2; dx <= 2 && bad; ++dx)
                    bad = far(saved.GetPixel(x, y), shown.GetPixel(sx + dx, sy + dy));
            ++compared;
            differing += bad;
            // The sticker lies in the middle of the screen at (640, 360). The square around it is
            // counted separately, because a missing sticker would be too small a part of the
            // canvas to exceed the overall limit.
            if (std::abs(sx - 640) < 45 && std::abs(sy - 360) < 45) {
                ++stickerCompared;
                stickerDiffering += bad;
            }
        }
    }
    EXPECT_GT(stickerCompared, 300);
    // At most about two in a hundred samples may differ. With a width of 853 there are 423 * 252 =
    // 106596 samples, so the limit is 2131.
    EXPECT_LT(differing, compared / 50) << "the saved picture looks like the canvas";
    EXPECT_LT(stickerDiffering, stickerCompared / 50) << "the sticker lies over the outline in both";
}

TEST_F(PaintingSaveTest, OnABlankCanvasTheSavedPictureIsTheLayerItself) {
    Painter& p = PaintSomething("Painter_Clear");
    const std::vector<Color32> layer = p.currentTex->GetPixels32();
    ASSERT_TRUE(p.BakeStickers(true));
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    // A blank canvas has no outline to merge and no sticker was placed, so the file must equal the
    // layer as it was before the save, pixel for pixel.
    EXPECT_EQ(Decode(files[0]).pixels, layer);
}

TEST_F(PaintingSaveTest, ASaveThatFailsKeepsTheChildInTheSceneWithThePictureAndCanBeRepeated) {
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = PaintSomething("Painter");
    const std::vector<Color32> layer = p.currentTex->GetPixels32();
    // The fault hits only the write step, so the picture is already composited when the save
    // fails.
    engine::SetAtomicWriteFaultForTests(
        [](engine::AtomicWriteStep step, const fs::path&) { return step == engine::AtomicWriteStep::Write; });
    EXPECT_FALSE(p.BakeStickers(true));
    engine::SetAtomicWriteFaultForTests(nullptr);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "saving failed"));
    tw().ExpectLog(engine::LogType::Error, "could not be saved");
    tw().ExpectLog(engine::LogType::Error, "ZundaPaint");
    // The three expected messages are named first; any other error line that is left fails the
    // test.
    for (const std::string& line : tw().UnexpectedErrors()) ADD_FAILURE() << line;
    EXPECT_TRUE(Pictures().empty());
    // The outline merged for the failed save must be taken back. Otherwise the child would go on
    // painting on a flattened picture and the second try would merge the outline again.
    EXPECT_EQ(p.currentTex->GetPixels32(), layer) << "the layer is as the child left it";
    StepSeconds(2.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Painter");

    ASSERT_TRUE(p.BakeStickers(true)) << "the child tries again";
    EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(PaintingSaveTest, WithoutAStoreNothingIsSavedAndTheSceneStays) {
    // Load is used instead of PaintSomething, because that helper would create the store whose
    // absence is tested.
    Painter& p = Load("Painter_Clear");
    EXPECT_FALSE(p.BakeStickers(true));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "there is no picture store"));
    tw().ExpectLog(engine::LogType::Error, "saving failed");
    StepSeconds(2.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Painter_Clear");
}

}  // namespace
}  // namespace zp_tests
