/*
 * Tests the check for a newer version on the store page. Two plain tests cover the page scan and
 * the comparison of versions; the rest use a local HTTPS server that plays the store. A check
 * downloads the page, scans it, compares the version found with the running one and keeps the
 * outcome in the player preferences, from which the warning panel is then shown. Tests therefore
 * set preferences, page, status or network before RunCheck and read preferences, logs and panel
 * afterwards. The panel is shared, so a test that looks at it again hides it first.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/object.h"
#include "engine/core/startup.h"
#include "engine/io/player_prefs.h"
#include "engine/net/web_request.h"
#include "engine/ui/selectable.h"

#include "../../support/local_server.h"
#include "../core/framework_world_test.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/Utils.h"
#include "framework/net/CheckVersionModule.h"
#include "framework/net/StoreVersion.h"
#include "framework/net/UpdateAppButton.h"
#include "framework/settings/NuvikSettings.h"
#include "framework/ui/WarningPanel.h"

namespace zp_tests {
namespace {

using Nuvik::AppVersion;
using Nuvik::CheckVersionModule;
using Nuvik::ScanStorePage;
using Nuvik::StorePageResult;
using Nuvik::WarningPanel;

/// A store page whose window after the marker holds `afterMarker` (padded to well over 100 characters).
std::string Page(const std::string& afterMarker, bool pad = true) {
    // The 150 spaces lengthen the text after the marker and also push the closing html tag out of
    // the scanned window, so its bracket is not counted as a candidate: the row without digits
    // expects 3, not 4.
    return "<html><div>Updated</div><div class=\"x\">Current Version</div>" + afterMarker +
           (pad ? std::string(150, ' ') : std::string()) + "</html>";
}

TEST(StorePageScan, TheVersionIsTheTextAfterTheFirstTagOpeningOnADigit) {
    struct Case {
        std::string page;
        StorePageResult result;
        const char* version;
        int candidates;
    };
    const std::string marker = "<div>Current Version<";
    // A candidate is a closing bracket after the marker, counted up to the first one followed by a
    // digit. In the second row the brackets of div, a, /a and i make 4, and the digit after the
    // last starts 2.0.1. For a candidate at the end, 5 characters of the div tag, 94 spaces and
    // one bracket make 100, so nothing follows that bracket. A marker at the very start of the
    // page is reported as no marker.
    const Case cases[] = {
        {Page("<span class=\"htlgb\">1.3.0</span>"), StorePageResult::Found, "1.3.0", 2},
        {Page("<a>x</a><i>2.0.1</i>"), StorePageResult::Found, "2.0.1", 4},
        {Page("<b>no digits here</b>"), StorePageResult::NoVersion, "", 3},
        {"<p>no marker at all</p>" + std::string(200, '.'), StorePageResult::NoMarker, "", 0},
        {">Current Version<" + std::string(200, '>'), StorePageResult::NoMarker, "", 0},
        {Page("<span>1.3.0</span>", false), StorePageResult::ShortWindow, "", 0},
        {marker + "/div>" + std::string(94, ' ') + ">", StorePageResult::CandidateAtEnd, "", 2},
        {marker + "/div><b>9" + std::string(120, '9'), StorePageResult::UnterminatedVersion, "", 2},
    };
    for (const Case& c : cases) {
        const auto scan = ScanStorePage(c.page);
        EXPECT_EQ(scan.result, c.result) << c.page;
        EXPECT_EQ(scan.version, c.version) << c.page;
        EXPECT_EQ(scan.candidates, c.candidates) << c.page;
    }
}

TEST(StoreVersionCompare, VersionsCompareByComponentAndAMissingPartCountsLower) {
    auto v = [](const char* t) { return *AppVersion::Parse(t); };
    EXPECT_LT(AppVersion::Compare(v("1.2"), v("1.2.0")), 0);
    EXPECT_LT(AppVersion::Compare(v("1.2.9"), v("1.3.0")), 0);
    EXPECT_GT(AppVersion::Compare(v("1.10"), v("1.9.9.9")), 0);
    EXPECT_EQ(AppVersion::Compare(v("01.2.3"), v("1.2.3")), 0);
    // Accepted texts have two to four parts made of digits alone. The last text is refused for its
    // ten-digit part, although 1234567890 would still fit in a 32-bit int.
    for (const char* bad :
         {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "1.2b", " 1.2", "Varies with device", "1.-2", "1234567890.1"}) {
        EXPECT_FALSE(AppVersion::Parse(bad).has_value()) << bad;
    }
}

// Runs checks as an Android app of version 1.2.9 against a local store that by default offers
// 1.3.0, so a check finds an update unless a test changes something.
class CheckVersionTest : public FrameworkWorldTest {
protected:
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::Application::SetVersion("1.2.9");
        server = std::make_unique<LocalServer>(tw().dataDir() / "tls");
        // The handler reads status and page at each request, so a test can change both between
        // checks. A bare server pointer is enough, since the handler is stored in the server it
        // points to.
        server->server().Get("/store/apps/details",
                             [this, held = server.get()](const httplib::Request& req, httplib::Response& res) {
                                 ++hits;
                                 lastQuery = req.get_param_value("id") + "|" + req.get_param_value("hl");
                                 if (status == 0) held->Hold(30);  // a store that does not answer
                                 if (status != 200) {
                                     res.status = status;
                                     return;
                                 }
                                 res.set_content(page, "text/html");
                             });
        server->Start();
        engine::WebRequest::SetCertificateAuthorityFileForTests(tw().dataDir() / "tls/cert.pem");
        settings = std::make_shared<Nuvik::NuvikSettingsData>();
        settings->store_page_host = server->Base();
        Nuvik::NuvikSettings::SetForTests(settings);
        CheckVersionModule::OnVersionChecked +=
            CheckVersionModule::VersionHandler(this, [this](const std::string& v) { checked.push_back(v); });
    }
    void TearDown() override {
        engine::WebRequest::SetCertificateAuthorityFileForTests({});
        FrameworkWorldTest::TearDown();
        server.reset();
    }
    /// Runs the check and steps until its routine has ended (the request released).
    void RunCheck() {
        CheckVersionModule::CheckVersion();
        // The loop is bounded, so a request that does not end makes expectations fail instead of
        // hanging the test. The running count is also 0 before the request has started, hence 5
        // frames are stepped (i from 0 to 4) before an idle count is believed.
        for (int i = 0; i < 3000; ++i) {
            tw().StepFrames(1);
            if (engine::WebRequest::RunningCount() == 0 && i > 3) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        tw().StepFrames(3);
    }
    static std::string Pref(const char* key) { return engine::PlayerPrefs::GetString(key, "<none>"); }
    static void StoreSeen(const char* key, double daysAgo) {
        // The time is stored in the text form made by Utils, so a test can age it by fractions
        // too: 1.01 days is about 14 minutes more than a day.
        engine::PlayerPrefs::SetString(
            key, Nuvik::Utils::TimeStampText(engine::DateTime::Now() - engine::TimeSpan::FromDays(daysAgo)));
    }
    static bool CancelShown() {
        return WarningPanel::agent != nullptr && WarningPanel::agent->cancel_button &&
               WarningPanel::agent->cancel_button->gameObject().activeSelf();
    }

    std::unique_ptr<LocalServer> server;
    std::shared_ptr<Nuvik::NuvikSettingsData> settings;
    std::atomic<int> hits{0};
    std::string lastQuery;
    std::string page = Page("<span class=\"htlgb\">1.3.0</span>");
    int status = 200;
    std::vector<std::string> checked;
};

TEST_F(CheckVersionTest, ANewerStoreVersionIsStoredOnceADayAndShowsTheUpdateMessage) {
    RunCheck();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(lastQuery, Nuvik::ConstSettings::GetApplicationAlias() + "|en");
    EXPECT_EQ(Pref("requereVersionUpdateStr"), "1.3.0");
    EXPECT_NE(Pref("dateVersLastCheck"), "<none>");
    const std::string firstSeen = Pref("dateFirstRequereUpdate");
    EXPECT_NE(firstSeen, "<none>");
    EXPECT_THAT(checked, ::testing::ElementsAre("1.3.0"));
    EXPECT_TRUE(CheckVersionModule::IsAvailableUpdateApp());
    ASSERT_TRUE(WarningPanel::IsShown());
    EXPECT_EQ(WarningPanel::agent->warning_text->text(), "Please update!");
    EXPECT_EQ(WarningPanel::agent->tigle_text->text(), "Update is available!");
    EXPECT_FALSE(CancelShown()) << "not yet pending for 14 days";
    WarningPanel::agent->accept_button->onClick.Invoke();
    EXPECT_EQ(engine::Application::LastOpenedURL(), Nuvik::ConstSettings::GetApplicationMarketURL());
    WarningPanel::Hide();

    // A second start the same day: no download; the stored result is shown again.
    RunCheck();
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(WarningPanel::IsShown());
    WarningPanel::Hide();

    // A day later the store offers an even newer version: the first-seen time stays.
    StoreSeen("dateVersLastCheck", 1.01);
    page = Page("<span>1.4</span>");
    RunCheck();
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(Pref("requereVersionUpdateStr"), "1.4");
    // The 14-day count starts at this time. If each newer version renewed it, a store that updates
    // often would keep the count from running out.
    EXPECT_EQ(Pref("dateFirstRequereUpdate"), firstSeen);
}

TEST_F(CheckVersionTest, TheSameVersionRemovesThePendingUpdateAndShowsNothing) {
    engine::PlayerPrefs::SetString("requereVersionUpdateStr", "1.3.0");
    StoreSeen("dateFirstRequereUpdate", 3);
    page = Page("<span>1.2.9</span>");
    RunCheck();
    EXPECT_EQ(Pref("requereVersionUpdateStr"), "<none>");
    EXPECT_EQ(Pref("dateFirstRequereUpdate"), "<none>");
    EXPECT_THAT(checked, ::testing::ElementsAre("1.2.9"));
    EXPECT_FALSE(WarningPanel::IsShown());
}

TEST_F(CheckVersionTest, AfterFourteenDaysTheMessageOffersToQuit) {
    // Without network the panel depends on the stored version and its age: 13 days is below the
    // limit of 14 and leaves the cancel button hidden, 15 is above it and shows it. The 15-day
    // pass comes last, so no check runs after the quit request.
    for (double days : {13.0, 15.0}) {
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        engine::PlayerPrefs::SetString("requereVersionUpdateStr", "1.3.0");
        StoreSeen("dateFirstRequereUpdate", days);
        RunCheck();
        EXPECT_EQ(hits, 0) << "no network, no download";
        ASSERT_TRUE(WarningPanel::IsShown()) << days;
        EXPECT_EQ(CancelShown(), days > 14) << days;
        if (days > 14) {
            WarningPanel::agent->cancel_button->onClick.Invoke();
            EXPECT_TRUE(engine::Application::IsQuitRequested());
        }
        WarningPanel::Hide();
    }
}

TEST_F(CheckVersionTest, AFailedDownloadIsLoggedAndTriedAgainAtTheNextStart) {
    engine::PlayerPrefs::SetString("requereVersionUpdateStr", "1.3.0");
    status = 503;
    RunCheck();
    EXPECT_EQ(ErrorLogs("Check version on market fail! Error:"), 1);
    // A failed download must leave the check time unwritten. Otherwise the second RunCheck would
    // count as a repeat on the same day, skip the download, and hits would stay at 1.
    EXPECT_EQ(Pref("dateVersLastCheck"), "<none>");
    EXPECT_TRUE(WarningPanel::IsShown()) << "the stored result is shown";
    WarningPanel::Hide();
    status = 200;
    RunCheck();
    EXPECT_EQ(hits, 2);
    EXPECT_NE(Pref("dateVersLastCheck"), "<none>");
}

TEST_F(CheckVersionTest, AStoreThatDoesNotAnswerTimesOutAndThePendingUpdateIsShown) {
    // The timeout has to expire within the steps of RunCheck, whose loop sleeps up to 3000 times
    // for 1 ms, so at least 3 seconds are available.
    CheckVersionModule::request_timeout = 1;
    engine::PlayerPrefs::SetString("requereVersionUpdateStr", "1.3.0");
    StoreSeen("dateFirstRequereUpdate", 15);
    status = 0;
    RunCheck();
    EXPECT_EQ(ErrorLogs("Check version on market fail! Error:"), 1);
    ASSERT_TRUE(WarningPanel::IsShown()) << "the forced update from the earlier check";
    EXPECT_TRUE(CancelShown());
    WarningPanel::Hide();
}

TEST_F(CheckVersionTest, PagesWithoutACompleteVersionEndTheCheckCleanlyAndKeepTheStoredUpdate) {
    struct Case {
        std::string page;
        bool logged;
    };
    // The text 1.3.x opens on a digit, which is what the scan looks for, but it is not a version
    // that can be parsed, so it is logged. Pages with no marker or no digit are not treated as
    // errors.
    const Case cases[] = {
        {Page("<span>1.3.0</span>", false), true},                 // shorter than the window
        {Page("<b>Varies with device</b>"), false},                // no version
        {"<html>nothing to see</html>", false},                    // no marker
        {Page("<b>1.3.x</b>"), true},                              // not a version number
        {"<div>Current Version<>" + std::string(120, '7'), true},  // no end of the version
    };
    for (const Case& c : cases) {
        // Each check writes this time even though no version is read, so it has to be removed or
        // the next row would skip its download.
        engine::PlayerPrefs::DeleteKey("dateVersLastCheck");
        engine::PlayerPrefs::SetString("requereVersionUpdateStr", "1.3.0");
        page = c.page;
        tw().ClearLogs();
        RunCheck();
        EXPECT_EQ(engine::WebRequest::RunningCount(), 0);
        EXPECT_NE(Pref("dateVersLastCheck"), "<none>") << c.page;
        EXPECT_EQ(Pref("requereVersionUpdateStr"), "1.3.0") << c.page;
        EXPECT_TRUE(WarningPanel::IsShown()) << c.page;
        EXPECT_EQ(ErrorLogs("Check version: ") > 0, c.logged) << c.page;
        WarningPanel::Hide();
    }
    EXPECT_TRUE(checked.empty());
}

TEST_F(CheckVersionTest, AnInvalidStoredOrRunningVersionMeansNoUpdate) {
    engine::PlayerPrefs::SetString("requereVersionUpdateStr", "soon");
    EXPECT_FALSE(CheckVersionModule::IsAvailableUpdateApp());
    EXPECT_EQ(ErrorLogs("the stored store version \"soon\""), 1);
    engine::PlayerPrefs::SetString("requereVersionUpdateStr", "1.3.0");
    engine::Application::SetVersion("1.2.9-beta");
    auto* go = engine::GameObject::CreateUI("Update");
    go->AddComponent<Nuvik::UpdateAppButton>();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_GE(ErrorLogs("the running version \"1.2.9-beta\""), 1);
}

TEST_F(CheckVersionTest, TheUpdateButtonShowsOnlyWhileAnUpdateIsPendingOnAndroid) {
    auto* idle = engine::GameObject::CreateUI("Update");
    auto* button = idle->AddComponent<Nuvik::UpdateAppButton>();
    EXPECT_FALSE(idle->activeSelf());
    RunCheck();
    // The object has been inactive since the button was added, so the result must reach it without
    // relying on its own frame updates.
    EXPECT_TRUE(idle->activeSelf()) << "the check found an update";
    engine::PointerEventData data;
    button->OnPointerClick(data);
    EXPECT_EQ(engine::Application::LastOpenedURL(), Nuvik::ConstSettings::GetApplicationMarketURL());

    auto* ready = engine::GameObject::CreateUI("Ready");
    ready->AddComponent<Nuvik::UpdateAppButton>();
    EXPECT_TRUE(ready->activeSelf());
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    auto* desktop = engine::GameObject::CreateUI("Desktop");
    desktop->AddComponent<Nuvik::UpdateAppButton>();
    EXPECT_FALSE(desktop->activeSelf());
}

TEST_F(CheckVersionTest, TheStartUpHookChecksOnAndroidOnlyAtTheNextFrame) {
    auto names = engine::StartupHooks::Names(engine::StartupPhase::AfterFirstScene);
    EXPECT_THAT(names, ::testing::Contains("Nuvik.CheckVersionModule.StaticAwake"));
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    CheckVersionModule::StaticAwake();
    tw().StepFrames(30);
    EXPECT_EQ(hits, 0);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    CheckVersionModule::StaticAwake();
    EXPECT_EQ(engine::WebRequest::RunningCount(), 0) << "queued for the next frame";
    // Waits without RunCheck, which would start a check of its own and could hide that the one
    // queued by the hook never ran.
    for (int i = 0; i < 3000 && hits == 0; ++i) {
        tw().StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(hits, 1);
    RunCheck();  // lets the first routine finish
}

TEST_F(CheckVersionTest, OnlyAVerifiedHttpsStorePageIsRead) {
    // Same server and port, but over plain http: the address is refused before a request reaches
    // the server, so hits stays 0.
    settings->store_page_host = "http://127.0.0.1:" + std::to_string(server->port());
    RunCheck();
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(ErrorLogs("is not an https address"), 1);
    // The failed run stored no check time, so the second run tries again. The logs are not cleared
    // between the two, so the count of 2 below covers one failure for each run.
    engine::WebRequest::SetCertificateAuthorityFileForTests({});
    settings->store_page_host = server->Base();
    RunCheck();
    EXPECT_EQ(ErrorLogs("Check version on market fail! Error:"), 2) << "the test certificate is not trusted";
    EXPECT_EQ(Pref("requereVersionUpdateStr"), "<none>");
}

}  // namespace
}  // namespace zp_tests
