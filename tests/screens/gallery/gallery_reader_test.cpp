// The gallery's picture store: file names, atomic saves that never overwrite, listings that skip
// what is not a finished picture, loading, deleting and the storage permission.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/android_permission.h"
#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/data/date_time.h"
#include "engine/io/file.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/world_test.h"
#include "engine/textures/image.h"

#include "screens/ScreensTypes.h"
#include "screens/gallery/GalleryReader.h"
#include "tests/support/next_run.h"

namespace fs = std::filesystem;
using engine::Color32;

namespace zp_tests {
namespace {

// Needs at least one pixel, since the first is overwritten with the marker colour. With the
// default width of 6, index 5 is the right end of the bottom row and still has the given colour,
// which the listing test relies on.
std::vector<std::uint8_t> SmallPng(Color32 colour, int w = 6, int h = 4) {
    std::vector<Color32> px(static_cast<std::size_t>(w) * h, colour);
    px[0] = Color32(1, 2, 3, 255);  // bottom-left marks the orientation
    return engine::EncodePng(w, h, px);
}

// Writes straight to the given name without the atomic steps the store uses, so tests can leave
// half-written or foreign files behind. The folder has to exist already, because the stream does
// not create it.
void WriteRaw(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class GalleryReaderTest : public engine::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterScreensTypes();
    }
    void TearDown() override {
        // The fault hook is set through a free function and not owned by the fixture, so it is
        // cleared here as well, in case a test ends before its own reset.
        engine::SetAtomicWriteFaultForTests(nullptr);
        WorldTest::TearDown();
    }

    // If a store already exists, the one returned here is on its way to being destroyed, so
    // callers that need a second working store must remove the first.
    GalleryReader* MakeStore(const std::string& folder = GalleryReader::kDefaultFolderName) {
        engine::GameObject* go = engine::GameObject::Create("GalleryReader");
        // On an active object, Awake would run inside AddComponent, before the folder name is set,
        // and the store would start with its default folder.
        go->SetActive(false);
        auto* store = go->AddComponent<GalleryReader>();
        store->folderName = folder;
        go->SetActive(true);  // Awake with the scene's folder name
        return store;
    }

    // The name is written out instead of taken from kDefaultFolderName, so changing that constant,
    // and with it where players' pictures are looked for, fails these tests.
    fs::path Folder() { return tw().dataDir() / "ZundaPaint"; }

    // 17 December 2026, 18:07:12 local time (UTC+2).
    engine::ScopedClock clock_{std::make_shared<engine::FakeClock>(
        engine::DateTime(2026, 12, 17, 16, 7, 12, 0, engine::DateTimeKind::Utc), engine::TimeSpan(2, 0, 0))};
};

TEST_F(GalleryReaderTest, SavingNamesThePictureByTheLocalTimeAndKeepsItsBytes) {
    GalleryReader* store = MakeStore();
    EXPECT_EQ(GalleryReader::instance, store);
    // Joining an empty name adds a trailing separator, so savePath has to end in one.
    EXPECT_EQ(store->savePath, (Folder() / "").string());
    EXPECT_FALSE(fs::exists(Folder())) << "creating the store makes no folder";

    const auto png = SmallPng(Color32(200, 10, 10, 255));
    const std::string path = store->SaveImage(png);
    // The stamp is month, day, year, then hour, minute and second in local time: 16:07:12 UTC with
    // an offset of two hours gives 18_07_12.
    EXPECT_EQ(path, (Folder() / "myArt_12_17_2026_18_07_12.png").string());
    EXPECT_EQ(engine::ReadFileBytes(path), png);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

// The fake clock gives the same second for the three saves, so they ask for the same name. The
// first gets it plain and the later ones count on from _2; reading the bytes back shows that none
// replaced another.
TEST_F(GalleryReaderTest, TwoSavesWithinASecondKeepBothPictures) {
    GalleryReader* store = MakeStore();
    const auto first = SmallPng(Color32(255, 0, 0, 255));
    const auto second = SmallPng(Color32(0, 255, 0, 255));
    const auto third = SmallPng(Color32(0, 0, 255, 255));
    const std::string a = store->SaveImage(first);
    const std::string b = store->SaveImage(second);
    const std::string c = store->SaveImage(third);
    EXPECT_EQ(fs::path(b).filename(), "myArt_12_17_2026_18_07_12_2.png");
    EXPECT_EQ(fs::path(c).filename(), "myArt_12_17_2026_18_07_12_3.png");
    EXPECT_EQ(engine::ReadFileBytes(a), first);
    EXPECT_EQ(engine::ReadFileBytes(b), second);
    EXPECT_EQ(engine::ReadFileBytes(c), third);
}

TEST_F(GalleryReaderTest, AFailedSaveReportsItLeavesNothingHalfWrittenAndKeepsEarlierPictures) {
    GalleryReader* store = MakeStore();
    const auto kept = SmallPng(Color32(9, 9, 9, 255));
    const std::string keptPath = store->SaveImage(kept);
    ASSERT_FALSE(keptPath.empty());

    for (engine::AtomicWriteStep step : {engine::AtomicWriteStep::Open, engine::AtomicWriteStep::Write,
                                         engine::AtomicWriteStep::Sync, engine::AtomicWriteStep::Rename}) {
        // The hook fails exactly one step and lets the others through, so each pass stops the save
        // at a different point, from opening the temporary file to renaming it.
        engine::SetAtomicWriteFaultForTests([step](engine::AtomicWriteStep s, const fs::path&) { return s == step; });
        EXPECT_EQ(store->SaveImage(SmallPng(Color32(1, 1, 1, 255))), "") << static_cast<int>(step);
        engine::SetAtomicWriteFaultForTests(nullptr);
        EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "the picture could not be saved"));
        std::vector<fs::path> files;
        // Lists the whole folder rather than asking the store, whose listing skips temporary files
        // and would hide a leftover.
        for (const auto& e : fs::directory_iterator(Folder())) files.push_back(e.path());
        ASSERT_EQ(files.size(), 1u) << "only the earlier picture, no temporary file, after step "
                                    << static_cast<int>(step);
        EXPECT_EQ(engine::ReadFileBytes(keptPath), kept);
    }
    tw().ClearLogs();

    // A file where the folder should be: the folder cannot be made.
    engine::Object::DestroyImmediate(&store->gameObject());
    // The first store has to be gone at once. With a delayed destroy it would still be the
    // instance, and the next one would be dropped as a duplicate.
    ASSERT_EQ(GalleryReader::instance, nullptr);
    WriteRaw(tw().dataDir() / "Blocked", "not a folder");
    GalleryReader* blocked = MakeStore("Blocked");
    EXPECT_EQ(blocked->SaveImage(kept), "");
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "cannot create the pictures folder"));
    // The result is not checked: the call only marks the helper's message as expected, so the
    // check for unexpected errors below can pass.
    tw().ExpectLog(engine::LogType::Error, "Blocked");  // the folder helper names it too
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(GalleryReaderTest, ListingShowsOnlyFinishedPicturesAndBeforeTheFirstSaveNothing) {
    GalleryReader* store = MakeStore();
    EXPECT_TRUE(store->LoadAllFilesFromDir().empty());
    EXPECT_FALSE(fs::exists(Folder())) << "listing never creates the folder";

    const std::string picture = store->SaveImage(SmallPng(Color32(30, 60, 90, 255)));
    fs::create_directories(Folder() / "sub");
    // A listing that went down into subfolders would pick this file up and return three records.
    WriteRaw(Folder() / "sub" / "inner.png", "x");
    WriteRaw(Folder() / "myArt_1.png.tmp-123-0", "half a pic");  // a save still running
    WriteRaw(Folder() / "notes.txt", "not a picture");

    auto list = store->LoadAllFilesFromDir();
    // The two records are the saved picture and notes.txt. The subfolder and the temporary file
    // are left out, but a finished file with another ending is still listed.
    ASSERT_EQ(list.size(), 2u);
    for (const auto& record : list) {
        ASSERT_TRUE(record->currentSpriteImage);
        const auto& texture = record->currentSpriteImage->texture();
        if (record->imagePath == picture) {
            EXPECT_EQ(texture->width(), 6);
            EXPECT_EQ(texture->height(), 4);
            EXPECT_EQ(texture->GetPixels32()[0], Color32(1, 2, 3, 255));
            EXPECT_EQ(texture->GetPixels32()[5], Color32(30, 60, 90, 255));
        } else {
            // The file that is not a picture: logged, shown as the blank picture.
            EXPECT_EQ(record->imagePath, (Folder() / "notes.txt").string());
            EXPECT_EQ(texture->width(), 512);
            EXPECT_EQ(texture->height(), 752);
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 512 x 752 = 385,024
            // failures.
            for (Color32 c : texture->GetPixels32()) ASSERT_EQ(c, Color32(0, 0, 0, 255));
        }
        EXPECT_EQ(record->currentSpriteImage->normalizedPivot(), engine::Vector2(0.5f, 0.5f));
        EXPECT_EQ(record->currentSpriteImage->pixelsPerUnit(), 100.0f);
        EXPECT_EQ(record->currentSpriteImage->rect().width, static_cast<float>(texture->width()));
    }
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "notes.txt"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(GalleryReaderTest, ListingSkipsWithOneLineFifosLinksOutOfTheFolderAndPicturesLargerThanAnyCanvas) {
    GalleryReader* store = MakeStore();
    const std::string picture = store->SaveImage(SmallPng(Color32(30, 60, 90, 255)));
    // Opening a FIFO for reading normally blocks until someone writes to it, so a listing that
    // tried to read this entry would hang.
    ASSERT_EQ(::mkfifo((Folder() / "myArt_fifo.png").c_str(), 0644), 0);
    const fs::path outside = tw().dataDir() / "outside.png";
    // The file outside is a valid picture, so the link to it can be skipped only for where it
    // leads, not for its content.
    ASSERT_TRUE(engine::WriteFileAtomic(outside, SmallPng(Color32(9, 9, 9, 255))));
    fs::create_symlink(outside, Folder() / "myArt_link.png");
    // A picture whose header declares 8192 x 8192 pixels: refused before anything is decoded.
    std::vector<std::uint8_t> bomb = {0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                      0,    0x20, 0,   0,   0,    0x20, 0,    8,    6, 0, 0, 0,  0,   0,   0,   0};
    // The width bytes 00 00 20 00 are big-endian for 0x2000 = 8192, and the height is the same. At
    // 4 bytes a pixel the decoded picture would take 256 MiB, from a file of only 4096 bytes.
    bomb.resize(4096, 0);
    ASSERT_TRUE(engine::WriteFileAtomic(Folder() / "myArt_bomb.png", bomb));

    const auto list = store->LoadAllFilesFromDir();
    ASSERT_EQ(list.size(), 1u) << "the listing goes on past every skipped entry";
    EXPECT_EQ(list[0]->imagePath, picture);
    for (const char* name : {"myArt_fifo.png", "myArt_link.png", "myArt_bomb.png"}) {
        // Exactly one warning per name: a skipped entry is reported, but not repeatedly.
        EXPECT_EQ(tw().CountLogs(engine::LogType::Warning, name), 1) << name;
    }
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(GalleryReaderTest, LoadingAMissingFileGivesNoPictureAndNoLog) {
    GalleryReader* store = MakeStore();
    EXPECT_EQ(store->LoadImage((Folder() / "gone.png").string()), nullptr);
    // Looks at the whole log and not just at unexpected errors, so a warning or plain message
    // would fail the test as well.
    EXPECT_TRUE(tw().Logs().empty());
}

TEST_F(GalleryReaderTest, TheStoreIsCreatedOnceSurvivesSceneLoadsAndClearsCutOffSaves) {
    fs::create_directories(Folder());
    const pid_t gone = ::fork();
    // The child ends with _exit, so it does not run the exit handlers or flush the buffers copied
    // from the test process. Waiting for it then frees its process id, which gives the number of a
    // process that has ended.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The process id after ".tmp-" is what separates the two leftovers: the first names a process
    // that is gone, the second one that still runs.
    const std::string cutOff = "myArt_old.png.tmp-" + std::to_string(gone) + "-3-ab";
    // Another game process that is saving right now (any running process stands in for it).
    const std::string running = "myArt_new.png.tmp-" + std::to_string(::getppid()) + "-0-cd";
    WriteRaw(Folder() / cutOff, "cut off by a kill");
    WriteRaw(Folder() / running, "half written");
    WriteRaw(Folder() / "myArt_old.png", "kept");
    // The cleaning happens while the store is created, so the leftovers have to be in place before
    // this call.
    GalleryReader* store = MakeStore();
    EXPECT_FALSE(fs::exists(Folder() / cutOff));
    EXPECT_TRUE(fs::exists(Folder() / running)) << "a save still running in another process is left alone";
    EXPECT_TRUE(fs::exists(Folder() / "myArt_old.png"));
    EXPECT_EQ(store->gameObject().scene().name(), "DontDestroyOnLoad");

    GalleryReader* second = MakeStore("Elsewhere");
    EXPECT_EQ(GalleryReader::instance, store);
    // Either the component alone or its whole object may be marked for destruction; both count as
    // dropping the second store.
    EXPECT_TRUE(second->IsPendingDestroy() || second->gameObject().IsPendingDestroy());
    StepFrames(1);
    EXPECT_EQ(engine::Object::FindObjectsOfType<GalleryReader>().size(), 1u);
    // The rejected store was given "Elsewhere", and the first one must not have taken that name
    // over.
    EXPECT_EQ(GalleryReader::instance->folderName, "ZundaPaint");
}

TEST_F(GalleryReaderTest, TheBootSceneMakesTheRunsOneStoreWhichOutlivesEveryScene) {
    world().Boot("InitScene");
    GalleryReader* store = GalleryReader::instance;
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->savePath, (Folder() / "").string());
    ASSERT_TRUE(engine::SceneManager::LoadScene("gallery"));
    // Coming back to the boot scene and calling CreateInBootScene once more covers both ways a
    // second store could appear.
    ASSERT_TRUE(engine::SceneManager::LoadScene("InitScene"));
    GalleryReader::CreateInBootScene();
    StepFrames(1);
    EXPECT_EQ(GalleryReader::instance, store);
    EXPECT_EQ(engine::Object::FindObjectsOfType<GalleryReader>().size(), 1u);
}

TEST_F(GalleryReaderTest, AFolderNameThatIsNoPlainNameFallsBackToTheDefault) {
    // Joined to the data folder, this name would lead to a folder beside it. The fallback has to
    // come before savePath is built, so both are checked.
    GalleryReader* store = MakeStore("../outside");
    EXPECT_EQ(store->folderName, "ZundaPaint");
    EXPECT_EQ(store->savePath, (Folder() / "").string());
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "not a plain folder name"));
}

TEST_F(GalleryReaderTest, DeletingRemovesOnlyPicturesOfTheGallery) {
    GalleryReader* store = MakeStore();
    const std::string picture = store->SaveImage(SmallPng(Color32(5, 5, 5, 255)));
    WriteRaw(tw().dataDir() / "prefs-like.json", "{}");

    EXPECT_FALSE(store->DeleteImage((tw().dataDir() / "prefs-like.json").string()));
    // This path begins with the gallery folder but leads out of it through "..", so comparing only
    // the start of the text would accept it.
    EXPECT_FALSE(store->DeleteImage((Folder() / ".." / "prefs-like.json").string()));
    EXPECT_TRUE(fs::exists(tw().dataDir() / "prefs-like.json"));
    // One error for each of the two refused deletes.
    EXPECT_EQ(tw().CountLogs(engine::LogType::Error, "is not a picture of the gallery"), 2);

    EXPECT_TRUE(store->DeleteImage(picture));
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_TRUE(store->DeleteImage(picture)) << "a file already gone is no error";
    EXPECT_TRUE(store->LoadAllFilesFromDir().empty());
    EXPECT_TRUE(fs::is_directory(Folder())) << "the emptied folder stays";
}

TEST_F(GalleryReaderTest, ThePermissionIsAskedOnlyOnAndroidWhenMissing) {
    struct Case {
        engine::RuntimePlatform platform;
        bool grantedBefore;
        bool answer;
        bool expected;
        std::size_t requests;
    };
    // Linux reports success without asking, although nothing is granted. On Android a permission
    // already held needs no request; otherwise there is one request, and its answer is what the
    // callback receives.
    const Case cases[] = {
        {engine::RuntimePlatform::LinuxPlayer, false, false, true, 0},
        {engine::RuntimePlatform::Android, true, false, true, 0},
        {engine::RuntimePlatform::Android, false, true, true, 1},
        {engine::RuntimePlatform::Android, false, false, false, 1},
    };
    for (const Case& c : cases) {
        // Starts every case from a fresh run, so the grants and the request count of the case
        // before do not carry over.
        zp_tests::StartNextRun();  // nothing granted, nothing asked yet
        engine::Application::SetPlatform(c.platform);
        engine::AndroidPermission::SetGranted(GalleryReader::kWritePermission, c.grantedBefore);
        engine::AndroidPermission::SetStandInAnswer(c.answer);
        int calls = 0;
        // Starts as the opposite of the expected value, so a callback that never ran cannot pass
        // by chance.
        bool result = !c.expected;
        GalleryReader::CheckPermissions([&](bool granted) {
            ++calls;
            result = granted;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(engine::AndroidPermission::Requests().size(), c.requests);
    }
    // Of the four cases only the last is denied, hence one message.
    EXPECT_EQ(
        tw().CountLogs(engine::LogType::Error, "Can't grant permission android.permission.WRITE_EXTERNAL_STORAGE"), 1);
    // The platform is still Android and the answer still no from the last case, so this call takes
    // the path of a refusal with nobody to tell.
    GalleryReader::CheckPermissions(nullptr);  // a missing callback is skipped
    // The platform is set for the whole application, so it is put back before the test ends.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    tw().ExpectLog(engine::LogType::Error, "Can't grant permission");
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

}  // namespace
}  // namespace zp_tests
