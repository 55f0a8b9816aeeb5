// Runs the repository's scripts on a small stand-in tree: the real script, stand-ins for what it
// calls (setup, style check, fuzzing) and build folders whose ninja files and test lists are made up,
// so what the script prints, writes and returns can be checked in a second.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/run_support.h"

namespace fs = std::filesystem;
using apptest::CommandRun;
using apptest::Quote;
using apptest::RunShell;
using apptest::WriteText;

namespace {

// A test list in the form ctest reads from a build folder: two tests, both passing.
constexpr const char* kPassingTests = R"(add_test(good.one "/bin/sh" "-c" "echo fine")
add_test(good.two "/bin/sh" "-c" "exit 0")
)";

// One pass, one failure and one skip. The skipped test exits with 0 and counts as skipped only
// through its SKIP_REGULAR_EXPRESSION. The < and & in the failing output show whether the script
// prints such characters unchanged.
constexpr const char* kMixedTests = R"(add_test(good.one "/bin/sh" "-c" "echo fine")
add_test(bad.one "/bin/sh" "-c" "echo 'expected <3> & got 4'; exit 1")
add_test(skipped.one "/bin/sh" "-c" "echo '[  SKIPPED ] no tmpfs here'")
set_tests_properties(skipped.one PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
)";

// The command prints compiling-stamp and creates the file `stamp`, so a second build finds nothing
// to do and prints no such line.
constexpr const char* kBuildOk = "rule say\n  command = echo compiling-$out && touch $out\nbuild stamp: say\n";
// Prints a compiler-like error, then `false` makes the build step fail, so `stamp` never appears.
constexpr const char* kBuildFails =
    "rule bad\n  command = echo 'thing.cpp:7:3: error: no member named frob' && false\nbuild stamp: bad\n";

// Builds a small repository under `root` in which everything passes. A test then replaces single
// pieces through Tree, Bench or Fuzz before it runs the script, so its expected totals are the
// passing ones with that piece changed.
class Scripts : public ::testing::Test {
protected:
    // The default tree gives 2 normal tests, 2 sanitizer tests, 2 benchmarks and 2 fuzz targets,
    // the 8 passes that the totals below start from.
    void SetUp() override {
        fs::create_directories(root / "scripts");
        fs::copy_file(apptest::SourceRoot() / "scripts" / "test", root / "scripts" / "test");
        fs::copy_file(apptest::SourceRoot() / "scripts" / "run", root / "scripts" / "run");
        WriteText(root / "scripts" / "setup", "#!/bin/sh\nexit 0\n", true);
        WriteText(root / "scripts" / "check-style", "#!/bin/sh\necho 'check-style: OK'\n", true);
        Fuzz("echo 'fuzz alpha: ok (812 runs in 3s)'\necho 'fuzz beta: ok (97 runs in 3s)'\n");
        Tree("build", kBuildOk, kPassingTests);
        Tree("build-asan", kBuildOk, kPassingTests);
        // The test list is empty because this tree's passes come from the programs in its bench
        // folder.
        Tree("build-bench", kBuildOk, "");
        Bench("alpha_bench", "echo \"alpha $*\"\n");
        Bench("beta_bench", "echo 'BM_Beta 1 ms'\n");
    }

    void Tree(const std::string& name, const std::string& ninja, const std::string& tests) {
        WriteText(root / name / "build.ninja", ninja);
        WriteText(root / name / "CTestTestfile.cmake", tests);
        // Without `stamp` ninja has to build again, so a tree replaced after an earlier run really
        // uses its new rule. Removing a missing file is no error.
        fs::remove(root / name / "stamp");
    }
    /// A stand-in benchmark program of the bench tree.
    void Bench(const std::string& name, const std::string& body) {
        WriteText(root / "build-bench" / "bench" / name, "#!/bin/sh\n" + body, true);
    }
    void Fuzz(const std::string& body) { WriteText(root / "scripts" / "fuzz", "#!/bin/sh\n" + body, true); }

    // Doesn't change the folder, so the script has to find the tree from its own path. `args` goes
    // in unquoted and the shell splits it into words.
    CommandRun Test(const std::string& args = "") const {
        return RunShell("bash " + Quote(root / "scripts" / "test") + " -j 2 " + args);
    }

    // Must stay above `root`, whose initializer uses it: members are initialized in the order of
    // their declaration.
    apptest::ScratchFolder dir;
    fs::path root = dir / "repo";
};

TEST_F(Scripts, TestEndsWithOneSummaryLineAndKeepsTheBuildOutputInLogs) {
    const CommandRun run = Test();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // 2 normal + 2 sanitizer + 2 benchmarks + 2 fuzz targets = 8.
    EXPECT_EQ(run.LastLine(), "8 passed, 0 failed") << run.output;
    EXPECT_EQ(run.LinesWith("passed, "), 5) << "each tree, the benchmarks, the fuzz smoke and the total:\n"
                                            << run.output;
    EXPECT_TRUE(run.Has("normal build: 2 tests, 2 passed, 0 failed (log: build/test.log)")) << run.output;
    EXPECT_TRUE(run.Has("sanitizer build: 2 tests, 2 passed, 0 failed (log: build-asan/test.log)")) << run.output;
    EXPECT_TRUE(run.Has("benchmarks: 2 programs, 2 passed, 0 failed")) << run.output;
    EXPECT_TRUE(fs::is_regular_file(root / "build-bench" / "build.log"));
    // alpha_bench echoes its arguments, so its log shows how the script called it.
    const CommandRun smoke = RunShell("cat " + Quote(root / "build-bench" / "alpha_bench.smoke.log"));
    EXPECT_TRUE(smoke.Has("alpha --benchmark_min_time=0.01")) << "each program runs once, briefly";
    EXPECT_TRUE(run.Has("fuzz smoke: 2 targets, 2 passed, 0 failed")) << run.output;
    // The build's own output belongs in build.log and reaches the screen only with --verbose.
    EXPECT_FALSE(run.Has("compiling-stamp")) << run.output;
    EXPECT_TRUE(fs::is_regular_file(root / "build" / "build.log"));
    EXPECT_TRUE(fs::is_regular_file(root / "build-asan" / "build.log"));

    // The first run left `stamp` behind. Without this removal ninja would have nothing to build,
    // and the verbose run would have no compile line to show.
    fs::remove(root / "build" / "stamp");
    const CommandRun verbose = Test("--verbose");
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_TRUE(verbose.Has("compiling-stamp")) << verbose.output;

    // Only the two tests of the normal build are left in the total.
    const CommandRun quick = Test("--quick");
    EXPECT_EQ(quick.LastLine(), "2 passed, 0 failed") << quick.output;
    EXPECT_FALSE(quick.Has("sanitizer build")) << quick.output;
    EXPECT_FALSE(quick.Has("benchmarks:")) << quick.output;
    EXPECT_FALSE(quick.Has("fuzz smoke")) << quick.output;
}

TEST_F(Scripts, TestCountsABenchmarkThatFailsOrStopsWithAnErrorAndABenchTreeThatDoesNotBuild) {
    Bench("crash_bench", "echo 'starting'\nexit 3\n");
    // This program exits with 0, so the script can see the failure only from the error text in its
    // output.
    Bench("skip_bench", "echo 'BM_Page ERROR OCCURRED: the page is missing'\n");
    const CommandRun run = Test();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // alpha_bench and beta_bench still pass, so there are 2 + 2 + 2 + 2 = 8 passes, and the two
    // new programs are the 2 failures.
    EXPECT_EQ(run.LastLine(), "8 passed, 2 failed") << run.output;
    EXPECT_TRUE(run.Has("FAILED: benchmark crash_bench (full log: build-bench/crash_bench.smoke.log)")) << run.output;
    EXPECT_TRUE(run.Has("the page is missing")) << run.output;

    Tree("build-bench", kBuildFails, "");
    const CommandRun broken = Test();
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    // A bench tree that doesn't build is one failure, and none of its four programs count: 2 + 2 +
    // 2 = 6 passes are left.
    EXPECT_EQ(broken.LastLine(), "6 passed, 1 failed") << broken.output;
    EXPECT_TRUE(broken.Has("full log: build-bench/build.log")) << broken.output;
}

TEST_F(Scripts, TestCountsFailuresAndSkipsOfBothTreesAndShowsTheFailingOutput) {
    Tree("build", kBuildOk, kMixedTests);
    Tree("build-asan", kBuildOk, kMixedTests);
    Fuzz(
        "echo 'fuzz alpha: ok (812 runs in 3s)'\necho 'fuzz beta: FAILED (see build-fuzz/beta.log)'\n"
        "echo '==1==ERROR: AddressSanitizer: heap-buffer-overflow'\nexit 1\n");
    const CommandRun run = Test();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // Passes: 1 in each of the two trees, 2 benchmarks and 1 fuzz target, so 5. Failures: bad.one
    // twice and fuzz beta, so 3. skipped.one is counted once for each tree.
    EXPECT_EQ(run.LastLine(), "5 passed, 3 failed, 2 skipped") << run.output;
    EXPECT_EQ(run.LinesWith("---- bad.one"), 2) << run.output;
    EXPECT_EQ(run.LinesWith("expected <3> & got 4"), 2) << run.output;
    EXPECT_TRUE(run.Has("full log of normal build: build/test.log")) << run.output;
    EXPECT_TRUE(run.Has("full log of sanitizer build: build-asan/test.log")) << run.output;
    EXPECT_TRUE(run.Has("heap-buffer-overflow")) << run.output;
    EXPECT_FALSE(run.Has("---- good.one")) << run.output;
}

TEST_F(Scripts, TestCountsABuildThatFailsAndShowsItsErrorAndLog) {
    Tree("build-asan", kBuildFails, kPassingTests);
    const CommandRun run = Test();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The failed build counts as one failure in place of its two tests, which leaves 2 + 2 + 2 = 6
    // passes.
    EXPECT_EQ(run.LastLine(), "6 passed, 1 failed") << run.output;
    EXPECT_TRUE(run.Has("thing.cpp:7:3: error: no member named frob")) << run.output;
    EXPECT_TRUE(run.Has("full log: build-asan/build.log")) << run.output;
}

TEST_F(Scripts, TestCountsAFuzzBuildThatFailsWithoutTargets) {
    // No line names a target here, so only the exit code tells of the failure; it must still add 1
    // to the total.
    Fuzz("echo 'fuzz.cpp:1: error: broken'\nexit 1\n");
    const CommandRun run = Test();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.LastLine(), "6 passed, 1 failed") << run.output;
    EXPECT_TRUE(run.Has("fuzz.cpp:1: error: broken")) << run.output;
}

TEST_F(Scripts, RunStartsTheGameInTheCallersFolderWithItsArgumentsUnchanged) {
    // A stand-in game that tells where it runs and what it was given.
    WriteText(root / "build" / "build.ninja",
              "rule say\n  command = touch $out\nbuild zundapaint.stamp: say\n"
              "build zundapaint: phony zundapaint.stamp\n");
    WriteText(root / "build" / "zundapaint", "#!/bin/sh\necho \"folder: $(pwd)\"\necho \"args: $*\"\n", true);
    fs::create_directories(dir / "caller");
    // The caller's folder lies outside the tree, so a script that changed to its own folder before
    // starting the game would print another path.
    const CommandRun run = RunShell("cd " + Quote(dir / "caller") + " && bash " + Quote(root / "scripts" / "run") +
                                    " --headless --frames 3 --screenshot shot.png");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Has("folder: " + fs::canonical(dir / "caller").string())) << run.output;
    EXPECT_TRUE(run.Has("args: --headless --frames 3 --screenshot shot.png")) << run.output;
}

TEST(GitIgnore, CoversBuildTreesAndScreenshotsButNotTheContent) {
    const fs::path source = apptest::SourceRoot();
    // git check-ignore needs a repository, so an exported source tree skips the test instead of
    // failing it.
    if (!fs::exists(source / ".git")) GTEST_SKIP() << "not a git checkout: " << source;
    auto ignored = [&](const std::string& path) {
        // check-ignore returns 0 when a rule matches. With --no-index the rules are applied to
        // tracked files too, which it would otherwise report as not ignored.
        return RunShell("git -C " + Quote(source) + " check-ignore -q --no-index " + Quote(path)).exitCode == 0;
    };
    for (const char* path : {"build/x.o", "build-asan/x.o", "build-bench/results.json", "build-fuzz/build.log",
                             "build-mine/x", "shot.png", "Testing/Temporary/LastTest.log"})
        EXPECT_TRUE(ignored(path)) << path;
    // Near misses of the names above: a picture in a subfolder and a script called `build` must
    // not be caught by the rules for screenshots and build trees.
    for (const char* path :
         {"content/Fonts/DejaVuSans.ttf", "content/Scenes/Painter.json", "tests/data/page.png", "scripts/build"})
        EXPECT_FALSE(ignored(path)) << path;
}

}  // namespace

TEST_F(Scripts, ScreenshotsWritesOnePictureForEverySceneOfTheBuildAndNamesTheScenesThatFailed) {
    fs::copy_file(apptest::SourceRoot() / "scripts" / "screenshots", root / "scripts" / "screenshots");
    // The failing scene stands in the middle, so Painter.png appears only if the script goes on
    // after a failure.
    WriteText(root / "content" / "BuildScenes.json", R"(["Title", "Broken", "Painter"])");
    // A stand-in game: writes the picture it is asked for, records its arguments, and fails "Broken".
    WriteText(root / "build" / "zundapaint",
              "#!/bin/sh\nwhile [ $# -gt 0 ]; do case \"$1\" in\n"
              "  --scene) scene=$2; shift;; --screenshot) shot=$2; shift;; --data) data=$2; shift;; esac; shift\n"
              "done\necho \"$scene data=$data\" >> \"$(dirname \"$0\")/calls\"\n"
              "[ \"$scene\" = Broken ] && { echo 'zundapaint: the scene Broken was not reached' >&2; exit 1; }\n"
              "echo png > \"$shot\"\n",
              true);
    const fs::path shots = dir / "shots";
    const CommandRun run = RunShell("bash " + Quote(root / "scripts" / "screenshots") + " " + Quote(shots));
    // One failed scene makes the whole script return 1, although the other pictures were written.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(fs::exists(shots / "Title.png"));
    EXPECT_TRUE(fs::exists(shots / "Painter.png"));
    EXPECT_FALSE(fs::exists(shots / "Broken.png"));
    EXPECT_TRUE(run.Has("scripts/screenshots: Broken failed:")) << run.output;
    EXPECT_TRUE(run.Has("the scene Broken was not reached")) << run.output;
    const CommandRun calls = RunShell("cat " + Quote(root / "build" / "calls"));
    EXPECT_EQ(calls.LinesWith(" data=/"), 3) << "every scene runs in a private data folder: " << calls.output;
    // Without a target folder the command line is wrong, which has its own code, 2.
    EXPECT_EQ(RunShell("bash " + Quote(root / "scripts" / "screenshots")).exitCode, 2);
}
