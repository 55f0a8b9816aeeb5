#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/log/log.h"

#include "tests/support/temp_folder.h"

using engine::LogType;
using zp_tests::TempFolder;

namespace {

TEST(WriteFileAtomic, CreatesMissingFoldersAndReplacesTheWholeFile) {
    TempFolder folder;
    const auto file = folder / "a/b/c.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(file, std::string_view("a long first version")));
    ASSERT_TRUE(engine::WriteFileAtomic(file, std::string_view("short")));
    EXPECT_EQ(engine::ReadFile(file), "short");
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
            const std::string text(10000, static_cast<char>('a' + t));
            for (int i = 0; i < 20; ++i) ASSERT_TRUE(engine::WriteFileAtomic(file, text));
        });
    for (auto& th : threads) th.join();
    const auto text = engine::ReadFile(file);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), 10000u);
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
    engine::Paths::SetTemporaryCachePath(folder / "cache/");
    EXPECT_EQ(engine::Paths::PersistentDataPath(), (folder / "data").string());
    EXPECT_EQ(engine::Paths::TemporaryCachePath(), (folder / "cache").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "cache"));

    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
    engine::Paths::SetPersistentDataPath({});
    EXPECT_EQ(engine::Paths::PersistentDataPath(), (folder / "xdg/zundapaint").string());
    if (oldData)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    engine::Paths::SetPersistentDataPath({});
    engine::Paths::SetTemporaryCachePath({});
}

}  // namespace
