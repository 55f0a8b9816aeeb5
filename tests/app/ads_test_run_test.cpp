// A tester's run with the test ad networks: an interstitial between two painting-scene changes,
// closed with a tap.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/texture2d.h"

#include "tests/app/run_support.h"

namespace fs = std::filesystem;
using apptest::CommandRun;
using apptest::Game;
using apptest::Quote;
using apptest::RunShell;

namespace {

// The painting scene's home button and, in its confirmation, the home choice; the interval of the
// testers' settings (10 s) has passed by frame 680.
constexpr const char* kLeavePainter = "--scene Painter --tap 80,60@680 --tap 545,340@720";

// The face of the skin's button, which the test ad's close button is drawn in.
const engine::Color32 kAdButton(255, 214, 76, 255);

engine::Color32 CornerPixel(const fs::path& file) {
    auto bytes = engine::ReadFileBytes(file);
    if (!bytes) return {};
    engine::Texture2D tex(1, 1);
    if (!engine::ImageConversion::LoadImage(tex, *bytes)) return {};
    return tex.GetPixels32()[static_cast<std::size_t>(tex.width() * 20 + 20)];
}

class AdsTestRun : public ::testing::Test {
protected:
    CommandRun Run(const std::string& args) const {
        return RunShell(Game() + " --headless --ads-test --data " + Quote(dir.path() / "home") + " " + args);
    }
    apptest::ScratchFolder dir;
};

TEST_F(AdsTestRun, AnInterstitialCoversTheScreenBetweenTwoScenesAndATapClosesIt) {
    const fs::path shown = dir / "shown.png";
    const CommandRun run = Run(std::string("--frames 840 ") + kLeavePainter + " --screenshot " + Quote(shown));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("Interstitial\t[Dummy] Shown")) << run.output;
    // The test ad's close button over its opaque backing, up to the screen's corner.
    EXPECT_EQ(CornerPixel(shown), kAdButton);

    const fs::path after = dir / "after.png";
    const CommandRun closed =
        Run(std::string("--frames 1000 ") + kLeavePainter + " --tap 640,360@860 --screenshot " + Quote(after));
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_TRUE(closed.Has("Interstitial\t[Dummy] Click")) << closed.output;
    EXPECT_TRUE(closed.Has("Interstitial\t[Dummy] Closed")) << closed.output;
    EXPECT_FALSE(closed.Has("[Error]")) << closed.output;
    EXPECT_FALSE(closed.Has("[Exception]")) << closed.output;
    // The scene asked for has come: the ad is gone.
    EXPECT_NE(CornerPixel(after), kAdButton);
}

}  // namespace
