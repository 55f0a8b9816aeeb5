/*
 * Checks the process-wide state behind Application, Screen and QualitySettings: defaults,
 * overrides, clamping and the events raised by the platform. This state is static, so the fixture
 * begins a new run before and after each test, and some tests start another in the middle to show
 * that an override does not survive. Platform events are simulated by calling the Notify
 * functions, which update the state, call the subscribed handlers and save preferences. Quitting
 * and opening a URL are recorded as requests, so the tests can read them back.
 */
#include "engine/app/application.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

#include "tests/support/next_run.h"

namespace {

using engine::Application;
using engine::RuntimePlatform;
using engine::Screen;

class ApplicationTest : public ::testing::Test {
protected:
    // Every test is a run of its own: application, screen, device and quality start from defaults.
    void SetUp() override { zp_tests::StartNextRun(); }
    // Resetting again afterwards keeps a test's platform, screen size or quality level from
    // reaching tests of other fixtures in the same process.
    void TearDown() override { zp_tests::StartNextRun(); }
};

TEST_F(ApplicationTest, TheDesktopRunsAsLinuxAndCanRunAsAnyPlatform) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    struct Case {
        RuntimePlatform platform;
        bool mobile;
        bool editor;
    };
    // The editor platforms are not mobile, and no platform is both. The cases need no reset
    // between them because each one sets the platform itself.
    const Case cases[] = {
        {RuntimePlatform::Android, true, false},        {RuntimePlatform::IPhonePlayer, true, false},
        {RuntimePlatform::WindowsPlayer, false, false}, {RuntimePlatform::OSXPlayer, false, false},
        {RuntimePlatform::LinuxPlayer, false, false},   {RuntimePlatform::WebGLPlayer, false, false},
        {RuntimePlatform::WindowsEditor, false, true},  {RuntimePlatform::OSXEditor, false, true},
        {RuntimePlatform::LinuxEditor, false, true},
    };
    for (const auto& c : cases) {
        Application::SetPlatform(c.platform);
        EXPECT_EQ(Application::isMobilePlatform(), c.mobile) << engine::EnumNames<RuntimePlatform>::Name(c.platform);
        EXPECT_EQ(Application::isEditor(), c.editor) << engine::EnumNames<RuntimePlatform>::Name(c.platform);
    }
    EXPECT_EQ(engine::EnumNames<RuntimePlatform>::Parse("Android"), RuntimePlatform::Android);
    // The loop left the platform at LinuxEditor; a new run drops that override and returns to
    // LinuxPlayer.
    zp_tests::StartNextRun();
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
}

TEST_F(ApplicationTest, IdentityValuesHaveDefaultsAndAreSettable) {
    EXPECT_EQ(Application::identifier(), "com.zeruduruzeve.zundapaint");
    EXPECT_EQ(Application::version(), "1.0");
    Application::SetIdentifier("com.example.app");
    Application::SetVersion("2.0.15");
    Application::SetIsDebugBuild(true);
    Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Application::identifier(), "com.example.app");
    EXPECT_EQ(Application::version(), "2.0.15");
    EXPECT_TRUE(Application::isDebugBuild());
    EXPECT_EQ(Application::internetReachability(), engine::NetworkReachability::NotReachable);
    // Reachability was set to NotReachable above, so the value below can only come from the reset.
    zp_tests::StartNextRun();
    EXPECT_EQ(Application::internetReachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(ApplicationTest, PlatformEventsUpdateTheStateAndAreRaisedOnChangesOnly) {
    std::vector<std::string> seen;
    Application::pauseChanged() += [&](bool p) { seen.push_back(p ? "pause" : "resume"); };
    Application::focusChanged() += [&](bool f) { seen.push_back(f ? "focus" : "blur"); };
    Application::quitting() += [&] { seen.push_back("quit"); };

    Application::NotifyPause(true);
    EXPECT_TRUE(Application::isPaused());
    // A repeated notification changes nothing and must stay silent. Of the seven calls in this
    // test only five alter the state, and those are the five entries expected at the end.
    Application::NotifyPause(true);
    Application::NotifyFocus(false);
    EXPECT_FALSE(Application::isFocused());
    Application::NotifyFocus(true);
    Application::NotifyPause(false);
    Application::NotifyQuitting();
    Application::NotifyQuitting();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "focus", "resume", "quit"}));
}

TEST_F(ApplicationTest, PausingAndQuittingSaveUnsavedPreferences) {
    const auto folder = std::filesystem::temp_directory_path() / "zp-app-prefs-test";
    // Removes what an interrupted earlier run may have left, since old preferences would spoil the
    // checks.
    std::filesystem::remove_all(folder);
    engine::PlayerPrefs::UseFolder(folder);
    int pauses = 0;
    Application::pauseChanged() += [&pauses](bool paused) {
        // The order of the condition matters: pauses is raised only when paused is true, so
        // resuming is not counted and the preference is written on the first pause alone.
        if (paused && ++pauses == 1) engine::PlayerPrefs::SetInt("setByHandler", 1);
    };

    Application::NotifyPause(true);
    // The handler's own write is already saved here, so saving must come after the handlers have
    // run. Saving first would leave an unsaved change.
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
    Application::NotifyPause(false);
    Application::NotifyPause(true);  // nothing new to save
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), 1);

    // Creates an unsaved change, so quitting has something to write and the count goes from 1 to
    // 2.
    engine::PlayerPrefs::SetString("last", "words");
    Application::NotifyQuitting();
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), 2);
    // Selecting the folder again makes the reads below depend on what was stored in it.
    engine::PlayerPrefs::UseFolder(folder);
    EXPECT_EQ(engine::PlayerPrefs::GetString("last"), "words");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("setByHandler"), 1);
    // Goes back to the usual folder before this one is deleted, so later preferences are not
    // written into a removed directory.
    engine::PlayerPrefs::UseFolder();
    std::filesystem::remove_all(folder);
}

TEST_F(ApplicationTest, AThrowingHandlerIsLoggedNotPassedOn) {
    Application::quitting() += [] { throw std::runtime_error("handler broke"); };
    // The capture has to exist before the notification, or the message would be logged before
    // anyone listens.
    engine::LogCapture log;
    EXPECT_NO_THROW(Application::NotifyQuitting());
    EXPECT_TRUE(log.Contains("handler broke"));
}

TEST_F(ApplicationTest, QuitAndOpenUrlAreRequestsTheDesktopRecords) {
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit(3);
    // Quit only leaves a request and its exit code behind; the process goes on, which is what lets
    // the test continue.
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), 3);

    engine::LogCapture log;
    Application::OpenURL("market://details?id=com.example");
    Application::OpenURL("https://example.org/?a=1&b=$(reboot)");
    // The address is kept character for character, including the signs a shell would interpret.
    // LastOpenedURL gives the newest one, while OpenedURLs keeps both.
    EXPECT_EQ(Application::LastOpenedURL(), "https://example.org/?a=1&b=$(reboot)");
    EXPECT_EQ(Application::OpenedURLs().size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Application.OpenURL: market://details?id=com.example"));
}

TEST_F(ApplicationTest, LocaleNamesMapToLanguages) {
    using engine::SystemLanguage;
    // The cases cover the parts that vary in a locale name: an encoding after a dot or a modifier
    // after @ is ignored, a dash works like an underscore, capitals do not matter, and a language
    // may come without a region. Chinese is the exception where the region decides the result.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},     {"en_US", SystemLanguage::English},
        {"pt-BR", SystemLanguage::Portuguese},        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_CN", SystemLanguage::ChineseSimplified}, {"nb_NO", SystemLanguage::Norwegian},
        {"be_BY@latin", SystemLanguage::Belarusian},  {"HI", SystemLanguage::Hindi},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(Application::LanguageFromLocale(locale), language) << locale;
    Application::SetSystemLanguage(SystemLanguage::German);
    EXPECT_EQ(engine::EnumNames<SystemLanguage>::Name(Application::systemLanguage()), "German");
}

TEST_F(ApplicationTest, DataFoldersComeFromPaths) {
    engine::Paths::SetPersistentDataPath("/tmp/zp-app-test-data");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/zp-app-test-data");
    // The path is shared by the whole process, so the override is cleared before its folder is
    // deleted.
    engine::Paths::SetPersistentDataPath({});
    std::filesystem::remove_all("/tmp/zp-app-test-data");
}

TEST_F(ApplicationTest, TheHeadlessScreenHasPlausibleValuesAndNeverAZeroDpi) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::dpi(), 160.0f);
    EXPECT_EQ(Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
    // NaN is in the list because comparisons with it are false, so a plain check for zero or less
    // would let it through. None of these values may show up in dpi().
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        Screen::SetDpi(bad);
        EXPECT_EQ(Screen::dpi(), 160.0f) << bad;
    }
    Screen::SetDpi(401.5f);
    EXPECT_EQ(Screen::dpi(), 401.5f);
    // Zero and negative sizes both become 1, so code that divides by the width or height never
    // divides by zero.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    EXPECT_FALSE(Screen::UpdateDpiFromDisplay());  // no video system in tests

    Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    // Fixes the numeric values of the enum, so renumbering its entries makes this test fail.
    EXPECT_EQ(static_cast<int>(Screen::orientation()), 1);
    EXPECT_EQ(static_cast<int>(engine::ScreenOrientation::AutoRotation), 5);
    Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // NeverSleep is the plain number -1, not a duration.
    EXPECT_EQ(Screen::sleepTimeout(), -1);
}

TEST_F(ApplicationTest, QualityLevelsAreClampedToTheNamedOnes) {
    using engine::QualitySettings;
    EXPECT_EQ(QualitySettings::names().size(), 6u);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    // Six names give the levels 0 to 5, so 99 becomes 5 and -2 below becomes 0. The second
    // argument is not lost either: LastApplyExpensiveChanges reports it.
    QualitySettings::SetQualityLevel(99, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_FALSE(QualitySettings::LastApplyExpensiveChanges());
    QualitySettings::SetQualityLevel(-2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // With a single name, 0 is the only level left.
    QualitySettings::SetNames({"Only"});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), "zundapaint-desktop-0000");
}

}  // namespace
