/*
 * Keeps the process-wide facts a game asks about its host: application identity and lifecycle,
 * screen, device and quality levels. Each group lives in one function-local static struct behind
 * static getters and setters. The first three have a mutex each; the quality levels have none and
 * are loaded from the content folder on first use. Pause, focus and quitting come in through the
 * Notify methods, which record the change under the lock and raise the matching event after
 * releasing it. Most other setters just store a value for the getters to return.
 */
#include "engine/app/application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/io/content_file.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"

namespace engine {

namespace {

constexpr const char* kDefaultIdentifier = "com.zeruduruzeve.zundapaint";
constexpr const char* kDefaultVersion = "1.0";
constexpr const char* kDefaultProductName = "ZundaPaint";
constexpr const char* kEngineVersion = "1.0.0";

#ifdef NDEBUG
// Only the starting value of AppState::debugBuild; SetIsDebugBuild can change it until the next
// reset.
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string identifier = kDefaultIdentifier;
    std::string version = kDefaultVersion;
    std::string productName = kDefaultProductName;
    bool debugBuild = kDebugBuild;
    bool focused = true;
    bool paused = false;
    bool runInBackground = false;
    bool quitRequested = false;
    // Set by the first NotifyQuitting, apart from quitRequested, which Quit sets: asking to quit
    // and announcing it are separate steps.
    bool quittingRaised = false;
    int exitCode = 0;
    std::vector<std::string> openedUrls;
    // False until the language is detected or set by hand; systemLanguage then stops looking at
    // the environment.
    bool languageSet = false;
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int targetFrameRate = -1;
    // Empty means that no override is set and the folder under the content root is used.
    std::string streamingAssets;
};

// The static is built on first use, so it is ready even for a caller that runs during the static
// initialisation of another source file.
std::mutex& AppMutex() {
    static std::mutex m;
    return m;
}
AppState& App() {
    static AppState s;
    return s;
}

template <class F>
auto Locked(F&& f) {
    // The mutex is not recursive: a callable passed in here must not call an Application method
    // that locks again, or it would deadlock. The plain auto return type hands back a copy, so no
    // reference into AppState outlives the lock.
    std::lock_guard lock(AppMutex());
    return f(App());
}

Event<bool>& PauseEvent() {
    static Event<bool> e;
    return e;
}
Event<bool>& FocusEvent() {
    static Event<bool> e;
    return e;
}
Event<>& QuittingEvent() {
    static Event<> e;
    return e;
}

template <class... A>
void RaiseGuarded(Event<A...>& e, const char* name, A... args) {
    // A throwing handler is logged and goes no further, so the Notify methods still reach their
    // PlayerPrefs save. The try surrounds the whole Invoke, not the single handlers. This must be
    // called without AppMutex held, since handlers may well read Application state.
    try {
        e.Invoke(args...);
    } catch (const std::exception& ex) {
        Debug::LogError(std::string("Application: a ") + name + " handler failed");
        Debug::LogException(ex);
    } catch (...) {
        Debug::LogError(std::string("Application: a ") + name + " handler failed with an unknown exception");
    }
}

SystemLanguage DetectLanguage() {
    // The order is the POSIX precedence for message locales: the first variable that is set and
    // not empty decides, and the later ones are not consulted.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v == nullptr || v[0] == '\0') continue;
        const std::string s = v;
        // "C", "POSIX" and forms such as "C.UTF-8" name no language, so they count as English.
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return SystemLanguage::English;
        const auto lang = Application::LanguageFromLocale(s);
        // An unlisted language ends the search as English too: with LC_ALL=xx_YY and LANG=fr_FR
        // the result is English, not French.
        return lang == SystemLanguage::Unknown ? SystemLanguage::English : lang;
    }
    return SystemLanguage::English;
}

struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 160.0f;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeLeft = true;
    bool landscapeRight = true;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool fullScreen = true;
};
std::mutex& ScreenMutex() {
    static std::mutex m;
    return m;
}
ScreenState& ScreenData() {
    static ScreenState s;
    return s;
}
template <class F>
auto ScreenLocked(F&& f) {
    std::lock_guard lock(ScreenMutex());
    return f(ScreenData());
}

struct DeviceState {
    std::string uniqueId = "zundapaint-desktop-0000";
    std::string model = "Desktop";
    std::string name = "zundapaint-desktop";
    std::string os = "Linux";
    int memory = 4096;
    int frequency = -1;  // MHz; negative: read from the machine
    int graphicsMemory = 0;
};
std::mutex& DeviceMutex() {
    static std::mutex m;
    return m;
}
DeviceState& Device() {
    static DeviceState s;
    return s;
}

struct QualityState {
    std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    // An index into names, here "High". It must stay within 0..names.size() - 1, which the loader
    // and both setters ensure by clamping.
    int level = 3;
    bool lastExpensive = true;
    bool loaded = false;
};
QualityState& QualityRaw() {
    static QualityState s;
    return s;
}
// The levels of the content folder's "QualitySettings.json", read once per world.
void LoadQualityLevels(QualityState& s) {
    // Set before anything can fail, so a missing or malformed file is tried once and not again on
    // each access.
    s.loaded = true;
    // Read as every fixed content file is: inside the content folder, a regular file, size-capped (a
    // refusal is logged by the reader, naming the file).
    const ContentFile content = ReadContentFile("QualitySettings.json", Resources::ContentRoot());
    if (!content.Ok()) return;
    const std::string source = "QualitySettings: \"" + content.path.string() + "\"";
    const auto json = JsonUtility::ParseQuietly(content.bytes);
    if (!json.is_object() || !json.contains("names") || !json["names"].is_array() || json["names"].empty()) {
        Debug::LogError(source + ": \"names\" must be a list of level names; the default levels are used");
        return;
    }
    // Collected in a local list, so an entry that is not text leaves the default names whole
    // instead of half replaced.
    std::vector<std::string> names;
    for (const auto& n : json["names"]) {
        if (!n.is_string()) {
            Debug::LogError(source + ": every entry of \"names\" must be text; the default levels are used");
            return;
        }
        names.push_back(n.get<std::string>());
    }
    // Without a usable "current" the last level is chosen: four names give index 3.
    int current = static_cast<int>(names.size()) - 1;
    if (json.contains("current")) {
        if (!json["current"].is_number_integer()) {
            Debug::LogError(source + ": \"current\" must be a level index; the last level is current");
        } else {
            current = json["current"].get<int>();
        }
    }
    s.names = std::move(names);
    // An index outside the list is pulled to the nearest end: with four names, 9 becomes 3 and -2
    // becomes 0. The list is known not to be empty here, so the upper bound is at least 0, as
    // std::clamp needs.
    s.level = std::clamp(current, 0, static_cast<int>(s.names.size()) - 1);
}
QualityState& Quality() {
    QualityState& s = QualityRaw();
    // Loading on access, not at reset, leaves the content root to be read when a level is first
    // needed. Nothing locks this state, so calls that touch it must not overlap between threads.
    if (!s.loaded) LoadQualityLevels(s);
    return s;
}

}  // namespace

// ---- Application ---------------------------------------------------------------------------------------

RuntimePlatform Application::platform() {
    return Locked([](AppState& s) { return s.platform; });
}
void Application::SetPlatform(RuntimePlatform platform) {
    Locked([&](AppState& s) { s.platform = platform; });
}
bool Application::isMobilePlatform() {
    const auto p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
bool Application::isEditor() {
    const auto p = platform();
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor;
}

std::string Application::identifier() {
    return Locked([](AppState& s) { return s.identifier; });
}
void Application::SetIdentifier(std::string identifier) {
    Locked([&](AppState& s) { s.identifier = std::move(identifier); });
}
std::string Application::version() {
    return Locked([](AppState& s) { return s.version; });
}
void Application::SetVersion(std::string version) {
    Locked([&](AppState& s) { s.version = std::move(version); });
}
std::string Application::productName() {
    return Locked([](AppState& s) { return s.productName; });
}
void Application::SetProductName(std::string name) {
    Locked([&](AppState& s) { s.productName = std::move(name); });
}
std::string Application::engineVersion() { return kEngineVersion; }

bool Application::isDebugBuild() {
    return Locked([](AppState& s) { return s.debugBuild; });
}
void Application::SetIsDebugBuild(bool debug) {
    Locked([&](AppState& s) { s.debugBuild = debug; });
}
bool Application::isFocused() {
    return Locked([](AppState& s) { return s.focused; });
}
bool Application::runInBackground() {
    return Locked([](AppState& s) { return s.runInBackground; });
}
void Application::SetRunInBackground(bool run) {
    Locked([&](AppState& s) { s.runInBackground = run; });
}
bool Application::isPaused() {
    return Locked([](AppState& s) { return s.paused; });
}

std::string Application::persistentDataPath() { return Paths::PersistentDataPath(); }
std::string Application::temporaryCachePath() { return Paths::TemporaryCachePath(); }
std::string Application::streamingAssetsPath() {
    // Only the override is copied under the lock; the default path is put together after it is
    // released.
    auto set = Locked([](AppState& s) { return s.streamingAssets; });
    if (!set.empty()) return set;
    return (Resources::ContentRoot() / "StreamingAssets").string();
}
void Application::SetStreamingAssetsPath(std::string path) {
    Locked([&](AppState& s) { s.streamingAssets = std::move(path); });
}

// These hand out the live events, so subscribing acts on the same object the Notify methods raise.
// Subscriptions last until ResetForNewWorld clears them.
Event<bool>& Application::pauseChanged() { return PauseEvent(); }
Event<bool>& Application::focusChanged() { return FocusEvent(); }
Event<>& Application::quitting() { return QuittingEvent(); }

void Application::NotifyPause(bool paused) {
    // Comparing and storing in one locked step means that repeated reports of the same state raise
    // the event once.
    const bool changed = Locked([&](AppState& s) {
        const bool c = s.paused != paused;
        s.paused = paused;
        return c;
    });
    if (changed) RaiseGuarded(PauseEvent(), "pause", paused);
    // Saved on entering pause, not on leaving it, and after the event, so that preferences changed
    // by a pause handler are written as well.
    if (changed && paused && PlayerPrefs::HasUnsavedChanges()) (void)PlayerPrefs::Save();
}

void Application::NotifyFocus(bool focused) {
    const bool changed = Locked([&](AppState& s) {
        const bool c = s.focused != focused;
        s.focused = focused;
        return c;
    });
    if (changed) RaiseGuarded(FocusEvent(), "focus", focused);
}

void Application::NotifyQuitting() {
    // The flag is tested and set under one lock, so the event is raised once per world, even if a
    // handler calls NotifyQuitting again.
    const bool first = Locked([](AppState& s) {
        const bool f = !s.quittingRaised;
        s.quittingRaised = true;
        return f;
    });
    if (!first) return;
    RaiseGuarded(QuittingEvent(), "quitting");
    // Comes after the handlers so that their last preference changes are included.
    if (PlayerPrefs::HasUnsavedChanges()) (void)PlayerPrefs::Save();
}

void Application::Quit(int exitCode) {
    // Only records the request and its exit code; the event is not raised here. The main loop can
    // poll IsQuitRequested. A later call overwrites the exit code.
    Locked([&](AppState& s) {
        s.quitRequested = true;
        s.exitCode = exitCode;
    });
}
bool Application::IsQuitRequested() {
    return Locked([](AppState& s) { return s.quitRequested; });
}
int Application::QuitExitCode() {
    return Locked([](AppState& s) { return s.exitCode; });
}

void Application::OpenURL(const std::string& url) {
    // The address is added to a list and logged, and no browser is started from here. The list
    // keeps its order and its duplicates until the next reset.
    Locked([&](AppState& s) { s.openedUrls.push_back(url); });
    Debug::Log("Application.OpenURL: " + url);
}
std::string Application::LastOpenedURL() {
    return Locked([](AppState& s) { return s.openedUrls.empty() ? std::string() : s.openedUrls.back(); });
}
std::vector<std::string> Application::OpenedURLs() {
    return Locked([](AppState& s) { return s.openedUrls; });
}

SystemLanguage Application::systemLanguage() {
    return Locked([](AppState& s) {
        // Detection runs once, with AppMutex held. That works because DetectLanguage and
        // LanguageFromLocale take no lock themselves; adding one there would deadlock this call.
        if (!s.languageSet) {
            s.language = DetectLanguage();
            s.languageSet = true;
        }
        return s.language;
    });
}
void Application::SetSystemLanguage(SystemLanguage language) {
    Locked([&](AppState& s) {
        s.language = language;
        s.languageSet = true;
    });
}

SystemLanguage Application::LanguageFromLocale(const std::string& locale) {
    std::string lower;
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char c : locale) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Splits at the first separator: "ja_JP.UTF-8" gives code "ja" and rest "jp.utf-8". With no
    // separator the whole text is the code and the rest stays empty.
    const std::string code = lower.substr(0, lower.find_first_of("_-.@"));
    const std::string rest = code.size() < lower.size() ? lower.substr(code.size() + 1) : std::string();
    if (code == "zh") {
        // Chinese is decided by region or script, not by the code alone: "zh_TW" and "zh-Hant-HK"
        // are Traditional, while "zh_CN", "zh-Hans" and a bare "zh" are Simplified. Only the start
        // of the rest is compared, so an encoding suffix does no harm.
        if (rest.rfind("tw", 0) == 0 || rest.rfind("hk", 0) == 0 || rest.rfind("mo", 0) == 0 ||
            rest.rfind("hant", 0) == 0)
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    // Several codes can share a language: "iw" and "in" are the older codes for Hebrew and
    // Indonesian, and "nb", "nn" and "no" all give Norwegian.
    static const std::pair<const char*, SystemLanguage> kCodes[] = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
        {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
        {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
        {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
        {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
        {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
        {"hi", SystemLanguage::Hindi},
    };
    // The whole code must match, so "fil" is not taken for Finnish "fi".
    for (const auto& [c, lang] : kCodes)
        if (code == c) return lang;
    return SystemLanguage::Unknown;
}

NetworkReachability Application::internetReachability() {
    return Locked([](AppState& s) { return s.reachability; });
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    Locked([&](AppState& s) { s.reachability = reachability; });
}
int Application::targetFrameRate() {
    return Locked([](AppState& s) { return s.targetFrameRate; });
}
void Application::SetTargetFrameRate(int fps) {
    Locked([&](AppState& s) { s.targetFrameRate = fps; });
}

void Application::ResetForNewWorld() {
    // Assigning a fresh struct also clears quittingRaised and languageSet, so the new world can
    // announce its own quitting and detects the language again.
    Locked([](AppState& s) { s = AppState{}; });
    // Handlers are dropped as well, so anything subscribed before this point must subscribe again.
    // The events are not part of AppState and need clearing one by one.
    PauseEvent().Clear();
    FocusEvent().Clear();
    QuittingEvent().Clear();
}

// ---- Screen --------------------------------------------------------------------------------------------

int Screen::width() {
    return ScreenLocked([](ScreenState& s) { return s.width; });
}
int Screen::height() {
    return ScreenLocked([](ScreenState& s) { return s.height; });
}
void Screen::SetSize(int width, int height) {
    ScreenLocked([&](ScreenState& s) {
        // Neither side can fall below 1, so code that divides by the size, as for an aspect ratio,
        // never divides by zero.
        s.width = std::max(1, width);
        s.height = std::max(1, height);
    });
}
float Screen::dpi() {
    return ScreenLocked([](ScreenState& s) { return s.dpi; });
}
void Screen::SetDpi(float dpi) {
    // Values that are zero, negative, infinite or 1e6 and above fall back to 160. NaN does too,
    // because both comparisons are false for it.
    ScreenLocked([&](ScreenState& s) { s.dpi = (dpi > 0.0f && dpi < 1e6f) ? dpi : 160.0f; });
}

bool Screen::UpdateDpiFromDisplay(int displayIndex) {
    // SDL can only be asked about displays once its video subsystem is running; before that the
    // stored dpi is kept and false is returned.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(displayIndex, &ddpi, &hdpi, &vdpi) != 0) return false;
    // The diagonal dpi is preferred, with the horizontal one as a fallback when the display
    // reports no diagonal value.
    const float value = ddpi > 0 ? ddpi : hdpi;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(value > 0)) return false;
    SetDpi(value);
    return true;
}

ScreenOrientation Screen::orientation() {
    return ScreenLocked([](ScreenState& s) { return s.orientation; });
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    // Stores the orientation as given; the autorotate flags are neither consulted nor changed.
    ScreenLocked([&](ScreenState& s) { s.orientation = orientation; });
}
bool Screen::autorotateToPortrait() {
    return ScreenLocked([](ScreenState& s) { return s.portrait; });
}
bool Screen::autorotateToPortraitUpsideDown() {
    return ScreenLocked([](ScreenState& s) { return s.portraitUpsideDown; });
}
bool Screen::autorotateToLandscapeLeft() {
    return ScreenLocked([](ScreenState& s) { return s.landscapeLeft; });
}
bool Screen::autorotateToLandscapeRight() {
    return ScreenLocked([](ScreenState& s) { return s.landscapeRight; });
}
void Screen::SetAutorotateToPortrait(bool v) {
    ScreenLocked([&](ScreenState& s) { s.portrait = v; });
}
void Screen::SetAutorotateToPortraitUpsideDown(bool v) {
    ScreenLocked([&](ScreenState& s) { s.portraitUpsideDown = v; });
}
void Screen::SetAutorotateToLandscapeLeft(bool v) {
    ScreenLocked([&](ScreenState& s) { s.landscapeLeft = v; });
}
void Screen::SetAutorotateToLandscapeRight(bool v) {
    ScreenLocked([&](ScreenState& s) { s.landscapeRight = v; });
}
int Screen::sleepTimeout() {
    return ScreenLocked([](ScreenState& s) { return s.sleepTimeout; });
}
void Screen::SetSleepTimeout(int timeout) {
    ScreenLocked([&](ScreenState& s) { s.sleepTimeout = timeout; });
}
bool Screen::fullScreen() {
    return ScreenLocked([](ScreenState& s) { return s.fullScreen; });
}
void Screen::SetFullScreen(bool fullScreen) {
    ScreenLocked([&](ScreenState& s) { s.fullScreen = fullScreen; });
}
namespace {
std::function<void(int, int, bool)>& ResolutionHandler() {
    // Kept outside ScreenState, so Screen::ResetForNewWorld leaves the handler installed.
    static std::function<void(int, int, bool)> handler;
    return handler;
}
}  // namespace
void Screen::SetResolution(int width, int height, bool fullScreen) {
    SetSize(width, height);
    SetFullScreen(fullScreen);
    // The state is stored first and ScreenMutex is free again, so the handler can read or set
    // Screen values. It gets the same sizes that SetSize stored: a request for 0 x 600 arrives as
    // 1 x 600. With no handler only the stored values change.
    if (auto& handler = ResolutionHandler()) handler(std::max(1, width), std::max(1, height), fullScreen);
}
void Screen::SetResolutionHandler(std::function<void(int, int, bool)> handler) {
    ResolutionHandler() = std::move(handler);
}
void Screen::ResetForNewWorld() {
    // A resolution chosen in the previous world is forgotten, and the size goes back to 1280 x
    // 720.
    ScreenLocked([](ScreenState& s) { s = ScreenState{}; });
}

// ---- SystemInfo ----------------------------------------------------------------------------------------

#define ZP_DEVICE_GET(field)             \
    std::lock_guard lock(DeviceMutex()); \
    return Device().field

// The macro expands to two statements, a lock and a return, so it has to be the whole body of a
// getter. The returned copy is made before the lock is released.
std::string SystemInfo::deviceUniqueIdentifier() { ZP_DEVICE_GET(uniqueId); }
std::string SystemInfo::deviceModel() { ZP_DEVICE_GET(model); }
std::string SystemInfo::deviceName() { ZP_DEVICE_GET(name); }
std::string SystemInfo::operatingSystem() { ZP_DEVICE_GET(os); }
int SystemInfo::systemMemorySize() { ZP_DEVICE_GET(memory); }
#undef ZP_DEVICE_GET
// hardware_concurrency may return 0 when the count is unknown, so 1 is the lowest answer.
int SystemInfo::processorCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }
std::string SystemInfo::graphicsDeviceName() { return "SDL2 renderer"; }

namespace {
// The desktop's processor frequency in MHz, 0 when nothing tells it.
int ReadProcessorFrequency() {
    {
        std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        long long kilohertz = 0;
        // This file holds kilohertz, so 3600000 becomes 3600 MHz. A missing or unreadable file
        // falls through to the next source.
        if (in >> kilohertz && kilohertz > 0) return static_cast<int>(kilohertz / 1000);
    }
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // The first "cpu MHz" line decides: "cpu MHz : 2400.123" gives 2400, with the fraction cut
        // off. Later cores are not looked at.
        if (line.rfind("cpu MHz", 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) break;
        try {
            const double mhz = std::stod(line.substr(colon + 1));
            return mhz > 0 ? static_cast<int>(mhz) : 0;
        } catch (const std::exception&) {
            // Text that is not a number ends the search with 0 instead of letting the exception
            // reach the caller.
            break;
        }
    }
    return 0;
}
}  // namespace

int SystemInfo::processorFrequency() {
    {
        std::lock_guard lock(DeviceMutex());
        // An override of 0 counts as set and is returned; only a negative value leads on to the
        // machine's own reading.
        if (Device().frequency >= 0) return Device().frequency;
    }
    // Read once per process and kept across worlds, since the hardware stays the same. The lock is
    // already released, so other device getters do not wait for the file access.
    static const int machine = ReadProcessorFrequency();
    return machine;
}
int SystemInfo::graphicsMemorySize() {
    std::lock_guard lock(DeviceMutex());
    return Device().graphicsMemory;
}
void SystemInfo::SetProcessorFrequency(int megahertz) {
    std::lock_guard lock(DeviceMutex());
    // A negative value removes the override and brings the machine's reading back.
    Device().frequency = megahertz;
}
void SystemInfo::SetGraphicsMemorySize(int megabytes) {
    std::lock_guard lock(DeviceMutex());
    Device().graphicsMemory = megabytes;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string v) {
    std::lock_guard lock(DeviceMutex());
    Device().uniqueId = std::move(v);
}
void SystemInfo::SetDeviceModel(std::string v) {
    std::lock_guard lock(DeviceMutex());
    Device().model = std::move(v);
}
void SystemInfo::SetDeviceName(std::string v) {
    std::lock_guard lock(DeviceMutex());
    Device().name = std::move(v);
}
void SystemInfo::SetOperatingSystem(std::string v) {
    std::lock_guard lock(DeviceMutex());
    Device().os = std::move(v);
}
void SystemInfo::SetSystemMemorySize(int megabytes) {
    std::lock_guard lock(DeviceMutex());
    Device().memory = megabytes;
}
void SystemInfo::ResetForNewWorld() {
    std::lock_guard lock(DeviceMutex());
    Device() = DeviceState{};
}

// ---- QualitySettings -----------------------------------------------------------------------------------

const std::vector<std::string>& QualitySettings::names() { return Quality().names; }
void QualitySettings::SetNames(std::vector<std::string> names) {
    // An empty list would make the upper bound of the clamp below -1, so at least one level is
    // kept.
    if (names.empty()) names.push_back("Default");
    // Quality() loads the content file before the assignment, so a later first access cannot
    // replace these names with those from the file.
    Quality().names = std::move(names);
    // The current index is kept if it still fits: level 5 with three new names becomes 2.
    Quality().level = std::clamp(Quality().level, 0, static_cast<int>(Quality().names.size()) - 1);
}
int QualitySettings::GetQualityLevel() { return Quality().level; }
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    Quality().level = std::clamp(level, 0, static_cast<int>(Quality().names.size()) - 1);
    // Remembers the flag of the latest call for LastApplyExpensiveChanges; it has no effect on the
    // level chosen.
    Quality().lastExpensive = applyExpensiveChanges;
}
bool QualitySettings::LastApplyExpensiveChanges() { return Quality().lastExpensive; }
int QualitySettings::count() { return static_cast<int>(Quality().names.size()); }
// Goes through QualityRaw, because Quality() would load the file just to discard it. With loaded
// false again, the next access rereads the file.
void QualitySettings::ResetForNewWorld() { QualityRaw() = QualityState{}; }

namespace {
// Each world is one run of the app: the application, the screen, the device and the quality levels
// start from their defaults (a window reports its size and dpi again; see SdlWindow).
[[maybe_unused]] const int kResetPerRun = World::WorldCreated().Add("engine.Application", [] {
    // The four resets take their own locks and do not depend on each other's order. The callback
    // is registered during static initialisation, before main creates a world, and the constant
    // exists only to run that registration.
    Application::ResetForNewWorld();
    Screen::ResetForNewWorld();
    SystemInfo::ResetForNewWorld();
    QualitySettings::ResetForNewWorld();
});
}  // namespace

}  // namespace engine
