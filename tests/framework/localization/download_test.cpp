/*
 * Loads language texts against a local TLS server and checks which source ends up in use: the
 * cached copy, the download or the text file of the content pack. A test picks the server's answer
 * through the english and russian strings, starts in a language and steps frames until that
 * language's text is loaded. The source is then read off the text itself, the count of requests
 * and the cache file. Cache files are checked two frames after the load, because they are written
 * later than the text is installed.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "engine/io/paths.h"

#include "framework/localization/LoadableLangText.h"
#include "localization_fixture.h"
#include "tests/support/local_server.h"

namespace zp_tests {
namespace {

using Nuvik::LocalizationManager;
using Nuvik::Localization::InitLocalization;
using Nuvik::Localization::LoadableLangText;

/// Texts served by a local https server at /LanguageText/Text<language>.json; the settings point
/// there. What the server answers for English and Russian is set per test.
class DownloadTest : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        tls = tw().cacheDir() / "tls";
        server = std::make_unique<LocalServer>(tls);
        server->server().Get(
            R"(/LanguageText/Text(\w+)\.json)",
            // The held answer keeps the server itself: the fixture's pointer is null while it shuts down.
            [this, held = server.get()](const httplib::Request& req, httplib::Response& res) {
                // The capture group holds the language part of the address:
                // "/LanguageText/Textenglish.json" gives "english".
                const std::string lang = req.matches[1];
                // Counted before the answer is chosen, so requests that end in an error or a wait
                // count too.
                ++hits;
                // This is a copy, so a held request keeps its own answer when a test assigns the
                // next one meanwhile.
                const std::string answer = lang == "english" ? english : russian;
                if (answer == "404" || answer == "500") {
                    res.status = std::stoi(answer);
                } else if (answer == "late") {
                    held->Hold(1.5);
                    res.set_content(JsonTable({{"play_btn", "Play (late)"}}), "application/json");
                } else if (answer == "slow") {
                    held->Hold(10);
                    res.set_content(JsonTable({{"play_btn", "late"}}), "application/json");
                } else if (answer == "huge") {
                    // Leading spaces are valid JSON whitespace, so this body would parse; its size
                    // alone is what makes it unacceptable.
                    res.set_content(std::string(5 * 1024 * 1024, ' ') + JsonTable({{"play_btn", "big"}}),
                                    "application/json");
                } else {
                    res.set_content(answer, "application/json");
                }
            });
        server->Start();
        engine::WebRequest::SetCertificateAuthorityFileForTests(tls / "cert.pem");
        // The language and ".json" are appended to this prefix, which gives the addresses the
        // route above matches.
        settings->localized_text_path = Nuvik::PathInfo(server->Base() + "/LanguageText/Text", "");
        // The version becomes part of the cache file name: "Text" + "english" + "1.4" + ".t".
        engine::Application::SetVersion("1.4");
    }
    void TearDown() override {
        engine::WebRequest::SetCertificateAuthorityFileForTests({});
        LocalizationTest::TearDown();
        // The server must go here and not in the destructor: it is declared before hits, english
        // and russian, so those members would be destroyed first while a handler could still read
        // them.
        server.reset();
    }
    static std::filesystem::path CacheFile(const std::string& name) {
        return std::filesystem::path(engine::Paths::TemporaryCachePath()) / "CachedText" / name;
    }
    void StartIn(Lang lang) {
        // A saved choice takes precedence over the device language, which the fixture sets to
        // English; without it the Russian cases would start in English.
        engine::PlayerPrefs::SetInt("CurrentLanguage", static_cast<int>(lang));
        InitLocalization::Init();
    }

    std::filesystem::path tls;
    std::unique_ptr<LocalServer> server;
    // Atomic because the handler raises it on the server's side while the test reads it.
    std::atomic<int> hits{0};
    // The "(web)" suffix tells a downloaded text from the pack's "Play" and "Играть".
    std::string english = JsonTable({{"play_btn", "Play (web)"}});
    std::string russian = JsonTable({{"play_btn", "Играть (web)"}});
};

TEST_F(DownloadTest, ADownloadedTextIsInstalledAndCachedForTheAppVersionThenReadFromTheCache) {
    StartIn(Lang::English);
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play (web)");
    tw().StepFrames(2);
    const auto cached = engine::ReadFile(CacheFile("Textenglish1.4.t"));
    ASSERT_TRUE(cached.has_value()) << "written one frame after the download";
    EXPECT_EQ(*cached, english) << "the text exactly as received";

    LocalizationManager::localization_text.reset();
    // The new answer is no JSON, so an unwanted second download could not pass for the cached
    // text.
    english = "changed on the server";
    // Loads directly, without another start, with the same path, format and result handler; the
    // cache lookup is thus part of LoadAsync itself.
    auto loadable = std::make_shared<LoadableLangText>(
        settings->localized_text_path, settings->locale_text_format,
        LoadableLangText::LoadResult(&LocalizationManager::ResultLoadTextHandler), Lang::English);
    loadable->LoadAsync();
    ASSERT_TRUE(StepUntil([&] { return loadable->isDone(); }));
    EXPECT_EQ(hits.load(), 1) << "the cache serves the same app version without a download";
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play (web)");
}

TEST_F(DownloadTest, ACorruptCachedTextIsDeletedAndFetchedAgain) {
    // Planted under the name for version 1.4, so that the start finds it before it asks the
    // server.
    WriteText(CacheFile("Textenglish1.4.t"), "{broken");
    StartIn(Lang::English);
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play (web)");
    tw().StepFrames(2);
    EXPECT_EQ(engine::ReadFile(CacheFile("Textenglish1.4.t")).value_or(""), english);
    EXPECT_GE(ErrorLogs("Textenglish1.4.t"), 1) << "the broken cache file is named";
}

TEST_F(DownloadTest, AnyFailedOrEmptyAnswerIsNotCachedAndThePacksCopyOfThatLanguageServes) {
    // In order: a body that is no JSON, two error statuses, JSON without a "data" list and JSON
    // with an empty one.
    for (const char* answer : {"<html>oops</html>", "404", "500", "{}", R"({"data": []})"}) {
        russian = answer;
        // Drops the text of the previous round, so that what is found below was loaded for this
        // answer.
        LocalizationManager::localization_text.reset();
        StartIn(Lang::Russian);
        ASSERT_TRUE(StepUntil([] { return TextIn(Lang::Russian); })) << answer;
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть") << answer;
        // Passes the frame in which a cache file would be written; checked earlier, its absence
        // would prove nothing.
        tw().StepFrames(2);
        EXPECT_FALSE(std::filesystem::exists(CacheFile("Textrussian1.4.t"))) << answer;
    }
    EXPECT_GE(ErrorLogs("Textrussian.json"), 1) << "the answer that does not parse is logged with its address";
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "download of"));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "Textrussian.json has no entries"));
    // The same without a server at all, and with a certificate the game does not trust.
    engine::WebRequest::SetCertificateAuthorityFileForTests({});
    // The first address reaches the running server and fails on its certificate; the second leads
    // to a port this test does not serve.
    for (const std::string& base : {server->Base(), std::string("https://127.0.0.1:1")}) {
        settings->localized_text_path = Nuvik::PathInfo(base + "/LanguageText/Text", "");
        LocalizationManager::localization_text.reset();
        StartIn(Lang::English);
        ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); })) << base;
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play") << base;
    }
}

TEST_F(DownloadTest, ASlowServerDoesNotHoldTheStartAndItsTextReplacesThePacksCopyWhenItArrives) {
    // Far below the 1.5 seconds the "late" answer is held, so the start has to go on without it.
    LoadableLangText::startup_wait = 0.2;
    english = "late";
    StartIn(Lang::English);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "not held for the answer";
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play") << "the pack's copy first";
    // Each step sleeps at least 1 ms, so 6000 steps allow at least 6 seconds of real time for the
    // held answer.
    ASSERT_TRUE(StepUntil([] { return LocalizationManager::GetString("play_btn") == "Play (late)"; }, 6000));
    tw().StepFrames(2);
    EXPECT_NE(engine::ReadFile(CacheFile("Textenglish1.4.t")).value_or("").find("late"), std::string::npos)
        << "cached for the next start";
}

TEST_F(DownloadTest, ATooLargeOrTooSlowDownloadIsAbandonedAndThePacksTextServes) {
    // The "slow" answer is held for 10 seconds, far beyond this limit.
    LoadableLangText::download_timeout = 1;
    for (const char* answer : {"huge", "slow"}) {
        english = answer;
        LocalizationManager::localization_text.reset();
        StartIn(Lang::English);
        ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }, 6000)) << answer;
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play") << answer << ": the text of the content pack";
        EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "LoadableLangText: download of")) << answer;
        tw().StepFrames(2);
        EXPECT_FALSE(std::filesystem::exists(CacheFile("Textenglish1.4.t"))) << answer;
    }
}

TEST_F(DownloadTest, ResourcePathsAndAddressesThatAreNotWellFormedHttpsAreReadFromTheResources) {
    // Without a scheme the path names a resource: "LanguageText/Text" + "english" + ".json" is the
    // file the fixture wrote.
    settings->localized_text_path = Nuvik::PathInfo("LanguageText/Text", "");
    StartIn(Lang::English);
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");

    settings->localized_text_path =
        Nuvik::PathInfo("http://127.0.0.1:" + std::to_string(server->port()) + "/LanguageText/Text", "");
    LocalizationManager::localization_text.reset();
    // The switch from English to Russian starts a new load, which uses the changed path.
    Languages::SetLanguage(Lang::Russian);
    tw().StepFrames(5);
    EXPECT_EQ(hits.load(), 0) << "plain http is never fetched";
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "Text file for Russian not found !"));
    EXPECT_GE(ErrorLogs("refused resource path 'http://127.0.0.1"), 2) << "Russian, then English";
}

}  // namespace
}  // namespace zp_tests
