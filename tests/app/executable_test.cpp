// Runs the game's executable the way scripts, testers and users do: headless for a number of frames,
// with good and bad command lines, folders and files, and reads what it printed, wrote and returned.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Each test starts the program as a separate process through the shell and judges it by exit code,
// printed text and the files left behind. The test framework builds a new fixture object for each
// test, so no test sees another's data, while several runs inside one test share the same home
// folder and therefore its saved preferences.
class Executable : public ::testing::Test {
protected:
    // The game with its data in the scratch folder.
    CommandRun Run(const std::string& args) const {
        // The arguments are appended unquoted, so a caller must quote paths itself. It also lets a
        // test continue the command with shell syntax, as the SIGTERM test does with "& pid=$!".
        return RunShell(Game() + " --data " + Quote(dir.path() / "home") + " " + args);
    }

    // Counts pixels of the picture that are dark (the scene's label) and the colour at a corner.
    void ReadShot(const fs::path& file, engine::Color32& corner, int& darkPixels, int& width, int& height) {
        // The results come back through references because the ASSERT macros need a function
        // returning void. A failed ASSERT leaves just this helper, not the calling test, so
        // callers initialise their counters before the call.
        auto bytes = engine::ReadFileBytes(file);
        ASSERT_TRUE(bytes.has_value()) << "no screenshot at " << file;
        engine::Texture2D tex(1, 1);
        ASSERT_TRUE(engine::ImageConversion::LoadImage(tex, *bytes));
        width = tex.width();
        height = tex.height();
        const auto px = tex.GetPixels32();
        // Pixel rows run from the bottom up, so element 0 is the lower left corner.
        corner = px[0];
        darkPixels = 0;
        // All three channels must be under 80 for a pixel to count as dark. The title's grass (76,
        // 175, 80) is not counted, because its green is 175.
        for (const auto& c : px) darkPixels += (c.r < 80 && c.g < 80 && c.b < 80) ? 1 : 0;
    }

    static std::string PrefsText(const fs::path& dataFolder) {
        // If the file is missing, the stream yields nothing and the result is an empty string. A
        // search for a key then finds nothing and the check fails, without a separate test for
        // existence.
        std::ifstream in(dataFolder / "prefs.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The tests put the game's data in "home" below this folder. The fixture does not create
    // "home" itself, which lets some tests take its absence as proof that the game stopped before
    // preparing its data.
    apptest::ScratchFolder dir;
};

TEST_F(Executable, RunsHeadlessFromTheBootSceneIntoTheFirstSceneAndWritesItsPicture) {
    const fs::path shot = dir / "first.png";
    const CommandRun run = Run("--headless --frames 90 --screenshot " + Quote(shot));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Has("[Error]")) << run.output;
    EXPECT_FALSE(run.Has("[Exception]")) << run.output;
    engine::Color32 corner;
    int dark = 0, w = 0, h = 0;
    ReadShot(shot, corner, dark, w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The fade has lifted: the title scene's own backdrop shows (its grass in the lower left corner),
    // with dark outlines.
    EXPECT_EQ(corner, engine::Color32(76, 175, 80, 255));
    // The dark count is bounded on both sides: at least some outlines must be drawn, but fewer
    // than 92160 of the 921600 pixels may be dark. A screen still black from the fade would pass
    // the first bound and fail the second.
    EXPECT_GT(dark, 200);
    EXPECT_LT(dark, w * h / 10);
}

TEST_F(Executable, SwitchesToTheSceneNamedOnTheCommandLine) {
    const fs::path shot = dir / "painter.png";
    const CommandRun run = Run("--headless --frames 150 --scene Painter --screenshot " + Quote(shot));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Has("[Error]")) << run.output;
    // The switch waits for the first scene's fade to end instead of cutting it short.
    EXPECT_FALSE(run.Has("interrupted")) << run.output;
    engine::Color32 corner;
    int dark = 0, w = 0, h = 0;
    ReadShot(shot, corner, dark, w, h);
    // The painting scene's cream background, not the first scene's blue.
    EXPECT_EQ(corner, engine::Color32(245, 230, 194, 255));
    EXPECT_GT(dark, 200);
}

// The command gives neither --headless nor a frame count, so the program has to stop while reading
// its arguments. Across these tests, exit code 2 stands for a refused command line and 1 for a run
// that failed.
TEST_F(Executable, RefusesUnknownArgumentsWithItsUsage) {
    const CommandRun run = Run("--paint-everything");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.Has("unknown argument: --paint-everything")) << run.output;
    EXPECT_TRUE(run.Has("Usage: zundapaint")) << run.output;
}

// The first run allows 600 frames but must end at 232, two frames after the tap at 230, so the
// dialog ended it and not the frame limit. The second run leaves out the tap and must reach its
// limit without reporting a quit, which shows that the key alone does not quit.
TEST_F(Executable, TheQuitDialogOpenedByTheBackKeyQuitsTheGameWhenAccepted) {
    // The main menu asks on the back key; the green tick of the dialog sits at (808, 546).
    const CommandRun run = Run("--headless --frames 600 --key Escape@150 --tap 808,546@230");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.LinesWith("The game quit after 232 frames"), 1) << run.output;
    const CommandRun stays = Run("--headless --frames 300 --key Escape@150");
    EXPECT_EQ(stays.exitCode, 0) << stays.output;
    EXPECT_EQ(stays.LinesWith("The game quit"), 0) << stays.output;
}

// The entries each break one rule of the syntax: a missing coordinate, frame or key name, a
// negative position, a drag without a duration or with a duration of 0, a pinch with one distance
// or a starting distance of 0. A well-formed pinch looks like 640,360:60:200@260+2, as used
// further down.
TEST_F(Executable, ScriptedTapsAndKeysAreCheckedBeforeRunning) {
    for (const char* bad :
         {"--tap 10@5", "--tap 1,2", "--tap -1,2@3", "--key Escape", "--key Nokey@3", "--key @3", "--drag 1,2:3,4@5",
          "--drag 1,2:3,4@5+0", "--drag 1,2@5+3", "--drag 1,2:3@5+3", "--pinch 10,10:5@1+2", "--pinch 10,10:0:5@1+2",
          "--pinch 10,10:5:9@1", "--pinch 5:9@1+2", "--text 4827", "--text @3", "--text 48@x"}) {
        // Five frames keep the run short should a bad argument be accepted. It would then end
        // normally and fail the check for exit code 2.
        const CommandRun run = Run(std::string("--headless --frames 5 ") + bad);
        EXPECT_EQ(run.exitCode, 2) << bad << "\n" << run.output;
    }
}

TEST_F(Executable, HelpNamesEveryOptionAndTheExitCodes) {
    const CommandRun run = RunShell(Game() + " --help");
    EXPECT_EQ(run.exitCode, 0);
    // Besides option names, the list holds phrases from the explanations, such as "right mouse
    // button" and "Exit codes", so rewording the help text can fail this test too.
    for (const char* option : {"--headless", "--frames", "--scene", "--screenshot", "--size", "--content", "--data",
                               "--pref", "--drag", "--pinch", "--text", "right mouse button", "--help", "Exit codes"}) {
        EXPECT_TRUE(run.Has(option)) << option << "\n" << run.output;
    }
}

TEST_F(Executable, TheReadmeShowsTheHelpTextAsItIs) {
    std::ifstream in(apptest::SourceRoot() / "README.md");
    const std::string readme(std::istreambuf_iterator<char>(in), {});
    const auto intro = readme.find("`zundapaint --help` prints:");
    ASSERT_NE(intro, std::string::npos);
    // The newline belongs to the search text, so an opening fence followed by a language name is
    // passed over. The help block in the README has to open with a bare fence.
    const auto start = readme.find("```\n", intro);
    ASSERT_NE(start, std::string::npos);
    const auto end = readme.find("```", start + 4);
    ASSERT_NE(end, std::string::npos);
    // The 4 skips the three backquotes and their newline. With the fence at 100 and the closing
    // one at 600, the text compared is the 496 characters from 104 on. The newline before the
    // closing fence is included, so the help output must end with one as well.
    EXPECT_EQ(readme.substr(start + 4, end - start - 4), RunShell(Game() + " --help").output);
}

TEST_F(Executable, AnUnknownSceneNameIsRefusedAtOnceWithTheBuildsScenesAndTheClosestName) {
    struct Case {
        const char* given;
        const char* closest;
    };
    // The cases cover wrong letter case in both directions, a dropped letter and an added one. The
    // type is written out for each element because a loop over a braced list cannot deduce it from
    // plain inner braces.
    for (const Case c : {Case{"painter", "Painter"}, Case{"GALLERY", "gallery"}, Case{"Paintr", "Painter"},
                         Case{"MainMenus", "MainMenu"}}) {
        const CommandRun run = Run(std::string("--headless --frames 600 --scene ") + c.given);
        EXPECT_EQ(run.exitCode, 2) << c.given;
        // One line from the program itself and no logged error means that the name was refused up
        // front, not discovered by a failed scene load.
        ASSERT_EQ(run.LinesWith("zundapaint:"), 1) << run.output;
        EXPECT_EQ(run.LinesWith("[Error]"), 0) << run.output;
        EXPECT_TRUE(run.Has(std::string("did you mean ") + c.closest + "?")) << run.output;
        for (const char* scene : {"InitScene", "MainMenu", "menu", "Painter", "gallery"})
            EXPECT_TRUE(run.Has(scene)) << scene << " is not listed: " << run.output;
    }
}

// The arguments are valid here, so the exit code is 1 and not 2: three frames are too few to get
// from the boot scene to the requested one.
TEST_F(Executable, ARunThatEndsBeforeTheSceneIsReachedSaysSoAndFails) {
    const CommandRun run = Run("--headless --frames 3 --scene Painter");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.LinesWith("before the scene Painter was reached"), 1) << run.output;
    EXPECT_TRUE(run.Has("after 3 frames")) << run.output;
}

TEST_F(Executable, ARelativeScreenshotNameCountsFromTheCallersFolder) {
    // This goes through the shell directly because the fixture's own helper passes an absolute
    // data folder, which would leave relative --data names untested.
    const CommandRun run = RunShell("cd " + Quote(dir.path()) + " && " + Game() +
                                    " --data home --headless --frames 2 " + "--screenshot shot.png");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "shot.png")) << run.output;
    EXPECT_TRUE(fs::is_directory(dir / "home" / "data")) << "--data is relative to the caller's folder too";
}

TEST_F(Executable, ScreenshotNamesWithoutAFolderOrWithoutPngAreRefusedBeforeRunning) {
    // The names stand for a folder that does not exist, a wrong extension, no extension, and an
    // extension with no name before it. Declaring the loop variable as a string converts each
    // literal, which the concatenation below needs.
    for (const std::string name : {"missing/shot.png", "shot.jpg", "shot", ".png"}) {
        const CommandRun run = RunShell("cd " + Quote(dir.path()) + " && " + Game() +
                                        " --data home --headless --frames 600 --screenshot " + Quote(name));
        EXPECT_EQ(run.exitCode, 2) << name;
        // With 600 frames requested, a single line of output shows that the refusal is all that
        // happened.
        ASSERT_EQ(run.Lines().size(), 1u) << run.output;
        EXPECT_TRUE(run.Has("--screenshot " + name + ":")) << run.output;
        EXPECT_FALSE(fs::exists(dir / "home")) << "nothing runs for a refused name: " << name;
    }
}

TEST_F(Executable, TheExitCodeSaysWhetherThePictureWasWritten) {
    // A folder the game can look into but not write: a full disk, made as a tiny RAM disk.
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    // Mounting needs privileges that an ordinary user lacks, so the test is skipped there and not
    // failed.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    }
    // Without a count, dd writes until the disk is full, at most 16 blocks of 4 KB for 64 KB. It
    // is meant to end with an error, so its message is discarded and its exit code ignored.
    RunShell("dd if=/dev/zero of=" + Quote(disk / "filler") + " bs=4k 2>/dev/null");
    // The data folder lies outside the full disk, so the picture is the one thing that cannot be
    // written. The unmount comes before the checks because a folder with something mounted on it
    // cannot be deleted.
    const CommandRun run = Run("--headless --frames 2 --screenshot " + Quote(disk / "shot.png"));
    ::umount(disk.c_str());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.LinesWith("zundapaint: the picture could not be written to"), 1) << run.output;
}

TEST_F(Executable, AQuitWhoseSaveFailedSaysSoOnceAndFails) {
    // A folder where the preferences file belongs: the save at quit cannot replace it.
    fs::create_directories(dir / "home" / "data" / "prefs.json");
    // The preference is accepted on the command line, so the failure shows up when the run ends
    // and gives exit code 1, not 2.
    const CommandRun run = Run("--headless --frames 2 --pref Colour=Red");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.LinesWith("zundapaint: the preferences could not be saved to"), 1) << run.output;
}

TEST_F(Executable, APreferenceSetOnTheCommandLineIsSavedAtQuit) {
    const CommandRun run = Run("--headless --frames 2 --pref Colour=Red");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The quotes are part of the search, so the name has to appear as a complete JSON string. An
    // empty name, tried next, is refused as a bad argument.
    EXPECT_NE(PrefsText(dir / "home" / "data").find("\"Colour\""), std::string::npos);
    EXPECT_EQ(Run("--headless --frames 2 --pref =Red").exitCode, 2);
}

TEST_F(Executable, APreferenceValueCanSayItsTypeAndAPlainOneIsText) {
    // Just the first type word is taken off a value: "text:int:3" is stored as the string "int:3",
    // not as the number 3. A value without a type word, such as "abc", is stored whole as a
    // string.
    const CommandRun run =
        Run("--headless --frames 2 --pref Lives=int:-3 --pref Zoom=float:0.5 --pref Name=text:int:3 --pref Plain=abc");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto prefs = nlohmann::json::parse(PrefsText(dir / "home" / "data"))["entries"];
    EXPECT_EQ(prefs["Lives"], nlohmann::json::parse(R"({"type": "int", "value": -3})"));
    EXPECT_EQ(prefs["Zoom"], nlohmann::json::parse(R"({"type": "float", "value": 0.5})"));
    EXPECT_EQ(prefs["Name"], nlohmann::json::parse(R"({"type": "string", "value": "int:3"})"));
    EXPECT_EQ(prefs["Plain"], nlohmann::json::parse(R"({"type": "string", "value": "abc"})"));
    // A number must be complete and fit its type, so an empty value, a fraction for an integer and
    // plain letters are refused. Infinity and NaN are refused too; JSON has no notation for them.
    for (const char* bad : {"A=int:", "A=int:1.5", "A=int:x", "A=float:inf", "A=float:nan", "A=float:"}) {
        const CommandRun refused = Run(std::string("--headless --frames 2 --pref ") + bad);
        EXPECT_EQ(refused.exitCode, 2) << bad << "\n" << refused.output;
    }
}

// The painting scene with the sticker and stamp tutorials skipped (integer preferences, as the game
// reads them), the sticker list opened and an apple sticker placed in the middle of the picture.
constexpr const char* kAppleOnThePicture =
    "--headless --frames 300 --scene Painter --pref StampStickerTutorial=int:1 --pref StickerTutorial=int:1 "
    "--pref StampTutorial=int:1 --tap 70,530@150 --tap 180,417@190 --tap 316,648@230";

TEST_F(Executable, AScriptedDragPaintsAStrokeAndAScriptedPinchScalesTheStickerUnderIt) {
    // Pixels of the picture near a colour (the pencil's and the apple's red).
    const auto reds = [this](const fs::path& file) {
        // An unreadable picture gives -1 and not 0, which keeps it apart from a picture without
        // red.
        auto bytes = engine::ReadFileBytes(file);
        engine::Texture2D tex(1, 1);
        if (!bytes || !engine::ImageConversion::LoadImage(tex, *bytes)) return -1;
        int n = 0;
        // High red alone is not enough, since the cream background (245, 230, 194) has that too.
        // Its green of 230 keeps it out of the count.
        for (const auto& c : tex.GetPixels32()) n += (c.r > 200 && c.g < 100 && c.b < 110) ? 1 : 0;
        return n;
    };
    // The run without any gesture supplies the red already on the screen. It is subtracted from
    // the later counts, so they measure just what the gesture or the sticker added.
    const CommandRun still = Run("--headless --frames 200 --scene Painter --screenshot " + Quote(dir / "still.png"));
    const CommandRun drag = Run("--headless --frames 200 --scene Painter --drag 500,300:800,420@160+20 --screenshot " +
                                Quote(dir / "drag.png"));
    ASSERT_EQ(still.exitCode, 0) << still.output;
    ASSERT_EQ(drag.exitCode, 0) << drag.output;
    // A stroke about 320 pixels long and 20 wide in the pencil's red.
    EXPECT_GT(reds(dir / "drag.png") - reds(dir / "still.png"), 4000);

    // Both runs place the same sticker with the same script and differ in the pinch alone, so a
    // difference in red comes from the scaling.
    const CommandRun apple = Run(std::string(kAppleOnThePicture) + " --screenshot " + Quote(dir / "apple.png"));
    const CommandRun pinched = Run(std::string(kAppleOnThePicture) + " --pinch 640,360:60:200@260+2 --screenshot " +
                                   Quote(dir / "pinched.png"));
    ASSERT_EQ(apple.exitCode, 0) << apple.output;
    ASSERT_EQ(pinched.exitCode, 0) << pinched.output;
    // Spread fingers scale the sticker up to more than twice its size.
    EXPECT_GT(reds(dir / "pinched.png") - reds(dir / "still.png"),
              4 * (reds(dir / "apple.png") - reds(dir / "still.png")));
}

TEST_F(Executable, AnUnusableDataFolderIsReportedOnceAndNothingRuns) {
    // A plain file occupies the path where the game needs a folder, so creating the data folder
    // there must fail whatever rights the user has.
    apptest::WriteText(dir / "home" / "data", "a file where the data folder belongs");
    const CommandRun run = Run("--headless --frames 600");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    ASSERT_EQ(run.Lines().size(), 1u) << run.output;
    EXPECT_TRUE(run.Has((dir / "home" / "data").string())) << run.output;
}

TEST_F(Executable, AMissingContentFolderFailsAtOnce) {
    // The large frame count makes a run that carries on despite the missing folder obvious by its
    // duration.
    const CommandRun run = Run("--headless --frames 100000 --content " + Quote(dir / "no-content"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    ASSERT_EQ(run.Lines().size(), 1u) << run.output;
    EXPECT_TRUE(run.Has("no content folder at " + (dir / "no-content").string())) << run.output;
    EXPECT_FALSE(fs::exists(dir / "home")) << "it stopped before preparing its data";
}

TEST_F(Executable, ErrorsLoggedDuringTheRunGiveAFailingExitCode) {
    const fs::path content = dir / "content";
    // The content is copied first because the next step damages a scene file, and the source tree
    // must stay as it is for the other tests.
    fs::copy(apptest::SourceRoot() / "content", content, fs::copy_options::recursive);
    apptest::WriteText(content / "Scenes" / "MainMenu.json", "{ this is not a scene");
    const CommandRun run = Run("--headless --frames 60 --content " + Quote(content));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.Has("MainMenu")) << "the error names the file: " << run.output;
    // The summary has to appear once, however many errors were logged.
    EXPECT_EQ(run.LinesWith("logged during the run"), 1) << run.output;
}

TEST_F(Executable, WithDataItTouchesNothingOutsideThatFolder) {
    const fs::path home = dir / "user-home";
    const fs::path tmp = dir / "tmp";
    fs::create_directories(home);
    fs::create_directories(tmp);
    // The XDG variables are removed so that the tester's own environment cannot send files
    // somewhere this test does not look. HOME and TMPDIR point at empty folders, where a stray
    // file would show.
    const CommandRun run = RunShell("env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME=" + Quote(home) +
                                    " TMPDIR=" + Quote(tmp) + " " + Game() + " --data " + Quote(dir / "mine") +
                                    " --headless --frames 30 --pref a=b");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(apptest::IsEmptyFolder(home)) << "something was made in the home folder";
    EXPECT_TRUE(apptest::IsEmptyFolder(tmp)) << "something was made in the temporary folder";
    // This shows that the run really saved something. Without it, the two empty folders would also
    // fit a run that wrote nothing at all.
    EXPECT_NE(PrefsText(dir / "mine" / "data").find("\"a\""), std::string::npos);
}

TEST_F(Executable, WithoutAUsableHomeItSaysSoOnceAndKeepsItsDataInAPrivateFolder) {
    const fs::path tmp = dir / "tmp";
    // The folder name carries the user id, for example zundapaint-1000 for user 1000, so the test
    // can work out where the data must be.
    const fs::path own = tmp / ("zundapaint-" + std::to_string(::getuid()));
    // The three cases are an unset, an empty and a relative HOME. Each string is placed among the
    // arguments of env, which is why the first is an option and the others are assignments.
    for (const std::string home : {"-u HOME", "HOME=", "HOME=relative/home"}) {
        // The temporary folder is emptied for each case, so a folder kept from the previous one
        // cannot make the next one pass.
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        const std::string game = "env -u XDG_DATA_HOME -u XDG_CACHE_HOME " + home + " TMPDIR=" + Quote(tmp) + " " +
                                 Game() + " --headless --frames 2 ";
        // The game starts inside the scratch folder so that a relative home, if it were used,
        // would appear there and be caught by the check below.
        const CommandRun first = RunShell("cd " + Quote(dir.path()) + " && " + game + "--pref kept=yes");
        EXPECT_EQ(first.exitCode, 0) << home << ": " << first.output;
        EXPECT_EQ(first.LinesWith("no usable home folder"), 1) << first.output;
        EXPECT_EQ(first.LinesWith("zundapaint:"), 1) << first.output;
        struct stat st {};
        // lstat does not follow links, so a symbolic link to a folder would fail the folder check
        // that comes next.
        ASSERT_EQ(::lstat(own.c_str(), &st), 0) << home;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << home;
        EXPECT_NE(PrefsText(own / "data").find("\"kept\""), std::string::npos) << home;
        EXPECT_FALSE(fs::exists(dir / "relative")) << "a relative home is not used";

        // The next run finds the same folder and what it kept.
        const CommandRun second = RunShell("cd " + Quote(dir.path()) + " && " + game);
        // This run sets no preference, so the kept one can be there just because the first run's
        // file was found again or left in place.
        EXPECT_EQ(second.exitCode, 0) << second.output;
        EXPECT_TRUE(second.Has(own.string())) << second.output;
        EXPECT_NE(PrefsText(own / "data").find("\"kept\""), std::string::npos) << home;
    }
}

TEST_F(Executable, APrivateFolderNameTakenByALinkOrAnOpenFolderIsNotUsed) {
    const fs::path tmp = dir / "tmp";
    const fs::path own = tmp / ("zundapaint-" + std::to_string(::getuid()));
    const fs::path elsewhere = dir / "elsewhere";
    // Kind 0 puts a symbolic link at the expected name, kind 1 a folder open to everybody. The
    // name can be foretold from the user id, so something else may already occupy it in a shared
    // temporary folder.
    for (int kind = 0; kind < 2; ++kind) {
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        fs::create_directories(elsewhere);
        if (kind == 0) {
            fs::create_directory_symlink(elsewhere, own);
        } else {
            fs::create_directories(own);
            // The rights are set explicitly because the process's umask reduces those of a newly
            // made folder: with a umask of 022 it would get 0755, not 0777.
            fs::permissions(own, fs::perms::all);
        }
        const CommandRun run = RunShell("env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME= TMPDIR=" + Quote(tmp) + " " +
                                        Game() + " --headless --frames 2 --pref kept=yes");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(apptest::IsEmptyFolder(elsewhere)) << kind;
        if (kind == 1) {
            EXPECT_TRUE(apptest::IsEmptyFolder(own)) << "an open folder is left alone";
        }
        int privateFolders = 0;
        // The name of the replacement folder is not known in advance, so the test looks through
        // the temporary folder. Anything there besides the occupied name must be mentioned in the
        // output, and exactly one entry must be a folder with mode 0700.
        for (const auto& entry : fs::directory_iterator(tmp)) {
            struct stat st {};
            if (entry.path() == own || ::lstat(entry.path().c_str(), &st) != 0) continue;
            privateFolders += S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700 ? 1 : 0;
            EXPECT_TRUE(run.Has(entry.path().string())) << run.output;
        }
        EXPECT_EQ(privateFolders, 1) << kind << ": " << run.output;
    }
}

TEST_F(Executable, HeadlessWithoutFramesSaysOnceThatItRunsUntilQuitAndStopsCleanlyOnSigterm) {
    // The shell puts the game in the background, signals it after 1.5 seconds and waits for it, so
    // the exit code seen here is the game's own. A process ended by an unhandled SIGTERM would
    // give 143, that is 128 plus 15.
    const CommandRun run = Run("--headless & pid=$!; sleep 1.5; kill -TERM $pid; wait $pid");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.LinesWith("runs until quit"), 1) << run.output;
    // With a number of frames nothing is said.
    EXPECT_FALSE(Run("--headless --frames 2").Has("until quit"));
}

TEST_F(Executable, AWindowShowingAStillPictureLeavesOutTheUnchangedFrames) {
    // A real window over SDL's display-less driver, drawn in software, quit by SIGTERM after 6 s. The
    // title scene moves all the time, so the run goes on to a scene that stands still.
    const CommandRun run = RunShell("SDL_VIDEODRIVER=dummy " + Game() + " --data " + Quote(dir / "home") +
                                    " --scene HomeADSBox & pid=$!; sleep 6; kill -TERM $pid; wait $pid");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Starting at -1 makes a missing report line fail the first check, where 0 could be mistaken
    // for a real count.
    long drawn = -1, skipped = -1;
    for (const auto& line : run.Lines()) {
        if (line.find("Window frames: ") != std::string::npos)
            std::sscanf(line.c_str() + line.find("Window frames: "), "Window frames: %ld drawn, %ld", &drawn, &skipped);
    }
    ASSERT_GE(drawn, 1) << run.output;
    // The scene is still once the fades (about two seconds) are over; a still picture is drawn again
    // only twice a second.
    EXPECT_GT(skipped, drawn) << run.output;
    // This is an upper limit of 370 frames alone, so a slow machine that manages fewer does not
    // fail here.
    EXPECT_LT(drawn + skipped, 6 * 60 + 10) << "the loop keeps to about 60 frames a second: " << run.output;
}

// ctest names a value-parameterised test by its printed value: values gtest can only print as raw
// bytes (padding, pointers) change from build to build.
TEST(TestNames, ParameterisedTestsPrintTheirValuesReadably) {
    const fs::path binaries = ZP_TEST_BINARY_DIR;
    int programs = 0;
    for (const auto& entry : fs::directory_iterator(binaries)) {
        const std::string name = entry.path().filename().string();
        // The length is tested first because subtracting 6 from a shorter name's unsigned size
        // would wrap round and make substr throw. For "io_tests" the comparison starts at position
        // 2.
        if (!entry.is_regular_file() || name.size() < 6 || name.substr(name.size() - 6) != "_tests") continue;
        if (::access(entry.path().c_str(), X_OK) != 0) continue;
        ++programs;
        // Listing prints the test names without running them, so it is harmless that the folder
        // may hold this very program.
        const CommandRun list = RunShell(Quote(entry.path()) + " --gtest_list_tests");
        EXPECT_EQ(list.exitCode, 0) << name;
        for (const auto& line : list.Lines()) {
            // This is how gtest begins the printout of a value it has no readable form for.
            EXPECT_EQ(line.find("-byte object <"), std::string::npos) << name << ": " << line;
        }
    }
    // A wrong or empty folder would let the loop pass without checking anything, so more than one
    // program must have been found.
    EXPECT_GT(programs, 1);
}

}  // namespace
