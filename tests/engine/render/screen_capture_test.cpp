/*
 * Checks the way from a rendered frame to a PNG on disk, and the screen and quality settings that
 * go with it. A capture needs a render system and a rendered frame, so the first test enables
 * rendering and steps once, while the second leaves both out and expects a refusal. The quality
 * test builds a fresh world for each content file, because the levels are read when a world
 * starts.
 */
#include "engine/render/screen_capture.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/core/object.h"
#include "engine/io/file.h"
#include "engine/render/camera.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/screenshot_assert.h"
#include "engine/testing/world_test.h"

namespace zp_tests {
namespace {

// Adds nothing to the base fixture but a name to group the tests. Rendering is off until a test
// enables it, and the refusal test depends on that.
class ScreenCaptureTest : public engine::WorldTest {};

TEST_F(ScreenCaptureTest, AScreenshotIsWrittenEnlargedAndDecodesBackToTheFrame) {
    engine::EnableRendering(tw(), 32, 24);
    auto* go = engine::GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color{1, 0, 0, 1};
    StepFrames(1);

    // Factor 3 turns the 32 x 24 frame into 96 x 72. The relative path is resolved against the
    // persistent data folder, where the file is then looked up.
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot("shots/frame.png", 3));
    const auto file = std::filesystem::path(engine::Application::persistentDataPath()) / "shots/frame.png";
    const auto bytes = engine::ReadFileBytes(file);
    ASSERT_TRUE(bytes.has_value()) << file;
    engine::Bitmap decoded;
    std::string error;
    ASSERT_TRUE(engine::DecodePng(*bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.width, 96);
    EXPECT_EQ(decoded.height, 72);
    const engine::Color32 p = decoded.GetPixel(50, 40);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 255);
    // The frame is one flat colour, so after decoding any pixel that differs points to the
    // enlarging or to the PNG round trip.
    EXPECT_TRUE(engine::SameImage(decoded, engine::SolidImage(96, 72, {255, 0, 0, 255})));
}

TEST_F(ScreenCaptureTest, EnlargingRepeatsEachPixelAndWithoutARenderSystemNothingIsWritten) {
    // Doubled, the 2 x 1 image becomes 4 x 2. Pixel (1, 1) comes from source (0, 0), as 1 / 2 is 0
    // in both directions, and (2, 0) comes from source (1, 0).
    engine::Bitmap image{2, 1, {engine::Color32{1, 2, 3, 4}, engine::Color32{5, 6, 7, 8}}};
    const engine::Bitmap big = engine::ScreenCapture::Enlarge(image, 2);
    ASSERT_EQ(big.width, 4);
    ASSERT_EQ(big.height, 2);
    EXPECT_EQ(big.GetPixel(1, 1).r, 1);
    EXPECT_EQ(big.GetPixel(2, 0).r, 5);
    EXPECT_EQ(engine::ScreenCapture::Enlarge(image, 0).width, 2) << "factors below 1 count as 1";

    // Rendering was not enabled here, so the capture returns false with an error, and the bitmap
    // variant returns an empty optional.
    EXPECT_FALSE(engine::ScreenCapture::CaptureScreenshot("none.png"));
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "ScreenCapture: no frame is rendered"));
    EXPECT_FALSE(engine::ScreenCapture::CaptureScreenshotAsBitmap().has_value());
}

TEST_F(ScreenCaptureTest, SetResolutionChangesTheScreenAndReachesTheWindowHandler) {
    int calls = 0;
    engine::Screen::SetResolutionHandler([&](int w, int h, bool full) {
        ++calls;
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        EXPECT_FALSE(full);
    });
    engine::Screen::SetResolution(800, 600, false);
    // The handler refers to the local counter, so it has to be removed before the test returns;
    // otherwise a later SetResolution would write to a dead variable.
    engine::Screen::SetResolutionHandler(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_EQ(engine::Screen::height(), 600);
    EXPECT_FALSE(engine::Screen::fullScreen());
}

TEST(QualityLevels, LevelsComeFromTheContentFileAndABrokenFileKeepsTheDefaults) {
    // A null file means that none is written. The last field says whether an error must be logged:
    // a missing file is normal and stays silent, a malformed one does not. A current level past
    // the end is clamped, so 9 with three names gives 2.
    struct Case {
        const char* file;
        int count;
        int current;
        const char* firstName;
        bool logged;
    };
    const Case cases[] = {
        {R"({"names": ["Low", "High"], "current": 0})", 2, 0, "Low", false},
        {R"({"names": ["Only"]})", 1, 0, "Only", false},
        {R"({"names": ["A", "B", "C"], "current": 9})", 3, 2, "A", false},
        {R"({"names": []})", 6, 3, "Very Low", true},
        {R"({"names": [1, 2]})", 6, 3, "Very Low", true},
        {R"(not json)", 6, 3, "Very Low", true},
        {nullptr, 6, 3, "Very Low", false},
    };
    // The process id keeps test runs that share the temp folder apart.
    const auto content = std::filesystem::temp_directory_path() / ("zp-quality-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        const std::string name = c.file != nullptr ? c.file : "no file";
        // Starts from an empty folder, or the case without a file would read the one left by the
        // case before.
        std::filesystem::remove_all(content);
        std::filesystem::create_directories(content);
        if (c.file != nullptr) {
            ASSERT_TRUE(engine::WriteFileAtomic(content / "QualitySettings.json", c.file));
        }
        engine::TestWorldOptions options;
        options.contentDir = content;
        engine::TestWorld world(options);  // each world is a run: the levels are read again
        EXPECT_EQ(engine::QualitySettings::count(), c.count) << name;
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.current) << name;
        EXPECT_EQ(engine::QualitySettings::names().front(), c.firstName) << name;
        // ExpectLog tells whether a matching error was found, so comparing it with the flag checks
        // the silent cases too.
        EXPECT_EQ(world.ExpectLog(engine::LogType::Error, "QualitySettings"), c.logged) << name;
        // The second argument is what LastApplyExpensiveChanges must report back.
        engine::QualitySettings::SetQualityLevel(0, false);
        EXPECT_FALSE(engine::QualitySettings::LastApplyExpensiveChanges());
    }
    std::filesystem::remove_all(content);
}

}  // namespace
}  // namespace zp_tests
