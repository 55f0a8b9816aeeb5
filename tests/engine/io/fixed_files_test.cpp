// The content folder's fixed files (the build's scene list, the sorting layers, the built-in font,
// sprite side files) with something wrong at their place: each gives its default, one logged error
// naming the file, and never a hang or an abort.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/io/content_file.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/render/font.h"
#include "engine/render/sorting_layer.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/test_world.h"
#include "engine/textures/image_conversion.h"
#include "engine/textures/sprite.h"
#include "engine/textures/texture2d.h"
#include "engine/textures/texture_assets.h"

#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using engine::LogType;
using zp_tests::FinishesWithin;
using zp_tests::MakeFifo;
using zp_tests::TempFolder;

namespace {

// The kinds of wrong thing that Place() can put where a fixed file belongs.
enum class Bad { Folder, Fifo, LinkOutside, TooLarge };

const char* Name(Bad b) {
    switch (b) {
        case Bad::Folder:
            return "a folder";
        case Bad::Fifo:
            return "a FIFO";
        case Bad::LinkOutside:
            return "a link leading outside";
        case Bad::TooLarge:
            return "a file too large";
    }
    return "?";
}

// What a reader of one fixed file gives, as text to compare with its default.
struct FixedFile {
    // Path below the content folder. It is also the text that the logged error must contain.
    std::string relative;
    std::string validContent;  // what a link outside points at: valid, so only the place is wrong
    // Reads the file through the engine's usual entry point and turns the outcome into text, so
    // that very different readers fit into one table.
    std::string (*read)();
    std::string defaultResult;
};

std::string BuildScenes() {
    std::string out;
    for (const auto& n : engine::SceneManager::BuildSceneNames()) out += n + ";";
    return out;
}

// The layer list is kept between reads, so it is first pointed at the content folder again.
// Otherwise a list from an earlier case could be returned.
std::string Layers() {
    engine::SortingLayer::UseContentFolder();
    std::string out;
    for (const auto& l : engine::SortingLayer::layers()) out += l.name + ";";
    return out;
}

// The cache is cleared before the load so that the file is really read, and again afterwards so
// that the outcome is not kept for the next case.
std::string BuiltinFont() {
    engine::Font::ClearBuiltinCache();
    const bool loaded = engine::Font::GetBuiltin("Arial.ttf") != nullptr;
    engine::Font::ClearBuiltinCache();
    return loaded ? "font" : "none";
}

// The picture itself is valid and only its side file is wrong, so the sprite must still load. 100
// pixels per unit is the default, and the linked side file would give "ppu 7" if it were used.
std::string SpriteSide() {
    engine::TextureAssets::ClearCache();
    auto sprite = engine::TextureAssets::LoadSprite("Images/Dot");
    if (!sprite) return "no sprite";
    return "ppu " + std::to_string(static_cast<int>(sprite->pixelsPerUnit()));
}

std::string QualityLevels() {
    std::string out;
    for (const auto& n : engine::QualitySettings::names()) out += n + ";";
    return out;
}

// The valid contents differ from the defaults, so a reader that wrongly follows the link outside
// gives another result and is noticed. The font has no content here, and Place() copies a real one
// for it.
const std::vector<FixedFile>& Files() {
    static const std::vector<FixedFile> files{
        {"BuildScenes.json", R"(["Outside"])", &BuildScenes, ""},
        {"SortingLayers.json", R"(["Default", "Outside"])", &Layers, "Default;"},
        {"Fonts/DejaVuSans.ttf", "", &BuiltinFont, "none"},
        {"Images/Dot.sprite.json", R"({"pixelsPerUnit": 7})", &SpriteSide, "ppu 100"},
        {"QualitySettings.json", R"({"names": ["Outside"]})", &QualityLevels,
         "Very Low;Low;Medium;High;Very High;Ultra;"},
    };
    return files;
}

class FixedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sprite case needs a picture for its side file to belong to; without one the result
        // would be "no sprite" whatever is at the side file's place.
        engine::Texture2D dot(2, 2);
        const auto png = engine::ImageConversion::EncodeToPNG(dot);
        ASSERT_TRUE(engine::WriteFileAtomic(content / "Images/Dot.png", png));
    }
    // Layers, the built-in font and textures are cached outside the worlds, so they are cleared
    // here to keep this content folder's data from later tests.
    void TearDown() override {
        engine::SortingLayer::UseContentFolder();
        engine::Font::ClearBuiltinCache();
        engine::TextureAssets::ClearCache();
    }

    // Puts the bad thing at the file's place; false when the machine cannot make it.
    bool Place(Bad bad, const FixedFile& f) {
        const fs::path at = content / f.relative;
        fs::create_directories(at.parent_path());
        switch (bad) {
            case Bad::Folder:
                // The inner folder keeps the one in the way from being empty, so it cannot be
                // removed or replaced by a simple call.
                fs::create_directories(at / "inner");
                return true;
            case Bad::Fifo:
                return MakeFifo(at);
            case Bad::LinkOutside: {
                // The target lies in the other temporary folder, for example real-BuildScenes.json
                // for BuildScenes.json.
                const fs::path real = outside / ("real-" + at.filename().string());
                std::string text = f.validContent;
                if (text.empty()) {  // the font: a real font file outside the content folder
                    auto font = engine::ReadFileBytes(fs::path(ZP_DEFAULT_CONTENT_DIR) / "Fonts/DejaVuSans.ttf");
                    if (!font) return false;
                    text.assign(font->begin(), font->end());
                }
                fs::create_directories(outside.Path());
                std::ofstream(real, std::ios::binary) << text;
                fs::create_symlink(real, at);
                return true;
            }
            case Bad::TooLarge: {
                // Sparse: it takes no room on the disk.
                std::ofstream(at, std::ios::binary) << f.validContent;
                // One byte over the limit, so it is the smallest size that has to be refused.
                fs::resize_file(at, engine::kMaxContentFileBytes + 1);
                return true;
            }
        }
        return false;
    }

    TempFolder content;
    TempFolder outside;
};

TEST_F(FixedFilesTest, SomethingWrongAtAFixedFileGivesItsDefaultAndOneErrorNamingIt) {
    for (Bad bad : {Bad::Folder, Bad::Fifo, Bad::LinkOutside, Bad::TooLarge}) {
        for (const FixedFile& f : Files()) {
            SCOPED_TRACE(f.relative + " is " + Name(bad));
            // Clears the place first, since creating a FIFO or a link fails where something
            // already exists.
            fs::remove_all(content / f.relative);
            if (!Place(bad, f)) {
                ADD_FAILURE() << "could not make " << Name(bad);
                continue;
            }
            engine::TestWorldOptions options;
            options.contentDir = content.Path();
            // Each case gets a new world on the same content folder, and the log capture starts
            // after it, so messages from setting up the world are not counted.
            engine::TestWorld world(options);
            engine::LogCapture log;
            std::string result = "(not read)";
            // Opening a FIFO for reading normally blocks until somebody opens it for writing. The
            // time limit turns such a wait into a failed test instead of a run that never ends.
            ASSERT_TRUE(FinishesWithin(5, content / f.relative, [&] {
                // An exception becomes part of the result, so it shows up as a difference from the
                // default and the other cases still run.
                try {
                    result = f.read();
                } catch (const std::exception& e) {
                    result = std::string("exception: ") + e.what();
                }
            })) << "reading waited for a writer of the FIFO";
            EXPECT_EQ(result, f.defaultResult);
            EXPECT_TRUE(log.Contains(LogType::Error, f.relative)) << "no error names the file";
            fs::remove_all(content / f.relative);
        }
    }
}

// Being a link is not the fault in the cases above; what counts is where it leads. This one stays
// below the content folder, so its scene list is used.
TEST_F(FixedFilesTest, ALinkInsideTheContentFolderIsFollowed) {
    const FixedFile& f = Files()[0];
    fs::create_directories(content / "lists");
    std::ofstream(content / "lists/scenes.json") << R"(["InitScene", "Painter"])";
    fs::create_symlink(content / "lists/scenes.json", content / f.relative);
    engine::TestWorldOptions options;
    options.contentDir = content.Path();
    engine::TestWorld world(options);
    engine::LogCapture log;
    EXPECT_EQ(f.read(), "InitScene;Painter;");
    EXPECT_FALSE(log.Contains(LogType::Error, ""));
}

TEST_F(FixedFilesTest, APictureLargerThanAnyContentPictureIsRefusedFromItsHeaderWithOneLine) {
    // The header of an 8192 x 8192 picture (a few hundred kilobytes on disk, 256 MiB once decoded).
    std::vector<std::uint8_t> bomb = {0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                      0,    0x20, 0,   0,   0,    0x20, 0,    8,    6, 0, 0, 0,  0,   0,   0,   0};
    // The rest of the file is zeros and holds no pixel data, so the size in the error can only
    // have been read from the header.
    bomb.resize(1024, 0);
    ASSERT_TRUE(engine::WriteFileAtomic(content / "Images filled/Huge.png", bomb));
    engine::TestWorldOptions options;
    options.contentDir = content.Path();
    engine::TestWorld world(options);
    engine::LogCapture log;
    EXPECT_EQ(engine::TextureAssets::LoadSprite("Images filled/Huge"), nullptr);
    // Exactly one line is expected: the refusal must not be followed by a second error about the
    // sprite that could not be made.
    EXPECT_EQ(log.Count(LogType::Error, "8192 x 8192 pixels"), 1);
    EXPECT_NE(engine::TextureAssets::LoadSprite("Images/Dot"), nullptr) << "pictures of a normal size load";
}

TEST(ReadContentFile, TellsAMissingFileFromARefusedOneAndLogsOnlyTheRefusal) {
    TempFolder content;
    content.Write("ok.json", "[1]");
    engine::LogCapture log;
    const auto ok = engine::ReadContentFile("ok.json", content.Path());
    EXPECT_TRUE(ok.Ok());
    EXPECT_EQ(ok.bytes, "[1]");
    // Missing is a status of its own and logs nothing, so a caller can treat an optional file as
    // absent without hiding a refusal.
    EXPECT_TRUE(engine::ReadContentFile("none.json", content.Path()).Missing());
    EXPECT_TRUE(log.Entries().empty());
    // One path climbs out of the folder, one is absolute and one has an empty part in the middle.
    // Each is refused with its own error, which gives the count of three below.
    for (const char* path : {"../ok.json", "/etc/passwd", "a//b.json"}) {
        EXPECT_EQ(engine::ReadContentFile(path, content.Path()).status, engine::FileReadStatus::Refused) << path;
    }
    EXPECT_EQ(log.Count(LogType::Error, "refused"), 3);
    // The last argument is the size limit in bytes: "[1]" has three and only two are allowed. The
    // call stands after the count, so nothing it logs is included there.
    EXPECT_EQ(engine::ReadContentFile("ok.json", content.Path(), 2).status, engine::FileReadStatus::Refused);
}

}  // namespace
