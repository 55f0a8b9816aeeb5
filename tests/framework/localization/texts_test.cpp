/*
 * Tests localized text from parsing a table to showing it in a label. The first test feeds literal
 * tables straight to the parser. The fixture tests start localization with Init and step frames
 * until the table of a language is installed before they look keys up, because loading is spread
 * over frames. Language switches follow the same pattern of switch, wait and check. The table in
 * use is static, so the test that runs Init twice clears it first. The last test needs no world
 * and checks that hooks and components are registered under their names.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/startup.h"
#include "engine/core/type_registry.h"
#include "engine/scenes/scene.h"
#include "engine/ui/text.h"

#include "framework/FrameworkTypes.h"
#include "framework/localization/LanguageTextKey.h"
#include "framework/localization/LoadableLangText.h"
#include "framework/localization/LocalizationText.h"
#include "localization_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::LocalizationManager;
using Nuvik::TextFormat;
using Nuvik::Localization::InitLocalization;
using Nuvik::Localization::LocalizationText;

TEST(LocalizationTextParse, JsonAndXmlTablesParseAndAnythingElseIsRefusedWithALog) {
    struct Case {
        const char* content;
        TextFormat format;
        bool parsed;
        std::size_t entries;
    };
    // The first row yields 2 entries although key b has no text, and its extra member is ignored.
    // A table without data parses as empty, but data that is not a list is refused. The last two
    // rows hold well-formed JSON, so only their format can be the reason for refusal.
    const Case cases[] = {
        {R"({"data":[{"key":"a","text":"A"},{"key":"b"}],"extra":1})", TextFormat::JsonSingleRoot, true, 2},
        {R"({"other": 1})", TextFormat::JsonSeveralRoot, true, 0},
        {R"(<LocalizationText><data><String key="a" text="A"/><String key="b" text="B"/></data></LocalizationText>)",
         TextFormat::XmlSingleRoot, true, 2},
        {R"(<LocalizationText/>)", TextFormat::XmlSeveralRoot, true, 0},
        {R"({"data":[{"key":"a")", TextFormat::JsonSingleRoot, false, 0},
        {R"({"data": 5})", TextFormat::JsonSingleRoot, false, 0},
        {R"(<LocalizationText><data>)", TextFormat::XmlSingleRoot, false, 0},
        {R"(<Other><data><String key="a" text="A"/></data></Other>)", TextFormat::XmlSingleRoot, false, 0},
        {R"({"data":[]})", TextFormat::Obsolete, false, 0},
        {R"({"data":[]})", TextFormat::none, false, 0},
    };
    engine::LogCapture capture;
    for (const Case& c : cases) {
        std::shared_ptr<LocalizationText> table;
        EXPECT_EQ(LocalizationText::TryParse(c.content, c.format, table, "test source"), c.parsed) << c.content;
        EXPECT_EQ(table != nullptr, c.parsed) << c.content;
        if (table) {
            EXPECT_EQ(table->data.size(), c.entries) << c.content;
        }
    }
    // Six rows are refused: four for their content and two for their format. The bound of 4
    // matches the content failures and leaves open whether a refused format names the source too.
    int namingTheSource = 0;
    for (const auto& e : capture.Entries()) {
        if (e.message.find("test source") != std::string::npos) ++namingTheSource;
    }
    EXPECT_GE(namingTheSource, 4) << "each broken table is logged with its source";
}

TEST_F(LocalizationTest, LookupsFollowTheTableTheKeyAndTheDefault) {
    EXPECT_EQ(LocalizationManager::GetString("play_btn", "fallback"), "fallback");
    EXPECT_EQ(ErrorLogs("You try to get the string [play_btn] early."), 1);
    InitLocalization::Init();
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");
    EXPECT_EQ(LocalizationManager::GetString("twice"), "first") << "the first entry wins";
    EXPECT_EQ(LocalizationManager::GetString("missing"), "####");
    EXPECT_EQ(LocalizationManager::GetString("missing", "given"), "given");
    // Counted before the next lookup, because that one is expected to add the first error of this
    // kind; afterwards the silence of the earlier misses could not be shown.
    EXPECT_EQ(ErrorLogs("does not exist"), 0) << "silent so far";
    EXPECT_EQ(LocalizationManager::GetString("missing", ""), "####");
    EXPECT_EQ(ErrorLogs("LocalizationManager: Text with key 'missing'  does not exist ."), 1);

    Languages::SetLanguage(Lang::Russian);
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::Russian); }));
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть");
}

TEST_F(LocalizationTest, WithTextsSwitchedOffNothingLoadsAndLookupsAreSilent) {
    settings->locale_text_format = TextFormat::none;
    InitLocalization::Init();
    // There is no table to wait for here, so a fixed 5 frames give a wrongly started load the
    // chance to show up.
    tw().StepFrames(5);
    EXPECT_EQ(LocalizationManager::localization_text, nullptr);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "####");
    EXPECT_EQ(LocalizationManager::GetString("play_btn", "Play!"), "Play!");
}

TEST_F(LocalizationTest, AMissingOrBrokenTextFileFallsBackToTheMainLanguage) {
    for (const char* russian : {"", "{not json"}) {
        if (*russian == '\0') {
            std::filesystem::remove(content / "LanguageText/Textrussian.json");
        } else {
            WriteText(content / "LanguageText/Textrussian.json", russian);
        }
        // Without this, the English table left by the first pass could satisfy the wait below
        // before the second Init had loaded anything.
        LocalizationManager::localization_text.reset();
        engine::PlayerPrefs::SetInt("CurrentLanguage", 30);
        InitLocalization::Init();
        ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); })) << russian;
        EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "LocalizationManager: Text file for Russian not found !"));
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");
    }
    EXPECT_GE(ErrorLogs("Textrussian"), 1) << "the broken file is named";
}

TEST_F(LocalizationTest, XmlTextFilesAreReadInTheXmlFormat) {
    // The format also decides the extension: the same base name is now read from Textenglish.xml.
    // Other tests get Play for this key, so Go shows that this file was the one read.
    settings->locale_text_format = TextFormat::XmlSingleRoot;
    WriteText(content / "LanguageText/Textenglish.xml",
              R"(<?xml version="1.0"?><LocalizationText><data><String key="play_btn" text="Go"/></data>)"
              R"(</LocalizationText>)");
    InitLocalization::Init();
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Go");
}

TEST_F(LocalizationTest, TheObsoleteFormatIsRefusedWithoutACallback) {
    int calls = 0;
    // The error is logged by the constructor, before LoadAsync is called. The callback writes to a
    // local by reference, so the test waits for the load to end before it returns.
    auto loadable = std::make_shared<Nuvik::Localization::LoadableLangText>(
        settings->localized_text_path, TextFormat::Obsolete,
        Nuvik::Localization::LoadableLangText::LoadResult(
            this, [&calls](std::shared_ptr<LocalizationText>, bool, Lang) { ++calls; }),
        Lang::English);
    EXPECT_EQ(ErrorLogs("LoadableLangText: are not supported text format Obsolete"), 1);
    EXPECT_EQ(loadable->identifier(), "LanguageText/Textenglish");
    loadable->LoadAsync();
    ASSERT_TRUE(StepUntil([&] { return loadable->isDone(); }));
    // The load still reaches its done state, so whoever polls isDone is not stuck, but the
    // callback alone would not tell that it ended.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(loadable->format, TextFormat::none);
    EXPECT_EQ(loadable->targetLang, Lang::None);
}

TEST_F(LocalizationTest, TextComponentsShowTheTextAndFollowLanguageChanges) {
    InitLocalization::Init();
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    auto* go = engine::GameObject::CreateUI("Label");
    auto* ui = go->AddComponent<engine::Text>();
    ui->SetText("Scene text");
    auto* key = go->AddComponent<Nuvik::Localization::LanguageTextKey>();
    key->text_key = "missing";
    key->Refresh();
    EXPECT_EQ(ui->text(), "Scene text") << "the scene's text is the fallback";
    key->text_key = "play_btn";
    key->Refresh();
    EXPECT_EQ(ui->text(), "Play");

    auto* other = engine::GameObject::CreateUI("Play");
    auto* playText = other->AddComponent<engine::Text>();
    // This label gets neither a key nor a SetText call, so its text has to come from adding the
    // component alone.
    other->AddComponent<Nuvik::Localization::LanguageText>();
    EXPECT_EQ(playText->text(), "Play");

    Languages::SetLanguage(Lang::Russian);
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::Russian); }));
    // No frames are stepped between these two switches, so the English load gets no chance to
    // finish and the Russian table from the wait above is still installed at the second one. The
    // labels then have to change at once, without a call to Refresh.
    Languages::SetLanguage(Lang::English);
    Languages::SetLanguage(Lang::Russian);  // announced with the Russian table installed
    EXPECT_EQ(ui->text(), "Играть");
    EXPECT_EQ(playText->text(), "Играть");
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

TEST(FrameworkWiring, ThePauseTweenAndLocalizationHooksAndComponentsAreRegisteredByName) {
    Nuvik::RegisterFrameworkTypes();
    const auto hooks = engine::StartupHooks::Names(engine::StartupPhase::AfterFirstScene);
    for (const char* hook : {"Nuvik.PauseManager.StaticAwake", "Nuvik.TweenInit.InitDefault",
                             "Nuvik.Localization.InitLocalization.Init"}) {
        EXPECT_NE(std::find(hooks.begin(), hooks.end(), hook), hooks.end()) << hook;
    }
    // LanguageTextKey has to be found under both namespaces, as each full name is looked up
    // separately.
    for (const char* type : {"SwitchBackToScene", "Nuvik.Localization.LanguageTextKey", "Nuvik.Linker.LanguageTextKey",
                             "Nuvik.Localization.LanguageText"}) {
        EXPECT_NE(engine::TypeRegistry::Instance().Find(type), nullptr) << type;
    }
}

}  // namespace
}  // namespace zp_tests
