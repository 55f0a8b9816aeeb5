// Runs the game's executable the way scripts and testers do: headless for a number of frames,
// writing the last frame as PNG.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "engine/io/file.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/texture2d.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;
};

GameRun RunGame(const std::string& args, const fs::path& dataDir) {
    const std::string cmd = std::string("'") + ZP_APP_PATH + "' --data '" + dataDir.string() + "' " + args + " 2>&1";
    GameRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return run;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    const int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zp_app_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Counts pixels of the picture that are dark (the scene's label) and the colour at a corner.
    void ReadShot(const fs::path& file, engine::Color32& corner, int& darkPixels, int& width, int& height) {
        auto bytes = engine::ReadFileBytes(file);
        ASSERT_TRUE(bytes.has_value()) << "no screenshot at " << file;
        engine::Texture2D tex(1, 1);
        ASSERT_TRUE(engine::ImageConversion::LoadImage(tex, *bytes));
        width = tex.width();
        height = tex.height();
        const auto px = tex.GetPixels32();
        corner = px[0];
        darkPixels = 0;
        for (const auto& c : px) darkPixels += (c.r < 80 && c.g < 80 && c.b < 80) ? 1 : 0;
    }

    fs::path dir;
};

TEST_F(Executable, RunsHeadlessFromTheBootSceneIntoTheFirstSceneAndWritesItsPicture) {
    const fs::path shot = dir / "first.png";
    const GameRun run = RunGame("--headless --frames 90 --screenshot '" + shot.string() + "'", dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Exception]"), std::string::npos) << run.output;
    engine::Color32 corner;
    int dark = 0, w = 0, h = 0;
    ReadShot(shot, corner, dark, w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The fade has lifted: the first scene's own background (a light blue) shows, with its name as
    // dark text.
    EXPECT_EQ(corner, engine::Color32(92, 158, 219, 255));
    EXPECT_GT(dark, 200);
    EXPECT_LT(dark, w * h / 10);
}

TEST_F(Executable, SwitchesToTheSceneNamedOnTheCommandLine) {
    const fs::path shot = dir / "painter.png";
    const GameRun run = RunGame("--headless --frames 150 --scene Painter --screenshot '" + shot.string() + "'", dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    // The switch waits for the first scene's fade to end instead of cutting it short.
    EXPECT_EQ(run.output.find("interrupted"), std::string::npos) << run.output;
    engine::Color32 corner;
    int dark = 0, w = 0, h = 0;
    ReadShot(shot, corner, dark, w, h);
    // The painting scene's cream background, not the first scene's blue.
    EXPECT_EQ(corner, engine::Color32(245, 230, 194, 255));
    EXPECT_GT(dark, 200);
}

TEST_F(Executable, RefusesUnknownArgumentsWithItsUsage) {
    const GameRun run = RunGame("--paint-everything", dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Usage: zundapaint"), std::string::npos) << run.output;
}

}  // namespace
