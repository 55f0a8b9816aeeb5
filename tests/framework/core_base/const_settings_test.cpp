/*
 * Checks the store links, application alias, version number and icon paths that are derived from
 * platform, identifier and files. The fixture gives each test a sandbox and a log capture; a test
 * sets the platform and identifier first, then compares the returned text and the errors logged.
 * The iOS identifier record is cached for a run, so a test that changes its file must start a new
 * run before the change can be seen.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/log/log.h"

#include "framework/core/ConstSettings.h"
#include "tests/support/next_run.h"
#include "tests/support/sandbox.h"

namespace {

using engine::RuntimePlatform;
using Nuvik::ConstSettings;

class ConstSettingsTest : public ::testing::Test {
protected:
    zp_tests::Sandbox sandbox;
    engine::LogCapture capture;

    /// The next run of the app as an iPhone build of "com.maker.paint" (the identifier resource is
    /// read again).
    static void StartNextRunOnIos() {
        // Platform and identifier are set after the new run begins, so they are in place when the
        // resource is next read and its bundle compared.
        zp_tests::StartNextRun();
        engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
        engine::Application::SetIdentifier("com.maker.paint");
    }
};

TEST_F(ConstSettingsTest, MarketUrlPerPlatform) {
    struct Case {
        RuntimePlatform platform;
        std::string expected;
    };
    // Linux shares the Android form, while iOS puts the alias after "id" in an App Store address.
    // macOS and Windows have no link, and the check after the loop shows that this empty result is
    // not logged as an error.
    const Case cases[] = {
        {RuntimePlatform::Android, "market://details?id=com.maker.app"},
        {RuntimePlatform::LinuxPlayer, "market://details?id=com.maker.app"},
        {RuntimePlatform::IPhonePlayer, "https://apps.apple.com/us/app/my-app/idcom.maker.app"},
        {RuntimePlatform::OSXPlayer, ""},
        {RuntimePlatform::WindowsPlayer, ""},
    };
    for (const auto& c : cases) {
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(ConstSettings::GetMarketURL("com.maker.app"), c.expected);
    }
    EXPECT_EQ(capture.Count(engine::LogType::Error, "GetMarketURL"), 0);
}

TEST_F(ConstSettingsTest, AnAliasShorterThanTwoCharactersGivesEmptyLinksAndAnError) {
    engine::Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(ConstSettings::GetMarketURL("x"), "");
    EXPECT_EQ(ConstSettings::GetMarketURL(""), "");
    EXPECT_EQ(ConstSettings::GetUTMLink("x", "OpenSelf", "nuvik_referral"), "");
    // Two calls to GetMarketURL and one to GetUTMLink make three errors. The message names
    // GetMarketURL in the third case as well.
    EXPECT_EQ(capture.Count(engine::LogType::Error, "ConstSettings: GetMarketURL( app_alias ) is empty"), 3);
    // Two characters are the shortest alias that is accepted.
    EXPECT_EQ(ConstSettings::GetMarketURL("ab"), "market://details?id=ab");
}

TEST_F(ConstSettingsTest, AndroidReferralLinksPercentEncodeOnlyTheInnerSeparators) {
    engine::Application::SetPlatform(RuntimePlatform::Android);
    const std::string p = "com.zeruduruzeve.zundapaint";
    // Inside the referrer value, "=" becomes %3D and "&" becomes %26, so the store reads it as one
    // parameter. The separators outside it stay plain. An empty campaign adds no key.
    EXPECT_EQ(ConstSettings::GetUTMLink(p, "OpenSelf", "nuvik_referral", "", ""),
              "market://details?id=" + p + "&referrer=utm_source%3DOpenSelf%26utm_medium%3Dnuvik_referral");
    // The last argument has no effect on an Android link: "com.other" does not show up in the
    // result.
    EXPECT_EQ(ConstSettings::GetUTMLink(p, "PromoBox", "nuvik_referral", "com.this.app", "com.other"),
              "market://details?id=" + p +
                  "&referrer=utm_source%3DPromoBox%26utm_medium%3Dnuvik_referral%26utm_campaign%3Dcom.this.app");
    // An empty medium is left out together with its separator, so the campaign follows the source
    // directly.
    EXPECT_EQ(ConstSettings::GetUTMLink(p, "s", "", "c"),
              "market://details?id=" + p + "&referrer=utm_source%3Ds%26utm_campaign%3Dc");
    // Without a source the whole referrer is dropped, even though a medium was given.
    EXPECT_EQ(ConstSettings::GetUTMLink(p, "", "nuvik_referral"), "market://details?id=" + p);
}

TEST_F(ConstSettingsTest, OwnStoreLinkUsesTheApplicationIdentifier) {
    engine::Application::SetPlatform(RuntimePlatform::Android);
    engine::Application::SetIdentifier("com.maker.paint");
    EXPECT_EQ(ConstSettings::GetApplicationAlias(), "com.maker.paint");
    EXPECT_EQ(ConstSettings::GetApplicationMarketURL(),
              "market://details?id=com.maker.paint&referrer=utm_source%3DOpenSelf%26utm_medium%3Dnuvik_referral");
    engine::Application::SetPlatform(RuntimePlatform::WindowsPlayer);
    EXPECT_EQ(ConstSettings::GetApplicationMarketURL(), "");
    // Linux gets the market link without the referrer part that Android receives.
    engine::Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(ConstSettings::GetApplicationMarketURL(), "market://details?id=com.maker.paint");
}

TEST_F(ConstSettingsTest, IosLinksAreDynamicLinksWithoutEncoding) {
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    // The fifth argument brings in two parameters at once: ibi carries it and isi repeats the
    // numeric id. Nothing is percent-encoded here, unlike the Android referrer.
    EXPECT_EQ(ConstSettings::GetUTMLink("123456", "PromoBox", "nuvik_referral", "camp", "com.other.app"),
              "https://nuvik123456.page.link/?link=https://apps.apple.com/app/apple-store/id123456"
              "&ibi=com.other.app&isi=123456&utm_source=PromoBox&utm_medium=nuvik_referral&utm_campaign=camp&efr=1");
    // With that argument empty both ibi and isi disappear, as do the empty medium and campaign,
    // while efr=1 still closes the link.
    EXPECT_EQ(ConstSettings::GetUTMLink("123456", "OpenSelf", "", "", ""),
              "https://nuvik123456.page.link/?link=https://apps.apple.com/app/apple-store/id123456"
              "&utm_source=OpenSelf&efr=1");
}

TEST_F(ConstSettingsTest, IosAliasComesFromTheIdentifierResourceWhenItsBundleMatches) {
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    engine::Application::SetIdentifier("com.maker.paint");
    // No resource: an empty record, no log.
    EXPECT_EQ(ConstSettings::GetApplicationAlias(), "");
    // The text form is bundle, colon, id, so an empty record shows as a lone colon.
    EXPECT_EQ(Nuvik::IdentifierIOS::data().ToString(), ":");
    EXPECT_TRUE(capture.Entries().empty());

    // The earlier lookup has already cached an empty record, so the file is written first and a
    // new run started after it.
    sandbox.WriteContent("IdentifierIOS.json", R"({"bundle": "com.maker.paint", "id": "1234567"})");
    StartNextRunOnIos();
    EXPECT_EQ(ConstSettings::GetApplicationAlias(), "1234567");
    EXPECT_EQ(Nuvik::IdentifierIOS::data().ToString(), "com.maker.paint:1234567");
    // Other platforms never read it.
    EXPECT_EQ(ConstSettings::GetApplicationAlias(RuntimePlatform::Android), "com.maker.paint");

    // The id is well formed but belongs to another bundle, so the alias must be empty instead of
    // pointing to a different app.
    sandbox.WriteContent("IdentifierIOS.json", R"({"bundle": "com.other", "id": "1234567"})");
    StartNextRunOnIos();
    EXPECT_EQ(ConstSettings::GetApplicationAlias(), "");
}

TEST_F(ConstSettingsTest, AnUnreadableIdentifierResourceIsLoggedAndGivesAnEmptyRecord) {
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    engine::Application::SetIdentifier("com.maker.paint");
    // Three ways to fail: JSON cut off before the id's value, an array where an object is needed,
    // and an id given as a number instead of a string.
    const char* files[] = {R"({"bundle": "com.maker.paint", "id": )", R"([1, 2])",
                           R"({"bundle": "com.maker.paint", "id": 1234567})"};
    for (const char* text : files) {
        // Emptied on each pass so that the count of one below belongs to this file alone.
        capture.Clear();
        sandbox.WriteContent("IdentifierIOS.json", text);
        StartNextRunOnIos();
        EXPECT_EQ(ConstSettings::GetApplicationAlias(), "") << text;
        EXPECT_EQ(capture.Count(engine::LogType::Exception, "CatchedException: IdentifierIOS "), 1) << text;
        // Cached: a second use does not read or log again.
        EXPECT_EQ(ConstSettings::GetApplicationAlias(), "");
        EXPECT_EQ(capture.Count(engine::LogType::Exception, "IdentifierIOS"), 1);
    }
}

TEST_F(ConstSettingsTest, VersionNumbersAreTheDigitsReadAsOneNumber) {
    struct Case {
        std::string text;
        std::uint32_t expected;
    };
    // Everything but digits is skipped and the rest is read as one number: "v3-rc1" gives 3 and 1,
    // so 31. Text without digits gives 1, and so does a value above 4294967295, such as
    // 42949672950 from the dotted form. Leading zeros do not count.
    const Case cases[] = {{"1.2.10", 1210},
                          {"2.0.15", 2015},
                          {"", 1},
                          {"beta", 1},
                          {"v3-rc1", 31},
                          {"0.0", 0},
                          {"4294967295", 4294967295u},
                          {"4294967296", 1},
                          {"42.949.672.950", 1},
                          {"007", 7}};
    for (const auto& c : cases) EXPECT_EQ(ConstSettings::GetVersionNumber(c.text), c.expected) << c.text;
    // Without an argument the application's own version is used.
    engine::Application::SetVersion("1.4.2");
    EXPECT_EQ(ConstSettings::GetVersionNumber(), 142u);
}

TEST_F(ConstSettingsTest, IconCachePathsLiveInTheNuvikPromoFolder) {
    const std::string folder = engine::Application::persistentDataPath() + "/NuvikPromo/";
    EXPECT_EQ(ConstSettings::GetStorageIconPath("com.maker.app"), folder + "com.maker.app.png");
    // The name is cut at the first slash, so "A/B" and "A/B/C" share one icon file and no
    // subfolder is asked for.
    EXPECT_EQ(ConstSettings::GetStorageIconPath("A/B"), folder + "A.png");
    EXPECT_EQ(ConstSettings::GetStorageIconPath("A/B/C"), folder + "A.png");
    // An empty alias has no file name to build, so there is no path at all instead of a bare
    // ".png".
    EXPECT_EQ(ConstSettings::GetStorageIconPath(""), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ConstSettingsTest, AnIconFolderThatCannotBeMadeGivesNoPath) {
    // A plain file that already holds the folder's name makes creating the directory fail. The
    // failure is logged and turned into an empty optional, so the caller sees no exception.
    zp_tests::Sandbox::Write(sandbox.data() / "NuvikPromo", "a file where the folder should be");
    EXPECT_EQ(ConstSettings::GetStorageIconPath("com.maker.app"), std::nullopt);
    EXPECT_EQ(capture.Count(engine::LogType::Exception, "CatchedException: Create storage icon "), 1);
}

}  // namespace
