#pragma once

#include <string>

#include "engine/routines/routine.h"

#include "framework/core/SafeEvent.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik {

/// Finds out, at most once a day on Android, which version of the app the public store offers, by
/// reading the app's store page ("<store_page_host>/store/apps/details?id=<alias>&hl=en", the host
/// from the settings asset). While the store version is newer than the running one, every start shows
/// the update message of the warning panel; once the update has been pending for more than 14 days,
/// the message also gets a cancel button that quits the app.
///
/// Stored (text preferences): "dateVersLastCheck" (time of the last successful download),
/// "requereVersionUpdateStr" (the newer store version) and "dateFirstRequereUpdate" (when that
/// update was first seen). A version that is not two to four dot-separated numbers, stored or
/// running, means "no update" (logged). Main thread only.
class CheckVersionModule {
public:
    static constexpr const char* dataLastCheckVersionPref = "dateVersLastCheck";
    static constexpr const char* requereUpdateVersionPref = "requereVersionUpdateStr";
    static constexpr const char* firstRequereUpdatePref = "dateFirstRequereUpdate";
    /// Days between two downloads of the store page.
    static constexpr int kCheckIntervalDays = 1;
    /// Days a pending update may wait before the message offers to quit.
    static constexpr int kForcedUpdateDays = 14;
    /// Seconds the store page may take before the check counts as failed (20 at the start of every run).
    static inline int request_timeout = 20;

    /// The start-up hook (after the first scene): `AwakeStatic::Done`, then on Android queues
    /// `CheckVersion` for the next frame.
    static void StaticAwake();
    /// Downloads the store page (when the network is reachable and a day has passed since the last
    /// download) as a persistent routine; otherwise shows the stored result at once.
    static void CheckVersion();
    /// "requereVersionUpdateStr" is set, not empty, and newer than the running version.
    static bool IsAvailableUpdateApp();
    /// Stores the outcome of a read store version (`loaded`): removes both update keys when `loaded`
    /// is empty or not newer than the running version, else keeps it (and the first-seen time once);
    /// then raises `OnVersionChecked(loaded)`. An invalid version changes nothing (logged).
    static void CompareVersion(const std::string& loaded);
    /// Shows the update message when an update is pending (with the quitting cancel button after 14
    /// days).
    static void ShowCheckResult();
    /// The address of the app's store page.
    static std::string StorePageURL();

    using VersionHandler = SafeEvent<void(const std::string&)>::Handler;
    /// Raised with the store version text after each comparison.
    static inline SafeEvent<void(const std::string&)> OnVersionChecked;

    /// Adds the start-up hook "Nuvik.CheckVersionModule.StaticAwake" (after the first scene).
    static void Register(engine::TypeRegistry& registry);

private:
    static engine::Routine LoadStorePage(std::string url);
};

}  // namespace Nuvik
