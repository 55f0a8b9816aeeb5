/*
 * Exercises the test world that other engine tests build on: stepping frames on a fixed clock,
 * temporary folders, seeded random numbers, captured logs and per-world extensions. The engine
 * calls are static and act on the current world, so each test scopes its world in a block where it
 * must look at the state after destruction. A second world is built only once the first is gone.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/math/random.h"
#include "engine/testing/world_test.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

TEST(TestWorld, StepsFramesAndSecondsWithAFixedDelta) {
    TestWorld tw;
    tw.StepFrames(3);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_NEAR(Time::timeAsDouble(), 3.0 / 60.0, 1e-9);
    tw.StepSeconds(1.0);
    // One second at 1/60 per frame adds 60 frames to the 3 already stepped, giving 63.
    EXPECT_EQ(Time::frameCount(), 63);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 63.0 / 60.0, 1e-9);
    EXPECT_EQ(tw.world().framesStepped(), 63u);
}

TEST(TestWorld, GivesEachTestAFreshWorldAndTemporaryFolders) {
    std::filesystem::path data;
    {
        TestWorld tw;
        EXPECT_EQ(World::Current(), &tw.world());
        data = tw.dataDir();
        EXPECT_TRUE(std::filesystem::is_directory(data));
        EXPECT_EQ(tw.world().config().persistentDataDir, data);
        // Leaves the folder non-empty, so teardown has to remove contents as well as the
        // directory.
        std::ofstream(data / "file.txt") << "x";
        GameObject::Create("Leftover");
    }
    EXPECT_EQ(World::Current(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(data));
    TestWorld again;
    EXPECT_EQ(GameObject::Find("Leftover"), nullptr);
    EXPECT_EQ(Time::frameCount(), 0);
}

TEST(TestWorld, SeedsTheRandomSource) {
    float first;
    {
        TestWorld tw;
        first = Random::value();
    }
    TestWorld tw;
    EXPECT_EQ(Random::value(), first);
}

TEST(TestWorld, CapturesLogsAndTellsExpectedFromUnexpectedErrors) {
    TestWorld tw;
    Debug::LogError("expected problem");
    Debug::LogError("surprise");
    Debug::Log("note");
    EXPECT_TRUE(tw.ExpectLog(LogType::Error, "expected"));
    // The text matches but the type does not, so an error cannot satisfy an expected warning.
    EXPECT_FALSE(tw.ExpectLog(LogType::Warning, "expected"));
    EXPECT_EQ(tw.CountLogs(LogType::Log, "note"), 1);
    // The first error was claimed by ExpectLog above; the plain log entry is not an error, so just
    // the second one remains.
    EXPECT_EQ(tw.UnexpectedErrors(), (std::vector<std::string>{"Error: surprise"}));
    tw.ClearLogs();
    EXPECT_TRUE(tw.Logs().empty());
}

struct Counter {
    int value = 0;
};

TEST(TestWorld, ExtensionsLiveAsLongAsTheTestWorld) {
    TestWorld tw;
    tw.Extension<Counter>().value = 4;
    EXPECT_EQ(tw.Extension<Counter>().value, 4);
    int frames = 0;
    // The callback holds a reference to the local counter, so no frame may be stepped after that
    // local goes out of scope.
    tw.world().beforeFrame.Add("count", [&frames]() { ++frames; });
    tw.StepFrames(2);
    EXPECT_EQ(frames, 2);
}

}  // namespace

TEST(TestWorldFolders, PreferencesAndDataFoldersLiveInTheWorldsTemporaryFolderWhileItLives) {
    // Read while no world exists, to prove later that the world's folder override is undone.
    const std::string before = engine::Paths::PersistentDataPath();
    std::filesystem::path prefsFile;
    {
        engine::TestWorld tw;
        EXPECT_EQ(std::filesystem::path(engine::Paths::PersistentDataPath()), tw.dataDir());
        EXPECT_EQ(std::filesystem::path(engine::Paths::TemporaryCachePath()), tw.cacheDir());
        engine::PlayerPrefs::SetInt("brushSize", 3);
        ASSERT_TRUE(engine::PlayerPrefs::Save());
        prefsFile = engine::PlayerPrefs::FilePath();
        EXPECT_EQ(prefsFile.parent_path(), tw.dataDir());
        EXPECT_TRUE(std::filesystem::exists(prefsFile));
    }
    EXPECT_EQ(engine::Paths::PersistentDataPath(), before);
    EXPECT_NE(engine::PlayerPrefs::FilePath(), prefsFile);
}
