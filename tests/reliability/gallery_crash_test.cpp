// A process saving pictures into the gallery can die at any instant. These tests kill a child process
// that saves pictures in a loop at random moments and check, as the next start of the game would see
// it, that every picture in the gallery folder is whole and that no unfinished save is shown.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/core.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/textures/image.h"

#include "screens/gallery/GalleryReader.h"

namespace fs = std::filesystem;
using engine::Color32;

namespace zp_tests {
namespace {

constexpr int kWidth = 853;
constexpr int kHeight = 512;

// A canvas-sized picture with coloured bands and a soft disc, different for each variant, so that each
// file is large enough for kills to land inside its write.
std::vector<std::uint8_t> Picture(int variant) {
    std::vector<Color32> px(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int dx = x - 300 - variant * 100;
            const int dy = y - 256;
            const bool disc = dx * dx + dy * dy < 150 * 150;
            px[static_cast<std::size_t>(y) * kWidth + x] =
                disc ? Color32(static_cast<std::uint8_t>(40 * variant), 120, static_cast<std::uint8_t>(x & 0xFF), 255)
                     : Color32(static_cast<std::uint8_t>((x * 3 + variant * 50) & 0xFF),
                               static_cast<std::uint8_t>((y * 5) & 0xFF),
                               static_cast<std::uint8_t>(((x ^ y) + variant) & 0xFF), 255);
        }
    }
    return engine::EncodePng(kWidth, kHeight, px);
}

[[noreturn]] void SaveForever(const fs::path& dataDir, const std::vector<std::vector<std::uint8_t>>& pictures) {
    engine::WorldConfig config;
    config.persistentDataDir = dataDir;
    engine::World world(config);
    engine::GameObject* go = engine::GameObject::Create("GalleryReader");
    auto* store = go->AddComponent<GalleryReader>();
    for (std::size_t i = 0;; ++i) store->SaveImage(pictures[i % pictures.size()]);
}

}  // namespace

TEST(GalleryCrashSafety, KilledWhileSavingLeavesOnlyWholePicturesAndShowsNoUnfinishedSave) {
    const fs::path dir = fs::temp_directory_path() / ("zp_gallery_crash_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path folder = dir / GalleryReader::kDefaultFolderName;
    const std::vector<std::vector<std::uint8_t>> pictures = {Picture(0), Picture(1), Picture(2)};

    std::mt19937 rng(20261228u);
    // As for the preferences: the window widens while no save gets through and narrows once saves do.
    int windowMicros = 8000;
    int progressed = 0;
    int cutOff = 0;
    constexpr int kKills = 200;
    for (int i = 0; i < kKills; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) SaveForever(dir, pictures);
        std::uniform_int_distribution<int> waitMicros(300, windowMicros);
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself at kill " << i;

        // What the next start sees.
        int whole = 0;
        if (fs::is_directory(folder)) {
            for (const auto& e : fs::directory_iterator(folder)) {
                if (engine::IsAtomicWriteTemporary(e.path())) ++cutOff;
            }
        }
        engine::LogCapture logs;
        {
            engine::WorldConfig config;
            config.persistentDataDir = dir;
            engine::World world(config);
            auto* store = engine::GameObject::Create("GalleryReader")->AddComponent<GalleryReader>();
            const auto list = store->LoadAllFilesFromDir();
            for (const auto& record : list) {
                ASSERT_FALSE(engine::IsAtomicWriteTemporary(record->imagePath))
                    << "an unfinished save is listed after kill " << i << ": " << record->imagePath;
                ASSERT_TRUE(record->currentSpriteImage);
                ASSERT_EQ(record->currentSpriteImage->texture()->width(), kWidth) << record->imagePath;
                ASSERT_EQ(record->currentSpriteImage->texture()->height(), kHeight) << record->imagePath;
            }
            const auto files = fs::is_directory(folder) ? fs::directory_iterator(folder) : fs::directory_iterator();
            for (const auto& e : files) {
                ASSERT_FALSE(engine::IsAtomicWriteTemporary(e.path())) << "an unfinished save is left after kill " << i;
                const auto bytes = engine::ReadFileBytes(e.path());
                ASSERT_TRUE(bytes.has_value());
                ASSERT_TRUE(std::find(pictures.begin(), pictures.end(), *bytes) != pictures.end())
                    << e.path() << " is not a whole picture after kill " << i;
                engine::Bitmap decoded;
                std::string error;
                ASSERT_TRUE(engine::DecodePng(*bytes, decoded, error)) << e.path() << ": " << error;
                ++whole;
            }
            ASSERT_EQ(static_cast<int>(list.size()), whole) << "every whole picture is listed";
            for (const auto& record : list) ASSERT_TRUE(store->DeleteImage(record->imagePath));
        }
        ASSERT_FALSE(logs.Contains(engine::LogType::Error, "")) << "the store logged an error after kill " << i;
        if (whole > 0) {
            ++progressed;
            windowMicros = std::max(3000, windowMicros * 3 / 4);
        } else {
            windowMicros = std::min(400000, windowMicros * 3 / 2);
        }
    }
    // Saves did get through, and kills did land inside writes: the test really exercised both.
    RecordProperty("rounds_with_saves", progressed);
    RecordProperty("cut_off_saves", cutOff);
    EXPECT_GT(progressed, kKills / 4);
    EXPECT_GT(cutOff, 0);
    fs::remove_all(dir);
}

}  // namespace zp_tests
