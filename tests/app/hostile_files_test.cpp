// The executable run against odd files where it reads and writes: FIFOs, symbolic links, oversized and
// broken files. It must never hang, never write outside its data folder, and say once what it refused.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/file.h"

#include "tests/app/run_support.h"

namespace fs = std::filesystem;
using apptest::CommandRun;
using apptest::Game;
using apptest::Quote;
using apptest::RunShell;

namespace {

class HostileFiles : public ::testing::Test {
protected:
    // The game with its data in the scratch folder, killed if it runs longer than 60 s.
    CommandRun Run(const std::string& args, const std::string& env = "") const {
        return RunShell(env + " timeout -s KILL 60 " + Game() + " --data " + Quote(home()) + " " + args);
    }
    fs::path home() const { return dir / "home"; }
    fs::path data() const { return home() / "data"; }

    apptest::ScratchFolder dir;
};

TEST_F(HostileFiles, TheAnalyticsLogRefusesAFifoAndALinkAndWritesARegularFileOnce) {
    const fs::path log = data() / "analytics.jsonl";
    const std::string on = "ZP_ANALYTICS_LOG=1";
    {
        fs::create_directories(data());
        ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
        const CommandRun run = Run("--headless --frames 30", on);
        EXPECT_EQ(run.exitCode, 1) << "the refused log is an error, not a hang: " << run.output;
        EXPECT_EQ(run.LinesWith("analytics.jsonl"), 1) << run.output;
        fs::remove(log);
    }
    {
        const fs::path outside = dir / "outside.txt";
        apptest::WriteText(outside, "keep\n");
        fs::create_symlink(outside, log);
        const CommandRun run = Run("--headless --frames 30", on);
        EXPECT_EQ(run.LinesWith("analytics.jsonl"), 1) << run.output;
        EXPECT_EQ(engine::ReadFile(outside).value_or(""), "keep\n") << "nothing is appended through the link";
        fs::remove(log);
    }
    const CommandRun run = Run("--headless --frames 30", on);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string text = engine::ReadFile(log).value_or("");
    EXPECT_NE(text.find("\"limitUserTracking\":true"), std::string::npos) << text;
}

}  // namespace
