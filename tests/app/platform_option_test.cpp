// The runner's platform switch: a desktop run can take the Android branches (through the desktop
// stand-ins), and a wrong platform name is a wrong command line.
#include <string>

#include <gtest/gtest.h>

#include "tests/app/run_support.h"

namespace {

using apptest::CommandRun;
using apptest::Game;
using apptest::Quote;
using apptest::RunShell;

class PlatformOption : public ::testing::Test {
protected:
    CommandRun Run(const std::string& args) const {
        return RunShell(Game() + " --data " + Quote(dir.path() / "home") + " " + args);
    }
    apptest::ScratchFolder dir;
};

TEST_F(PlatformOption, AnUnknownPlatformIsAWrongCommandLine) {
    const CommandRun run = Run("--headless --frames 1 --platform Toaster");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_TRUE(run.Has("--platform needs a platform name")) << run.output;
    EXPECT_TRUE(run.Has("--platform NAME")) << "the usage lists it";
}

TEST_F(PlatformOption, AsAndroidTheRatingPromptSceneShowsItsPanel) {
    const std::string shot = (dir.path() / "rate.png").string();
    const CommandRun run =
        Run("--headless --frames 120 --platform Android --scene RateMeScene --screenshot " + Quote(shot));
    // The loader names the direct switch to the prompt's own scene, and loads it all the same.
    EXPECT_TRUE(run.Has("You can't call transition to RateMeScene!")) << run.output;
    EXPECT_TRUE(run.Has("Screenshot written")) << run.output;
    EXPECT_FALSE(run.Has("unknown component type")) << run.output;
}

}  // namespace
