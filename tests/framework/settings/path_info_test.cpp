/*
 * PathInfo turns a prefix, a postfix and a language into a resource path, or into a full local or
 * remote path with platform and version folders. These tests pin down the exact strings and the
 * choice between local and remote. That choice depends on the settings object installed before
 * each test, above all on its list of local languages. The last tests cover the platform folder
 * names and the clearing of old bundle versions from the cache.
 */
#include <memory>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "framework/settings/NuvikSettings.h"
#include "framework/settings/PathInfo.h"
#include "tests/support/sandbox.h"

namespace {

using Lang = Languages::Language;
using Nuvik::PathInfo;

class PathInfoTest : public ::testing::Test {
protected:
    zp_tests::Sandbox sandbox;
    // Each test gets its own fixture and so fresh settings. The tests change this object after
    // SetUp has installed it, and the path code sees the change because both share the same
    // object.
    std::shared_ptr<Nuvik::NuvikSettingsData> settings = std::make_shared<Nuvik::NuvikSettingsData>();

    void SetUp() override { Nuvik::NuvikSettings::SetForTests(settings); }
};

TEST_F(PathInfoTest, TheDefaultTextPathGivesTheResourcesPathWithoutSeparator) {
    const PathInfo& text = settings->localized_text_path;
    // The path is the prefix, the language name in lower case and the postfix, joined without
    // separators: "LanguageText/Text" + "english". Language None adds no name.
    EXPECT_EQ(text.PathResource(Lang::English, true, false), "LanguageText/Textenglish");
    EXPECT_EQ(text.PathResource(Lang::Russian, true, false), "LanguageText/Textrussian");
    EXPECT_EQ(text.PathResource(Lang::None, true, false), "LanguageText/Text");
    EXPECT_TRUE(text.IsLocal(Lang::English, true));
    EXPECT_FALSE(text.IsHttps(Lang::English, true));
}

TEST_F(PathInfoTest, ARemoteRootIsCutToItsLastTwoComponentsForLocalLanguages) {
    const PathInfo remote("https://cdn.example.com/game/LanguageText/Text", "");
    // With English listed as local, the second argument of PathResource decides whether that list
    // counts, and the third forces the local form whatever the list says.
    settings->localized_local_storage = {Lang::English};
    EXPECT_EQ(remote.PathResource(Lang::English, true, false), "LanguageText/Textenglish");
    EXPECT_EQ(remote.PathResource(Lang::German, true, false), "https://cdn.example.com/game/LanguageText/Textgerman");
    // Without allowing local languages the remote root stays.
    EXPECT_EQ(remote.PathResource(Lang::English, false, false),
              "https://cdn.example.com/game/LanguageText/Textenglish");
    // Forced local cuts for every language.
    EXPECT_EQ(remote.PathResource(Lang::German, false, true), "LanguageText/Textgerman");
    EXPECT_TRUE(remote.IsHttps(Lang::German, true));
    // The prefix still begins with https, but a language that is kept locally is not fetched from
    // there, so the answer depends on the language as well as on the text.
    EXPECT_FALSE(remote.IsHttps(Lang::English, true));
    EXPECT_TRUE(remote.IsLocal(Lang::English, true));
    // GetRoot gives no value for a local language, whereas PathResource above still gets a root by
    // cutting the remote one.
    EXPECT_EQ(remote.GetRoot(Lang::English, true), std::nullopt);
    EXPECT_EQ(remote.GetRoot(Lang::English, false), "https://cdn.example.com/game/LanguageText/Text");
}

TEST_F(PathInfoTest, CuttingARootWithFewerThanTwoSeparatorsKeepsIt) {
    const struct {
        std::string prefix;
        // The cut keeps what follows the second separator from the end. "a/b/c/" has separators
        // after a, b and c, so "c/" remains, the trailing separator counting as one of the two.
        // "/Text" has only one and is kept whole.
        std::string expected;
    } cases[] = {{"Text", "Text"}, {"Language/Text", "Language/Text"}, {"/Text", "/Text"}, {"a/b/c/", "c/"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PathInfo(c.prefix, "").GetRootForResource(Lang::None, false, true), c.expected) << c.prefix;
    }
    // An empty prefix means no root at all, which is reported as no value and not as an empty
    // string. The resource path is then just the language and the postfix.
    EXPECT_EQ(PathInfo("", "x").GetRootForResource(Lang::English, true, true), std::nullopt);
    EXPECT_EQ(PathInfo("", ".json").PathResource(Lang::English, true, false), "english.json");
}

TEST_F(PathInfoTest, TheMainMarkerTakesTheGlobalStoragePath) {
    settings->global_bundle_storage_path = "https://bundles.example/";
    // The constructor with a flag derives the prefix: false stores the marker "main", true leaves
    // it empty.
    const PathInfo shared("Sounds", false);
    EXPECT_EQ(shared.prefix, "main");
    EXPECT_FALSE(shared.IsUnique());
    EXPECT_EQ(shared.GetRoot(Lang::English, true), "https://bundles.example/");
    EXPECT_EQ(shared.GetRootForResource(Lang::English, true, false), "https://bundles.example/");
    // The marker itself is no address, so the https test has to look at the global storage path
    // that it stands for.
    EXPECT_TRUE(shared.IsHttps(Lang::English, false));

    const PathInfo unique("Sounds", true);
    EXPECT_EQ(unique.prefix, "");
    EXPECT_TRUE(unique.IsUnique());
    // The flag lives in the prefix, so SetUnique rewrites it: false puts the marker in, and true
    // empties it again.
    PathInfo toggled = unique;
    toggled.SetUnique(false);
    EXPECT_EQ(toggled.prefix, "main");
    toggled.SetUnique(true);
    EXPECT_EQ(toggled.prefix, "");
}

TEST_F(PathInfoTest, FullPathsWithAndWithoutARoot) {
    const PathInfo remote("https://cdn.example/", "/texts.json");
    // After the root come the platform folder, the version and the language, separated by slashes,
    // with the root's own trailing slash not doubled. The postfix is appended as it is, so the
    // next case, with no folders or language, keeps both slashes.
    EXPECT_EQ(remote.Path(Lang::French, "/local", "AndroidBundles", "12", false, true),
              "https://cdn.example/AndroidBundles/12/french/texts.json");
    EXPECT_EQ(remote.Path(Lang::None, "/local", "", "", false, true), "https://cdn.example//texts.json");

    const PathInfo local("", "_bundle");
    // Without a remote root the path starts at the given local root, and the version "12" is left
    // out.
    EXPECT_EQ(local.Path(Lang::French, "/local", "AndroidBundles", "12", false, true),
              "/local/AndroidBundles/french_bundle");
    // Empty parts add no separator, so the result does not begin with a slash.
    EXPECT_EQ(local.Path(Lang::French, "", "", "12", false, true), "french_bundle");

    // A local language falls back to the local root.
    settings->localized_local_storage = {Lang::French};
    // The last argument alone separates these two calls. Allowing local languages gives the local
    // root without a version, and refusing them gives the remote root with version folder 3.
    EXPECT_EQ(remote.Path(Lang::French, "/local", "P", "3", false, true), "/local/P/french/texts.json");
    EXPECT_EQ(remote.Path(Lang::French, "/local", "P", "3", false, false), "https://cdn.example/P/3/french/texts.json");
}

TEST_F(PathInfoTest, TheShortPathFormsUseTheStreamingFolderPlatformAndVersion) {
    engine::Application::SetStreamingAssetsPath("/stream");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    const PathInfo local("", "/a");
    // The short form fills in the streaming folder as the local root and the current platform's
    // folder.
    EXPECT_EQ(local.Path(Lang::Dutch), "/stream/AndroidBundles/dutch/a");
    // A folder passed in wins over the Android platform set above, and the version "5" does not
    // appear because the path is local.
    EXPECT_EQ(local.Path(Lang::Dutch, "iOSBundles", "5", true), "/stream/iOSBundles/dutch/a");

    settings->custom_global_assets_version = 4;
    const PathInfo remote("https://x/", "");
    // No version is passed, so the 4 from the settings becomes the version folder of the remote
    // path.
    EXPECT_EQ(remote.Path(Lang::Dutch), "https://x/AndroidBundles/4/dutch");
}

TEST_F(PathInfoTest, ToStringIsTheRootAndThePostfix) {
    // Neither a language nor a separator is put between the two parts.
    EXPECT_EQ(PathInfo("LanguageText/Text", "").ToString(), "LanguageText/Text");
    EXPECT_EQ(PathInfo("https://a/", "b.json").ToString(), "https://a/b.json");
    EXPECT_EQ(PathInfo("", "b.json").ToString(), "b.json");
}

TEST_F(PathInfoTest, EqualityAndHashing) {
    const PathInfo a("p", "q");
    const PathInfo b("p", "q");
    const PathInfo c("p", "r");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a != c);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_NE(a.GetHashCode(), c.GetHashCode());
    // Both pairs join to the same text "pq", so this fails if the hash is taken over the joined
    // text alone.
    EXPECT_NE(PathInfo("pq", "").GetHashCode(), PathInfo("p", "q").GetHashCode());
    // The static form accepts null: two nulls are equal, and a null never equals an object.
    EXPECT_TRUE(PathInfo::Equals(nullptr, nullptr));
    EXPECT_FALSE(PathInfo::Equals(&a, nullptr));
    EXPECT_FALSE(PathInfo::Equals(nullptr, &a));
    EXPECT_TRUE(PathInfo::Equals(&a, &b));
    std::unordered_set<PathInfo> set{a, b, c};
    // Of the three values put in, a and b are equal and collapse into one. This needs the hash and
    // the equality to agree.
    EXPECT_EQ(set.size(), 2u);
}

TEST_F(PathInfoTest, PlatformFolderNames) {
    using P = engine::RuntimePlatform;
    // The editor and the player of one desktop system share a folder, so the mapping is not one to
    // one.
    const struct {
        P platform;
        const char* expected;
    } cases[] = {{P::Android, "AndroidBundles"},
                 {P::IPhonePlayer, "iOSBundles"},
                 {P::OSXPlayer, "StandaloneOSXBundles"},
                 {P::OSXEditor, "StandaloneOSXBundles"},
                 {P::WindowsPlayer, "StandaloneWindowsBundles"},
                 {P::WindowsEditor, "StandaloneWindowsBundles"},
                 {P::LinuxPlayer, "LinuxPlayerBundles"},
                 {P::WebGLPlayer, "WebGLPlayerBundles"}};
    for (const auto& c : cases) EXPECT_EQ(PathInfo::GetPlatformFolderName(c.platform), c.expected);
    engine::Application::SetPlatform(P::Android);
    // The form without an argument reads the current platform, which is why it is set just before.
    EXPECT_EQ(PathInfo::GetPlatformFolderName(), "AndroidBundles");
    EXPECT_EQ(PathInfo::without_version_folder, 4294967295u);
}

}  // namespace

namespace {

TEST_F(PathInfoTest, ClearingOtherCachedVersionsKeepsOnlyTheGivenOneOfThatBundle) {
    const auto v1 = *engine::Hash128::Parse("00000000000000000000000000000001");
    const auto v2 = *engine::Hash128::Parse("0000000000000000000000000000000A");
    const auto v3 = *engine::Hash128::Parse("ffffffffffffffffffffffffffffffff");
    for (const auto& v : {v1, v2, v3}) {
        // Asking for a version's folder is what creates the cache entry here, as nothing else is
        // stored before the versions are counted below.
        ASSERT_FALSE(engine::Caching::VersionFolder("stamps", v).empty());
        ASSERT_FALSE(engine::Caching::VersionFolder("frames", v).empty());
    }
    // Only the file-name part of the bundle names the cache entry.
    PathInfo::ClearOtherCachedVersions("https://host/Android/Bundles/stamps", v2);
    EXPECT_EQ(engine::Caching::GetCachedVersions("stamps"), std::vector<engine::Hash128>{v2});
    // The other bundle holds the same three versions and must keep them all, so the clearing is
    // limited to the named bundle.
    EXPECT_EQ(engine::Caching::GetCachedVersions("frames").size(), 3u);
    // Parsing accepts upper-case digits, but the text form is in lower case, so the text may
    // differ from what was parsed.
    EXPECT_EQ(v2.ToString(), "0000000000000000000000000000000a");
}

TEST_F(PathInfoTest, ABundleNameThatLeavesTheCacheIsRefused) {
    const auto v = *engine::Hash128::Parse("00000000000000000000000000000001");
    // The capture starts before the calls so that it receives the error they log.
    engine::LogCapture logs;
    EXPECT_TRUE(engine::Caching::VersionFolder("..", v).empty());
    // Only the part after the last slash names the entry, so this becomes "..", which would lead
    // to the folder above the cache. The name therefore has to be checked after the cut.
    PathInfo::ClearOtherCachedVersions("Bundles/..", v);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "refused download name '..'"));
    // Malformed text gives an empty optional, so the direct dereferences in these tests depend on
    // well-formed hash strings.
    EXPECT_FALSE(engine::Hash128::Parse("xyz").has_value());
}

}  // namespace
