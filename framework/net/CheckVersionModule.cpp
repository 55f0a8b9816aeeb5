/*
 * Looks up the app's version on its store page, on Android only, and prompts the player when the
 * running version is older. StaticAwake schedules CheckVersion, which either downloads the page or
 * goes straight to the stored result. A download passes through the page scan to CompareVersion,
 * which records the outcome in PlayerPrefs. ShowCheckResult then reads only those prefs, so a
 * pending update is also announced offline or between checks.
 */
#include "framework/net/CheckVersionModule.h"

#include <optional>

#include "engine/app/application.h"
#include "engine/core/startup.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/net/web_request.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"
#include "framework/net/NetworkReachabilityHandler.h"
#include "framework/net/StoreVersion.h"
#include "framework/net/UpdateAppButton.h"
#include "framework/settings/NuvikSettings.h"
#include "framework/ui/WarningPanel.h"

namespace Nuvik {

namespace {

using engine::PlayerPrefs;

// Each world is one run: the event loses the handlers of the last one.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add("Nuvik.CheckVersionModule", [] {
    CheckVersionModule::OnVersionChecked.Clear();
    // Static values outlive a world, so a timeout changed during one run is put back for the next.
    CheckVersionModule::request_timeout = 20;
});

// Gives no value when the app's own version cannot be parsed; both callers then skip the
// comparison, so no update is recorded or announced.
std::optional<AppVersion> RunningVersion() {
    const std::string text = engine::Application::version();
    auto version = AppVersion::Parse(text);
    if (!version)
        engine::Debug::LogError("Check version: the running version \"" + text + "\" is not a version number");
    return version;
}

}  // namespace

void CheckVersionModule::Register(engine::TypeRegistry&) {
    engine::StartupHooks::Register("Nuvik.CheckVersionModule.StaticAwake", engine::StartupPhase::AfterFirstScene,
                                   &CheckVersionModule::StaticAwake);
}

void CheckVersionModule::StaticAwake() {
    AwakeStatic::Done<CheckVersionModule>();
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
    // Deferred by a frame, so the check does not run inside the startup hook itself.
    NextFrameCall::Add(engine::Action(&CheckVersionModule::CheckVersion));
}

std::string CheckVersionModule::StorePageURL() {
    // The alias is escaped so that special characters in it cannot alter the rest of the query.
    return NuvikSettings::settings()->store_page_host +
           "/store/apps/details?id=" + engine::EscapeURL(ConstSettings::GetApplicationAlias()) + "&hl=en";
}

void CheckVersionModule::CheckVersion() {
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable &&
        Utils::HasTimePassed(dataLastCheckVersionPref, kCheckIntervalDays, true)) {
        const std::string url = StorePageURL();
        if (!engine::IsWellFormedHttpsUrl(url)) {
            // Only a verified https page is read.
            engine::Debug::LogError("Check version on market fail! Error:the store page address \"" + url +
                                    "\" is not an https address");
            ShowCheckResult();
            return;
        }
        (void)CoroutineHandler::Start(LoadStorePage(url));
        return;
    }
    ShowCheckResult();
}

// Takes the address by value: the coroutine goes on after CheckVersion has returned, when a
// reference to its local string would dangle.
engine::Routine CheckVersionModule::LoadStorePage(std::string url) {
    auto request = engine::WebRequest::Get(url);
    // A store that never answers must not keep the stored result (a pending update) from being shown.
    request->timeout = request_timeout;
    request->SendWebRequest();
    while (!request->isDone()) co_await engine::WaitNextFrame();
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Debug::LogError("Check version on market fail! Error:" + request->error());
    } else {
        // Written only after a successful download, so a failed request leaves the old time and
        // does not use up the interval. A page without a usable version still counts as a check.
        Utils::SetCurrentTimeToPref(dataLastCheckVersionPref);
        const StorePageScan scan = ScanStorePage(request->text());
        // One candidate of the window a frame.
        for (int i = 1; i < scan.candidates; ++i) co_await engine::WaitNextFrame();
        switch (scan.result) {
            case StorePageResult::Found:
                CompareVersion(scan.version);
                break;
            case StorePageResult::ShortWindow:
                engine::Debug::LogError("Check version: the store page ends within " +
                                        std::to_string(kStoreVersionWindowLength) +
                                        " characters after the version marker; nothing compared");
                break;
            case StorePageResult::CandidateAtEnd:
            case StorePageResult::UnterminatedVersion:
                engine::Debug::LogError(
                    "Check version: the store page has no complete "
                    "version after the marker; "
                    "nothing compared");
                break;
            // Passed over without a log entry. As in the other cases without a version, the prefs
            // keep the result of an earlier check.
            case StorePageResult::NoMarker:
            case StorePageResult::NoVersion:
                break;
        }
    }
    request->Dispose();
    // Runs after success and failure alike, and last, so that it sees what CompareVersion has just
    // stored.
    ShowCheckResult();
}

void CheckVersionModule::CompareVersion(const std::string& loaded) {
    bool newer = false;
    // An empty version skips parsing and counts as not newer: the stored update is cleared and the
    // event is raised with an empty string. An unreadable one returns early, leaving the prefs
    // alone and raising no event.
    if (!loaded.empty()) {
        const auto store = AppVersion::Parse(loaded);
        if (!store) {
            engine::Debug::LogError("Check version: the store version \"" + loaded + "\" is not a version number");
            return;
        }
        const auto running = RunningVersion();
        if (!running) return;
        // Negative means the running version is the older one: running 1.2 against 1.3 in the
        // store records an update, while equal versions clear it.
        newer = AppVersion::Compare(*running, *store) < 0;
    }
    if (!newer) {
        PlayerPrefs::DeleteKey(firstRequereUpdatePref);
        PlayerPrefs::DeleteKey(requereUpdateVersionPref);
    } else {
        PlayerPrefs::SetString(requereUpdateVersionPref, loaded);
        // Keeps the time of the first sighting. If 1.3 was seen on day 0 and 1.4 on day 5, the
        // forced-update period still counts from day 0; it restarts only after the keys have been
        // deleted.
        if (!PlayerPrefs::HasKey(firstRequereUpdatePref)) Utils::SetCurrentTimeToPref(firstRequereUpdatePref);
    }
    OnVersionChecked.Invoke(loaded);
}

bool CheckVersionModule::IsAvailableUpdateApp() {
    const std::string stored = PlayerPrefs::GetString(requereUpdateVersionPref, "");
    if (stored.empty()) return false;
    const auto store = AppVersion::Parse(stored);
    if (!store) {
        engine::Debug::LogError("Check version: the stored store version \"" + stored + "\" is not a version number");
        return false;
    }
    const auto running = RunningVersion();
    // Compared afresh because the stored version can be out of date: once the player has updated,
    // the prefs may still hold the old entry until the next successful check, and it must not
    // prompt again.
    return running && AppVersion::Compare(*running, *store) < 0;
}

void CheckVersionModule::ShowCheckResult() {
    if (!IsAvailableUpdateApp()) return;
    // Counted from the first sighting of the update. Once kForcedUpdateDays have passed,
    // cancelling the panel quits the app; before that the panel keeps its own cancel behaviour.
    const bool forced = Utils::HasTimePassed(firstRequereUpdatePref, kForcedUpdateDays, false);
    WarningPanel* panel = WarningPanel::ShowUpdateApplication();
    if (forced && panel != nullptr) panel->OnCancel(engine::Action([] { engine::Application::Quit(); }), false);
}

}  // namespace Nuvik
