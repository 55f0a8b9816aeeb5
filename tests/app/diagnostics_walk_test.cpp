// A tester's way into the diagnostics, played by the executable with scripted taps and typing: from a
// plain start the title's hidden corner spot is tapped six times, the access window asks for the code,
// and "Cancel" goes back to the title; the code opens the diagnostics window, whose "Close" goes back
// too; and its "Test Helper" puts the overlay over the painting scene reached afterwards.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/io/file.h"
#include "engine/textures/image.h"

#include "tests/app/run_support.h"

namespace fs = std::filesystem;
using apptest::CommandRun;
using apptest::Quote;

namespace {

// Where things are on the 640 x 360 picture, in pixels from the top left.
constexpr const char* kSpot = "620,20";         // the title's hidden corner spot
constexpr const char* kField = "320,105";       // the access window's code field
constexpr const char* kEnter = "320,180";       // its "Enter"
constexpr const char* kCancel = "320,255";      // its "Cancel"
constexpr const char* kTestHelper = "312,117";  // the diagnostics window's "Test Helper"
constexpr const char* kClose = "522,117";       // and its "Close"
constexpr const char* kPlay = "572,292";        // the title's play button
constexpr const char* kFreeCreate = "473,130";  // the album cover's blank-canvas button
// The six taps, the last at frame 300; the access window's fade-in is over 30 frames later.
constexpr int kEntranceOpen = 301;

const engine::Color32 kDiagnosticsRed{140, 57, 57, 255};
const engine::Color32 kWindowTeal{0, 53, 53, 255};  // the diagnostics window's background

class DiagnosticsWalk : public ::testing::Test {
protected:
    /// The game on a 640 x 360 picture from a plain start, with the six taps on the spot and `more`,
    /// its last frame written as a picture.
    CommandRun Run(int frames, const std::string& more) const {
        std::string taps;
        for (int frame = kEntranceOpen - 51; frame < kEntranceOpen; frame += 10)
            taps += std::string(" --tap ") + kSpot + "@" + std::to_string(frame);
        return apptest::RunShell(apptest::Game() + " --headless --size 640x360 --data " + Quote(dir / "home") +
                                 " --frames " + std::to_string(frames) + " --screenshot " + Quote(picture()) + taps +
                                 " " + more);
    }
    fs::path picture() const { return dir / "last.png"; }

    /// The last picture.
    engine::Bitmap Picture() const {
        const auto bytes = engine::ReadFileBytes(picture());
        engine::Bitmap image;
        std::string error;
        if (!bytes || !engine::DecodePng(*bytes, image, error)) ADD_FAILURE() << "no picture: " << error;
        return image;
    }
    /// A pixel of the last picture, counted from the top left.
    engine::Color32 At(int x, int yFromTop) const {
        const engine::Bitmap image = Picture();
        return image.empty() ? engine::Color32{} : image.GetPixel(x, image.height - 1 - yFromTop);
    }

    apptest::ScratchFolder dir;
};

std::string Timed(const char* where, int frame) { return std::string(where) + "@" + std::to_string(frame); }

// The code typed into the field and sent with "Enter": the diagnostics window is built by frame
// kEntranceOpen + 45 and faded in 30 frames later.
// The code is the shipped setting's, read where a tester would look it up.
std::string TheCode() {
    const auto settings = engine::ReadFile(apptest::SourceRoot() / "content" / "DiagnosticsSettings.json");
    const std::string code =
        settings ? nlohmann::json::parse(*settings, nullptr, false).value("passValue", std::string()) : std::string();
    EXPECT_EQ(code.size(), 4u) << "content/DiagnosticsSettings.json names no four-digit code";
    return "--tap " + Timed(kField, kEntranceOpen + 32) + " --text " + code + "@" + std::to_string(kEntranceOpen + 36) +
           " --tap " + Timed(kEnter, kEntranceOpen + 40);
}

TEST_F(DiagnosticsWalk, SixTapsOnTheTitlesCornerAskForTheCodeAndCancelGoesBack) {
    const CommandRun wrong =
        Run(kEntranceOpen + 80, "--tap " + Timed(kField, kEntranceOpen + 32) + " --text 1111@" +
                                    std::to_string(kEntranceOpen + 36) + " --tap " + Timed(kEnter, kEntranceOpen + 40));
    ASSERT_EQ(wrong.exitCode, 0) << wrong.output;
    EXPECT_FALSE(wrong.Has("[Error]")) << wrong.output;
    EXPECT_EQ(At(20, 20), kDiagnosticsRed) << "the diagnostics scene's camera beside the window";
    EXPECT_EQ(At(140, 180), At(140, 255)) << "the access window stays after a wrong code";

    const CommandRun back = Run(kEntranceOpen + 80, "--tap " + Timed(kCancel, kEntranceOpen + 40));
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_FALSE(back.Has("[Error]")) << back.output;
    const engine::Color32 corner = At(620, 20);
    EXPECT_NE(corner, kDiagnosticsRed);
    EXPECT_GT(corner.b, corner.r) << "the title's sky in the corner again";
}

TEST_F(DiagnosticsWalk, TheCodeOpensTheDiagnosticsWindowAndCloseGoesBackToTheTitle) {
    const CommandRun open = Run(kEntranceOpen + 110, TheCode());
    ASSERT_EQ(open.exitCode, 0) << open.output;
    EXPECT_FALSE(open.Has("[Error]")) << open.output;
    EXPECT_EQ(At(20, 340), kWindowTeal) << "the window's canvas over the screen";

    const CommandRun back = Run(kEntranceOpen + 200, TheCode() + " --tap " + Timed(kClose, kEntranceOpen + 110));
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_FALSE(back.Has("[Error]")) << back.output;
    const engine::Color32 corner = At(620, 20);
    EXPECT_NE(corner, kWindowTeal);
    EXPECT_GT(corner.b, corner.r) << "the title's sky in the corner again";
}

TEST_F(DiagnosticsWalk, TheTestHelperStaysOverThePaintingSceneReachedAfterwards) {
    // The overlay's time-scale slider lies over the blank canvas, left of the middle.
    const auto band = [](const engine::Bitmap& image) {
        std::vector<engine::Color32> pixels;
        for (int y = 175; y <= 205; ++y)
            for (int x = 70; x <= 180; ++x) pixels.push_back(image.GetPixel(x, image.height - 1 - y));
        return pixels;
    };
    const CommandRun plain =
        apptest::RunShell(apptest::Game() + " --headless --size 640x360 --data " + Quote(dir / "plain") +
                          " --frames 400 --scene Painter_Clear" + " --screenshot " + Quote(picture()));
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const std::vector<engine::Color32> without = band(Picture());

    const CommandRun run = Run(1150, TheCode() + " --tap " + Timed(kTestHelper, 420) + " --tap " + Timed(kClose, 440) +
                                         " --tap " + Timed(kPlay, 560) + " --tap " + Timed(kFreeCreate, 730));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Has("[Error]")) << run.output;
    const std::vector<engine::Color32> with = band(Picture());
    int differ = 0;
    for (std::size_t i = 0; i < with.size(); ++i) differ += with[i] == without[i] ? 0 : 1;
    EXPECT_GT(differ, 200) << "the overlay's slider is drawn over the painting scene";
}

}  // namespace
