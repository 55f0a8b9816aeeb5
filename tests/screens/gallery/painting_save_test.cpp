// Saving a painted picture into the gallery from a painting scene: the saved PNG decodes to the
// composited picture, the scene then leaves for the gallery, and a save that fails keeps the child
// in the scene with the picture as it was.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/textures/image.h"

#include "framework/scenes/SceneLoaderBase.h"
#include "screens/ScreensTypes.h"
#include "screens/gallery/GalleryReader.h"
#include "tests/painting/painter_fixture.h"

namespace fs = std::filesystem;
using engine::Color32;
using engine::Vector2;

namespace zp_tests {
namespace {

class PaintingSaveTest : public PainterSceneTest {
protected:
    void SetUp() override {
        PainterSceneTest::SetUp();
        RegisterScreensTypes();  // the painting scene holds the characters too
        engine::EnableRendering(tw(), 1280, 720);
    }
    void TearDown() override {
        engine::SetAtomicWriteFaultForTests(nullptr);
        PainterSceneTest::TearDown();
    }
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
    std::vector<fs::path> Pictures() {
        std::vector<fs::path> files;
        const fs::path folder = tw().dataDir() / "ZundaPaint";
        if (fs::is_directory(folder)) {
            for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        }
        return files;
    }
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

TEST_F(PaintingSaveTest, OnABlankCanvasTheSavedPictureIsTheLayerItself) {
    Painter& p = PaintSomething("Painter_Clear");
    const std::vector<Color32> layer = p.currentTex->GetPixels32();
    ASSERT_TRUE(p.BakeStickers(true));
    const auto files = Pictures();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Decode(files[0]).pixels, layer);
}

TEST_F(PaintingSaveTest, ASaveThatFailsKeepsTheChildInTheSceneWithThePictureAndCanBeRepeated) {
    engine::PlayerPrefs::SetString("SpriteName", "Cat");
    Painter& p = PaintSomething("Painter");
    const std::vector<Color32> layer = p.currentTex->GetPixels32();
    engine::SetAtomicWriteFaultForTests(
        [](engine::AtomicWriteStep step, const fs::path&) { return step == engine::AtomicWriteStep::Write; });
    EXPECT_FALSE(p.BakeStickers(true));
    engine::SetAtomicWriteFaultForTests(nullptr);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "saving failed"));
    tw().ExpectLog(engine::LogType::Error, "could not be saved");
    tw().ExpectLog(engine::LogType::Error, "ZundaPaint");
    for (const std::string& line : tw().UnexpectedErrors()) ADD_FAILURE() << line;
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(p.currentTex->GetPixels32(), layer) << "the layer is as the child left it";
    StepSeconds(2.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Painter");

    ASSERT_TRUE(p.BakeStickers(true)) << "the child tries again";
    EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(PaintingSaveTest, WithoutAStoreNothingIsSavedAndTheSceneStays) {
    Painter& p = Load("Painter_Clear");
    EXPECT_FALSE(p.BakeStickers(true));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "there is no picture store"));
    tw().ExpectLog(engine::LogType::Error, "saving failed");
    StepSeconds(2.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Painter_Clear");
}

}  // namespace
}  // namespace zp_tests
