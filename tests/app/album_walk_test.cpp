// A child's way through the game, played by the executable with scripted taps: the title, the album,
// a picture, painting, back to the album by the menu button, the blank canvas, the fun mode and the
// gallery; and the back key from a painting scene and from the album. The scene loader's own log
// (switched on in a copy of the content) names every scene switch as it completes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/run_support.h"

namespace fs = std::filesystem;
using apptest::CommandRun;
using apptest::Quote;

namespace {

class AlbumWalk : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(apptest::SourceRoot() / "content", content, fs::copy_options::recursive);
        const fs::path settings = content / "ProjectSettings.json";
        std::ifstream in(settings);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string off = "\"scene_loader_debug\": false";
        const std::size_t at = text.find(off);
        ASSERT_NE(at, std::string::npos) << "the settings no longer name the loader's log switch";
        text.replace(at, off.size(), "\"scene_loader_debug\": true");
        apptest::WriteText(settings, text);
    }

    /// The game on a 640 x 360 picture; taps are in its pixels from the top left.
    CommandRun Run(const std::string& args) const {
        return apptest::RunShell(apptest::Game() + " --headless --size 640x360 --content " + Quote(content) +
                                 " --data " + Quote(dir.path() / "home") + " " + args);
    }

    /// The scenes the loader completed switches to, in order.
    static std::vector<std::string> Switches(const CommandRun& run) {
        const std::string mark = "Complete TransitionHandlerMain: ";
        std::vector<std::string> scenes;
        for (const std::string& line : run.Lines()) {
            const std::size_t at = line.find(mark);
            if (at != std::string::npos) scenes.push_back(line.substr(at + mark.size()));
        }
        return scenes;
    }

    apptest::ScratchFolder dir;
    fs::path content = dir / "content";
};

// Where things are on the 640 x 360 picture.
constexpr const char* kPlay = "572,292";          // the title's play button
constexpr const char* kStory = "376,130";         // the cover's picture-album button
constexpr const char* kFreeCreate = "473,130";    // the cover's blank-canvas button
constexpr const char* kFun = "376,252";           // the cover's fun-mode button
constexpr const char* kGallery = "473,252";       // the cover's gallery button
constexpr const char* kFirstPicture = "372,135";  // page 1, the top left picture
constexpr const char* kCanvas = "320,200";
constexpr const char* kMenuButton = "40,31";  // the painting scenes' house button
constexpr const char* kYes = "272,170";       // the house button of its question

std::string Taps(const std::vector<std::pair<const char*, int>>& taps) {
    std::string args;
    for (const auto& [where, frame] : taps) args += std::string(" --tap ") + where + "@" + std::to_string(frame);
    return args;
}

TEST_F(AlbumWalk, TitleAlbumPicturePaintMenuBlankCanvasFunModeAndGallery) {
    const CommandRun run = Run("--frames 2600" + Taps({{kPlay, 250},
                                                       {kStory, 420},
                                                       {kFirstPicture, 500},
                                                       {kCanvas, 700},
                                                       {kMenuButton, 760},
                                                       {kYes, 820},
                                                       {kFreeCreate, 1050},
                                                       {kMenuButton, 1400},
                                                       {kYes, 1460},
                                                       {kFun, 1700},
                                                       {kMenuButton, 2050},
                                                       {kYes, 2110},
                                                       {kGallery, 2350}}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Has("[Error]")) << run.output;
    EXPECT_EQ(Switches(run), (std::vector<std::string>{"MainMenu", "menu", "Painter", "menu", "Painter_Clear", "menu",
                                                       "Painter_Fun", "menu", "gallery"}))
        << run.output;
    EXPECT_EQ(run.LinesWith("Выбрали"), 1) << "one picture was chosen";
}

TEST_F(AlbumWalk, TheBackKeyAsksInAPaintingSceneAndLeavesTheAlbumForTheTitle) {
    // Escape in the painting scene asks; a second Escape closes the question, a third asks again and
    // its house button leads to the album, where Escape goes back to the title.
    const CommandRun run = Run("--frames 700 --scene Painter --key Escape@200 --key Escape@240 --key Escape@280" +
                               Taps({{kYes, 330}}) + " --key Escape@550");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Has("[Error]")) << run.output;
    EXPECT_EQ(Switches(run), (std::vector<std::string>{"MainMenu", "Painter", "menu", "MainMenu"})) << run.output;
}

}  // namespace
