// A process saving its preferences can die at any instant (the system kills games freely). These
// tests kill a saving child process at random moments and check that the file on disk always holds
// one whole save: the previous one or the new one, never a mix or a torn write.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// Large enough that a save takes a while, so kills land in the middle of writes.
std::string PayloadFor(int counter) {
    std::string s(48 * 1024, static_cast<char>('a' + counter % 26));
    s += std::to_string(counter);
    return s;
}

[[noreturn]] void SaveForever(const fs::path& dir) {
    PlayerPrefs::UseFolder(dir);
    int counter = PlayerPrefs::GetInt("counter", 0);
    for (;;) {
        ++counter;
        PlayerPrefs::SetInt("counter", counter);
        PlayerPrefs::SetString("payload", PayloadFor(counter));
        PlayerPrefs::SetFloat("half", static_cast<float>(counter) / 2.0f);
        PlayerPrefs::Save();
    }
}

bool HasCorruptAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find("corrupt") != std::string::npos) return true;
    }
    return false;
}

int TemporaryFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

}  // namespace

TEST(PrefsCrashSafety, KilledWhileSavingLeavesTheLastWholeSave) {
    const fs::path dir = fs::temp_directory_path() / ("zp_prefs_crash_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    std::mt19937 rng(20261227u);
    // The wait before each kill is random within a window that widens while kills land before any
    // save got through (a loaded machine saves slowly) and narrows again once they do.
    int windowMicros = 6000;
    int last = 0;
    int progressed = 0;
    constexpr int kKills = 200;
    for (int i = 0; i < kKills; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) SaveForever(dir);
        std::uniform_int_distribution<int> waitMicros(200, windowMicros);
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Only our kill may end the child: a sanitizer abort or a crash in the save is a failure.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving child did not die of the kill at kill " << i << " ("
            << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                    : "exit code " + std::to_string(WEXITSTATUS(status)))
            << ")";

        engine::LogCapture logs;
        PlayerPrefs::UseFolder(dir);
        const int counter = PlayerPrefs::GetInt("counter", 0);
        ASSERT_FALSE(logs.Contains(engine::LogType::Error, "")) << "loading after kill " << i << " logged an error";
        ASSERT_FALSE(HasCorruptAside(dir)) << "the file was corrupt after kill " << i;
        ASSERT_EQ(TemporaryFiles(dir), 0) << "the killed save's temporary file outlived the next load, kill " << i;
        ASSERT_GE(counter, last) << "a kill lost an earlier complete save";
        if (counter > 0) {
            ASSERT_EQ(PlayerPrefs::GetString("payload"), PayloadFor(counter)) << "mixed save after kill " << i;
            ASSERT_EQ(PlayerPrefs::GetFloat("half"), static_cast<float>(counter) / 2.0f);
        }
        if (counter > last) {
            ++progressed;
            windowMicros = std::max(2000, windowMicros * 3 / 4);
        } else {
            windowMicros = std::min(400000, windowMicros * 3 / 2);
        }
        last = counter;
    }
    // The children did get saves through: the test really exercised the writes.
    EXPECT_GT(progressed, kKills / 4);
    PlayerPrefs::UseFolder();
    fs::remove_all(dir);
}
