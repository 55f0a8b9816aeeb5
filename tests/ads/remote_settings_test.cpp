/*
 * Checks how the remote ads settings are addressed, merged and loaded. An answer's text is parsed
 * into an emptied record, completed from the local record, and then both becomes the current
 * settings and goes to the caller's callback. The loading tests run that path against a local TLS
 * server, with the cache file and the time stamp in the player prefs deciding whether a download
 * is tried. The fixtures build on each other: the store identity and project settings come first,
 * then the servers, whose address replaces the configured host.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/io/file.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/net/web_request.h"

#include "ads/AdsSettings.h"
#include "ads/AdsSettingsData.h"
#include "ads/mediation/MediationManager.h"
#include "ads_fixture.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/Utils.h"
#include "framework/settings/NuvikSettings.h"
#include "tests/support/local_server.h"
#include "tests/support/temp_folder.h"

namespace zp_tests {
namespace {

using Nuvik::ADS::Mediation::MediationInfo;
using Record = std::shared_ptr<AdsSettingsData>;

// The digests written out in the expected addresses belong to this salt and these two identifiers;
// changing one of the three means replacing them.
constexpr const char* kSalt = "AbcdefghIjklm";
constexpr const char* kIosId = "1234567890";
constexpr const char* kBundle = "com.nuvik.zundapaint";

// The path has to match the one the loader uses: tests plant an old answer here before a load and
// read the file back after it.
std::string CachePath() {
    return (std::filesystem::path(engine::Application::temporaryCachePath()) / "AdsRemoteOrder").string();
}

// ---- the address ----------------------------------------------------------------------------------

/// An iPhone build with a store identity, a server address and a salt in the project settings.
class RemoteAddressTest : public AdsTest {
protected:
    // The identity file must exist and the content root must point at it before the store identity
    // is reset, so that the next lookup reads this file and not an earlier result.
    void SetUp() override {
        AdsTest::SetUp();
        content.Write("IdentifierIOS.json",
                      std::string(R"({"bundle": ")") + kBundle + R"(", "id": ")" + kIosId + "\"}");
        engine::Resources::SetContentRoot(content.Path());
        Nuvik::IdentifierIOS::ResetForNewWorld();
        // This must equal the bundle in the identity file; with another one the store identifier
        // is not used, which a test below relies on.
        engine::Application::SetIdentifier(kBundle);
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
        // The tests keep this pointer and change the host or the salt through it later, after it
        // has been handed over.
        project = std::make_shared<Nuvik::NuvikSettingsData>();
        project->ads_settings_host = "https://ads.example.org";
        project->ads_settings_salt = kSalt;
        Nuvik::NuvikSettings::SetForTests(project);
    }

    TempFolder content{"zp-ads-remote"};
    std::shared_ptr<Nuvik::NuvikSettingsData> project;
};

TEST_F(RemoteAddressTest, TheAddressNamesThePlatformTheEscapedStoreIdentifierItsSignedDigestAndTheLanguage) {
    // An iPhone is named by its numeric store identifier and Android by its bundle name. The
    // digest differs between the two because it covers the identifier.
    EXPECT_EQ(AdsSettingsData::BuildRemoteUrl("", engine::RuntimePlatform::IPhonePlayer),
              "https://ads.example.org/Scr/ovra.php?platform=1&bundle=1234567890"
              "&hash=a96e9956174e19181df240ef9dabd8b0&lang=English");
    EXPECT_EQ(AdsSettingsData::BuildRemoteUrl("", engine::RuntimePlatform::Android),
              "https://ads.example.org/Scr/ovra.php?platform=0&bundle=com.nuvik.zundapaint"
              "&hash=e69edc082b0df26bc19ee981711b24fc&lang=English");
    // A location cannot add query keys of its own.
    EXPECT_EQ(AdsSettingsData::BuildRemoteUrl("de&platform=7", engine::RuntimePlatform::IPhonePlayer),
              "https://ads.example.org/Scr/ovra.php?platform=1&bundle=1234567890"
              "&hash=a96e9956174e19181df240ef9dabd8b0&lang=English&country=de%26platform%3D7");
    // An unsupported platform still gets an address, with the number 9, but an error line reports
    // it.
    const std::string other = AdsSettingsData::BuildRemoteUrl("", engine::RuntimePlatform::LinuxPlayer);
    EXPECT_NE(other.find("?platform=9&"), std::string::npos);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Not supported platform for Nuvik mediation LinuxPlayer"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(RemoteAddressTest, WithoutAStoreIdentifierTheAddressCannotBeBuiltAndTheLocalRecordServes) {
    engine::Application::SetIdentifier("com.other.app");  // the iOS record belongs to another bundle
    EXPECT_THROW((void)AdsSettingsData::BuildRemoteUrl("", engine::RuntimePlatform::IPhonePlayer), std::out_of_range);

    std::vector<Record> served;
    // The loader turns the same failure into a logged exception and serves the local record before
    // Load returns, so no frame has to be stepped.
    AdsSettings::Load([&](Record r) { served.push_back(r); });
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], AdsSettings::settings());
    EXPECT_GE(Logged(engine::LogType::Exception, "Load remote skipped"), 1);
}

// ---- the merge ------------------------------------------------------------------------------------

Record Parsed(const std::string& json) {
    // Emptying comes before parsing, so that a field absent from the text counts as unset and the
    // merge can fill it from the local record. Skipping that step would let defaults pass for
    // values the server sent.
    auto record = std::make_shared<AdsSettingsData>();
    record->SetEmptyForOverwrite();
    EXPECT_TRUE(record->Overwrite(json)) << json;
    return record;
}

TEST_F(AdsTest, TheAnswerTakesArgumentsOrdersIdentifiersAndUnsetValuesFromTheLocalRecord) {
    // Two local rows share network and label but differ in their settings. The answer's AdMob row
    // comes with empty settings, so it takes them from the match, and the later row wins: "last".
    record->providers = {MediationInfo("AdMob", "A", "first"), MediationInfo("AdMob", "A", "last"),
                         MediationInfo("AppLovin", "B", "lovin")};
    record->Banner = {0};
    record->Rewarded = {2};
    record->ironsource_app_id = "local-iron";
    record->applovin_app_id = "local-lovin";
    record->interstitial_delay = 45;
    record->banner_refresh = 20;
    record->loadingMode = Nuvik::ADS::Core::LoadingManagerMode::FastRequests;
    auto answer = Parsed(R"({"providers": [{"net": "AdMob", "label": "A", "settings": ""},
        {"net": "AppLovin", "label": "B", "settings": "remote"}], "Banner": [1, 0], "Interstitial": [0],
        "Rewarded": [1], "applovin_app_id": "remote-lovin", "ironsource_app_id": "", "debugMode": true,
        "banner_size": "Adaptive"})");
    // The answer asks for debug mode and the local record refuses it; the local value decides.
    record->debugMode = false;
    // The answer is the object being completed and the local record is the argument, which is left
    // as it was.
    answer->Overwrite(*record, false);

    ASSERT_EQ(answer->providers.size(), 2u);  // no endless row: the maker's network is not used
    EXPECT_EQ(answer->providers[0].settings, "last");
    EXPECT_EQ(answer->providers[1].settings, "remote");
    // The order is the server's own, [1, 0], although the local banner order has a single entry.
    // The local order matters by being empty or not, as the interstitial line shows.
    EXPECT_EQ(answer->Banner, (std::vector<std::int32_t>{1, 0}));
    EXPECT_TRUE(answer->Interstitial.empty());  // the local record has no interstitial waterfall
    EXPECT_EQ(answer->Rewarded, (std::vector<std::int32_t>{1}));
    // An empty identifier counts as unset and takes the local one, while a filled one is kept.
    EXPECT_EQ(answer->ironsource_app_id, "local-iron");
    EXPECT_EQ(answer->applovin_app_id, "remote-lovin");
    EXPECT_FALSE(answer->debugMode);
    EXPECT_EQ(answer->interstitial_delay, 45.0f);
    EXPECT_EQ(answer->banner_refresh, 20);
    EXPECT_EQ(answer->loadingMode, Nuvik::ADS::Core::LoadingManagerMode::FastRequests);
    EXPECT_EQ(answer->children_tagged, record->children_tagged);
    EXPECT_EQ(answer->banner_size, Nuvik::ADS::Core::AdSizeName::Adaptive);  // not merged: the answer's value
}

TEST_F(AdsTest, TheMakersNetworkGetsExactlyOneEndlessRowInTheWaterfallsThatUseIt) {
    AdsSettingsData data;
    data.providers = {MediationInfo("AdMob", "A", "x"), MediationInfo("NuvikTarget", "Top", ""),
                      MediationInfo("NuvikTarget", "Mid", "")};
    data.Banner = {0};
    data.Interstitial = {1, 0};
    data.Rewarded = {2};
    // The endless row is appended as index 3. Banner names row 0 alone, which is AdMob, so it
    // stays; Interstitial holds row 1 and Rewarded row 2, both of the maker's network, so each
    // gets a 3 at its end.
    data.AddTargetAdToEnd();
    ASSERT_EQ(data.providers.size(), 4u);
    EXPECT_TRUE(data.providers[3].Equals(MediationInfo::CreateNuvikTargetLow()));
    EXPECT_EQ(data.Banner, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(data.Interstitial, (std::vector<std::int32_t>{1, 0, 3}));
    EXPECT_EQ(data.Rewarded, (std::vector<std::int32_t>{2, 3}));
    // A second call must change nothing, since a record may pass through here more than once.
    data.AddTargetAdToEnd();
    EXPECT_EQ(data.providers.size(), 4u);
    EXPECT_EQ(data.Rewarded, (std::vector<std::int32_t>{2, 3}));
}

TEST_F(AdsTest, TheServerMayTightenTheChildDirectedSettingsButNeverLoosenThem) {
    struct Case {
        int local, remote, merged;
    };
    // children_tagged and for_families: 1 is the stricter; consent: given (1) < none (0) < wait (2).
    const Case tagging[] = {{1, 0, 1}, {0, 1, 1}, {0, 5, 0}, {1, 1, 1}};
    // For example, {1, 0, 0} lets the server tighten a given consent to none, while {0, 1, 0}
    // refuses the way back. In {1, 5, 1} the 5 is no valid value, so the local one stays.
    const Case consent[] = {{0, 1, 0}, {1, 0, 0}, {0, 2, 2}, {2, 0, 2}, {2, 1, 2}, {1, 5, 1}};
    for (const Case& c : tagging) {
        AdsSettingsData local;
        local.children_tagged = static_cast<std::uint8_t>(c.local);
        local.for_families = static_cast<std::uint8_t>(c.local);
        AdsSettingsData answer;
        answer.children_tagged = static_cast<std::uint8_t>(c.remote);
        answer.for_families = static_cast<std::uint8_t>(c.remote);
        // The answer is rewritten with the merged value, with the local record as the floor it
        // cannot go below.
        answer.OverwriteAdditional(local);
        EXPECT_EQ(answer.children_tagged, c.merged) << c.local << " " << c.remote;
        EXPECT_EQ(answer.for_families, c.merged) << c.local << " " << c.remote;
    }
    for (const Case& c : consent) {
        AdsSettingsData local;
        local.ask_consent = static_cast<std::uint8_t>(c.local);
        AdsSettingsData answer;
        answer.ask_consent = static_cast<std::uint8_t>(c.remote);
        answer.OverwriteAdditional(local);
        EXPECT_EQ(answer.ask_consent, c.merged) << c.local << " " << c.remote;
    }
    // Two warnings come from the first tagging case, one for each of its two fields. Three come
    // from the consent cases {0, 1}, {2, 0} and {2, 1}. The cases with a 5 do not count as
    // loosening.
    EXPECT_EQ(Logged(engine::LogType::Warning, "would loosen the local"), 2 + 3);
}

TEST_F(AdsTest, AnOutOfRangeAnswerFieldIsRefusedAndTheLocalValueServes) {
    record->interstitial_delay = 40;
    record->banner_refresh = 25;
    // Four fields are out of range and one, the consent, is valid and stricter than or equal to
    // the local one, so it is kept. A bad field does not spoil the rest of the answer.
    auto answer = Parsed(R"({"providers": [], "children_tagged": 7, "interstitial_delay": 1e9,
        "banner_refresh": -30, "loadingMode": 99, "ask_consent": 2})");
    answer->Overwrite(*record, false);
    EXPECT_EQ(answer->children_tagged, record->children_tagged);
    EXPECT_EQ(answer->interstitial_delay, 40.0f);
    EXPECT_EQ(answer->banner_refresh, 25);
    EXPECT_EQ(answer->loadingMode, record->loadingMode);
    EXPECT_EQ(answer->ask_consent, 2);
    // A refused field gives exactly one error line that names it, so a wrong server value can be
    // found from the log.
    for (const char* field : {"children_tagged", "interstitial_delay", "banner_refresh", "loadingMode"})
        EXPECT_EQ(Logged(engine::LogType::Error, std::string("field '") + field + "'"), 1) << field;
    // These texts are refused as a whole: empty, blank, an array, an object without a providers
    // table, and cut-off JSON. An empty providers table, as in the answer above, does parse.
    for (const char* text : {"", "   ", "[1, 2]", R"({"Banner": [0]})", R"({"providers": [)"}) {
        AdsSettingsData fresh;
        fresh.SetEmptyForOverwrite();
        EXPECT_FALSE(fresh.Overwrite(text)) << text;
    }
}

// ---- the load, served locally ---------------------------------------------------------------------

/// The server at /Scr/ovra.php answers with `answer`, or with one of the bad answers its name picks.
class RemoteLoadTest : public RemoteAddressTest {
protected:
    // The routes are set before the servers start, and the project's host is replaced after that,
    // when the server has its address.
    void SetUp() override {
        RemoteAddressTest::SetUp();
        tls = tw().cacheDir() / "tls";
        server = std::make_unique<LocalServer>(tls);
        plain = std::make_unique<LocalServer>();
        // Serves a good answer without TLS. If the loader followed the redirect to it, the remote
        // rows would show up in the result and the test would fail.
        plain->server().Get("/Scr/ovra.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kGood, "application/json");
        });
        server->server().Get("/Scr/ovra.php",
                             [this, held = server.get()](const httplib::Request& req, httplib::Response& res) {
                                 ++hits;
                                 lastQuery = req.target;
                                 // Answers are used up from the front, and the last one stays and
                                 // repeats. With {"500", "{}", kGood} the third request and those
                                 // after it get the good text; an empty list gives the good text
                                 // from the start.
                                 const std::string what = answers.empty() ? std::string(kGood) : answers.front();
                                 if (answers.size() > 1) answers.erase(answers.begin());
                                 if (what == "500") {
                                     res.status = 500;
                                 } else if (what == "slow") {
                                     // Held for 5 seconds, well beyond the one-second request
                                     // timeout set below.
                                     held->Hold(5);
                                     res.set_content(kGood, "application/json");
                                 } else if (what == "huge") {
                                     // The text is valid JSON after 300 KiB of blanks, so size is
                                     // the one reason to refuse it.
                                     res.set_content(std::string(300 * 1024, ' ') + kGood, "application/json");
                                 } else if (what == "redirect") {
                                     res.set_redirect(plain->Base() + "/Scr/ovra.php");
                                 } else {
                                     res.set_content(what, "application/json");
                                 }
                             });
        plain->Start();
        server->Start();
        // Makes the client accept the test server's own certificate. The setting outlives the
        // fixture, so TearDown clears it.
        engine::WebRequest::SetCertificateAuthorityFileForTests(tls / "cert.pem");
        project->ads_settings_host = server->Base();
        // Banner uses the maker's network through row 1 while the other two orders do not, which
        // makes it visible where an endless row is added. The label "local" marks the source of
        // the record.
        record->providers = {MediationInfo("AdMob", "local", "l"), MediationInfo("NuvikTarget", "Top", "")};
        record->Banner = {0, 1};
        record->Interstitial = {0};
        record->Rewarded = {0};
        AdsSettings::remote_request_timeout = 1;
    }
    // The world goes down before the servers do, so a request still under way at the end of a test
    // keeps its server until then.
    void TearDown() override {
        engine::WebRequest::SetCertificateAuthorityFileForTests({});
        AdsTest::TearDown();
        server.reset();
        plain.reset();
    }

    void Load() {
        // Each time the loader serves a record it is appended, so the size of the list tells how
        // often the callback ran.
        AdsSettings::Load([this](Record r) { served.push_back(r); });
    }
    /// Steps frames with a little real time between them (for the downloads) until `done()` holds.
    template <class F>
    bool StepUntil(F done, int maxFrames = 4000) {
        // The condition is tested before the first frame and once more after the last. The sleep
        // gives the network threads real time: 4000 frames allow at least 4 seconds, whatever the
        // game clock says.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            tw().StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static std::string Networks(const Record& r) {
        // Every row adds "net/label" and a space, so the expected texts end in a space too.
        std::string out;
        for (const auto& row : r->providers) out += row.net + "/" + row.label_ + " ";
        return out;
    }

    // The labels "remote" and "cached" tell which source a served record came from; apart from
    // them and the settings text, the rows are alike.
    static constexpr const char* kGood =
        R"({"providers": [{"net": "AdMob", "label": "remote", "settings": "r"}], "Banner": [0],
            "Interstitial": [0], "Rewarded": [0]})";
    static constexpr const char* kCached =
        R"({"providers": [{"net": "AdMob", "label": "cached", "settings": "c"}], "Banner": [0]})";

    std::filesystem::path tls;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<LocalServer> plain;
    // Atomic because the server's thread counts while the test's thread waits on the value.
    std::atomic<int> hits{0};
    std::string lastQuery;
    std::vector<std::string> answers;
    std::vector<Record> served;
};

TEST_F(RemoteLoadTest, AGoodDownloadServesTheMergedAnswerAndIsCachedAndStamped) {
    Load();
    ASSERT_TRUE(StepUntil([&] { return !served.empty(); }));
    EXPECT_EQ(lastQuery,
              "/Scr/ovra.php?platform=1&bundle=1234567890&hash=a96e9956174e19181df240ef9dabd8b0"
              "&lang=English");
    EXPECT_EQ(Networks(served[0]), "AdMob/remote ");
    EXPECT_EQ(AdsSettings::settings(), served[0]);
    EXPECT_EQ(Logged(engine::LogType::Log, "Ovra AdsRemoteSettings loaded new version"), 1);
    // The cache file is looked at two frames after the serving. It must hold the downloaded text
    // itself, not the merged record, so that a later load can merge it afresh with the local
    // settings.
    tw().StepFrames(2);
    EXPECT_EQ(engine::ReadFile(CachePath()).value_or(""), std::string(kGood));
    EXPECT_FALSE(engine::PlayerPrefs::GetString("adsremotelasttime", "").empty());
    // Further frames show that a success is final: the callback is not run again.
    tw().StepFrames(30);
    EXPECT_EQ(served.size(), 1u);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(RemoteLoadTest, WithinTheHourTheCacheServesAndNothingIsRequested) {
    TempFolder::WriteFile(CachePath(), kCached);
    // A stamp of this moment makes the cache fresh. It is served before Load returns, without a
    // frame, and 60 frames later still no request has been made.
    Nuvik::Utils::SetCurrentTimeToPref("adsremotelasttime");
    Load();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(Networks(served[0]), "AdMob/cached ");
    EXPECT_EQ(Logged(engine::LogType::Log, "Ovra AdsRemoteSettings loaded from cache"), 1);
    tw().StepFrames(60);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(served.size(), 1u);
}

TEST_F(RemoteLoadTest, TheManagedWaterfallIsBuiltFromWhatTheSettingsLoadServes) {
    TempFolder::WriteFile(CachePath(), R"({"providers": [{"net": "Dummy", "label": "cached", "settings": "c"}]})");
    Nuvik::Utils::SetCurrentTimeToPref("adsremotelasttime");
    // This starts the settings load itself. The network table is then built from the served
    // record, so it must know "Dummy", which the local record does not have.
    Nuvik::ADS::Core::MediationManager::LoadProvidersInfo();
    ASSERT_TRUE(Nuvik::ADS::Core::MediationManager::networks);
    EXPECT_EQ(Nuvik::ADS::Core::MediationManager::networks->count("Dummy"), 1u)
        << "the cached row, not the local record";
    EXPECT_EQ(Networks(AdsSettings::settings()), "Dummy/cached ");
}

TEST_F(RemoteLoadTest, AFailedDownloadServesTheLocalRecordAndRetriesEveryFiveMinutesUntilOneSucceeds) {
    // The three attempts in order: a server error, an object without rows, and a good answer.
    answers = {"500", "{}", kGood};
    Load();
    ASSERT_TRUE(StepUntil([&] { return !served.empty(); }));
    EXPECT_EQ(served[0], AdsSettings::settings());
    // The local waterfalls that use the maker's network end with its endless row.
    EXPECT_EQ(Networks(served[0]), "AdMob/local NuvikTarget/Top NuvikTarget/Endless ");
    // The endless row got index 2 and was appended here because row 1 belongs to the maker's
    // network.
    EXPECT_EQ(served[0]->Banner, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Ovra AdsRemoteSettings load failed with error: "));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "|Core:500"));
    // With 0.2 seconds a frame, 290 seconds pass without a second request. The 100 frames allowed
    // next are 20 seconds, which take the clock past the 300 of the retry, and the 1600 after them
    // are 320 seconds, enough for one more interval.
    tw().SetDeltaTime(0.2);
    StepSeconds(290);
    EXPECT_EQ(hits, 1);
    ASSERT_TRUE(StepUntil([&] { return hits == 2; }, 100));
    // An answer without rows is another failed attempt: nothing is served for it.
    ASSERT_TRUE(StepUntil([&] { return hits == 3; }, 1600));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "hold no waterfall table"));
    ASSERT_TRUE(StepUntil([&] { return served.size() == 2; }));
    EXPECT_EQ(Networks(served[1]), "AdMob/remote ");
    // Longer than a retry interval, to show that the success has ended the retries.
    StepSeconds(400);
    EXPECT_EQ(hits, 3);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(RemoteLoadTest, BadAnswersAreRefusedWithOneLineAndTheCacheServesUnchanged) {
    struct Case {
        const char* answer;
        const char* line;
    };
    const Case cases[] = {
        {"slow", "AdsRemoteSettings load failed with error: "},
        {"huge", "AdsRemoteSettings load failed with error: "},
        {"redirect", "AdsRemoteSettings load failed with error: "},
        {R"({"providers": [{"net": "AdMob", "lab)", "The remote ads settings are not a JSON object"},
        {"<html>busy</html>", "The remote ads settings are not a JSON object"},
        {R"({"children_tagged": 0})", "hold no waterfall table"},
        {"   ", "AdsRemoteSettings downloaded empty data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TempFolder::WriteFile(CachePath(), kCached);  // an old cache: the download is tried first
        engine::PlayerPrefs::DeleteKey("adsremotelasttime");
        // A single answer repeats, so a second request within the same pass would get the same bad
        // text.
        answers = {c.answer};
        served.clear();
        // The previous pass left its merged cache as the current settings; the local record has to
        // be put back before it can serve as the base again.
        AdsSettings::SetSettings(record);
        Load();
        ASSERT_TRUE(StepUntil([&] { return !served.empty(); }));
        EXPECT_EQ(Networks(served[0]), "AdMob/cached ");
        // The cached text says nothing about this field, so it is filled from the local record:
        // the cache takes the same merge as a download.
        EXPECT_EQ(served[0]->children_tagged, record->children_tagged);
        EXPECT_EQ(tw().CountLogs(engine::LogType::Error, c.line), 1);
        EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, c.line));
        EXPECT_TRUE(tw().UnexpectedErrors().empty());
        tw().StepFrames(3);
        // A refused answer must not replace the last good one on disk.
        EXPECT_EQ(engine::ReadFile(CachePath()).value_or(""), std::string(kCached));
        // The count of exactly one line on the next pass needs an empty log, since several cases
        // expect the same text.
        tw().ClearLogs();
    }
}

TEST_F(RemoteLoadTest, WithoutNetworkTheDownloadWaitsAndNothingIsServedMeanwhile) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    Load();
    // Being offline is not treated as a failure: not even the local record is served, and the
    // waiting load goes on by itself once the network is back, without a second call.
    tw().StepFrames(120);
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(hits, 0);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(StepUntil([&] { return !served.empty(); }));
    EXPECT_EQ(Networks(served[0]), "AdMob/remote ");
}

TEST_F(RemoteLoadTest, WithoutASaltOrOffTheRequestingPlatformsNothingIsRequested) {
    // Without a salt the address cannot be signed, so the local record is served at once with a
    // warning.
    project->ads_settings_salt = "";
    Load();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], AdsSettings::settings());
    EXPECT_EQ(Logged(engine::LogType::Warning, "no signing salt is set"), 1);
    EXPECT_EQ(Logged(engine::LogType::Warning, kSalt), 0);

    project->ads_settings_salt = kSalt;
    served.clear();
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    Load();
    ASSERT_EQ(served.size(), 1u);
    // On a platform that does not request settings, the very record that was set is served, not a
    // merged copy.
    EXPECT_EQ(served[0], record);
    // A request started late would show up within these frames.
    tw().StepFrames(60);
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace zp_tests
