/*
 * These tests load files by a path without its ending, relative to a content root, and check that
 * nothing outside that root can be reached. The fixture fills one temporary folder as the root and
 * a second as the outside world, with symbolic links between them. Lookups try the given endings
 * in order, and listings turn files back into such paths. The root is shared by the whole process,
 * so each test has to clear it at the end.
 */
#include "engine/io/resources.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/log/log.h"

#include "tests/support/temp_folder.h"

using engine::LogType;
using engine::Resources;
using zp_tests::TempFolder;

namespace {

// Both folders are members, so they exist before SetUp fills them and are removed only after
// TearDown has cleared the root.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        outside.Write("secret.json", "{\"secret\": true}");
        outside.Write("dir/x.json", "{}");
        content.Write("FadeScreen.json", "{\"fade\": 1}");
        content.Write("FadeScreen.txt", "text form");
        content.Write("Images filled/PaintImage.png", "png bytes");
        content.Write("Images filled/Other.jpg", "jpg");
        content.Write("Images filled/notes.md", "md");
        content.Write("Images filled/.hidden.png", "hidden");
        content.Write("Images filled/Sub/Deep.png", "deep");
        content.Write("Sounds/NonLanguage/Button - Click.wav", "wav");
        // Three kinds of link: a file outside, a folder outside, and a file inside the root. Only
        // the last may be followed.
        std::filesystem::create_symlink(outside / "secret.json", content / "Escape.json");
        std::filesystem::create_symlink(outside / "dir", content / "LinkedOut");
        std::filesystem::create_symlink(content / "FadeScreen.json", content / "Alias.json");
        Resources::SetContentRoot(content.Path());
    }
    // An empty path removes the set root, so later lookups fall back to the environment or the
    // built-in folder.
    void TearDown() override { Resources::SetContentRoot({}); }

    TempFolder content;
    TempFolder outside;
};

TEST_F(ResourcesTest, APathResolvesToTheFirstEndingThatExists) {
    EXPECT_EQ(Resources::LoadText("FadeScreen", {".json", ".txt"}), "{\"fade\": 1}");
    // The order of the endings decides, not the order on disk: the same name gave the .json file
    // above. An ending may also be given without its dot.
    EXPECT_EQ(Resources::LoadText("FadeScreen", {"txt", "json"}), "text form");
    EXPECT_EQ(Resources::LoadText("Sounds/NonLanguage/Button - Click", {".wav"}), "wav");
    auto bytes = Resources::LoadBytes("Images filled/PaintImage", Resources::ImageExtensions());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "png bytes");
    EXPECT_TRUE(Resources::Exists("Images filled/Other", Resources::ImageExtensions()));
    EXPECT_FALSE(Resources::Exists("Images filled/Other", {".png"}));
}

TEST_F(ResourcesTest, AMissingResourceIsNotLogged) {
    engine::LogCapture log;
    EXPECT_FALSE(Resources::LoadText("NoSuchThing"));
    // The empty ending tries the name as it stands, which here matches a real folder.
    EXPECT_FALSE(Resources::Exists("Images filled", {""}));  // a folder is not a resource
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheContentFolderAreRefusedAndLogged) {
    // Besides steps upwards and absolute paths, this covers spellings that a valid path does not
    // use: a dot segment, a doubled or trailing slash, a backslash and a drive letter. The length
    // 11 keeps the zero byte and what follows it, since a plain literal would end at "Fade".
    const std::vector<std::string> refused = {
        "../secret",
        "Images filled/../../secret",
        "/etc/passwd",
        "./FadeScreen",
        "Images filled//PaintImage",
        "Images filled\\PaintImage",
        "C:/Windows/win",
        "FadeScreen/",
        std::string("Fade\0Screen", 11),
        "",
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(path);
        engine::LogCapture log;
        EXPECT_FALSE(Resources::IsValidPath(path));
        EXPECT_FALSE(Resources::LoadText(path, {".json", ""}));
        EXPECT_TRUE(log.Contains(LogType::Error, "refused"));
    }
}

TEST_F(ResourcesTest, ALinkLeadingOutsideIsRefusedAndOneInsideIsFollowed) {
    engine::LogCapture log;
    EXPECT_FALSE(Resources::LoadText("Escape", {".json"}));
    EXPECT_FALSE(Resources::LoadText("LinkedOut/x", {".json"}));
    // One error for each of the two loads. Neither path has a suspicious spelling, so the refusal
    // has to come from where the link leads.
    EXPECT_EQ(log.Count(LogType::Error, "outside the content folder"), 2);
    EXPECT_EQ(Resources::LoadText("Alias", {".json"}), "{\"fade\": 1}");
}

TEST_F(ResourcesTest, ListingAFolderIsSortedWithoutEndingsOrDuplicates) {
    // Results keep the folder prefix and can be passed straight to a load. The .md file, the
    // hidden .png and the subfolder are left out.
    EXPECT_EQ(Resources::ListFolder("Images filled", Resources::ImageExtensions()),
              (std::vector<std::string>{"Images filled/Other", "Images filled/PaintImage"}));
    // The last argument includes subfolders, which adds Sub/Deep.
    EXPECT_EQ(Resources::ListFolder("Images filled", Resources::ImageExtensions(), true),
              (std::vector<std::string>{"Images filled/Other", "Images filled/PaintImage", "Images filled/Sub/Deep"}));
    EXPECT_EQ(Resources::ListFolder("Images filled"),
              (std::vector<std::string>{"Images filled/Other", "Images filled/PaintImage", "Images filled/notes"}));
    // Two endings of one stem are one resource; links out of the folder are left out.
    engine::LogCapture log;
    // The empty path lists the root itself. Escape.json matches an ending but is missing from the
    // result because it leads outside.
    EXPECT_EQ(Resources::ListFolder("", {".json", ".txt"}), (std::vector<std::string>{"Alias", "FadeScreen"}));
    EXPECT_TRUE(Resources::ListFolder("Nothing here").empty());
    EXPECT_TRUE(Resources::ListFolder("../").empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "refused folder path '../'"));
}

TEST(ResourcesRoot, TheEnvironmentOverridesTheBuiltInFolderAndASetRootOverridesBoth) {
    const char* old = std::getenv("ZP_CONTENT_DIR");
    // The value is copied because the calls below change the environment and may invalidate the
    // pointer. After that, old only tells whether the variable was set, so an unset one is not
    // restored as empty.
    const std::string saved = old ? old : "";
    unsetenv("ZP_CONTENT_DIR");
    Resources::SetContentRoot({});
    EXPECT_EQ(Resources::ContentRoot(), std::filesystem::path(ZP_DEFAULT_CONTENT_DIR));
    setenv("ZP_CONTENT_DIR", "/tmp/zp-env-content", 1);
    // The variable is read when the root is asked for: no reset is needed between the change and
    // this call.
    EXPECT_EQ(Resources::ContentRoot(), std::filesystem::path("/tmp/zp-env-content"));
    Resources::SetContentRoot("/tmp/zp-set-content");
    EXPECT_EQ(Resources::ContentRoot(), std::filesystem::path("/tmp/zp-set-content"));
    if (old)
        setenv("ZP_CONTENT_DIR", saved.c_str(), 1);
    else
        unsetenv("ZP_CONTENT_DIR");
    Resources::SetContentRoot({});
}

}  // namespace
