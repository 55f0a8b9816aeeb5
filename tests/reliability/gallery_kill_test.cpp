// The system may kill the game at any moment, also in the gallery. A child process opens the
// gallery, hangs a frame on the shown stand, tells the parent and keeps running until it is killed;
// the next start must find the picture and the frame that the child chose.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"
#include "engine/textures/image.h"

#include "framework/FrameworkTypes.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/gallery/FrameItemParams.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/gallery/PanelFrames.h"
#include "screens/gallery/SceneElement.h"
#include "tests/support/screen_types.h"
#include "uikit/StaticParams.h"

namespace fs = std::filesystem;

namespace zp_tests {
namespace {

engine::WorldConfig Config(const fs::path& dir) {
    engine::WorldConfig config;
    config.contentDir = ZP_DEFAULT_CONTENT_DIR;
    config.persistentDataDir = dir;
    return config;
}

void RegisterGame() {
    engine::RegisterEngineTypes();
    RegisterScreenTypes();
}

[[noreturn]] void ChooseAndRunUntilKilled(const fs::path& dir, int done) {
    RegisterGame();
    engine::LogCapture quiet;  // the child's lines (the boot scene's localization is not set up here)
    engine::World world(Config(dir));
    engine::Screen::SetSize(1280, 720);
    GalleryReader::CreateInBootScene();
    std::vector<engine::Color32> px(16 * 10, engine::Color32(200, 40, 40, 255));
    const std::string picture = GalleryReader::instance->SaveImage(engine::EncodePng(16, 10, px));
    engine::SceneManager::LoadScene("gallery");
    world.Step(1.0 / 60.0);
    GalleryController* g = GalleryController::instance;
    // A picture and a frame, as the child's taps would choose them.
    GalleryImageParams record;
    record.imagePath = picture;
    g->list_SceneElement.front()->SetMainImage(record);
    std::vector<FrameItemParams*> cells;
    for (FrameItemParams* c : engine::Object::FindObjectsOfType<FrameItemParams>(true)) {
        if (c->isPlaceUsedInTable) cells.push_back(c);
    }
    g->currentSceneState = GalleryController::SceneState::PanelFrames;
    PanelFrames::instance->SelectFrameClick(*cells.at(2));
    const char byte = 1;
    if (write(done, &byte, 1) != 1) _exit(3);
    for (;;) world.Step(1.0 / 60.0);
}

}  // namespace

TEST(GalleryKillSafety, AGameKilledInTheGalleryKeepsTheChosenFrameAndPictureOnTheNextStart) {
    const fs::path dir = fs::temp_directory_path() / ("zp_gallery_kill_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        ChooseAndRunUntilKilled(dir, pipeFds[1]);
    }
    close(pipeFds[1]);
    char byte = 0;
    ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the child did not reach its choice";
    close(pipeFds[0]);
    usleep(50 * 1000);  // a few more frames of the gallery
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    RegisterGame();
    {
        engine::World next(Config(dir));
        EXPECT_EQ(engine::PlayerPrefs::GetString("SceneElement_0_frame"), "Flowers");
        const std::string picture = engine::PlayerPrefs::GetString("SceneElement_0");
        EXPECT_TRUE(fs::exists(picture)) << picture;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CountSceneElements", -1), 4) << "stored at the first start";
    }
    fs::remove_all(dir);
}

}  // namespace zp_tests
