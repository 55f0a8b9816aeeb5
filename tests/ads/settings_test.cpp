// The ads settings: the record's defaults, the per-platform assets, the rows and their black lists,
// the remote keys and the consent.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/remote_settings.h"
#include "engine/data/json.h"
#include "engine/native/stand_ins.h"

#include "ads/AdsSettings.h"
#include "ads/MediationInfo.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {
namespace {

using engine::RuntimePlatform;
using Nuvik::ADS::Mediation::LoadingNetMode;
using Nuvik::ADS::Mediation::MediationInfo;

TEST(AdsSettingsRecord, ANewRecordCarriesTheDefaultsUnderTheStoredNames) {
    // Written out in full because these keys are what stored assets use: renaming a field or
    // changing a default breaks this comparison before it breaks an asset.
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "Banner": [], "Interstitial": [], "Rewarded": [], "providers": [], "Location": "",
        "admob_app_id": "", "applovin_app_id": "", "ironsource_app_id": "", "target_ad_root": "",
        "allow_endless": 1, "children_tagged": 1, "for_families": 0, "ratingFilter": "None", "ask_consent": 0,
        "analyticsCollection": true, "debugMode": false, "interstitial_delay": 30.0, "banner_refresh": 30,
        "loadingMode": "Optimal", "banner_size": "Standard"})");
    AdsSettingsData record;
    // Both sides are parsed, so key order and spacing do not matter, while a missing key, an extra
    // one or a number in place of a boolean still fails.
    EXPECT_EQ(nlohmann::json::parse(engine::JsonUtility::ToJson(record)), expected);

    // Fills the fields with markers for "not set", so that a record laid over another can tell an
    // untouched field from a chosen one. The markers lie outside the values in normal use, such as
    // 5 for the consent state and -1 for a delay.
    record.SetEmptyForOverwrite();
    EXPECT_EQ(record.children_tagged, 5);
    EXPECT_EQ(record.for_families, 5);
    EXPECT_EQ(record.ask_consent, 5);
    EXPECT_EQ(record.interstitial_delay, -1.0f);
    EXPECT_EQ(record.banner_refresh, -1);
    // Compared as a plain number, because 255 serves here as the enum's unset marker.
    EXPECT_EQ(static_cast<int>(record.loadingMode), 255);
    EXPECT_EQ(record.allow_endless, 1);  // no unset marker
}

TEST(AdsSettingsRecord, RowsAreKnownByNetworkAndLabel) {
    // The identifier is the network name alone when the label is empty, otherwise name,
    // underscore, label. Lists and lookups match on this text.
    EXPECT_EQ(MediationInfo("AdMob").identifier(), "AdMob");
    EXPECT_EQ(MediationInfo("AdMob", "DEMO", "DEMO").identifier(), "AdMob_DEMO");
    EXPECT_TRUE(MediationInfo("AdMob", "DEMO", "DEMO").IsDemo());
    // Settings take no part in equality: two rows with the same network and label are the same
    // row, whatever their arguments say.
    EXPECT_EQ(MediationInfo("Dummy", "A", "{}"), MediationInfo("Dummy", "A", "other"));
    EXPECT_NE(MediationInfo("Dummy", "A", ""), MediationInfo("Dummy", "B", ""));
    // The hash has to ignore the settings as well, or two equal rows could land in different
    // buckets of a hashed container.
    EXPECT_EQ(MediationInfo("Dummy", "A", "x").GetHashCode(), MediationInfo("Dummy", "A", "y").GetHashCode());
    EXPECT_EQ(MediationInfo("Dummy", "A", "").ToString(), "Dummy_A with no settings");
    EXPECT_EQ(MediationInfo("Dummy", "", "{}").ToString(), "Dummy with {}");
    const MediationInfo endless = MediationInfo::CreateNuvikTargetLow();
    EXPECT_EQ(endless.identifier(), "NuvikTarget_Endless");
    EXPECT_EQ(endless.settings, "");

    MediationInfo row("Dummy");
    // The row starts as Unknown, so this first default is taken. The second call finds a mode
    // already set and leaves it alone.
    row.SetLoadingModeDefault(LoadingNetMode::SingleRequest);
    row.SetLoadingModeDefault(LoadingNetMode::Default);  // only while Unknown
    EXPECT_EQ(row.load_mode, LoadingNetMode::SingleRequest);

    // A network's own argument type. Its default of 1 retry differs from the 3 in the text below,
    // so reading 3 proves that the value was parsed.
    struct Args {
        std::string unit;
        int retries = 1;
        // Ties each stored key to its member; the parser fills the struct through this method.
        void Fields(engine::JsonMapper& m) { m("unit", unit)("retries", retries); }
    };
    const MediationInfo withArgs("AdMob", "", R"({"unit": "inter", "retries": 3})");
    const Args args = withArgs.ParseArgs<Args>();
    EXPECT_EQ(args.unit, "inter");
    EXPECT_EQ(args.retries, 3);
}

TEST(AdsSettingsRecord, TheNetworkBlackListMatchesNamesAndPrefixes) {
    // The three forms an entry can take: a trailing star matches by prefix, a plain name must
    // match in full, and spaces around a name are ignored.
    const std::vector<std::string> list{"AdMob*", "AppLovin_2", "  IronSource  "};
    struct Case {
        const char* identifier;
        bool blocked;
    };
    // "AdMob*" catches both the bare name and AdMob_DEMO. "AppLovin_2" has no star, so neither the
    // shorter AppLovin nor the longer AppLovin_22 is caught.
    for (const Case c :
         {Case{"AdMob", true}, Case{"AdMob_DEMO", true}, Case{"AppLovin_2", true}, Case{"AppLovin", false},
          Case{"AppLovin_22", false}, Case{"IronSource", true}, Case{"Dummy", false}}) {
        EXPECT_EQ(MediationInfo::IsNetworkBlocked(list, c.identifier), c.blocked) << c.identifier;
    }
}

TEST(AdsSettingsRecord, TheOsBlackListFollowsItsBoundsAndVersions) {
    struct Case {
        const char* list;
        float version;
        bool blocked;
    };
    // Entries are separated by commas and one match is enough. "<21" blocks versions below 21 and
    // ">30" those above 30, both without the bound itself; a bare number blocks that version only,
    // so "14" lets 14.4 through. Comparison is by number, not text: 8 is below 21 although "8"
    // sorts after "21". A version of -1 means unknown and is not blocked, even though it is below
    // 21.
    const Case cases[] = {
        {"<21, 28", 19, true},  {"<21, 28", 28, true},  {"<21, 28", 29, false},
        {"<21, 28", 8, true},  // every level below 21
        {"<21, 28", 21, false}, {">30", 31, true},      {">30", 30, false},
        {"14.4", 14.4f, true},  {"14", 14.0f, true},    {"14", 14.4f, false},
        {" , ,28,", 28, true},  {"<abc, 28", 28, true},  // an unreadable entry is skipped
        {"abc", 21, false},     {"<21", -1, false},      // no version: nothing is blocked
        {"", 19, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediationInfo::IsOsBlocked(c.list, c.version), c.blocked) << c.list << " @ " << c.version;
    }
}

// Runs on a small content folder of its own, with good, broken and absent settings files, so the
// results do not depend on the assets the game ships.
class AdsSettingsAssetTest : public engine::WorldTest {
protected:
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions o;
        o.contentDir = std::string(ZP_TEST_DATA_DIR) + "/content/ads_settings";
        return o;
    }
};

// Covers the outcomes of loading: a readable asset is used without a word, an absent one gives the
// built-in record with a warning, and an unreadable one gives the built-in record with an error.
TEST_F(AdsSettingsAssetTest, EachPlatformReadsItsAssetOrGetsTheBuiltInRecordWithOneLine) {
    struct Case {
        RuntimePlatform platform;
        std::vector<std::string> rows;
        // Indices into the record's rows, not network names: {0, 1} means the first row and then
        // the second.
        std::vector<int> interstitial;
        const char* admobId;
        // Log in this column means that no line at all is expected; the other types name the one
        // line that must appear.
        engine::LogType line;
        const char* text;
    };
    // The built-in record depends on the platform: Android gets a demo row to work with, while the
    // desktop platforms get no rows and so no ads.
    const Case cases[] = {
        {RuntimePlatform::IPhonePlayer, {"AdMob", "AppLovin_2"}, {0, 1}, "admob-ios", engine::LogType::Log, ""},
        {RuntimePlatform::Android,
         {"AdMob_DEMO"},
         {0},
         "ca-app-pub-3940256099942544~3347511713",
         engine::LogType::Warning,
         "Ovra No ads settings \"AdsSettingsAndroid\"; the built-in ads settings are used"},
        {RuntimePlatform::LinuxPlayer, {}, {}, "", engine::LogType::Warning, "Ovra No ads settings \"AdsSettings\""},
        {RuntimePlatform::OSXPlayer, {}, {}, "", engine::LogType::Error, "AdsSettingsOSX.json are unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumNames<RuntimePlatform>::ToString(c.platform));
        // The platforms share one world, so without this the count of one line would include lines
        // from the rows before.
        tw().ClearLogs();
        // The platform is passed in rather than set on the application, so the loop leaves no
        // platform behind for the next step.
        const auto record = AdsSettingsData::GetForPlatform(c.platform);
        std::vector<std::string> rows;
        for (const auto& row : record->providers) rows.push_back(row.identifier());
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(record->Interstitial, c.interstitial);
        // The iOS asset lists one banner row against two interstitial rows. In the other records
        // both lists have the same length: 1 and 1 on Android, 0 and 0 on the desktop platforms.
        EXPECT_EQ(record->Banner.size(), c.platform == RuntimePlatform::IPhonePlayer ? 1u : c.interstitial.size());
        EXPECT_EQ(record->admob_app_id, c.admobId);
        const auto logs = tw().Logs();
        if (c.line == engine::LogType::Log) {
            EXPECT_TRUE(logs.empty());
        } else {
            // Stops the test here on a wrong count, since the next lines read the first entry.
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_EQ(logs[0].type, c.line);
            EXPECT_NE(logs[0].message.find(c.text), std::string::npos) << logs[0].message;
            // Claims the line, so that the check after the loop sees only errors nobody expected.
            tw().ExpectLog(c.line, c.text);
        }
    }
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

// One asset holds many bad values at once. Each is refused on its own: the good fields beside it
// are still read and the record is not replaced as a whole.
TEST_F(AdsSettingsAssetTest, FieldsOutOfRangeAreRefusedByNameAndKeepTheirDefaults) {
    const auto record = AdsSettingsData::GetForPlatform(RuntimePlatform::WindowsPlayer);
    // Comparing with a fresh record keeps this test right if a default changes; the numbers
    // themselves are pinned in the defaults test.
    const AdsSettingsData defaults;
    EXPECT_EQ(record->children_tagged, defaults.children_tagged);
    EXPECT_EQ(record->for_families, 1);  // in range: kept
    EXPECT_EQ(record->ask_consent, defaults.ask_consent);
    EXPECT_EQ(record->ratingFilter, defaults.ratingFilter);
    EXPECT_EQ(record->interstitial_delay, defaults.interstitial_delay);
    EXPECT_EQ(record->banner_refresh, defaults.banner_refresh);
    EXPECT_EQ(record->loadingMode, defaults.loadingMode);
    EXPECT_EQ(record->banner_size, defaults.banner_size);
    EXPECT_EQ(record->debugMode, defaults.debugMode);
    EXPECT_EQ(record->providers.at(0).load_mode, LoadingNetMode::Unknown);
    EXPECT_TRUE(record->Banner.empty());  // names a row that is not there
    // The interstitial list in the same asset points at a row that exists, so it survives while
    // the banner list is emptied.
    EXPECT_EQ(record->Interstitial, std::vector<int>{0});
    EXPECT_EQ(record->admob_app_id, "kept");
    for (const char* field :
         {"'children_tagged'", "'ask_consent'", "'ratingFilter'", "'interstitial_delay'", "'banner_refresh'",
          "'loadingMode'", "'banner_size'", "'debugMode'", "'providers[0].load_mode'", "'Banner'"}) {
        // Exactly one error for each refused field, with the field's name in it, so whoever edits
        // the asset can find the bad entry. Fields inside a row are named with their index, as in
        // providers[0].
        EXPECT_EQ(tw().CountLogs(engine::LogType::Error, field), 1) << field;
        tw().ExpectLog(engine::LogType::Error, field);
    }
    // Fails if the loader complained about a field outside the list above, such as one of those
    // that were kept.
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AdsSettingsAssetTest, TheTestersSettingsReplaceTheRecordWhenTheyAreThere) {
    // On this platform the folder's normal asset starts with an AdMob row, so finding Dummy first
    // shows that the testers' record took its place.
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    AdsSettings::UseTesterSettings();
    EXPECT_EQ(AdsSettings::settings()->providers.at(0).net, "Dummy");
    EXPECT_EQ(AdsSettings::GetInterstitialInterval(), 5.0f);
    // The switch is announced as a warning, which makes a build running on test settings easy to
    // spot in its log.
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "Ovra The testers' ads settings \"AdsSettingsTester\""));
}

// Checks the assets that ship instead of the test folder. An edit that adds a network row or
// loosens the children's settings in one of them fails here.
TEST(ShippedAdsSettings, KeepTheGameFreeOfAdsAndTagEveryRequestForChildren) {
    const std::filesystem::path content = ZP_DEFAULT_CONTENT_DIR;
    for (const char* name : {"AdsSettings", "AdsSettingsWindows", "AdsSettingsOSX", "AdsSettingsAndroid",
                             "AdsSettingsIOS", "AdsSettingsTester"}) {
        SCOPED_TRACE(name);
        // A new world for each asset, so an error logged while loading one is not counted against
        // the next.
        engine::TestWorld world;
        const auto record = AdsSettingsData::LoadResource(name);
        ASSERT_TRUE(record);
        EXPECT_TRUE(world.UnexpectedErrors().empty());
        EXPECT_EQ(record->children_tagged, 1);
        EXPECT_EQ(record->for_families, 1);
        EXPECT_EQ(record->ratingFilter, Nuvik::ADS::ContentRating::G);
        EXPECT_NE(record->ask_consent, 1);  // never a consent the app did not ask for
        if (std::string(name) == "AdsSettingsTester") {
            // The testers' rows name the test networks only.
            ASSERT_FALSE(record->providers.empty());
            // The list was checked for rows first, because a loop over an empty one would pass
            // without testing anything.
            for (const auto& row : record->providers) EXPECT_TRUE(row.net.starts_with("Dummy")) << row.net;
            EXPECT_FALSE(record->Interstitial.empty());
        } else {
            // With no rows there is no network to ask, which is what keeps these builds without
            // ads.
            EXPECT_TRUE(record->providers.empty());
            EXPECT_TRUE(record->Interstitial.empty());
        }
    }
}

// ---- the record in use ----------------------------------------------------------------------------

class AdsSettingsTest : public AdsTest {};

TEST_F(AdsSettingsTest, RemoteKeysOverrideTheIntervalAndTheBannerRefreshAndLockThem) {
    // Each row gives the remote keys and the asset's interval, then the values expected after a
    // refresh and whether a local change is refused afterwards.
    struct Case {
        std::map<std::string, std::string> remote;
        float assetInterval;
        float interval;       // after the first refresh
        bool intervalLocked;  // SetInterstitialInterval(10) refused
        int bannerRefresh;
        bool refreshLocked;  // BannerRefreshDelay = 60 refused
    };
    // An interval key of 0 or more wins over the asset and locks the value. Without a usable key
    // the asset's value is taken with its fraction cut off: 30.7 becomes 30, and "soon" is no
    // number, so 12.9 becomes 12. A key of -1 is taken as the value but does not lock. The banner
    // refresh is held between 10 and 32767, so 5 becomes 10 and 40000 becomes 32767; a key of 0
    // also gives 10 but leaves the value open to change.
    const Case cases[] = {
        {{{"delay_ad_intertitial", "45"}}, 30, 45, true, 30, false},
        {{}, 30.7f, 30, false, 30, false},
        {{{"delay_ad_intertitial", "0"}, {"refresh_banner", "5"}}, 30, 0, true, 10, true},
        {{{"delay_ad_intertitial", "-1"}, {"refresh_banner", "0"}}, 30, -1, false, 10, false},
        {{{"delay_ad_intertitial", "soon"}, {"refresh_banner", "40000"}}, 12.9f, 12, false, 32767, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assetInterval);
        tw().ClearLogs();
        engine::RemoteSettings::SetValues(c.remote);
        // Each row needs a clean remote state, since a lock carried over from the row before would
        // refuse a change this row expects to pass.
        AdsSettings::Remote::ResetForNewWorld();
        // Both fields are written again each round because the record is shared and the previous
        // round changed it. They have to be in place before the refresh, which starts from them.
        record->interstitial_delay = c.assetInterval;
        record->banner_refresh = 30;
        AdsSettings::Remote::Refresh();
        EXPECT_EQ(AdsSettings::GetInterstitialInterval(), c.interval);
        EXPECT_EQ(AdsSettings::BannerRefreshDelay(), c.bannerRefresh);

        // 10 differs from every interval in the table, so the outcome shows clearly whether the
        // change was taken or refused.
        AdsSettings::SetInterstitialInterval(10);
        EXPECT_EQ(AdsSettings::GetInterstitialInterval(), c.intervalLocked ? c.interval : 10.0f);
        // A refused change leaves exactly one warning and an accepted one leaves none. The count
        // relies on the logs being cleared at the start of the round.
        EXPECT_EQ(tw().CountLogs(engine::LogType::Warning,
                                 "Ovra Interstitial Interval failed to change as defined by RemoteSettings."),
                  c.intervalLocked ? 1 : 0);
        AdsSettings::BannerRefreshDelay(60);
        // 60 lies within the limits and matches no expected refresh value, so it comes back
        // unchanged whenever the setter is open.
        EXPECT_EQ(AdsSettings::BannerRefreshDelay(), c.refreshLocked ? c.bannerRefresh : 60);
        EXPECT_EQ(tw().CountLogs(engine::LogType::Warning,
                                 "Ovra Banner Refresh failed to change as defined by RemoteSettings."),
                  c.refreshLocked ? 1 : 0);
    }
    // A local change is clamped too.
    engine::RemoteSettings::SetValues({});
    // The last row left the refresh locked at 32767. With the remote keys emptied the setter works
    // again, without a call to Refresh here, and 3 is raised to the lower limit of 10.
    AdsSettings::BannerRefreshDelay(3);
    EXPECT_EQ(AdsSettings::BannerRefreshDelay(), 10);
}

TEST_F(AdsSettingsTest, TheServicesUpdateRefreshesAndReappliesTheMask) {
    // This first read has to come before the notification below: it hooks the settings up to the
    // remote service, and without it the update would go unheard.
    EXPECT_FALSE(AdsSettings::Remote::IsCollectAdAllowedInfo());  // subscribes
    engine::RemoteSettings::SetValues({{"delay_ad_intertitial", "20"},
                                       {"blacklist_ads", "AdMob*,, AppLovin_2"},
                                       {"use_ad_banner", "false"},
                                       {"analytics_ad_allowed", "true"},
                                       {"analytics_response_info", "1"},
                                       {"allow_ad_no_net", "TRUE"}});
    // Setting the values does not refresh the settings by itself in this flow; the notification is
    // what carries them into the record and the ad mask.
    engine::RemoteSettings::NotifyUpdated();
    EXPECT_EQ(AdsSettings::GetInterstitialInterval(), 20.0f);
    ASSERT_TRUE(AdsSettings::Remote::networksBlacklist());
    // The list is split at commas and the empty entry is dropped, but the space before AppLovin_2
    // stays. The matching ignores it, which is why that row is still blocked further down.
    EXPECT_EQ(*AdsSettings::Remote::networksBlacklist(), (std::vector<std::string>{"AdMob*", " AppLovin_2"}));
    EXPECT_TRUE(fake->enabled[AdType::Interstitial]);  // the mask went to the manager
    // The second argument is the answer when no remote key decides. The banner key says false and
    // overrides the true passed here, while Rewarded and Native have no key and return what they
    // were given.
    EXPECT_FALSE(AdsSettings::Remote::IsAdTypeEnabled(AdType::Small, true));
    EXPECT_TRUE(AdsSettings::Remote::IsAdTypeEnabled(AdType::Rewarded, true));
    EXPECT_FALSE(AdsSettings::Remote::IsAdTypeEnabled(AdType::Native, false));
    // These three flags arrive as "true", "1" and "TRUE", so all of these spellings have to read
    // as on.
    EXPECT_TRUE(AdsSettings::Remote::IsCollectAdAllowedInfo());
    EXPECT_TRUE(AdsSettings::Remote::IsCollectResponseInfo());
    EXPECT_TRUE(AdsSettings::Remote::IsAllowedAdNoNetwork());

    // A row is blocked by either list.
    engine::Application::SetPlatform(RuntimePlatform::Android);
    engine::StandInBridge::Current()
        ->Get<engine::BuildVersionStandIn>(engine::BuildVersionStandIn::kClassName)
        ->SetSdkInt(19);
    MediationInfo dummy("Dummy");
    // Dummy is on neither list yet, so the change on the next line alone turns the answer around.
    EXPECT_FALSE(dummy.IsBlocked());
    dummy.blacklist_os = "<21";
    EXPECT_TRUE(dummy.IsBlocked());
    // Blocked by the remote list alone: AdMob* covers the labelled row, and AppLovin_2 covers only
    // the row with that label, not the plain AppLovin below.
    EXPECT_TRUE(MediationInfo("AdMob", "DEMO", "").IsBlocked());
    EXPECT_TRUE(MediationInfo("AppLovin", "2", "").IsBlocked());
    EXPECT_FALSE(MediationInfo("AppLovin").IsBlocked());
}

TEST_F(AdsSettingsTest, NetworkIdentifiersAndTheBannerSizeComeFromTheRecord) {
    for (const char* net : {"AdMob", "AppLovin", "IronSource", "NuvikTarget"})
        AdsSettings::SetAppIdForNetwork(net, std::string("id-") + net);
    // A network the record has no field for is ignored without an error, and looking it up later
    // gives an empty text.
    AdsSettings::SetAppIdForNetwork("Other", "x");
    EXPECT_EQ(record->admob_app_id, "id-AdMob");
    EXPECT_EQ(record->target_ad_root, "id-NuvikTarget");
    EXPECT_EQ(AdsSettings::FindAppIDForNetwork("IronSource"), "id-IronSource");
    EXPECT_EQ(AdsSettings::FindAppIDForNetwork("Other"), "");
    EXPECT_EQ(AdsSettings::FindDemoAppIDForNetwork("AdMob", RuntimePlatform::IPhonePlayer),
              "ca-app-pub-3940256099942544~1458002511");
    // Unlike the plain lookup, a missing demo id is reported as an error as well as returned
    // empty.
    EXPECT_EQ(AdsSettings::FindDemoAppIDForNetwork("AppLovin", RuntimePlatform::Android), "");
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Ovra Not found Demo AppLovin App Id for Android"));

    EXPECT_EQ(AdsSettings::GetDefaultBannerSize(), Nuvik::ADS::AdSize::Standard_banner_320x50());
    // The size is worked out from the record at each call, so a change to the field shows at once.
    record->banner_size = Nuvik::ADS::Core::AdSizeName::Adaptive;
    EXPECT_EQ(AdsSettings::GetDefaultBannerSize(), Nuvik::ADS::AdSize::Adaptive_banner());

    // Two rows with the same identifier: the lookup returns the first, so its settings are "1" and
    // the second row cannot be reached this way.
    record->providers = {MediationInfo("Dummy", "A", "1"), MediationInfo("Dummy", "A", "2")};
    ASSERT_NE(AdsSettings::FindMediationInfo("Dummy_A"), nullptr);
    EXPECT_EQ(AdsSettings::FindMediationInfo("Dummy_A")->settings, "1");
    // The identifier must match in full; a network name without its label finds nothing here. The
    // result is a null pointer, so callers have to check it.
    EXPECT_EQ(AdsSettings::FindMediationInfo("Dummy"), nullptr);
}

// Implements both listener interfaces and writes to one list, so the order of calls can be checked
// across options and content filters together.
class RecordingListener : public AdsSettings::IOptionsListener, public AdsSettings::Content::IListener {
public:
    std::vector<std::string> heard;
    bool removeSelf = false;
    bool throws = false;
    void OnConsentChanged(bool consent) override {
        heard.push_back(consent ? "consent" : "no consent");
        // Leaves the list while it is being walked, the hardest moment for the caller: the
        // listener after this one must still be reached.
        if (removeSelf) AdsSettings::RemoveOptionsListener(this);
        // Thrown last, after the call is recorded and the removal done, so one notification can
        // test both disturbances.
        if (throws) throw std::runtime_error("listener failed");
    }
    void OnNativeDebugChanged(bool debug) override { heard.push_back(debug ? "debug" : "no debug"); }
    void OnMuteAdSoundsChanged(bool muted) override { heard.push_back(muted ? "muted" : "unmuted"); }
    void OnTaggedForChildrenChanged(bool on) override { heard.push_back(on ? "children" : "not children"); }
    void OnDesignedForFamiliesChanged(bool on) override { heard.push_back(on ? "families" : "not families"); }
    void OnRatingFilterChanged(Nuvik::ADS::ContentRating rating) override {
        heard.push_back(engine::EnumNames<Nuvik::ADS::ContentRating>::ToString(rating));
    }
};

TEST_F(AdsSettingsTest, WhileConsentIsAwaitedNoManagerIsInstalledUntilTheConsentArrives) {
    // Drops the manager the fixture installed, so that any manager found later was created by the
    // flow under test.
    AdsInterop::manager.reset();
    // With 2 the settings wait for an answer before the ads may start.
    record->ask_consent = 2;
    RecordingListener first;
    RecordingListener second;
    first.removeSelf = true;
    first.throws = true;
    AdsSettings::AddOptionsListener(&first);
    AdsSettings::AddOptionsListener(&first);  // once only
    AdsSettings::AddOptionsListener(&second);

    // Even a forced start holds back while the answer is pending.
    AdsManager::ForceInitialize();
    EXPECT_FALSE(AdsInterop::manager);
    EXPECT_TRUE(AdsSettings::IsWaitConsentToInitialize());
    // A development build logs the listener's exception; the walk goes on in every build.
    engine::Application::SetIsDebugBuild(true);

    // The first answer does three things in turn: it tells the listeners, logs the delayed start
    // and queues the installation for the next frame.
    AdsSettings::SetConsent(true);
    EXPECT_TRUE(AdsSettings::GetConsent());
    // A single entry although it was added twice; a duplicate in the list would have been called
    // again.
    EXPECT_EQ(first.heard, std::vector<std::string>{"consent"});
    EXPECT_EQ(second.heard, std::vector<std::string>{"consent"});  // the walk went on
    // Not installed inside the call, so code that runs right after giving consent must not count
    // on a manager yet.
    EXPECT_FALSE(AdsInterop::manager);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "Ovra Initialize on set first consent state"));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Exception, "listener failed"));
    StepFrames(1);
    ASSERT_TRUE(AdsInterop::manager);  // installed on the next frame
    // Kept to compare identity later: a second start would put a different manager in its place.
    const auto installed = AdsInterop::manager;

    // The consent was not awaited any more: nothing starts again.
    AdsSettings::SetConsent(false);
    EXPECT_EQ(first.heard.size(), 1u);  // it removed itself
    EXPECT_EQ(second.heard, (std::vector<std::string>{"consent", "no consent"}));
    EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "Ovra Initialize on set first consent state"), 1);
    // A wrongly queued second start would only show after a frame, so one has to pass before the
    // comparison.
    StepFrames(1);
    EXPECT_EQ(AdsInterop::manager, installed);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
    // The settings hold plain pointers to listeners on this test's stack, so the one still
    // registered must leave before it goes out of scope. The first has already removed itself.
    AdsSettings::RemoveOptionsListener(&second);
}

TEST_F(AdsSettingsTest, OptionAndContentChangesReachTheirListeners) {
    RecordingListener listener;
    AdsSettings::AddOptionsListener(&listener);
    // Options and content filters keep separate lists, so an object that wants both has to
    // register with both.
    AdsSettings::Content::AddFiltersListener(&listener);
    AdsSettings::SetNativeDebug(false);
    EXPECT_FALSE(AdsSettings::IsNativeDebugEnabled());
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "Ovra Native debug mode changed to False"));
    // Called directly to announce a change to the listeners; it is a separate path from the setter
    // used further down.
    AdsSettings::OnMuteAdSoundsChanged(true);
    AdsSettings::Content::SetTaggedForChildren(false);
    EXPECT_FALSE(AdsSettings::Content::IsTaggedForChildren());
    AdsSettings::Content::SetDesignedForFamilies(true);
    EXPECT_TRUE(AdsSettings::Content::IsDesignedForFamilies());
    AdsSettings::Content::SetContentRating(Nuvik::ADS::ContentRating::G);
    EXPECT_EQ(AdsSettings::Content::GetContentRating(), Nuvik::ADS::ContentRating::G);
    // One entry for each change and in the order they were made, with the rating passed on as its
    // value.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"no debug", "muted", "not children", "families", "G"}));

    // Muting ad sounds only sets the facade's flag.
    AdsSettings::SetMutedAdSounds(true);
    EXPECT_TRUE(AdsSettings::IsMutedAdSounds());
    // Still 5 entries: the setter changed the flag without telling the listeners.
    EXPECT_EQ(listener.heard.size(), 5u);
    AdsSettings::RemoveOptionsListener(&listener);
    // Has to be taken off both lists before it is destroyed. The change on the next line would
    // otherwise reach it and make the count 6.
    AdsSettings::Content::RemoveFiltersListener(&listener);
    AdsSettings::Content::SetTaggedForChildren(true);
    EXPECT_EQ(listener.heard.size(), 5u);
}

}  // namespace
}  // namespace zp_tests
