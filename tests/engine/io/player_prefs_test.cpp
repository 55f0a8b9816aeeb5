#include "engine/io/player_prefs.h"

#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/date_time.h"
#include "engine/io/file.h"
#include "engine/log/log.h"

#include "tests/support/temp_folder.h"

using engine::AtomicWriteStep;
using engine::LogType;
using engine::PlayerPrefs;
using zp_tests::TempFolder;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::UseFolder(folder.Path()); }
    void TearDown() override {
        engine::SetAtomicWriteFaultForTests(nullptr);
        PlayerPrefs::UseFolder(folder.Path());
    }

    std::filesystem::path File() const { return folder / PlayerPrefs::kFileName; }
    std::vector<std::filesystem::path> CorruptCopies() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
        return out;
    }
    /// Drops the in-memory table so the next use reads the file again, as a new run would.
    void Restart() { PlayerPrefs::UseFolder(folder.Path()); }

    TempFolder folder;
};

TEST_F(PlayerPrefsTest, ValuesOfEveryKindSurviveASaveAndANewRun) {
    PlayerPrefs::SetInt("count", -42);
    PlayerPrefs::SetFloat("volume", 0.3f);
    PlayerPrefs::SetString("CurrentLanguage", "Русский \"quoted\"\n");
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(std::filesystem::exists(File()));

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetString("CurrentLanguage"), "Русский \"quoted\"\n");
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotInTheFile) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("a", 2);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, SavingBeforeAnyReadKeepsWhatTheFileHeld) {
    PlayerPrefs::SetInt("kept", 7);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    ASSERT_TRUE(PlayerPrefs::Save());  // first use of this run is a save
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 7);
}

TEST_F(PlayerPrefsTest, KindsAreSeparateAndSettingAnotherKindReplacesTheValue) {
    PlayerPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 9.5f), 9.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "def"), "def");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 1), 5);

    PlayerPrefs::SetString("k", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("k", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
}

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefaultsAndDeleteRemoves) {
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("x", 15), 15);
    EXPECT_EQ(PlayerPrefs::GetString("x"), "");
    PlayerPrefs::SetFloat("x", 1.0f);
    PlayerPrefs::SetInt("y", 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("x"));
    PlayerPrefs::DeleteKey("x");
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_TRUE(PlayerPrefs::HasKey("y"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("y"));
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("y"));
}

TEST_F(PlayerPrefsTest, FloatsThatAreNotFiniteSurviveTheFile) {
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetFloat("inf", INFINITY);
    PlayerPrefs::SetFloat("ninf", -INFINITY);
    PlayerPrefs::SetFloat("tiny", 1.17549435e-38f);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), INFINITY);
    EXPECT_EQ(PlayerPrefs::GetFloat("ninf"), -INFINITY);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1.17549435e-38f);
}

TEST_F(PlayerPrefsTest, AFailedSaveLeavesThePreviousFileWhole) {
    PlayerPrefs::SetString("state", "old");
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto before = engine::ReadFile(File());

    for (auto step : {AtomicWriteStep::Open, AtomicWriteStep::Write, AtomicWriteStep::Sync, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        engine::SetAtomicWriteFaultForTests(
            [step](AtomicWriteStep s, const std::filesystem::path&) { return s == step; });
        PlayerPrefs::SetString("state", "new");
        engine::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
        EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
        EXPECT_EQ(engine::ReadFile(File()), before);
        // No temporary file is left behind.
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path())) ++files;
        EXPECT_EQ(files, 1);
    }
    engine::SetAtomicWriteFaultForTests(nullptr);
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("state"), "new");
}

TEST_F(PlayerPrefsTest, ACorruptFileIsLoggedKeptAsideAndDefaultsApply) {
    const std::vector<std::string> corrupt = {
        "{\"format\": \"zundapaint-prefs\", \"entries\": {\"a\": ",  // cut short
        "not json at all",
        "[1, 2, 3]",
        "{\"format\": \"zundapaint-prefs\", \"entries\": 5}",
        "{\"format\": \"something-else\", \"entries\": {}}",
        "",
    };
    for (const auto& text : corrupt) {
        SCOPED_TRACE(text);
        for (const auto& old : CorruptCopies()) std::filesystem::remove(old);
        folder.Write(PlayerPrefs::kFileName, text);
        Restart();

        engine::LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 3);
        EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
        EXPECT_TRUE(log.Contains(LogType::Error, "corrupt"));

        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(engine::ReadFile(copies[0]), text);
        EXPECT_FALSE(std::filesystem::exists(File()));

        // The game goes on and saves normally.
        PlayerPrefs::SetInt("a", 4);
        EXPECT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 4);
    }
}

TEST_F(PlayerPrefsTest, ASecondCorruptFileDoesNotReplaceTheFirstCopy) {
    auto clock = std::make_shared<engine::FakeClock>();
    engine::ScopedClock scoped(clock);
    folder.Write(PlayerPrefs::kFileName, "first");
    Restart();
    engine::LogCapture log;
    (void)PlayerPrefs::HasKey("a");
    folder.Write(PlayerPrefs::kFileName, "second");
    Restart();
    (void)PlayerPrefs::HasKey("a");
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(engine::ReadFile(copies[0]), engine::ReadFile(copies[1]));
}

TEST_F(PlayerPrefsTest, AMalformedEntryIsSkippedAndTheOthersLoad) {
    folder.Write(PlayerPrefs::kFileName, R"({"format": "zundapaint-prefs", "version": 1, "entries": {
        "good": {"type": "int", "value": 12},
        "huge": {"type": "int", "value": 99999999999},
        "wrongType": {"type": "float", "value": "abc"},
        "unknown": {"type": "date", "value": 1},
        "bare": 5,
        "text": {"type": "string", "value": "ok"}}})");
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 12);
    EXPECT_EQ(PlayerPrefs::GetString("text"), "ok");
    for (const char* key : {"huge", "wrongType", "unknown", "bare"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(LogType::Error, std::string("'") + key + "'")) << key;
    }
    EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(PlayerPrefsTest, SaveCountCountsEveryCall) {
    EXPECT_EQ(PlayerPrefs::SaveCount(), 0);
    (void)PlayerPrefs::Save();
    PlayerPrefs::SetInt("a", 1);
    (void)PlayerPrefs::Save();
    (void)PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::SaveCount(), 3);
    Restart();
    EXPECT_EQ(PlayerPrefs::SaveCount(), 0);
}

TEST_F(PlayerPrefsTest, ThreadsSettingAndSavingAtOnceLoseNothing) {
    constexpr int kThreads = 8, kKeys = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kKeys; ++i) {
                PlayerPrefs::SetInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
                if (i % 50 == 0) (void)PlayerPrefs::Save();
            }
        });
    }
    for (auto& th : threads) th.join();
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i)
            ASSERT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
}

}  // namespace
