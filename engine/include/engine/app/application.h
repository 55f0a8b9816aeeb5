#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data/enum_names.h"
#include "engine/events/event.h"

namespace engine {

/// The platforms the app can run as. The desktop build runs as LinuxPlayer and can be told to run as
/// any other (Android with the native stand-ins, for tests).
enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};
ENGINE_ENUM_NAMES(RuntimePlatform, {RuntimePlatform::OSXEditor, "OSXEditor"}, {RuntimePlatform::OSXPlayer, "OSXPlayer"},
                  {RuntimePlatform::WindowsPlayer, "WindowsPlayer"}, {RuntimePlatform::WindowsEditor, "WindowsEditor"},
                  {RuntimePlatform::IPhonePlayer, "IPhonePlayer"}, {RuntimePlatform::Android, "Android"},
                  {RuntimePlatform::LinuxPlayer, "LinuxPlayer"}, {RuntimePlatform::LinuxEditor, "LinuxEditor"},
                  {RuntimePlatform::WebGLPlayer, "WebGLPlayer"})

/// The device's network state.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
ENGINE_ENUM_NAMES(NetworkReachability, {NetworkReachability::NotReachable, "NotReachable"},
                  {NetworkReachability::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
                  {NetworkReachability::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"})

/// The device's language, named in English.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};
ENGINE_ENUM_NAMES(SystemLanguage, {SystemLanguage::Afrikaans, "Afrikaans"}, {SystemLanguage::Arabic, "Arabic"},
                  {SystemLanguage::Basque, "Basque"}, {SystemLanguage::Belarusian, "Belarusian"},
                  {SystemLanguage::Bulgarian, "Bulgarian"}, {SystemLanguage::Catalan, "Catalan"},
                  {SystemLanguage::Chinese, "Chinese"}, {SystemLanguage::Czech, "Czech"},
                  {SystemLanguage::Danish, "Danish"}, {SystemLanguage::Dutch, "Dutch"},
                  {SystemLanguage::English, "English"}, {SystemLanguage::Estonian, "Estonian"},
                  {SystemLanguage::Faroese, "Faroese"}, {SystemLanguage::Finnish, "Finnish"},
                  {SystemLanguage::French, "French"}, {SystemLanguage::German, "German"},
                  {SystemLanguage::Greek, "Greek"}, {SystemLanguage::Hebrew, "Hebrew"},
                  {SystemLanguage::Hungarian, "Hungarian"}, {SystemLanguage::Icelandic, "Icelandic"},
                  {SystemLanguage::Indonesian, "Indonesian"}, {SystemLanguage::Italian, "Italian"},
                  {SystemLanguage::Japanese, "Japanese"}, {SystemLanguage::Korean, "Korean"},
                  {SystemLanguage::Latvian, "Latvian"}, {SystemLanguage::Lithuanian, "Lithuanian"},
                  {SystemLanguage::Norwegian, "Norwegian"}, {SystemLanguage::Polish, "Polish"},
                  {SystemLanguage::Portuguese, "Portuguese"}, {SystemLanguage::Romanian, "Romanian"},
                  {SystemLanguage::Russian, "Russian"}, {SystemLanguage::SerboCroatian, "SerboCroatian"},
                  {SystemLanguage::Slovak, "Slovak"}, {SystemLanguage::Slovenian, "Slovenian"},
                  {SystemLanguage::Spanish, "Spanish"}, {SystemLanguage::Swedish, "Swedish"},
                  {SystemLanguage::Thai, "Thai"}, {SystemLanguage::Turkish, "Turkish"},
                  {SystemLanguage::Ukrainian, "Ukrainian"}, {SystemLanguage::Vietnamese, "Vietnamese"},
                  {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
                  {SystemLanguage::ChineseTraditional, "ChineseTraditional"}, {SystemLanguage::Hindi, "Hindi"},
                  {SystemLanguage::Unknown, "Unknown"})

/// The running application. Everything is settable for tests; `ResetForNewWorld` restores the defaults
/// (and clears the events). Main thread only, except the plain getters of platform, identifier and
/// version, which are safe to read from any thread once start-up is over.
class Application {
public:
    /// LinuxPlayer unless set.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    /// Android and IPhonePlayer.
    static bool isMobilePlatform();
    /// The editor platforms (OSXEditor, WindowsEditor, LinuxEditor).
    static bool isEditor();

    /// The app's identifier (the Android package name): "com.zeruduruzeve.zundapaint" unless set.
    static std::string identifier();
    static void SetIdentifier(std::string identifier);
    /// The app's version text: "1.0" unless set.
    static std::string version();
    static void SetVersion(std::string version);
    /// "ZundaPaint" unless set.
    static std::string productName();
    static void SetProductName(std::string name);
    /// The engine's own version text.
    static std::string engineVersion();

    /// Whether this is a debug build (true when built without NDEBUG, unless set).
    static bool isDebugBuild();
    static void SetIsDebugBuild(bool debug);

    /// Whether the app has the input focus (follows NotifyFocus; true at start).
    static bool isFocused();
    /// Whether the app keeps running while not focused (false unless set).
    static bool runInBackground();
    static void SetRunInBackground(bool run);
    /// Whether the app is paused (follows NotifyPause).
    static bool isPaused();

    /// The persistent data and temporary cache folders (see Paths).
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    /// The folder of files shipped as they are: "<content>/StreamingAssets" unless set.
    static std::string streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);

    /// Raised with true when the app is paused (sent to the background) and false when it resumes.
    static Event<bool>& pauseChanged();
    /// Raised with the new focus state.
    static Event<bool>& focusChanged();
    /// Raised once when the app is about to quit.
    static Event<>& quitting();

    /// The app runner (or a test) reports the platform's events; each updates the state, then raises
    /// the event. An exception from a handler is caught and logged here (it ends that delivery, as for
    /// every plain event). NotifyPause and NotifyFocus raise only on a change; NotifyQuitting raises
    /// `quitting` only once per run. After the handlers of a pause (true) and of quitting have run,
    /// unsaved player preferences are saved, so nothing set before the app goes away is lost.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static void NotifyQuitting();

    /// Asks the app to quit; the runner ends the frame loop when it sees the request.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    static int QuitExitCode();

    /// Opens a URL with the platform. The desktop build does not launch anything: it logs
    /// "Application.OpenURL: <url>" and keeps the URL (tests read LastOpenedURL / OpenedURLs).
    static void OpenURL(const std::string& url);
    static std::string LastOpenedURL();
    static std::vector<std::string> OpenedURLs();

    /// The device language: from LC_ALL, LC_MESSAGES or LANG on the desktop (English when none), unless set.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    /// Maps a locale name ("ru_RU.UTF-8", "pt-BR", "zh_TW") to a language (Unknown when not known).
    static SystemLanguage LanguageFromLocale(const std::string& locale);

    /// ReachableViaLocalAreaNetwork unless set.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    /// Frames per second the runner aims at; -1 (the platform default) unless set.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static void ResetForNewWorld();
};

/// Screen orientations (values are the platform's).
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};
ENGINE_ENUM_NAMES(ScreenOrientation, {ScreenOrientation::Unknown, "Unknown"}, {ScreenOrientation::Portrait, "Portrait"},
                  {ScreenOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
                  {ScreenOrientation::LandscapeLeft, "LandscapeLeft"},
                  {ScreenOrientation::LandscapeRight, "LandscapeRight"},
                  {ScreenOrientation::AutoRotation, "AutoRotation"})

/// Screen sleep time-out values.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

/// The screen. Headless defaults: 1280 × 720, 160 dpi, landscape left, auto-rotation to both landscape
/// sides only, system sleep setting, full screen. The window back end sets the real values.
/// Main thread only.
class Screen {
public:
    static int width();
    static int height();
    /// Sets the size (the window back end on resize; tests). Values below 1 become 1.
    static void SetSize(int width, int height);

    /// Dots per inch; never 0 (a value that is not positive is replaced by 160).
    static float dpi();
    static void SetDpi(float dpi);
    /// Reads the display's dpi from SDL when its video system is running; true when a value was taken.
    static bool UpdateDpiFromDisplay(int displayIndex = 0);

    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static bool autorotateToPortrait();
    static bool autorotateToPortraitUpsideDown();
    static bool autorotateToLandscapeLeft();
    static bool autorotateToLandscapeRight();
    static void SetAutorotateToPortrait(bool v);
    static void SetAutorotateToPortraitUpsideDown(bool v);
    static void SetAutorotateToLandscapeLeft(bool v);
    static void SetAutorotateToLandscapeRight(bool v);

    /// Seconds without input before the screen sleeps, or a SleepTimeout value.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    static bool fullScreen();
    static void SetFullScreen(bool fullScreen);

    /// Asks for a new output size: sets the size (as SetSize) and the full-screen flag, then passes the
    /// request to the resolution handler (the window back end resizes its window; the render system
    /// then reports the size actually drawn). Without a handler only the values change.
    static void SetResolution(int width, int height, bool fullScreen);
    /// Installed by the window back end (null removes it). Kept across worlds.
    static void SetResolutionHandler(std::function<void(int width, int height, bool fullScreen)> handler);

    static void ResetForNewWorld();
};

/// The device's identity. Headless: a fixed identity (set by tests when needed).
class SystemInfo {
public:
    /// A stable identifier of the device ("zundapaint-desktop-0000" on the desktop unless set).
    static std::string deviceUniqueIdentifier();
    static std::string deviceModel();
    static std::string deviceName();
    static std::string operatingSystem();
    /// Megabytes of memory.
    static int systemMemorySize();
    static int processorCount();
    /// The processor's frequency in MHz. On the desktop, unless set: the largest frequency of the first
    /// processor from sysfs ("cpufreq/cpuinfo_max_freq"), else the first "cpu MHz" of /proc/cpuinfo,
    /// else 0.
    static int processorFrequency();
    /// Megabytes of graphics memory: 0 unless set (the desktop renderers report none).
    static int graphicsMemorySize();
    static std::string graphicsDeviceName();

    static void SetDeviceUniqueIdentifier(std::string v);
    static void SetDeviceModel(std::string v);
    static void SetDeviceName(std::string v);
    static void SetOperatingSystem(std::string v);
    static void SetSystemMemorySize(int megabytes);
    /// Fixes the processor frequency (MHz) for this world; a negative value reads the machine again.
    static void SetProcessorFrequency(int megahertz);
    static void SetGraphicsMemorySize(int megabytes);

    static void ResetForNewWorld();
};

/// Quality levels: names, the current level and changing it. The levels come from
/// "QualitySettings.json" in the content folder (`{"names": [...], "current": N}`), read on first use
/// in each world; without that file, or with a malformed one (logged), six levels ("Very Low", "Low",
/// "Medium", "High", "Very High", "Ultra") with "High" current.
class QualitySettings {
public:
    static const std::vector<std::string>& names();
    /// Replaces the levels (an empty list becomes the single level "Default"); the current level is
    /// clamped into them.
    static void SetNames(std::vector<std::string> names);
    /// The number of levels (at least 1).
    static int count();
    static int GetQualityLevel();
    /// Sets the level, clamped to the existing ones. `applyExpensiveChanges` is recorded for tests.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    /// The flag of the last SetQualityLevel.
    static bool LastApplyExpensiveChanges();

    static void ResetForNewWorld();
};

}  // namespace engine
