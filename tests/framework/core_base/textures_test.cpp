/*
 * Tests decoding image bytes into textures, loading textures and sprites from disk, and the icon
 * cache keyed by an alias. The helpers encode a small PNG in memory and write it into the
 * sandbox's data folder, so each test controls exactly which bytes the loader meets. The log
 * capture in the fixture separates the quiet failures, such as a missing file, from those that
 * must be reported. Corrupt cached files are expected to be deleted as well.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/textures/image_conversion.h"

#include "framework/core/ConstSettings.h"
#include "framework/core/Texture2DUtils.h"
#include "tests/support/sandbox.h"

namespace {

using Nuvik::Texture2DUtils;

// Paints one colour everywhere except pixel 0, which is red, so a test can recognise the image
// after a round trip. Both sizes must be at least 1, since pixel 0 is written without a check.
std::vector<std::uint8_t> SamplePng(int width, int height) {
    engine::Texture2D texture(width, height);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(width * height), engine::Color32{10, 200, 30, 255});
    pixels[0] = engine::Color32{255, 0, 0, 255};
    texture.SetPixels32(pixels);
    return engine::ImageConversion::EncodeToPNG(texture);
}

class TexturesTest : public ::testing::Test {
protected:
    zp_tests::Sandbox sandbox;
    // Declared after the sandbox, so it starts once the setup is done and is destroyed before the
    // sandbox is torn down.
    engine::LogCapture capture;

    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = sandbox.data() / name;
        // A fatal ASSERT needs a function returning void, so a failed write is recorded here and
        // the test carries on.
        EXPECT_TRUE(engine::WriteFileAtomic(path, bytes));
        return path.string();
    }
};

TEST_F(TexturesTest, CreateDecodesTheImageIntoATrilinearTexture) {
    // Starts as the opposite of the expected result, so the test fails if Create leaves the flag
    // untouched.
    bool decoded = false;
    auto texture = Texture2DUtils::Create(SamplePng(5, 3), engine::TextureFormat::RGBA32, &decoded);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(decoded);
    // Width and height differ on purpose: a swap of the two would pass unnoticed with a square
    // image.
    EXPECT_EQ(texture->width(), 5);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_EQ(texture->filterMode, engine::FilterMode::Trilinear);
    EXPECT_EQ(texture->mipmapCount(), 1);
}

TEST_F(TexturesTest, CreateFromBytesThatDoNotDecodeKeepsTheSmallTextureAndSaysSo) {
    bool decoded = true;
    const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
    auto texture = Texture2DUtils::Create(junk, engine::TextureFormat::RGBA32, &decoded);
    ASSERT_TRUE(texture);
    EXPECT_FALSE(decoded);
    // A failed decode still returns a texture, of 2 by 2 pixels, so callers have to look at the
    // flag and not at the pointer.
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
}

TEST_F(TexturesTest, TryLoadReadsImageFilesAndRefusesMissingAndCorruptOnes) {
    std::shared_ptr<engine::Texture2D> result;
    EXPECT_TRUE(Texture2DUtils::TryLoad(WriteFile("ok.png", SamplePng(4, 2)), result, engine::TextureFormat::RGB24));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width(), 4);
    // RGB24 was asked for, but the loaded texture ends up as RGBA32; the requested format is not
    // binding once an image has been decoded.
    EXPECT_EQ(result->format(), engine::TextureFormat::RGBA32);

    EXPECT_FALSE(Texture2DUtils::TryLoad((sandbox.data() / "missing.png").string(), result));
    // result still held the texture of the first load, so null shows that a failure clears the
    // output instead of leaving a stale image.
    EXPECT_EQ(result, nullptr);

    auto truncated = SamplePng(16, 16);
    // Half of a real PNG keeps a valid signature at the start, so the loader cannot judge the file
    // by its first bytes alone.
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(Texture2DUtils::TryLoad(WriteFile("half.png", truncated), result));
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(Texture2DUtils::TryLoad(WriteFile("empty.png", {}), result));
}

TEST_F(TexturesTest, AFolderIsNoImageFileAndIsLeftAlone) {
    // A folder can carry an image extension too. It must count as no file, without the report and
    // the deletion that a corrupt file gets.
    std::filesystem::create_directories(sandbox.data() / "folder.png");
    std::shared_ptr<engine::Sprite> sprite;
    EXPECT_FALSE(Texture2DUtils::TryLoadSprite((sandbox.data() / "folder.png").string(), sprite));
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.data() / "folder.png"));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(TexturesTest, TryLoadSpriteCoversTheWholeTextureWithACentredPivot) {
    std::shared_ptr<engine::Sprite> sprite;
    ASSERT_TRUE(Texture2DUtils::TryLoadSprite(WriteFile("icon.png", SamplePng(6, 4)), sprite));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect().x, 0.0f);
    EXPECT_EQ(sprite->rect().y, 0.0f);
    EXPECT_EQ(sprite->rect().width, 6.0f);
    EXPECT_EQ(sprite->rect().height, 4.0f);
    // The pivot is normalised, so 0.5 means the middle whatever the size, here 3 and 2 in pixels.
    EXPECT_EQ(sprite->normalizedPivot().x, 0.5f);
    EXPECT_EQ(sprite->normalizedPivot().y, 0.5f);
}

TEST_F(TexturesTest, ACorruptCachedFileIsReportedAndDeleted) {
    std::shared_ptr<engine::Sprite> sprite;
    // Begins like a PNG signature and then breaks off, so the file exists but cannot be decoded.
    const std::string path = WriteFile("corrupt.png", {0x89, 'P', 'N', 'G', 0, 0, 0});
    EXPECT_FALSE(Texture2DUtils::TryLoadSprite(path, sprite));
    EXPECT_EQ(sprite, nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Can't read content at " + path));
    EXPECT_FALSE(std::filesystem::exists(path));

    // Without clearing, the entry from the first attempt would still be found. The second attempt
    // meets a missing file and must not report unreadable content.
    capture.Clear();
    EXPECT_FALSE(Texture2DUtils::TryLoadSprite(path, sprite));
    EXPECT_FALSE(capture.Contains("Can't read content at"));
}

TEST_F(TexturesTest, IconsAreCachedAndReadBackByAlias) {
    auto icon = Texture2DUtils::Create(SamplePng(8, 8), engine::TextureFormat::RGBA32);
    Texture2DUtils::CacheLikeIconFor("com.maker.app/extra", *icon);
    // The icon was stored for "com.maker.app/extra" but is looked up without the suffix: the part
    // from the slash on does not take part in the file name.
    const auto path = Nuvik::ConstSettings::GetStorageIconPath("com.maker.app");
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(std::filesystem::exists(*path));

    std::shared_ptr<engine::Sprite> sprite;
    ASSERT_TRUE(Texture2DUtils::TryLoadIconFor("com.maker.app", sprite));
    EXPECT_EQ(sprite->texture()->width(), 8);
    const auto pixel = sprite->texture()->GetPixels32()[0];
    // Pixel 0 is the red marker; the surrounding colour would give 10 and 200 here.
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 0);

    EXPECT_FALSE(Texture2DUtils::TryLoadIconFor("", sprite));
    EXPECT_FALSE(Texture2DUtils::TryLoadIconFor("com.not.cached", sprite));
    Texture2DUtils::CacheLikeIconFor("", *icon);
    // Covers the whole test: an empty alias and an icon that is not cached are normal cases and
    // leave no log entry, when reading as well as when writing.
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(TexturesTest, ACorruptCachedIconTakesTheDeletePath) {
    const auto path = Nuvik::ConstSettings::GetStorageIconPath("com.broken");
    ASSERT_TRUE(path.has_value());
    ASSERT_TRUE(engine::WriteFileAtomic(*path, std::string_view("<html>not an image</html>")));
    std::shared_ptr<engine::Sprite> sprite;
    EXPECT_FALSE(Texture2DUtils::TryLoadIconFor("com.broken", sprite));
    // Deleting the bad file lets a later lookup see a plain cache miss instead of failing on the
    // same bytes again.
    EXPECT_FALSE(std::filesystem::exists(*path));
}

TEST_F(TexturesTest, AnIconThatCannotBeWrittenIsLogged) {
    const auto path = Nuvik::ConstSettings::GetStorageIconPath("com.blocked");
    ASSERT_TRUE(path.has_value());
    // The inner folder also keeps the outer one from being empty, so it cannot be cleared away as
    // an empty directory.
    std::filesystem::create_directories(*path + "/inside");  // a folder where the file should go
    auto icon = Texture2DUtils::Create(SamplePng(2, 2), engine::TextureFormat::RGBA32);
    Texture2DUtils::CacheLikeIconFor("com.blocked", *icon);
    // The failure ends up in the log as one exception entry and does not reach the caller, so a
    // full or blocked cache does not stop the program.
    EXPECT_EQ(capture.Count(engine::LogType::Exception, "CatchedException: Save Icon. "), 1);
}

}  // namespace
