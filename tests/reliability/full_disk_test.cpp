// Saves on a full disk: a small tmpfs of its own (in a private mount namespace of a child process)
// stands for a phone whose storage is full. Skipped where the machine cannot make one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

constexpr int kCannotMount = 77;

// Runs `body` in a child process with a 256 KiB tmpfs mounted at `dir`; its exit code (kCannotMount
// when the tmpfs could not be made).
int WithSmallDisk(const fs::path& dir, int (*body)(const fs::path&)) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        engine::Debug::SetEchoToStderr(false);
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
            std::_Exit(kCannotMount);
        std::_Exit(body(dir));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int TemporaryFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

// Codes: 1 first save failed, 2 the save that cannot fit succeeded, 3 the file changed, 4 a temporary
// file was left, 5 a nothing-changed save at quit failed.
int SaveThatDoesNotFit(const fs::path& dir) {
    PlayerPrefs::UseFolder(dir);
    PlayerPrefs::SetString("small", "kept");
    if (!PlayerPrefs::Save()) return 1;
    std::ifstream in(dir / PlayerPrefs::kFileName);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PlayerPrefs::SetString("big", std::string(512 * 1024, 'b'));
    if (PlayerPrefs::Save()) return 2;
    std::ifstream again(dir / PlayerPrefs::kFileName);
    if (std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()) != before) return 3;
    if (TemporaryFiles(dir) != 0) return 4;
    PlayerPrefs::DeleteKey("big");
    PlayerPrefs::UseFolder(dir);
    if (PlayerPrefs::GetString("small") != "kept" || !PlayerPrefs::SaveIfChanged()) return 5;
    return 0;
}

// Codes: 1 the save failed although only leftovers of killed saves filled the disk, 2 leftovers stayed.
int LeftoversFillTheDisk(const fs::path& dir) {
    // A killed process (long gone: its id is above the largest possible) left big temporary files.
    for (int i = 0;; ++i) {
        std::ofstream out(dir / (std::string(PlayerPrefs::kFileName) + ".tmp-99999999-" + std::to_string(i)));
        out << std::string(32 * 1024, 'x');
        out.flush();
        if (!out) break;
    }
    PlayerPrefs::UseFolder(dir);
    PlayerPrefs::SetString("payload", std::string(64 * 1024, 'p'));
    if (!PlayerPrefs::Save()) return 1;
    return TemporaryFiles(dir) == 0 ? 0 : 2;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zp_full_disk_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FullDisk, ASaveThatDoesNotFitFailsAndLeavesThePreviousFileWholeWithNoTemporaryFile) {
    const int code = WithSmallDisk(dir, &SaveThatDoesNotFit);
    if (code == kCannotMount) GTEST_SKIP() << "this machine cannot mount a small tmpfs (no mount namespace)";
    EXPECT_EQ(code, 0);
}

TEST_F(FullDisk, LeftoversOfKilledSavesThatFillTheDiskDoNotMakeTheNextSaveFail) {
    const int code = WithSmallDisk(dir, &LeftoversFillTheDisk);
    if (code == kCannotMount) GTEST_SKIP() << "this machine cannot mount a small tmpfs (no mount namespace)";
    EXPECT_EQ(code, 0);
}

}  // namespace
