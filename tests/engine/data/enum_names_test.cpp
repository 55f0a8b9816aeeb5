/*
 * Declares name tables for two sample enums and checks the lookups built on them: text to value,
 * value to text, and the lists of both. The tables sit beside the enums, one at namespace level
 * and one inside a class, and the tests reach both through the same template. An enum without a
 * table serves as the counterexample at compile time.
 */
#include "engine/data/enum_names.h"

#include <gtest/gtest.h>

namespace zp_tests::sample {

enum class Scenes { None = 0, InitScene = 1, MainMenu = 2, Gallery = 7 };
// Gallery is listed twice on purpose: either text parses to it, but the first entry is the one
// used when the value is written.
ENGINE_ENUM_NAMES(Scenes, {Scenes::None, "None"}, {Scenes::InitScene, "InitScene"}, {Scenes::MainMenu, "MainMenu"},
                  {Scenes::Gallery, "Gallery"}, {Scenes::Gallery, "Album"})

class Languages {
public:
    enum class Language { None = 0, English = 10, Russian = 30 };
    ENGINE_ENUM_NAMES_IN_CLASS(Language, {Language::None, "None"}, {Language::English, "English"},
                               {Language::Russian, "Russian"})
};

enum class Unnamed { A, B };

}  // namespace zp_tests::sample

namespace zp_tests {
namespace {

using engine::EnumNames;
using sample::Scenes;
using Language = sample::Languages::Language;

// Checked by the compiler, so an enum that wrongly gains or loses its table stops the build before
// a test runs.
static_assert(engine::kHasEnumNames<Scenes>);
static_assert(engine::kHasEnumNames<Language>);
static_assert(!engine::kHasEnumNames<sample::Unnamed>);

TEST(EnumNames, NamesParseExactlyOrIgnoringCase) {
    struct Case {
        const char* text;
        bool ignoreCase;
        std::optional<Scenes> expected;
    };
    // A match needs the full text: spaces are not trimmed, and a number such as "2" is not taken
    // for the value it stands for.
    const Case cases[] = {
        {"MainMenu", false, Scenes::MainMenu},
        {"mainmenu", false, std::nullopt},
        {"mainmenu", true, Scenes::MainMenu},
        {"MAINMENU", true, Scenes::MainMenu},
        {"Album", false, Scenes::Gallery},
        {"", true, std::nullopt},
        {"2", true, std::nullopt},
        {" MainMenu", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EnumNames<Scenes>::Parse(c.text, c.ignoreCase), c.expected);
    }
    // With a fallback argument the result is a plain value and not an optional.
    EXPECT_EQ(EnumNames<Scenes>::Parse("nothing", Scenes::None, true), Scenes::None);
}

TEST(EnumNames, AValueIsNamedByItsFirstEntryAndUnnamedValuesByNumber) {
    EXPECT_EQ(EnumNames<Scenes>::Name(Scenes::Gallery), "Gallery");
    // 5 has no entry, so Name gives empty text while ToString falls back to the digits. Code that
    // stores the text should know which of the two it calls.
    EXPECT_EQ(EnumNames<Scenes>::Name(static_cast<Scenes>(5)), "");
    EXPECT_EQ(EnumNames<Scenes>::ToString(static_cast<Scenes>(5)), "5");
    EXPECT_FALSE(EnumNames<Scenes>::IsDefined(static_cast<Scenes>(5)));
    EXPECT_EQ(EnumNames<Language>::ToString(Language::Russian), "Russian");
    EXPECT_EQ(EnumNames<Language>::Parse("english", true), Language::English);
}

TEST(EnumNames, ValuesAndNamesKeepDeclarationOrder) {
    EXPECT_EQ(EnumNames<Language>::Values(),
              (std::vector<Language>{Language::None, Language::English, Language::Russian}));
    // The second name of Gallery has its own place in this list, so there are five names for four
    // values.
    EXPECT_EQ(EnumNames<Scenes>::Names(),
              (std::vector<std::string_view>{"None", "InitScene", "MainMenu", "Gallery", "Album"}));
}

}  // namespace

}  // namespace zp_tests
