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

// Fixture for runs of the game inside a scratch folder of their own. It creates neither home() nor
// data(), so a test that wants something in the way there must make the folder first.
class HostileFiles : public ::testing::Test {
protected:
    // The game with its data in the scratch folder, killed if it runs longer than 60 s.
    CommandRun Run(const std::string& args, const std::string& env = "") const {
        // The variable in `env` stands before `timeout`, so the shell puts it in the environment
        // of `timeout` and the game inherits it. KILL can't be caught or ignored, so even a game
        // stuck in an open ends, and its exit code is then neither 0 nor 1, which fails the checks
        // below.
        return RunShell(env + " timeout -s KILL 60 " + Game() + " --data " + Quote(home()) + " " + args);
    }
    fs::path home() const { return dir / "home"; }
    fs::path data() const { return home() / "data"; }

    apptest::ScratchFolder dir;
};

// Puts three things in turn at the same log path: a FIFO, a symbolic link and nothing at all. Each
// of the first two blocks removes what it placed, or the next step would meet the wrong kind of
// file.
TEST_F(HostileFiles, TheAnalyticsLogRefusesAFifoAndALinkAndWritesARegularFileOnce) {
    const fs::path log = data() / "analytics.jsonl";
    const std::string on = "ZP_ANALYTICS_LOG=1";
    {
        fs::create_directories(data());
        // Opening a FIFO for writing normally waits for a reader, and there is none here, so a
        // plain open would block until the 60 s are over.
        ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
        const CommandRun run = Run("--headless --frames 30", on);
        EXPECT_EQ(run.exitCode, 1) << "the refused log is an error, not a hang: " << run.output;
        EXPECT_EQ(run.LinesWith("analytics.jsonl"), 1) << run.output;
        fs::remove(log);
    }
    {
        const fs::path outside = dir / "outside.txt";
        apptest::WriteText(outside, "keep\n");
        // The link's target exists and has known text, so an append that followed the link would
        // show as a change to "keep\n".
        fs::create_symlink(outside, log);
        const CommandRun run = Run("--headless --frames 30", on);
        EXPECT_EQ(run.LinesWith("analytics.jsonl"), 1) << run.output;
        EXPECT_EQ(engine::ReadFile(outside).value_or(""), "keep\n") << "nothing is appended through the link";
        fs::remove(log);
    }
    // Nothing is at the path now, so the run has to create the log itself and succeed.
    const CommandRun run = Run("--headless --frames 30", on);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string text = engine::ReadFile(log).value_or("");
    EXPECT_NE(text.find("\"limitUserTracking\":true"), std::string::npos) << text;
}

// The game over a copy of its content folder with one thing changed.
class HostileContent : public HostileFiles {
protected:
    // The tests damage this copy, so the source tree's own content stays as it is.
    void SetUp() override { fs::copy(apptest::SourceRoot() / "content", content(), fs::copy_options::recursive); }
    fs::path content() const { return dir / "content"; }
    CommandRun RunContent(const std::string& args) const {
        return Run("--headless --frames 300 --content " + Quote(content()) + " " + args);
    }
    // Pads a file with NUL bytes to `size` (sparse: it takes no room on the disk).
    static void PadWithNul(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }
};

// Goes through a table of damaged files. Each case must end with exit code 1, exactly one output
// line with the file's name, and the reason somewhere in the output.
TEST_F(HostileContent, ContentFilesOutsideTheRulesAreRefusedWithOneLineNamingThem) {
    struct Case {
        const char* name;
        const char* file;
        // A plain function pointer, which a lambda converts to only without captures. That is why
        // the lambdas get the content folder as a parameter and why PadWithNul is static.
        void (*place)(const fs::path& content, const fs::path& outside);
        const char* says;
    };
    // The first case grows the scene to 40u << 20 = 41,943,040 bytes; the other padding cases add
    // only 10 bytes and 1 byte, so there the NUL itself is the fault and not the size.
    const Case cases[] = {
        {"a scene with 40 MiB of NUL bytes", "MainMenu.json",
         [](const fs::path& c, const fs::path&) { PadWithNul(c / "Scenes/MainMenu.json", 40u << 20); },
         "more than the"},
        {"a scene with a NUL byte after its text", "MainMenu.json",
         [](const fs::path& c, const fs::path&) {
             const auto size = fs::file_size(c / "Scenes/MainMenu.json");
             PadWithNul(c / "Scenes/MainMenu.json", size + 10);
         },
         "NUL byte"},
        {"a page template with a NUL byte after its text", "Fish.json",
         [](const fs::path& c, const fs::path&) {
             const fs::path page = c / "Images filled/Fish.json";
             PadWithNul(page, fs::file_size(page) + 1);
         },
         "NUL byte"},
        {"a symbolic link loop at the project settings", "ProjectSettings.json",
         [](const fs::path& c, const fs::path&) {
             // The real file has to go first, because create_symlink fails on an existing path.
             // The link then points at itself and can never be resolved.
             fs::remove(c / "ProjectSettings.json");
             fs::create_symlink(c / "ProjectSettings.json", c / "ProjectSettings.json");
         },
         "ProjectSettings.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from a whole copy, so that the damage of one case can't cause the messages of the
        // next. The copy has no overwrite option and would throw on files already there.
        fs::remove_all(content());
        fs::copy(apptest::SourceRoot() / "content", content(), fs::copy_options::recursive);
        fs::create_directories(dir / "outside");
        c.place(content(), dir / "outside");
        // The page template needs the painter opened with that page chosen; the other cases are
        // met on a start without a scene argument.
        const bool page = std::string(c.file) == "Fish.json";
        const CommandRun run = page ? RunContent("--scene Painter --pref SpriteName=Fish") : RunContent("");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(run.LinesWith(c.file), 1) << run.output;
        EXPECT_TRUE(run.Has(c.says)) << run.output;
    }
}

// Three faults, one after the other. The first two are repaired after their run, so each count
// belongs to one cause.
TEST_F(HostileContent, OneCauseGivesOneLine) {
    {
        // A missing click sound, wanted by every button, colour and tool of the painter.
        for (const auto& e : fs::directory_iterator(content() / "Sounds/NonLanguage")) {
            // Comparing the stem finds the sound whatever its file extension is.
            if (e.path().stem() == "Button - Click") fs::remove(e.path());
        }
        const CommandRun run = RunContent("--scene Painter");
        EXPECT_LE(run.LinesWith("Button - Click"), 4) << "one line for each kind of object at most: " << run.output;
        // The other sounds are still in place, so without overwrite_existing the copy would throw
        // on the first of them.
        fs::copy(apptest::SourceRoot() / "content/Sounds/NonLanguage", content() / "Sounds/NonLanguage",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    {
        apptest::WriteText(content() / "SortingLayers.json", "{ broken");
        const CommandRun run = RunContent("--scene Painter");
        // The follow-on messages may repeat up to a limit, but the broken file itself must be
        // named exactly once.
        EXPECT_LE(run.LinesWith("sorting layer"), 8) << "one line for each layer name at most: " << run.output;
        EXPECT_EQ(run.LinesWith("SortingLayers.json"), 1) << run.output;
        fs::copy_file(apptest::SourceRoot() / "content/SortingLayers.json", content() / "SortingLayers.json",
                      fs::copy_options::overwrite_existing);
    }
    {
        // A FIFO and a folder named like files of a listed folder are reported as at a named path.
        ASSERT_EQ(::mkfifo((content() / "Stamps/Pipe.json").c_str(), 0644), 0);
        fs::create_directories(content() / "Stamps/Folder.json");
        const CommandRun run = RunContent("--scene Painter");
        EXPECT_EQ(run.LinesWith("Pipe.json"), 1) << run.output;
        EXPECT_EQ(run.LinesWith("Folder.json"), 1) << run.output;
    }
}

TEST_F(HostileContent, ABrokenBuildSceneListIsAFailureOfTheGameNotOfTheCommandLine) {
    // The first text is not valid JSON; the second is valid but has a number among the scene
    // names.
    for (const char* text : {"{ broken", "[\"InitScene\", 7]"}) {
        apptest::WriteText(content() / "BuildScenes.json", text);
        const CommandRun run = RunContent("--scene Painter");
        // Code 1 keeps this apart from a wrong command line, for which the game returns 2.
        EXPECT_EQ(run.exitCode, 1) << text << ": " << run.output;
        EXPECT_TRUE(run.Has("BuildScenes.json")) << run.output;
    }
}

}  // namespace
