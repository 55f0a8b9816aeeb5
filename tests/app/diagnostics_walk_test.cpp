// A tester's way into the diagnostics, played by the executable with scripted taps and typing: from a
// plain start the title's hidden corner spot is tapped six times, the access window asks for the code,
// and "Cancel" goes back to the title.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/textures/image.h"

#include "tests/app/run_support.h"

namespace fs = std::filesystem;
using apptest::CommandRun;
using apptest::Quote;

namespace {

// Where things are on the 640 x 360 picture, in pixels from the top left.
constexpr const char* kSpot = "620,20";     // the title's hidden corner spot
constexpr const char* kField = "320,105";   // the access window's code field
constexpr const char* kEnter = "320,180";   // its "Enter"
constexpr const char* kCancel = "320,255";  // its "Cancel"
// The six taps, the last at frame 300; the access window's fade-in is over 30 frames later.
constexpr int kEntranceOpen = 301;

const engine::Color32 kDiagnosticsRed{140, 57, 57, 255};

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

    /// A pixel of the last picture, counted from the top left.
    engine::Color32 At(int x, int yFromTop) const {
        const auto bytes = engine::ReadFileBytes(picture());
        engine::Bitmap image;
        std::string error;
        if (!bytes || !engine::DecodePng(*bytes, image, error)) {
            ADD_FAILURE() << "no picture: " << error;
            return {};
        }
        return image.GetPixel(x, image.height - 1 - yFromTop);
    }

    apptest::ScratchFolder dir;
};

std::string Timed(const char* where, int frame) { return std::string(where) + "@" + std::to_string(frame); }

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

}  // namespace
