/*
 * Loads the project settings from ProjectSettings.json under many conditions and checks both the
 * resulting fields and what was logged. A fixture test usually writes content into its sandbox and
 * then calls NuvikSettings::settings(), which loads on first use and hands out the same asset
 * afterwards. A second load within one test therefore needs StartNextRun after the new content is
 * written. Tests of computed values skip the file and build the data themselves, and the last two
 * pin group names and enum values.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/startup.h"
#include "engine/data/json.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/Utils.h"
#include "framework/settings/AudioGroupSettings.h"
#include "framework/settings/NuvikSettings.h"
#include "tests/support/next_run.h"
#include "tests/support/sandbox.h"

namespace {

using Lang = Languages::Language;
using Nuvik::NuvikSettings;
using Nuvik::NuvikSettingsData;
using Nuvik::Audio::AudioGroupSettings;

/// Every field against the defaults table.
void ExpectDefaults(const NuvikSettingsData& s) {
    EXPECT_EQ(s.click_btn_sound, "Button - Click");
    EXPECT_FALSE(s.audio_controller_debug);
    EXPECT_EQ(s.audio_standard_lang, Lang::Russian);
    // ASSERT leaves only this helper, not the calling test. It has to precede the indexing below,
    // which would read past the end of a shorter list.
    ASSERT_EQ(s.audio_groups.size(), 3u);
    // The first argument is the music-like flag and the last one the volume multiplier.
    EXPECT_EQ(s.audio_groups[0], AudioGroupSettings(false, false, 0.8f));
    EXPECT_EQ(s.audio_groups[1], AudioGroupSettings(false, false, 1.0f));
    EXPECT_EQ(s.audio_groups[2], AudioGroupSettings(true, true, 0.3f));
    EXPECT_EQ(s.android_analytics_id, "");
    EXPECT_EQ(s.ios_analytics_id, "");
    EXPECT_EQ(s.ads_target_group, "");
    EXPECT_FALSE(s.scene_loader_debug);
    EXPECT_FLOAT_EQ(s.transition_duration, 0.5f);
    EXPECT_EQ(s.first_scene_name, "MainMenu");
    EXPECT_EQ(s.video_player_scene_name, "VideoPlayer");
    EXPECT_EQ(s.transition_method, Nuvik::TransitionMethod::Tween);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The comparison is by order too, so Russian before English would fail.
    EXPECT_EQ(s.available_languages, (std::vector<Lang>{Lang::English, Lang::Russian}));
    EXPECT_TRUE(s.localized_local_storage.empty());
    EXPECT_EQ(s.locale_text_format, Nuvik::TextFormat::none);
    EXPECT_EQ(s.localized_text_path, Nuvik::PathInfo("LanguageText/Text", ""));
    EXPECT_FALSE(s.asset_bundle_storage_enabled);
    EXPECT_EQ(s.global_bundle_storage_path, "");
    // The largest 32-bit value acts as a special setting, not as a version:
    // GlobalAssetsVersionAndItsFolder shows it giving version 1 and no folder.
    EXPECT_EQ(s.custom_global_assets_version, 4294967295u);
    EXPECT_TRUE(s.asssetbundle_pathes.empty());
    EXPECT_EQ(s.popul_notify_style, 1);
    EXPECT_EQ(s.popul_notify_background_res, "");
    EXPECT_FALSE(s.experimental_logic);
    EXPECT_FALSE(s.portrait_orientation_only);
    EXPECT_TRUE(s.static_awake_initialization);
    EXPECT_EQ(s.resized_capture_hotkey, engine::KeyCode::F12);
    // Pins the number as well as the name, since a renumbered enum would still pass the line
    // above.
    EXPECT_EQ(static_cast<int>(s.resized_capture_hotkey), 293);
    EXPECT_FALSE(s.locking_capture_aspects);
}

// gtest builds a new fixture for each test, so content and captured log entries do not carry over.
// The sandbox is declared first and thus outlives the capture.
class SettingsTest : public ::testing::Test {
protected:
    zp_tests::Sandbox sandbox;
    engine::LogCapture capture;
};

TEST_F(SettingsTest, WithoutTheResourceTheDefaultsApplySilentlyAndStay) {
    const auto& first = NuvikSettings::settings();
    ASSERT_TRUE(first);
    ExpectDefaults(*first);
    // ExpectDefaults does not cover this field, so it is checked here and again for the shipped
    // asset.
    EXPECT_EQ(first->encryption_key, "");
    EXPECT_EQ(NuvikSettings::settings().get(), first.get());
    EXPECT_TRUE(capture.Entries().empty());
    // The two switches below follow fields of the loaded data: static_awake_initialization, on by
    // default, and asset_bundle_storage_enabled, off by default.
    EXPECT_TRUE(Nuvik::AwakeStatic::enabled);
    EXPECT_FALSE(NuvikSettings::AllowedAssetBundles());
}

TEST_F(SettingsTest, TheShippedAssetHoldsTheDefaults) {
    // Has to come before the first settings() call, because that call loads the asset from the
    // root set at that moment.
    engine::Resources::SetContentRoot(ZP_DEFAULT_CONTENT_DIR);
    const auto& shipped = NuvikSettings::settings();
    // The game ships its texts as JSON files; everything else is the default.
    EXPECT_EQ(shipped->locale_text_format, Nuvik::TextFormat::JsonSingleRoot);
    // A copy, so that putting the one differing field back to its default leaves the loaded asset
    // as it is.
    NuvikSettingsData rest = *shipped;
    rest.locale_text_format = Nuvik::TextFormat::none;
    ExpectDefaults(rest);
    // No key is shipped: a deployment that uses the string encryption sets its own.
    EXPECT_EQ(shipped->encryption_key, "");
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(SettingsTest, WrittenDefaultsReadBackAsTheDefaults) {
    const NuvikSettingsData defaults;
    sandbox.WriteContent("ProjectSettings.json", engine::JsonUtility::ToJson(defaults, true));
    ExpectDefaults(*NuvikSettings::settings());
    // The empty log is the real proof of the round trip: a field the reader rejected would also
    // end up at its default and pass ExpectDefaults, but it would leave an error.
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(SettingsTest, APartialAssetOverridesOnlyTheKeysItHolds) {
    // Enum values may be written by name or by stored number, even mixed in one list: 30 reads as
    // Russian and the format 1 as JsonSingleRoot.
    sandbox.WriteContent("ProjectSettings.json", R"({
        "first_scene_name": "menu",
        "available_languages": ["German", 30],
        "localized_local_storage": ["English"],
        "locale_text_format": 1,
        "transition_method": "None",
        "audio_groups": [{"isMusicLike": true}],
        "localized_text_path": {"prefix": "https://texts.example/LanguageText/Text"},
        "asset_bundle_storage_enabled": true,
        "custom_global_assets_version": 7
    })");
    const auto& s = *NuvikSettings::settings();
    EXPECT_EQ(s.first_scene_name, "menu");
    EXPECT_EQ(s.available_languages, (std::vector<Lang>{Lang::German, Lang::Russian}));
    EXPECT_EQ(s.localized_local_storage, std::vector<Lang>{Lang::English});
    EXPECT_EQ(s.locale_text_format, Nuvik::TextFormat::JsonSingleRoot);
    EXPECT_EQ(s.transition_method, Nuvik::TransitionMethod::None);
    // A list in the asset replaces the default list instead of merging with it, so three groups
    // become one. The keys its entry leaves out come from a plain AudioGroupSettings: the volume
    // is 1.0, not the 0.8 of the default group at index 0.
    ASSERT_EQ(s.audio_groups.size(), 1u);
    EXPECT_EQ(s.audio_groups[0], AudioGroupSettings(true, false, 1.0f));
    EXPECT_EQ(s.localized_text_path.prefix, "https://texts.example/LanguageText/Text");
    EXPECT_EQ(s.localized_text_path.postfix, "");
    EXPECT_TRUE(NuvikSettings::AllowedAssetBundles());
    EXPECT_EQ(s.global_assets_version(), 7u);
    // Untouched keys keep their defaults.
    EXPECT_EQ(s.click_btn_sound, "Button - Click");
    EXPECT_FLOAT_EQ(s.transition_duration, 0.5f);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(SettingsTest, AMalformedAssetIsLoggedNamingTheFileAndTheDefaultsApply) {
    // The text breaks off after a complete first_scene_name. ExpectDefaults still wants
    // "MainMenu", so nothing read before the break may be kept.
    sandbox.WriteContent("ProjectSettings.json", R"({"first_scene_name": "menu", )");
    ExpectDefaults(*NuvikSettings::settings());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "ProjectSettings.json"));
}

TEST_F(SettingsTest, AFieldOfTheWrongTypeIsLoggedNamingItAndKeepsItsDefault) {
    // Three fields are bad in different ways: text where a number belongs, an unknown name inside
    // a list, and a number the field does not accept. The good first_scene_name stands among them
    // to show that one bad field does not stop the others from being read.
    sandbox.WriteContent("ProjectSettings.json", R"({
        "transition_duration": "fast",
        "first_scene_name": "gallery",
        "available_languages": ["English", "Klingon"],
        "popul_notify_style": 300
    })");
    const auto& s = *NuvikSettings::settings();
    EXPECT_FLOAT_EQ(s.transition_duration, 0.5f);
    EXPECT_EQ(s.first_scene_name, "gallery");
    // One unknown name rejects the whole list. Keeping the readable part would give English alone,
    // while the default gives English and Russian.
    EXPECT_EQ(s.available_languages, (std::vector<Lang>{Lang::English, Lang::Russian}));
    EXPECT_EQ(s.popul_notify_style, 1);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "transition_duration"));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "available_languages"));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "popul_notify_style"));
}

TEST_F(SettingsTest, ValuesOutsideTheirSensibleRangeAreLoggedByFieldAndTheDefaultIsUsed) {
    struct Case {
        std::string json;
        std::string field;
    };
    // The large numbers fail at different stages: 1e400 is beyond a double, 1e300 fits a double
    // but not a float, and 1e38 fits a float yet is far too long for a transition. The audio cases
    // put the bad value at index 1 and at index 0, so the logged index is tested too.
    const Case cases[] = {
        {R"({"transition_duration": 1e38})", "transition_duration"},
        {R"({"transition_duration": -2})", "transition_duration"},
        {R"({"transition_duration": "NaN"})", "transition_duration"},
        {R"({"transition_duration": 1e400})", "transition_duration"},
        {R"({"transition_duration": 1e300})", "transition_duration"},
        {R"({"audio_groups": [{}, {"volume_multiplier": 1e30}, {}]})", "audio_groups[1].volume_multiplier"},
        {R"({"audio_groups": [{"volume_multiplier": -1}]})", "audio_groups[0].volume_multiplier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The case's field is one of a larger asset.
        std::string json = c.json;
        // Position 1 is just after the opening brace, so {"transition_duration": -2} becomes
        // {"first_scene_name": "menu", "transition_duration": -2}.
        json.insert(1, R"("first_scene_name": "menu", )");
        sandbox.WriteContent("ProjectSettings.json", json);
        // Without a new run settings() would return the asset of the previous case. The log is
        // cleared afterwards, so the count below covers this load alone.
        zp_tests::StartNextRun();
        capture.Clear();
        const auto& s = *NuvikSettings::settings();
        EXPECT_EQ(s.first_scene_name, "menu") << "the rest of the asset is kept";
        EXPECT_FLOAT_EQ(s.transition_duration, 0.5f);
        // Checks bounds instead of exact values because the number of groups depends on the case:
        // the transition cases keep the three defaults, the last case has one group.
        for (std::size_t i = 0; i < s.audio_groups.size(); ++i) {
            EXPECT_TRUE(std::isfinite(s.audio_groups[i].volume_multiplier));
            EXPECT_LE(s.audio_groups[i].volume_multiplier, NuvikSettingsData::kMaxVolumeMultiplier);
            EXPECT_GE(s.audio_groups[i].volume_multiplier, 0.0f);
        }
        // The quotes demand the full field path with its index, and the count demands a single
        // error for each bad value.
        EXPECT_EQ(capture.Count(engine::LogType::Error, "'" + c.field + "'"), 1);
    }
    // In range: kept.
    sandbox.WriteContent("ProjectSettings.json",
                         R"({"transition_duration": 2.5, "audio_groups": [{"volume_multiplier": 1.5}]})");
    zp_tests::StartNextRun();
    capture.Clear();
    // A multiplier above 1 is legal as long as it stays within kMaxVolumeMultiplier, so 1.5 is
    // kept and nothing is logged.
    EXPECT_FLOAT_EQ(NuvikSettings::settings()->transition_duration, 2.5f);
    EXPECT_FLOAT_EQ(NuvikSettings::settings()->audio_groups[0].volume_multiplier, 1.5f);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(SettingsTest, AFifoAtTheAssetIsRefusedWithoutWaitingAndTheDefaultsApply) {
    const std::filesystem::path file = sandbox.content() / "ProjectSettings.json";
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    // A plain open of a FIFO for reading blocks until a writer appears. The load runs on its own
    // thread so that such a wait shows up as a timeout here and does not hang the test run.
    auto done = std::async(std::launch::async, [] { return NuvikSettings::settings()->first_scene_name; });
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // With O_NONBLOCK this open fails at once if nobody is reading, so the cleanup cannot
        // block in its turn. If a reader is waiting, the open releases it and the close gives it
        // end of file.
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);  // ends the blocked read
        if (fd >= 0) ::close(fd);
        // FAIL returns from the test, so the loading thread has to finish first, while the sandbox
        // and the capture still exist.
        done.wait();
        FAIL() << "loading the settings waited for a writer of the FIFO";
    }
    EXPECT_EQ(done.get(), "MainMenu");
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, file.string()));
}

TEST_F(SettingsTest, AnAssetThatIsNotAnObjectGivesTheDefaults) {
    // Unlike the malformed case this text parses; it is the array at the top level that cannot
    // supply fields.
    sandbox.WriteContent("ProjectSettings.json", "[1, 2, 3]");
    ExpectDefaults(*NuvikSettings::settings());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "ProjectSettings"));
}

TEST_F(SettingsTest, LoadingTheAssetSetsTheStartUpSwitchAndHooksThenSkip) {
    int work = 0;
    // Done comes before the counter, so work rises only when control gets past it.
    engine::StartupHooks::Register("fwtest.settings.hook", engine::StartupPhase::AfterFirstScene, [&] {
        Nuvik::AwakeStatic::Done<SettingsTest>();
        ++work;
    });
    // Before the asset is loaded the switch is on.
    engine::StartupHooks::Run(engine::StartupPhase::AfterFirstScene);
    EXPECT_EQ(work, 1);

    sandbox.WriteContent("ProjectSettings.json", R"({"static_awake_initialization": false})");
    // Loading the asset is what carries static_awake_initialization over to AwakeStatic::enabled,
    // so the switch is off for the second run of the same phase.
    NuvikSettings::Init();
    EXPECT_FALSE(Nuvik::AwakeStatic::enabled);
    engine::StartupHooks::Run(engine::StartupPhase::AfterFirstScene);
    // The hook refers to the local counter and must not stay registered once the test has
    // returned.
    engine::StartupHooks::Unregister("fwtest.settings.hook");
    EXPECT_EQ(work, 1);
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "by Nuvik Settings."));
}

// The platform is looked up at each call and not stored with the data, so one object gives a
// different id after every SetPlatform. A platform that is neither Android nor iOS gets an empty
// id.
TEST_F(SettingsTest, AnalyticsIdFollowsThePlatform) {
    NuvikSettingsData s;
    s.android_analytics_id = "and-1";
    s.ios_analytics_id = "ios-1";
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(s.analytics_id(), "and-1");
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(s.analytics_id(), "ios-1");
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(s.analytics_id(), "");
}

TEST_F(SettingsTest, GlobalAssetsVersionAndItsFolder) {
    engine::Application::SetVersion("1.3.5");
    struct Case {
        std::uint32_t custom;
        std::uint32_t version;
        std::string folder;
    };
    // Each case shows one rule. The largest value gives version 1 without a folder, 0 takes the
    // application version with its dots dropped (1.3.5 becomes 135), and another number such as 7
    // is used as it is.
    const Case cases[] = {{4294967295u, 1, ""}, {0, 135, "135"}, {7, 7, "7"}};
    for (const auto& c : cases) {
        auto asset = std::make_shared<NuvikSettingsData>();
        asset->custom_global_assets_version = c.custom;
        // The folder name is worked out from the loaded asset, so the case's data has to be
        // installed as that asset and not merely constructed.
        NuvikSettings::SetForTests(asset);
        EXPECT_EQ(asset->global_assets_version(), c.version) << c.custom;
        EXPECT_EQ(asset->global_assets_version_folder(), c.folder) << c.custom;
    }
    // The folder's number is the loaded asset's, whichever asset is asked.
    auto loaded = std::make_shared<NuvikSettingsData>();
    loaded->custom_global_assets_version = 9;
    NuvikSettings::SetForTests(loaded);
    NuvikSettingsData other;
    other.custom_global_assets_version = 7;
    EXPECT_EQ(other.global_assets_version_folder(), "9");
}

TEST(AudioGroupSettings, DefaultGroupNames) {
    EXPECT_EQ(AudioGroupSettings::GetDefaultNameGroup(AudioGroupSettings::FX), "FX");
    EXPECT_EQ(AudioGroupSettings::GetDefaultNameGroup(AudioGroupSettings::VOICE), "VOICE");
    EXPECT_EQ(AudioGroupSettings::GetDefaultNameGroup(AudioGroupSettings::MUSIC), "MUSIC");
    // Numbers without a named group, negative ones included, fall back to "Id " and the number.
    EXPECT_EQ(AudioGroupSettings::GetDefaultNameGroup(3), "Id 3");
    EXPECT_EQ(AudioGroupSettings::GetDefaultNameGroup(-1), "Id -1");
}

// Assets may hold enums by number or by name, so changing either would alter the meaning of files
// already written.
TEST(ValueLists, LanguagesAndTextFormatsKeepTheirStoredValuesAndNames) {
    using Names = engine::EnumNames<Lang>;
    // This is the number of names, not the highest value: Hindi is 50, so a stored value cannot
    // serve as an index into the list.
    EXPECT_EQ(Names::Values().size(), 30u);
    EXPECT_EQ(static_cast<int>(Lang::English), 10);
    EXPECT_EQ(static_cast<int>(Lang::Russian), 30);
    EXPECT_EQ(static_cast<int>(Lang::Hindi), 50);
    EXPECT_EQ(static_cast<int>(Lang::Belarusian), 3);
    EXPECT_EQ(Names::ToString(Lang::Ukrainian), "Ukrainian");
    // Matching ignores case: the lower-case text finds Vietnamese.
    EXPECT_EQ(Nuvik::Utils::ToEnum("vietnamese", Lang::None), Lang::Vietnamese);
    EXPECT_EQ(engine::EnumNames<Nuvik::TextFormat>::ToString(Nuvik::TextFormat::XmlSeveralRoot), "XmlSeveralRoot");
    EXPECT_EQ(static_cast<int>(Nuvik::TextFormat::JsonSeveralRoot), 4);
    EXPECT_EQ(sizeof(Nuvik::TextFormat), 1u);
    // None is not the zero value here, so a zeroed field does not mean "no transition".
    EXPECT_EQ(static_cast<int>(Nuvik::TransitionMethod::None), 2);
}

}  // namespace
