/*
 * These tests drive PlayerPrefs, a static store of typed key/value settings, against a real file
 * in a temporary folder that is new for each test. The usual path is to set values, save, call
 * Restart to drop the in-memory table, then read again, so that what comes back must have come
 * from the file. Other tests write the file themselves to see how loading treats damaged input, or
 * make one step of the atomic write fail to see what a save leaves behind. LogCapture objects
 * collect the errors that are expected on those paths. The store and the write fault are shared by
 * the whole process, so the fixture resets both between tests.
 */
#include "engine/io/player_prefs.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/data/date_time.h"
#include "engine/io/file.h"
#include "engine/log/log.h"

#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"

using engine::AtomicWriteStep;
using engine::LogType;
using engine::PlayerPrefs;
using zp_tests::FinishesWithin;
using zp_tests::MakeFifo;
using zp_tests::TempFolder;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and a
// store pointed at it. Member functions of the fixture rely on that folder outliving TearDown.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::UseFolder(folder.Path()); }
    void TearDown() override {
        // The fault hook is global and several tests end with it still set. Left in place, it
        // would make saves in later tests fail.
        engine::SetAtomicWriteFaultForTests(nullptr);
        // Choosing the same folder again discards the table and any unsaved changes, so nothing
        // set by this test is carried into the next one.
        PlayerPrefs::UseFolder(folder.Path());
    }

    std::filesystem::path File() const { return folder / PlayerPrefs::kFileName; }
    // Finds copies by a part of their name, because the rest of the name differs from copy to
    // copy. A directory iterator gives no fixed order, so callers must not rely on which copy
    // comes first.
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

// Covers each of the three kinds, with text that needs care in JSON: non-ASCII letters, quotes and
// a newline.
TEST_F(PlayerPrefsTest, ValuesOfEveryKindSurviveASaveAndANewRun) {
    PlayerPrefs::SetInt("count", -42);
    PlayerPrefs::SetFloat("volume", 0.3f);
    PlayerPrefs::SetString("CurrentLanguage", "Русский \"quoted\"\n");
    // An empty string is a valid key and must not be mistaken for a missing one.
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(std::filesystem::exists(File()));

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);
    // Exact equality is intended: the number must be written with enough digits for the same float
    // to be read back, although 0.3 has no exact binary form.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetString("CurrentLanguage"), "Русский \"quoted\"\n");
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    // Loading fills the table but does not count as a change.
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotInTheFile) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("a", 2);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    // Restart does not save, so the 2 held only in memory is lost and the 1 from the earlier save
    // returns.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, SavingBeforeAnyReadKeepsWhatTheFileHeld) {
    PlayerPrefs::SetInt("kept", 7);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    // The table has not been loaded at this point. Save must read the file before it writes, or it
    // would replace the stored 7 with an empty table.
    ASSERT_TRUE(PlayerPrefs::Save());  // first use of this run is a save
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 7);
}

TEST_F(PlayerPrefsTest, KindsAreSeparateAndSettingAnotherKindReplacesTheValue) {
    PlayerPrefs::SetInt("k", 5);
    // A getter does not convert between kinds: the stored int 5 is not returned as 5.0f or "5",
    // and the caller's default is used as if the key were absent.
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 9.5f), 9.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "def"), "def");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 1), 5);

    PlayerPrefs::SetString("k", "text");
    // A key holds one value of one kind. Storing text removes the int 5, and the reload below
    // shows that the file does not keep the old kind either.
    EXPECT_EQ(PlayerPrefs::GetInt("k", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("k", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
}

// Without an explicit default, the fallback is 0 for an int and an empty string for text. Deleting
// one key leaves the others alone.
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
    // An emptied table must be saved too, so that deleted keys do not come back from the file on
    // the next run.
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("y"));
}

// JSON has no notation for NaN or infinity, so such values are refused when they are set and the
// key stays absent. The finite values at both ends of the normal float range must still pass.
TEST_F(PlayerPrefsTest, FloatsThatAreNotFiniteAreRefusedByKeyAndNeverWritten) {
    engine::LogCapture log;
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetFloat("inf", INFINITY);
    PlayerPrefs::SetFloat("ninf", -INFINITY);
    PlayerPrefs::SetFloat("tiny", 1.17549435e-38f);
    PlayerPrefs::SetFloat("largest", 3.40282347e38f);
    // The quotes around each key matter: a plain inf would also match the message for ninf, while
    // 'inf' does not.
    for (const char* key : {"'nan'", "'inf'", "'ninf'"}) EXPECT_TRUE(log.Contains(LogType::Error, key)) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("nan"));
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    // These are the smallest positive normal float and the largest finite float. Both must survive
    // the trip through text without becoming zero or infinity.
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("largest"), 3.40282347e38f);
    const auto text = engine::ReadFile(File());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("Infinity"), std::string::npos) << *text;
    EXPECT_EQ(text->find("NaN"), std::string::npos) << *text;
}

TEST_F(PlayerPrefsTest, ANumberOutOfRangeIsRefusedByKeyAndTheRestOfTheFileLoads) {
    // No Restart is needed after writing: SetUp has just dropped the table and nothing has read it
    // since, so the first getter below loads this file. 1e400 is too large even for a double,
    // while 1e300 fits a double but not a float, so the narrowing needs its own range check. The
    // last entry holds the same digits as text, which is valid.
    folder.Write(PlayerPrefs::kFileName, R"({"format": "zundapaint-prefs", "version": 1, "entries": {
        "kept": {"type": "int", "value": 7},
        "hugeInt": {"type": "int", "value": 1e400},
        "longInt": {"type": "int", "value": 99999999999999999999999},
        "hugeFloat": {"type": "float", "value": -1e400},
        "wideFloat": {"type": "float", "value": 1e300},
        "oldInfinity": {"type": "float", "value": "Infinity"},
        "oldNaN": {"type": "float", "value": "NaN"},
        "volume": {"type": "float", "value": 0.25},
        "name": {"type": "string", "value": "1e400"}}})");
    // The capture must exist before the first getter, because the errors are logged while the file
    // loads.
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "1e400");
    for (const char* key : {"hugeInt", "longInt", "hugeFloat", "wideFloat", "oldInfinity", "oldNaN"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
        // Exactly one error per key: the load reports each bad entry once, and looking the key up
        // afterwards does not report it again.
        EXPECT_EQ(log.Count(LogType::Error, std::string("'") + key + "'"), 1) << key;
    }
    // A bad number costs only its own entry. The file as a whole is not treated as corrupt and is
    // not moved aside.
    EXPECT_TRUE(CorruptCopies().empty());
    PlayerPrefs::SetInt("kept", 8);
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto text = engine::ReadFile(File());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("Infinity"), std::string::npos) << *text;
    // The good entries were loaded, so a save that changes only "kept" writes "volume" back as
    // well.
    EXPECT_NE(text->find("volume"), std::string::npos) << *text;
}

// Opening a FIFO for reading normally blocks until some process opens it for writing, which would
// hang the game at its first read of a preference.
TEST_F(PlayerPrefsTest, AFifoAtTheFileIsRefusedWithoutWaitingAndASaveReplacesIt) {
    if (!MakeFifo(File())) GTEST_SKIP() << "this system cannot make a FIFO";
    engine::LogCapture log;
    int value = 0;
    // The read runs under a limit of 5 so that a blocking open shows up as a failure. The getter
    // must return its default, 4, and not the 0 that value starts with.
    ASSERT_TRUE(FinishesWithin(5, File(), [&] { value = PlayerPrefs::GetInt("a", 4); }))
        << "reading the preferences waited for a writer of the FIFO";
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
    EXPECT_TRUE(log.Contains(LogType::Error, "FIFO"));
    PlayerPrefs::SetInt("a", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The save puts a regular file in place of the FIFO, so the next run can read its settings
    // again.
    EXPECT_TRUE(std::filesystem::is_regular_file(File()));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
}

// Temporary files are named after the file, then .tmp-, a process id and a suffix. Which leftovers
// may be deleted depends on whether that process could still be writing them.
TEST_F(PlayerPrefsTest, LeftoversOfKilledSavesGoAtLoadAndNeverMakeASaveFail) {
    // A killed earlier process that had this process's id left temporary files under the names a save
    // of this process could pick; another left one and is gone; a running process is writing one.
    const std::string prefix = std::string(PlayerPrefs::kFileName) + ".tmp-";
    // Occupies the suffixes 0 to 255 for this process's own id, so a save that merely counted up
    // from 0 would meet an existing file each time.
    for (int i = 0; i < 256; ++i)
        std::ofstream(folder / (prefix + std::to_string(::getpid()) + "-" + std::to_string(i))) << "x";
    // A child that exits at once supplies an id that was real but no longer belongs to a running
    // process.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    // _Exit skips exit handlers and buffered output, so the child does not repeat any work of the
    // test program.
    if (gone == 0) std::_Exit(0);
    // The child must be reaped: until then it stays a zombie and its id still counts as existing.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    folder.Write(prefix + std::to_string(gone) + "-3-0123456789abcdef", "x");
    // The parent process stands for another running instance. Its temporary file may be half
    // written, so it must be kept.
    const std::string running = prefix + std::to_string(getppid()) + "-0";
    folder.Write(running, "x");

    PlayerPrefs::SetInt("a", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
        if (e.path().filename().string().starts_with(prefix)) left.push_back(e.path().filename().string());
    // The 256 files with this process's id and the one of the ended child are gone, the save left
    // none of its own, and only the parent's file remains.
    EXPECT_EQ(left, std::vector<std::string>{running});
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

// The listener calls back into PlayerPrefs from inside a log call. If an error were logged while
// the store's lock was held, that call would wait for its own thread. The child tries both a
// failed save and a corrupt file, and exits with 1 if the save wrongly reports success. A deadlock
// ends with the alarm signal, which is not an exit with code 0.
TEST_F(PlayerPrefsTest, ALogListenerThatReadsAPreferenceDoesNotDeadlock) {
    // In a child process with an alarm, so that a deadlock fails the test instead of hanging it.
    EXPECT_EXIT(
        {
            ::alarm(10);
            engine::Debug::AddListener([](const engine::LogEntry&) { (void)PlayerPrefs::GetInt("x"); });
            PlayerPrefs::SetInt("x", 1);
            engine::SetAtomicWriteFaultForTests(
                [](AtomicWriteStep step, const std::filesystem::path&) { return step == AtomicWriteStep::Write; });
            const bool saved = PlayerPrefs::Save();  // the failure is logged
            engine::SetAtomicWriteFaultForTests(nullptr);
            folder.Write(PlayerPrefs::kFileName, "{ not json");
            Restart();
            (void)PlayerPrefs::GetInt("x");  // the corrupt file is logged
            std::_Exit(saved ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerPrefsTest, AFailedSyncOfTheFolderAfterTheRenameIsAFailedSave) {
    PlayerPrefs::SetInt("a", 1);
    // A hook that returns true makes that step fail. Here it spares each step up to the rename and
    // fails only the sync of the folder.
    engine::SetAtomicWriteFaultForTests(
        [](AtomicWriteStep step, const std::filesystem::path&) { return step == AtomicWriteStep::SyncFolder; });
    engine::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
    // The new file may already be in place, but its name is not known to have reached the disk, so
    // the change stays marked as unsaved and a later save tries again.
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, SavingOnlyChangesWritesNothingWhenNothingChanged) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::SaveIfChanged());
    // The first call had a change to write and counts as one save. The second finds none, still
    // returns true and leaves the count at 1.
    EXPECT_EQ(PlayerPrefs::SaveCount(), 1);
    ASSERT_TRUE(PlayerPrefs::SaveIfChanged());
    EXPECT_EQ(PlayerPrefs::SaveCount(), 1);
    // With nothing to write, a disk that refuses every write is no failure; with a change it is.
    engine::SetAtomicWriteFaultForTests([](AtomicWriteStep, const std::filesystem::path&) { return true; });
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged());
    PlayerPrefs::SetInt("a", 2);
    engine::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::SaveIfChanged());
    EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
}

TEST_F(PlayerPrefsTest, AFailedSaveLeavesThePreviousFileWhole) {
    PlayerPrefs::SetString("state", "old");
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto before = engine::ReadFile(File());

    // Covers the steps up to the rename. SyncFolder is left out because by then the new file has
    // replaced the old one, so the old content could not be expected.
    for (auto step : {AtomicWriteStep::Open, AtomicWriteStep::Write, AtomicWriteStep::Sync, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        engine::SetAtomicWriteFaultForTests(
            [step](AtomicWriteStep s, const std::filesystem::path&) { return s == step; });
        PlayerPrefs::SetString("state", "new");
        engine::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
        // A failed save must not clear the mark for changes, or SaveIfChanged would later skip
        // data that never reached the file.
        EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
        EXPECT_EQ(engine::ReadFile(File()), before);
        // No temporary file is left behind.
        int files = 0;
        // The folder should hold the preferences file and nothing else, so one entry means that
        // the failed step cleaned up after itself.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path())) ++files;
        EXPECT_EQ(files, 1);
    }
    engine::SetAtomicWriteFaultForTests(nullptr);
    // The value is not set again here: the "new" that failed to save is still in memory, and one
    // working save writes it.
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("state"), "new");
}

TEST_F(PlayerPrefsTest, ACorruptFileIsLoggedKeptAsideAndDefaultsApply) {
    // The texts fail at different depths: some do not parse, one is valid JSON but not an object,
    // one has entries of the wrong type, and one names another format. The empty text stands for a
    // file of zero length.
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
        // Copies from the previous round are removed first, so that exactly one copy can be
        // expected below.
        for (const auto& old : CorruptCopies()) std::filesystem::remove(old);
        // The file is replaced before Restart. The other order would work only as long as nothing
        // read a preference in between.
        folder.Write(PlayerPrefs::kFileName, text);
        Restart();

        engine::LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 3);
        EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
        EXPECT_TRUE(log.Contains(LogType::Error, "corrupt"));

        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        // The copy keeps the exact bytes, so a player's settings can still be recovered by hand.
        // The original is moved away, not duplicated, as the next check shows.
        EXPECT_EQ(engine::ReadFile(copies[0]), text);
        EXPECT_FALSE(std::filesystem::exists(File()));

        // The game goes on and saves normally.
        PlayerPrefs::SetInt("a", 4);
        EXPECT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 4);
    }
}

// The clock is never advanced, so both copies are made at the same engine time. A name built from
// the time alone would clash, and the second copy would overwrite the first.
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
    // The contents are compared with each other, not with "first" and "second", because the order
    // of the listing is not fixed.
    EXPECT_NE(engine::ReadFile(copies[0]), engine::ReadFile(copies[1]));
}

TEST_F(PlayerPrefsTest, AMalformedEntryIsSkippedAndTheOthersLoad) {
    // Each bad entry is wrong in its own way: 99999999999 does not fit a 32-bit int, text stands
    // where a float belongs, the type is not known, and the last is a bare number with no type at
    // all. Each must be skipped and named in the log, without losing the entries around it.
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

// Unlike SaveIfChanged, Save counts even when nothing has changed, as in the first and third calls
// here. Choosing a folder starts the count again at 0.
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

// Each thread writes keys of its own, such as t3_50, so 8 × 200 = 1600 values must survive. Every
// thread also saves at i = 0, 50, 100 and 150, which mixes writes of the file with changes to the
// table by the others.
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
    // This save runs after the joins, since the last save of each thread at i = 150 cannot cover
    // its later keys.
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    // The default -1 is never stored, so a lost key cannot be mistaken for the value 0 stored at i
    // = 0.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i)
            ASSERT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
}

}  // namespace
