/*
 * Checks whole-file writing and reading, and how the data and cache folders are chosen, on real
 * files in temporary folders. Writes are tested for replacing a file completely, for racing
 * writers and for names that are already taken. The path tests change environment variables and
 * then drop the path overrides, since the defaults are worked out from variables such as HOME,
 * XDG_DATA_HOME and TMPDIR. Variables, overrides and the write hook belong to the whole process,
 * so each test that changes them has to put them back.
 */
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "tests/support/temp_folder.h"

using engine::LogType;
using zp_tests::TempFolder;

namespace {

TEST(WriteFileAtomic, CreatesMissingFoldersAndReplacesTheWholeFile) {
    TempFolder folder;
    const auto file = folder / "a/b/c.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(file, std::string_view("a long first version")));
    // The second text is shorter on purpose: writing over the old file in place would leave the
    // end of the first version behind it.
    ASSERT_TRUE(engine::WriteFileAtomic(file, std::string_view("short")));
    EXPECT_EQ(engine::ReadFile(file), "short");
    // The zero byte at the front shows that the length is taken from the data and not from a
    // terminator.
    const engine::Bytes bytes{0, 1, 2, 255};
    ASSERT_TRUE(engine::WriteFileAtomic(file, bytes));
    EXPECT_EQ(engine::ReadFileBytes(file), bytes);
}

TEST(WriteFileAtomic, ConcurrentWritersLeaveOneWholeVersion) {
    TempFolder folder;
    const auto file = folder / "shared.txt";
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes 10000 copies of its own letter, from 'a' to 'f', so a file mixed
            // from two writers would hold two different letters. The thread number is captured by
            // value because the loop goes on changing it.
            const std::string text(10000, static_cast<char>('a' + t));
            for (int i = 0; i < 20; ++i) ASSERT_TRUE(engine::WriteFileAtomic(file, text));
        });
    for (auto& th : threads) th.join();
    const auto text = engine::ReadFile(file);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), 10000u);
    // Whichever writer came last, every character has to equal the first one.
    EXPECT_EQ(text->find_first_not_of((*text)[0]), std::string::npos);
}

TEST(WriteFileAtomic, AFolderInTheWayIsALoggedFailure) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "taken/inner");
    engine::LogCapture log;
    EXPECT_FALSE(engine::WriteFileAtomic(folder / "taken", std::string_view("x")));
    EXPECT_TRUE(log.Contains(LogType::Error, (folder / "taken").string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken/inner"));
}

TEST(WriteNewFileAtomic, AFileAnotherProcessPublishesMeanwhileKeepsItsNameAndTheNewOneTakesTheNext) {
    TempFolder folder;
    const auto first = folder / "pic.png";
    const auto next = [&](int n) { return folder / ("pic_" + std::to_string(n) + ".png"); };
    // Just before publishing, the other writer's files appear under the first two names.
    engine::SetAtomicWriteFaultForTests([&](engine::AtomicWriteStep step, const std::filesystem::path&) {
        // The hook runs at each step of a write. The check for the first name makes it plant the
        // two files only once, so the later tries meet them as files that already exist.
        if (step == engine::AtomicWriteStep::Rename && !std::filesystem::exists(first)) {
            std::ofstream(first) << "theirs";
            std::ofstream(next(2)) << "theirs too";
        }
        // False lets the step go on. The hook is used here only for its timing, not to make the
        // write fail.
        return false;
    });
    const std::filesystem::path written = engine::WriteNewFileAtomic(first, next, engine::Bytes{1, 2, 3});
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    engine::SetAtomicWriteFaultForTests(nullptr);
    // pic.png and pic_2.png are taken by then, so the third name wins. The numbers handed to next
    // start at 2.
    EXPECT_EQ(written, next(3));
    EXPECT_EQ(engine::ReadFile(first), "theirs");
    EXPECT_EQ(engine::ReadFile(next(2)), "theirs too");
    EXPECT_EQ(engine::ReadFileBytes(next(3)), (engine::Bytes{1, 2, 3}));
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_FALSE(engine::IsAtomicWriteTemporary(e.path())) << e.path();
    }

    // No free name left: a logged failure that touches nothing.
    engine::LogCapture log;
    // Without a function for further names, a taken first name is final, and the empty path is the
    // sign of failure.
    EXPECT_TRUE(engine::WriteNewFileAtomic(first, nullptr, engine::Bytes{9}).empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "pic.png"));
    EXPECT_EQ(engine::ReadFile(first), "theirs");
}

// A missing file gives an empty optional and no log line, so callers can use a read to find out
// whether the file is there.
TEST(ReadFile, AMissingFileIsNotAnError) {
    TempFolder folder;
    engine::LogCapture log;
    EXPECT_FALSE(engine::ReadFile(folder / "none.txt"));
    EXPECT_FALSE(engine::ReadFileBytes(folder / "none.txt"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Paths, OverridesAreCreatedOnDemandAndResetRestoresTheXdgDefaults) {
    TempFolder folder;
    engine::Paths::SetPersistentDataPath(folder / "data");
    // The slash at the end is dropped, so the path reads the same however the folder was given.
    engine::Paths::SetTemporaryCachePath(folder / "cache/");
    EXPECT_EQ(engine::Paths::PersistentDataPath(), (folder / "data").string());
    EXPECT_EQ(engine::Paths::TemporaryCachePath(), (folder / "cache").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "cache"));

    const char* oldData = std::getenv("XDG_DATA_HOME");
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
    // An empty path removes the override. This comes after setenv, so that the default is worked
    // out with the new variable.
    engine::Paths::SetPersistentDataPath({});
    EXPECT_EQ(engine::Paths::PersistentDataPath(), (folder / "xdg/zundapaint").string());
    if (oldData)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    engine::Paths::SetPersistentDataPath({});
    engine::Paths::SetTemporaryCachePath({});
}

// Sets environment variables for one test and puts the old values back.
class EnvOverride {
public:
    void Set(const char* name, const char* value) {
        // Only the value found at the first call is kept. Setting the same name twice would
        // otherwise save the test's own value as the old one.
        if (saved_.find(name) == saved_.end()) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The variables go back first and the overrides are dropped after that, so the next lookup
    // starts from the restored environment.
    ~EnvOverride() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        engine::Paths::SetPersistentDataPath({});
        engine::Paths::SetTemporaryCachePath({});
    }

private:
    // An empty optional means that the variable was not set at all, which is not the same as being
    // set to an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Paths, WithoutAUsableHomeTheDataIsKeptInAPrivateFolderAndThatIsSaidOnce) {
    // The cast gives the list a single element type, which nullptr next to string literals would
    // not have.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home ? std::string("HOME=\"") + home + "\"" : std::string("no HOME"));
        EnvOverride env;
        TempFolder tmp;
        env.Set("TMPDIR", tmp.Path().c_str());
        env.Set("HOME", home);
        env.Set("XDG_DATA_HOME", nullptr);
        env.Set("XDG_CACHE_HOME", "relative/cache");  // relative: ignored as well
        engine::LogCapture log;
        const std::filesystem::path data = engine::Paths::PersistentDataPath();
        const std::filesystem::path cache = engine::Paths::TemporaryCachePath();
        EXPECT_EQ(engine::Paths::PersistentDataPath(), data.string());
        EXPECT_EQ(data.parent_path(), cache.parent_path());
        EXPECT_NE(data, cache);
        EXPECT_TRUE(std::filesystem::is_directory(data));
        struct stat st {};
        // lstat does not follow links, so a symbolic link in place of the folder would fail the
        // S_ISDIR check below.
        ASSERT_EQ(::lstat(data.parent_path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is open to other users";
        EXPECT_EQ(data.parent_path().parent_path(), tmp.Path());
        // Three lookups of two different folders have been made by now, yet the notice about the
        // private folder appears once.
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains(data.parent_path().string()));
    }
}

TEST(Paths, APrivateFolderNameTakenByAnotherFolderIsNotUsed) {
    EnvOverride env;
    env.Set("HOME", "");
    env.Set("XDG_DATA_HOME", nullptr);
    TempFolder tmp;
    env.Set("TMPDIR", tmp.Path().c_str());
    // Someone made the expected name open to everyone (another user could have made it).
    const std::filesystem::path taken = tmp / ("zundapaint-" + std::to_string(::getuid()));
    std::filesystem::create_directories(taken);
    ::chmod(taken.c_str(), 0777);
    engine::LogCapture log;
    const std::filesystem::path data = engine::Paths::PersistentDataPath();
    EXPECT_NE(data.parent_path(), taken);
    struct stat st {};
    ASSERT_EQ(::lstat(data.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(taken));
}

TEST(Paths, AWorldWithItsOwnDataFoldersCreatesNothingAtTheDefaultPlaces) {
    TempFolder home;
    TempFolder own;
    EnvOverride env;
    env.Set("HOME", home.Path().c_str());
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("XDG_CACHE_HOME", nullptr);
    // Clears any preferences folder left by an earlier test, so that the one used below comes from
    // the world.
    engine::PlayerPrefs::UseFolder();
    {
        engine::WorldConfig config;
        config.persistentDataDir = own / "data";
        config.temporaryCacheDir = own / "cache";
        engine::World world(config);
        engine::PlayerPrefs::SetInt("a", 1);
        EXPECT_TRUE(engine::PlayerPrefs::Save());
        EXPECT_TRUE(std::filesystem::exists(own / "data" / engine::PlayerPrefs::kFileName));
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "something was made under HOME";
    // The defaults are back, still not made until used.
    EXPECT_EQ(engine::Paths::PersistentDataFolder(), (home / ".local/share/zundapaint").string());
    EXPECT_TRUE(engine::PlayerPrefs::Folder().empty());
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

}  // namespace
