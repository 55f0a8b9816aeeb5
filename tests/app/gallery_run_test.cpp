// The gallery as a player reaches it: paint in a painting scene, save, see the picture in the gallery,
// hang it on a stand and frame it, all by scripted taps on the game's executable.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<engine::Color32> pixels;  // bottom row first
};

Picture Load(const fs::path& file) {
    engine::Texture2D tex(1, 1);
    const auto bytes = engine::ReadFileBytes(file);
    EXPECT_TRUE(bytes.has_value()) << file;
    if (bytes) {
        EXPECT_TRUE(engine::ImageConversion::LoadImage(tex, *bytes)) << file;
    }
    return {tex.width(), tex.height(), tex.GetPixels32()};
}

// A pixel counted from the top-left corner, as the taps are.
engine::Color32 At(const Picture& p, int x, int yFromTop) {
    return p.pixels[static_cast<std::size_t>(p.height - 1 - yFromTop) * p.width + x];
}

bool Near(engine::Color32 a, engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(GalleryRun, APaintedPictureIsSavedHungOnAStandAndFramedAndTheScreenShowsItInItsFrame) {
    apptest::ScratchFolder dir;
    const fs::path shot = dir / "gallery.png";
    // Frames: the painting scene is ready at about 150, the gallery after the save's fade.
    const std::string taps =
        " --tap 600,360@160 --tap 660,380@164 --tap 700,300@168 --tap 560,420@172"  // dots of paint
        " --tap 1200,62@180"                                                        // save
        " --tap 640,300@320 --tap 514,619@360 --tap 640,219@420"                    // stand, pictures, the picture
        " --tap 640,300@470 --tap 640,619@510 --tap 802,236@580";                   // stand, frames, the gold frame
    const CommandRun run = RunShell(Game() + " --data " + Quote(dir / "home") + " --headless --frames 720" +
                                    " --scene Painter --screenshot " + Quote(shot) + taps);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Has("[Error]")) << run.output;

    std::vector<fs::path> pictures;
    for (const auto& e : fs::directory_iterator(dir / "home" / "data" / "ZundaPaint")) pictures.push_back(e.path());
    ASSERT_EQ(pictures.size(), 1u);
    std::ifstream prefsFile(dir / "home" / "data" / "prefs.json");
    const std::string prefs((std::istreambuf_iterator<char>(prefsFile)), {});
    EXPECT_NE(prefs.find(pictures[0].filename().string()), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"Gold\""), std::string::npos) << prefs;

    // The stand in the middle of the screen shows the saved picture at 72 screen pixels to 100 of its
    // own, and the gold frame around it.
    const Picture screen = Load(shot);
    const Picture picture = Load(pictures[0]);
    ASSERT_EQ(screen.width, 1280);
    // Every dark line of the saved picture is dark on the screen (within a pixel), and nothing of the
    // stand's empty-picture drawing (its blue pencil) shows.
    const auto dark = [](engine::Color32 c) { return c.r < 90 && c.g < 90 && c.b < 90; };
    int lines = 0, shown = 0, pencil = 0, paint = 0;
    for (int sy = 200; sy <= 520; ++sy) {
        for (int sx = 350; sx <= 930; ++sx) {
            const engine::Color32 c = At(screen, sx, sy);
            pencil += Near(c, engine::Color32(66, 135, 245, 255), 30) ? 1 : 0;
            paint += c.r > 180 && c.g < 110 && c.b < 110 ? 1 : 0;
            const int u = static_cast<int>(picture.width / 2.0 + (sx - 640) / 0.72);
            const int v = static_cast<int>(picture.height / 2.0 + (sy - 360) / 0.72);
            if (u < 2 || v < 2 || u >= picture.width - 2 || v >= picture.height - 2) continue;
            if (!dark(At(picture, u, v))) continue;
            ++lines;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) near = dark(At(screen, sx + dx, sy + dy));
            }
            shown += near ? 1 : 0;
        }
    }
    EXPECT_GT(lines, 1000) << "the page's outline";
    EXPECT_GT(shown, lines * 9 / 10) << shown << " of " << lines << " outline points show on the stand";
    EXPECT_LT(pencil, 50) << "the empty picture is replaced";
    EXPECT_GT(paint, 100) << "the dots of paint show";
    int gold = 0;
    for (const int sy : {300, 360, 420}) {
        const engine::Color32 c = At(screen, 640 - 330, sy);  // the frame's left side
        gold += c.r > 200 && c.g > 150 && c.g < 215 && c.b < 120 ? 1 : 0;
    }
    EXPECT_GE(gold, 2) << "the gold frame hangs around the picture";
}

}  // namespace
