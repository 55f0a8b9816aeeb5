/*
 * Tests the promotion module against a local https server: fetching the signed list, caching it,
 * loading icons and drawing a weighted order. The fixture's handlers answer from fields that a
 * test sets beforehand and count the requests; they run on the server's threads, so they share a
 * mutex with the test. A typical test sets the answer, calls Start, lets Settle run until
 * downloads end, then looks at the module's static state, the cache folder and the counters. The
 * weight draw is tested on its own, without a server.
 */
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/native/stand_ins.h"
#include "engine/net/web_request.h"
#include "engine/testing/world_test.h"
#include "engine/textures/texture2d.h"

#include "framework/FrameworkTypes.h"
#include "framework/core/Texture2DUtils.h"
#include "framework/core/Utils.h"
#include "promo/PromoModule.h"
#include "tests/support/local_server.h"

namespace zp_tests {
namespace {

namespace fs = std::filesystem;
using PromoPlugin::PromoItem;
using PromoPlugin::PromoModule;

PromoItem Item(std::string alias, float weight, std::string url = "") {
    PromoItem item;
    item.app_alias = std::move(alias);
    item.app_weight = weight;
    item.icon_url = std::move(url);
    return item;
}

TEST(PromoWeightTest, TheDrawSkipsWeightsThatAreNotPositive) {
    struct Case {
        std::vector<float> weights;
        float total, v;
        int index;
    };
    // The draw compares v * total with the running sum of the weights. For {1, 0, 1} with total 2,
    // v = 0.49 gives 0.98, inside the first share, so index 0; v = 0.5 gives exactly 1, which is
    // past it, and the zero weight is skipped for index 2. A v of 1.0 still lands on the last
    // positive weight. Without a positive weight or a positive total the result is -1.
    const std::vector<Case> cases = {
        {{0, 2, 0}, 2, 0.0f, 1},  {{0, 2, 0}, 2, 1.0f, 1},  {{0, 0}, 0, 0.5f, -1},      {{1, 0, 1}, 2, 1.0f, 2},
        {{1, 0, 1}, 2, 0.49f, 0}, {{1, 0, 1}, 2, 0.5f, 2},  {{1, -3, 1}, -1, 0.2f, -1}, {{}, 1, 0.2f, -1},
        {{-1, 0}, 1, 0.9f, -1},   {{1, 1, 1}, 3, 0.99f, 2}, {{3, 1}, 4, 0.74f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PromoModule::SelectRandomWeight(c.weights, c.total, c.v), c.index)
            << c.weights.size() << " weights, total " << c.total << ", v " << c.v;
    }
}

/// The module on a local https promotion server. The server answers the list with `answer` (status
/// `status`) and serves icons under /icons/: "<name>.png" a small picture, "big" an oversized one,
/// "text" no image.
class PromoModuleTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        engine::Texture2D pic(8, 8);
        png = Nuvik::Texture2DUtils::EncodeToPNG(pic);
        server = std::make_unique<LocalServer>(tw().dataDir() / "tls");
        // The routes are registered before the server starts. They capture this, so the fixture
        // has to outlive the server.
        server->server().Get("/Scr/getpromosetjson.php", [this](const httplib::Request& req, httplib::Response& res) {
            // The wait comes before the lock, so a held answer does not block a test that asks for
            // the request count meanwhile.
            if (holdSeconds > 0) server->Hold(holdSeconds);
            std::lock_guard lock(mutex);
            ++listRequests;
            // Joining the four parameters lets one string comparison check them all.
            query = req.get_param_value("bundle") + "|" + req.get_param_value("platform") + "|" +
                    req.get_param_value("locale") + "|" + req.get_param_value("hash");
            res.status = status;
            res.set_content(answer, "application/json");
        });
        // The first group is the name without its ending: "app1.png" gives "app1", and "big"
        // matches because the ending is optional.
        server->server().Get(R"(/icons/(\w+)(\.png)?)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++iconRequests;
            const std::string name = req.matches[1];
            if (name == "big") {
                res.set_content(std::string(2 * 1024 * 1024, 'x'), "image/png");
            } else if (name == "text") {
                res.set_content("<html>not an icon</html>", "text/html");
            } else {
                res.set_content(std::string(png.begin(), png.end()), "image/png");
            }
        });
        server->Start();
        // Requests are https, so the client has to accept the test server's own certificate as an
        // authority. TearDown takes the setting back.
        engine::WebRequest::SetCertificateAuthorityFileForTests(tw().dataDir() / "tls/cert.pem");
        // passes counts how often the module announces a finished package.
        PromoModule::OnPackageReceived += engine::Action(this, [this] { ++passes; });
    }
    void TearDown() override {
        engine::WebRequest::SetCertificateAuthorityFileForTests({});
        for (const std::string& e : tw().UnexpectedErrors()) ADD_FAILURE() << e;
        engine::WorldTest::TearDown();
        // The server goes last, after the world whose requests it may still be answering.
        server.reset();
    }

    /// Starts the module as the start-up hook does, pointed at the local server.
    void Start() {
        // Host and salt are set after this call and still take effect, because the request to the
        // server goes out later.
        PromoModule::StaticAwake();
        PromoModule::server_host = "127.0.0.1:" + std::to_string(server->port());
        PromoModule::salt = "qwertyuio";
    }
    /// Steps frames (with a little real time for the server) until nothing is downloading. The frames
    /// waited for the server take no game time, so a slow machine cannot carry a test past a time edge.
    void Settle() {
        const double dt = tw().deltaTime();
        tw().SetDeltaTime(0.0);
        // The limit ends the wait if the server never answers; the checks after Settle then fail
        // in place of a test that hangs.
        for (int i = 0; i < 4000; ++i) {
            StepFrames(1);
            // The first four frames are always stepped, so a request that starts a few frames late
            // is not missed. The queue is checked too, because between two icons no request may be
            // running although more are waiting.
            if (i > 3 && engine::WebRequest::RunningCount() == 0 && PromoModule::queue_load_icons.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        tw().SetDeltaTime(dt);
        // Two frames with normal time let the module act on what has just arrived.
        StepFrames(2);
    }
    std::string Url(const std::string& icon) const { return server->Base() + "/icons/" + icon; }
    static fs::path CacheFile(const std::string& name) { return fs::path(PromoModule::GetExternalPath()) / name; }
    /// An answer listing `n` apps "com.maker.appK" with downloadable icons.
    std::string ListOf(int n) const {
        // Builds the JSON by hand. Url contains the port, so the server must be running before
        // this is called.
        std::string out = R"({"promo_set": [)";
        for (int k = 1; k <= n; ++k) {
            if (k > 1) out += ",";
            out += R"({"app_alias": "com.maker.app)" + std::to_string(k) + R"(", "app_weight": 1, "icon_url": ")" +
                   Url("app" + std::to_string(k) + ".png") + R"("})";
        }
        return out + "]}";
    }
    // Takes the lock because the handler raises the counter on a server thread.
    int ListRequests() {
        std::lock_guard lock(mutex);
        return listRequests;
    }

    std::unique_ptr<LocalServer> server;
    std::mutex mutex;
    std::string answer;
    int status = 200;
    double holdSeconds = 0;
    int listRequests = 0;
    int iconRequests = 0;
    std::string query;
    std::vector<std::uint8_t> png;
    int passes = 0;
};

TEST_F(PromoModuleTest, AFreshInstallDropsTheOldCacheAndAsksTheServerWithASignedQuery) {
    // A cache file with no PromoVersion stored looks like one from an older version, so
    // StaticAwake has to delete it and store the current number.
    fs::create_directories(PromoModule::GetExternalPath());
    ASSERT_TRUE(engine::WriteFileAtomic(CacheFile("promo_data.json"), std::string(R"({"promo_set": []})")));
    answer = ListOf(2);
    Start();
    EXPECT_FALSE(fs::exists(CacheFile("promo_data.json"))) << "an old cache format goes";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PromoVersion"), 17);
    Settle();
    EXPECT_EQ(ListRequests(), 1);
    // The hash covers bundle, platform, locale and salt joined without separators. The salt goes
    // into the hash but is not sent as a parameter.
    EXPECT_EQ(query, "com.zeruduruzeve.zundapaint|0|English|" +
                         Nuvik::Utils::Md5Sum("com.zeruduruzeve.zundapaint0Englishqwertyuio"));
    EXPECT_EQ(engine::ReadFile(CacheFile("promo_data.json")).value_or(""), answer) << "stored as received";
    EXPECT_FALSE(engine::PlayerPrefs::GetString("LastPromoUpd").empty());
    EXPECT_EQ(PromoModule::promo_set.size(), 2u);
    EXPECT_EQ(PromoModule::GetPromoItems().size(), 2u);
    EXPECT_TRUE(fs::exists(CacheFile("com.maker.app1.png")));
    EXPECT_EQ(passes, 1);

    // The next start within three days reads the cache and asks nobody.
    PromoModule::promo_set.clear();
    PromoModule::LoadAtInitialization();
    Settle();
    EXPECT_EQ(ListRequests(), 1);
    EXPECT_EQ(PromoModule::promo_set.size(), 2u);
    EXPECT_EQ(iconRequests, 2) << "icons come from the cache";
}

TEST_F(PromoModuleTest, ACurrentCacheVersionKeepsTheCacheAndAnEmptySaltSendsNothing) {
    // With the matching version stored beforehand, StaticAwake leaves the cache alone.
    engine::PlayerPrefs::SetInt("PromoVersion", 17);
    fs::create_directories(PromoModule::GetExternalPath());
    ASSERT_TRUE(engine::WriteFileAtomic(CacheFile("promo_data.json"), ListOf(1)));
    PromoModule::StaticAwake();  // the shipped settings: no server, no salt
    Settle();
    EXPECT_EQ(ListRequests(), 0);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "PromoModule ► no promotion server or salt is set"));
    EXPECT_EQ(PromoModule::promo_set.size(), 1u) << "the cache was read";
    EXPECT_TRUE(fs::exists(CacheFile("promo_data.json")));
}

TEST_F(PromoModuleTest, AFailingServerIsAskedFiveTimesThirtySecondsApart) {
    status = 500;
    Start();
    Settle();
    EXPECT_EQ(ListRequests(), 1);
    // A round advances 29 s, which must not bring a request, and then 1.1 s, which passes the 30 s
    // mark. Four rounds after the first request make five in total.
    for (int k = 2; k <= 5; ++k) {
        StepSeconds(29.0);
        Settle();
        EXPECT_EQ(ListRequests(), k - 1) << "not before 30 s";
        StepSeconds(1.1);  // each round is only a little longer than the wait, so the rounds cannot drift past it
        Settle();
        EXPECT_EQ(ListRequests(), k);
    }
    // Four times the wait without a sixth request shows that the module has given up.
    StepSeconds(120.0);
    Settle();
    EXPECT_EQ(ListRequests(), 5);
    EXPECT_TRUE(engine::PlayerPrefs::GetString("LastPromoUpd").empty()) << "the next start asks again";
}

TEST_F(PromoModuleTest, AnAnswerThatIsNoJsonOrHasNoItemsLeavesAWorkingCache) {
    // The four answers fail at different points: no JSON at all, an empty list, a missing key and
    // a value that is no list.
    for (const char* bad : {"<html>busy</html>", R"({"promo_set": []})", R"({"other": 1})", R"({"promo_set": 5})"}) {
        engine::PlayerPrefs::SetInt("PromoVersion", 17);
        // An empty update time makes the module ask the server even though the cache is good. The
        // version set above keeps that cache from being deleted.
        engine::PlayerPrefs::SetString("LastPromoUpd", "");
        fs::create_directories(PromoModule::GetExternalPath());
        ASSERT_TRUE(engine::WriteFileAtomic(CacheFile("promo_data.json"), ListOf(3)));
        answer = bad;
        Start();
        Settle();
        EXPECT_EQ(engine::ReadFile(CacheFile("promo_data.json")).value_or(""), ListOf(3)) << bad;
        EXPECT_EQ(PromoModule::promo_set.size(), 3u) << bad;
        EXPECT_TRUE(engine::PlayerPrefs::GetString("LastPromoUpd").empty()) << bad;
    }
    // One request for each bad answer. Settle takes no game time while it waits, so no timed retry
    // can add to the count.
    EXPECT_EQ(ListRequests(), 4);
}

TEST_F(PromoModuleTest, TheIconLoaderStopsAtTenReadyIcons) {
    answer = ListOf(12);
    Start();
    Settle();
    EXPECT_EQ(PromoModule::promo_set.size(), 12u);
    // All 12 items stay in the set, but loading ends at 10 icons, and GetPromoItems returns only
    // items whose icon is ready.
    EXPECT_EQ(iconRequests, 10);
    int cached = 0;
    for (int k = 1; k <= 12; ++k) cached += fs::exists(CacheFile("com.maker.app" + std::to_string(k) + ".png")) ? 1 : 0;
    EXPECT_EQ(cached, 10);
    EXPECT_EQ(PromoModule::GetPromoItems().size(), 10u);
    EXPECT_EQ(passes, 1);
}

TEST_F(PromoModuleTest, IconsThatAreTooLargeNoImageOrNotHttpsAreLeftOut) {
    // InitPromoSet is called directly, so no list is requested. The order is drawn at random, and
    // the one good icon has to come through wherever the bad ones stand.
    PromoModule::InitPromoSet({Item("com.maker.big", 1, Url("big")), Item("com.maker.text", 1, Url("text")),
                               Item("com.maker.plain", 1, "http://127.0.0.1:1/icons/x.png"),
                               Item("com.maker.good", 1, Url("good.png"))});
    Settle();
    const auto shown = PromoModule::GetPromoItems();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app_alias, "com.maker.good");
    for (const char* alias : {"com.maker.big", "com.maker.text", "com.maker.plain"})
        EXPECT_FALSE(fs::exists(CacheFile(std::string(alias) + ".png"))) << alias;
    tw().ExpectLog(engine::LogType::Error, "");  // the decoder names the answer that is no image
    tw().ExpectLog(engine::LogType::Exception, "PromoModule ► load icon");
}

TEST_F(PromoModuleTest, TheOrderFollowsTheWeightsAndDropsBadAliases) {
    std::map<std::string, int> firsts;
    // Four equal weights over 400 runs give about 100 first places each. The standard deviation is
    // near 8.7, so a margin of 45 is over five deviations and chance hardly ever breaks it.
    for (int run = 0; run < 400; ++run) {
        PromoModule::InitPromoSet(
            {Item("a.one", 1), Item("a.two", 1), Item("a.three", 1), Item("a.four", 1), Item("a.never", 0)});
        // Five items go in and four remain: a weight of 0 is never drawn.
        ASSERT_EQ(PromoModule::promo_set.size(), 4u);
        ++firsts[PromoModule::promo_set[0].app_alias];
        StepFrames(1);
    }
    for (const auto& [alias, count] : firsts) EXPECT_NEAR(count, 100, 45) << alias;
    EXPECT_FALSE(firsts.contains("a.never"));

    // The alias becomes the name of the icon file in the cache, so one with path separators could
    // point outside that folder and is dropped with a warning.
    PromoModule::InitPromoSet({Item("../../escape", 1), Item("com.maker/x", 1), Item("ok.app", 1)});
    ASSERT_EQ(PromoModule::promo_set.size(), 1u);
    EXPECT_EQ(PromoModule::promo_set[0].app_alias, "ok.app");
    EXPECT_EQ(tw().CountLogs(engine::LogType::Warning, "alias is no package name"), 2);

    PromoModule::InitPromoSet({Item("z.zero", 0), Item("z.none", 0)});
    EXPECT_TRUE(PromoModule::promo_set.empty()) << "nothing can be drawn";
}

TEST_F(PromoModuleTest, OnAndroidInstalledAppsAreFilteredOut) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    auto utils = engine::StandInBridge::Current()->Get<engine::UtilsStandIn>(engine::UtilsStandIn::kClassName);
    ASSERT_NE(utils, nullptr);
    utils->SetInstalledApps({"a.a", "a.c"});
    auto left = PromoPlugin::ServiceUtils::FilterPromoSets({Item("a.a", 1), Item("a.b", 1), Item("a.c", 1)});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].app_alias, "a.b");
    // The native side answers with indexes into the list sent to it. For three items 7 is out of
    // range: it is logged and nothing is filtered out.
    utils->SetAnswer("filterInstalledApps", engine::JavaValue::IntArray({7}));
    left = PromoPlugin::ServiceUtils::FilterPromoSets({Item("a.a", 1), Item("a.b", 1), Item("a.c", 1)});
    EXPECT_EQ(left.size(), 3u);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "FilterInstalledApps bundle out of range 7"));
}

TEST_F(PromoModuleTest, ASlowAnswerKeepsTheFramesGoingAndAppliesWhenItComes) {
    // Set before Start, so that the first list request is already held. Five frames take far less
    // than the half second, and the request must still be running after them.
    holdSeconds = 0.5;
    answer = ListOf(1);
    Start();
    StepFrames(5);
    EXPECT_EQ(engine::WebRequest::RunningCount(), 1) << "still waiting, frames ran on";
    EXPECT_TRUE(PromoModule::promo_set.empty());
    Settle();
    EXPECT_EQ(PromoModule::promo_set.size(), 1u);
}

}  // namespace
}  // namespace zp_tests
