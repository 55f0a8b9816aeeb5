/*
 * Checks how a language is chosen, stored, switched and announced, and how sounds are looked up in
 * it. Without a saved choice the device language is mapped to an offered one; Init then saves the
 * result, and later starts read it back. Sounds are available after Init and are searched in the
 * current language's clips before the language-independent ones. The tests recognise a clip's
 * folder by its length, since clips of different languages share a name.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "localization_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::LocalizationManager;
using Nuvik::Localization::InitLocalization;
using ::testing::ElementsAre;

TEST_F(LocalizationTest, TheDeviceLanguageDecidesOnTheFirstStartAndTheSavedChoiceAfterwards) {
    struct Case {
        engine::SystemLanguage device;
        std::vector<Lang> available;
        Lang expected;
    };
    // Ukrainian and Belarusian lead to Russian and Catalan to Spanish. A device language that
    // finds no match falls back to the first offered one: German with Russian and French gives
    // Russian. With nothing offered the result is English.
    const Case cases[] = {
        {engine::SystemLanguage::Ukrainian, {Lang::English, Lang::Russian}, Lang::Russian},
        {engine::SystemLanguage::Belarusian, {Lang::English, Lang::Russian}, Lang::Russian},
        {engine::SystemLanguage::Catalan, {Lang::English, Lang::Spanish}, Lang::Spanish},
        {engine::SystemLanguage::German, {Lang::Russian, Lang::French}, Lang::Russian},
        {engine::SystemLanguage::German, {}, Lang::English},
        {engine::SystemLanguage::ChineseSimplified, {Lang::English, Lang::Russian}, Lang::English},
        {engine::SystemLanguage::Russian, {Lang::English, Lang::Russian}, Lang::Russian},
    };
    for (const Case& c : cases) {
        // A saved choice would win over the device language and hide what the case tests.
        engine::PlayerPrefs::DeleteKey("CurrentLanguage");
        settings->available_languages = c.available;
        engine::Application::SetSystemLanguage(c.device);
        EXPECT_EQ(Languages::DetectLanguage(true), c.expected) << Languages::GetOSLanguage();
    }
    EXPECT_EQ(Languages::DetectLanguage(false), Lang::Russian) << "without the check the device language stands";

    settings->available_languages = {Lang::English, Lang::Russian};
    engine::PlayerPrefs::DeleteKey("CurrentLanguage");
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Ukrainian);
    InitLocalization::Init();
    EXPECT_EQ(Languages::GetLanguage(), Lang::Russian);
    // 30 is the number of Lang::Russian; Init stored the detected language, not the device's
    // Ukrainian.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLanguage", 0), 30);
    // English is offered too, so the Russian result below can only come from the saved choice.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    EXPECT_EQ(Languages::DetectLanguage(true), Lang::Russian) << "later starts use the saved choice";
}

TEST_F(LocalizationTest, ASavedLanguageNoLongerOfferedIsDetectedAgainAndCannotBeSwitchedTo) {
    engine::PlayerPrefs::SetInt("CurrentLanguage", static_cast<int>(Lang::Russian));
    settings->available_languages = {Lang::English};
    // Init drops the saved Russian, detects English from the device and overwrites the saved
    // number.
    InitLocalization::Init();
    EXPECT_EQ(LocalizationManager::GetLanguage(), Lang::English);
    // 0.5 seconds is the English clip; the Russian one of the same name lasts 0.75.
    EXPECT_NEAR(LocalizationManager::GetSound("qv-17")->length(), 0.5, 1e-6) << "the English folder was loaded";
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "CurrentLanguage Russian is not offered"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLanguage", 0), static_cast<int>(Lang::English));
    // A language outside the offered list is refused with an error and the current one stays.
    Languages::SetLanguage(Lang::French);
    EXPECT_EQ(ErrorLogs("LocalizationManager: Language are not available for project French"), 1);
    EXPECT_EQ(LocalizationManager::GetLanguage(), Lang::English);
}

TEST_F(LocalizationTest, ACorruptSavedLanguageIsIgnoredWithAWarning) {
    // No language has this number, so detection goes on with the device language, English.
    engine::PlayerPrefs::SetInt("CurrentLanguage", 999);
    EXPECT_EQ(Languages::DetectLanguage(true), Lang::English);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "CurrentLanguage 999 is no language"));
}

TEST_F(LocalizationTest, SwitchingLanguagesReplacesTheClipsSavesTheChoiceAndAnnouncesIt) {
    std::vector<Lang> announced;
    // Subscribed before Init, because the first load is announced as well: English heads the list
    // below.
    Languages::OnLangChange += Languages::LanguageHandler(this, [&announced](Lang l) { announced.push_back(l); });
    InitLocalization::Init();
    EXPECT_NEAR(LocalizationManager::GetSound("QV-17")->length(), 0.5, 1e-6);
    Languages::SetLanguageByName("russian");  // names compare exactly: nothing
    Languages::SetLanguageByName("Russian");
    Languages::SetLanguage(Lang::Russian);  // already loaded: no event
    EXPECT_THAT(announced, ElementsAre(Lang::English, Lang::Russian));
    EXPECT_NEAR(LocalizationManager::GetSound("qv-17")->length(), 0.75, 1e-6);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLanguage", 0), 30);
    EXPECT_EQ(Languages::GetLanguageName(), "Russian");
    // With two languages the order wraps around: Russian is the last, so English follows.
    EXPECT_EQ(Languages::GetNextLanguage(), Lang::English);
    Languages::SetLanguage(Languages::GetNextLanguage());
    EXPECT_EQ(Languages::GetNextLanguage(), Lang::Russian);
}

TEST_F(LocalizationTest, SoundsAreFoundByNameInAnyCaseInTheLanguageFirstThenTheOthers) {
    // Before Init there are no clips to search, so even an existing name gives null and an error.
    EXPECT_EQ(LocalizationManager::GetSound("Pop"), nullptr);
    EXPECT_EQ(ErrorLogs("You try to get the AudioClip [Pop] early."), 1);
    InitLocalization::Init();
    // Found among the language-independent clips, as the English folder has no clip of this name;
    // the clip keeps its own spelling.
    auto click = LocalizationManager::GetSound("button - CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->name(), "Button - Click");
    EXPECT_NEAR(click->length(), 0.25, 1e-6);
    ASSERT_NE(LocalizationManager::GetSound("hello"), nullptr) << "clips of sub-folders count";
    EXPECT_EQ(LocalizationManager::GetSound("nothing"), nullptr);
    EXPECT_EQ(ErrorLogs("LocalizationManager: Sound [nothing] not found!"), 1);

    // ErrorLogs counts over the whole test, so a count that stays at 1 shows the second miss
    // logged nothing.
    LocalizationManager::storage->nonlanguage_sounds.clear();
    EXPECT_EQ(LocalizationManager::GetSound("nothing"), nullptr);
    EXPECT_EQ(ErrorLogs("Sound [nothing] not found!"), 1) << "no other clips at all: null without a message";
}

TEST_F(LocalizationTest, AddingSoundsRefusesNullEarlyAndDuplicateClips) {
    // Shares its name with the language-independent "Pop" of the fixture, which makes it a
    // duplicate after Init.
    auto clip = engine::AudioClip::Create("Pop", {0, 0}, 1, 8000);
    LocalizationManager::AddSound(nullptr, false);
    EXPECT_EQ(ErrorLogs("LocalizationManager: You try to add the NULL AudioClip"), 1);
    LocalizationManager::AddSound(clip, false);
    EXPECT_EQ(ErrorLogs("You try to add the AudioClip [Pop] early."), 1);
    InitLocalization::Init();
    const auto first = LocalizationManager::GetSound("pop");
    // The flag false adds to the language-independent clips; the clash is logged as an exception
    // and does not leave the call.
    LocalizationManager::AddSound(clip, false);
    EXPECT_EQ(ExceptionLogs("LocalizationManager: Can't add sound [Pop]"), 1);
    EXPECT_EQ(LocalizationManager::GetSound("pop"), first) << "the first clip stays";
    // With true the clip joins the current language's clips, which have no "Pop" yet, so it is
    // accepted and hides the other one.
    LocalizationManager::AddSound(clip, true);
    EXPECT_EQ(LocalizationManager::GetSound("pop"), clip) << "the language's clip comes first";
}

TEST_F(LocalizationTest, TheLanguageTablesOfTheSettingsAndTheDevice) {
    settings->localized_local_storage = {Lang::Russian, Lang::English};
    EXPECT_EQ(Languages::IndexOfLocalStorage(Lang::English), 1);
    EXPECT_EQ(Languages::IndexOfLocalStorage(Lang::None), -1);
    EXPECT_FALSE(Languages::IsLocalStorage(Lang::French));
    // Spanish is not offered at this point: the override does not depend on the offered languages.
    // A language without one is returned unchanged.
    EXPECT_EQ(Languages::GetOverrideLanguage(Lang::Catalan), Lang::Spanish);
    EXPECT_EQ(Languages::GetOverrideLanguage(Lang::German), Lang::German);
    // The main language is the first offered one, not a fixed English.
    settings->available_languages = {Lang::Russian, Lang::French};
    EXPECT_EQ(Languages::GetMainLanguage(), Lang::Russian);
    for (auto [device, muslim] :
         {std::pair{engine::SystemLanguage::Turkish, true}, std::pair{engine::SystemLanguage::Arabic, true},
          std::pair{engine::SystemLanguage::Russian, false}}) {
        engine::Application::SetSystemLanguage(device);
        EXPECT_EQ(Languages::IsMuslim(), muslim) << Languages::GetOSLanguage();
    }
}

}  // namespace
}  // namespace zp_tests
