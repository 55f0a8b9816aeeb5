// Several game processes may save pictures into the same gallery folder at the same instant (the child
// taps "save" in two windows, or a second copy of the game runs). Every save that reports success must
// leave its own picture.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/core.h"
#include "engine/io/file.h"

#include "screens/gallery/GalleryReader.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace zp_tests {
namespace {

// One saving process: waits until `go` closes, saves `bytes` once and writes 'y' (saved) or 'n' to `result`.
[[noreturn]] void SaveOnce(const fs::path& dataDir, int go, int result, const std::vector<std::uint8_t>& bytes) {
    engine::WorldConfig config;
    config.persistentDataDir = dataDir;
    engine::World world(config);
    auto* store = engine::GameObject::Create("GalleryReader")->AddComponent<GalleryReader>();
    // Every process chooses its name before any of them publishes, as when they all save in one frame.
    engine::SetAtomicWriteFaultForTests([](engine::AtomicWriteStep step, const fs::path&) {
        if (step == engine::AtomicWriteStep::Rename) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return false;
    });
    char c = 0;
    while (::read(go, &c, 1) > 0) {
    }
    const char saved = store->SaveImage(bytes).empty() ? 'n' : 'y';
    [[maybe_unused]] const ssize_t n = ::write(result, &saved, 1);
    ::_exit(0);
}

}  // namespace

TEST(ConcurrentSaves, TenProcessesSavingInTheSameSecondKeepTenPictures) {
    TempFolder dir("zp-concurrent-saves");
    constexpr int kProcesses = 10;
    int go[2];
    int results[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const std::vector<std::uint8_t> bytes(1000 + i, static_cast<std::uint8_t>(i));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            ::close(results[0]);
            SaveOnce(dir.Path(), go[0], results[1], bytes);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(results[1]);
    // Start them early in a second, so that they all stamp their pictures with the same one.
    while (std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                   .count() %
               1000 >
           50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(go[1]);
    int saved = 0;
    char c = 0;
    while (::read(results[0], &c, 1) > 0) saved += c == 'y' ? 1 : 0;
    ::close(results[0]);
    for (const pid_t child : children) ::waitpid(child, nullptr, 0);

    std::vector<std::uintmax_t> sizes;
    for (const auto& e : fs::directory_iterator(dir.Path() / GalleryReader::kDefaultFolderName)) {
        EXPECT_FALSE(engine::IsAtomicWriteTemporary(e.path())) << e.path();
        sizes.push_back(fs::file_size(e.path()));
    }
    EXPECT_EQ(saved, kProcesses) << "every save reports success";
    EXPECT_EQ(static_cast<int>(sizes.size()), saved) << "each successful save kept its own picture";
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(std::unique(sizes.begin(), sizes.end()), sizes.end()) << "no picture is stored twice";
}

}  // namespace zp_tests
