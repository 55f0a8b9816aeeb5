#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/routines/routine.h"

namespace Nuvik {

class WarningPanel;

/// A routine that waits until the network may be used: a local network always ends the wait, mobile
/// data only when `isUseWiFiOnly` is off (or the player answers the Wi-Fi-only question so). While it
/// waits it shows a waiting message, or the Wi-Fi-only question on mobile data. Each step resumes at
/// the next frame; a change of the network state hides the message for one step.
class WaitAllowInternet final : public engine::Enumerator {
public:
    /// Network states as numbers: 0 not reachable, 1 mobile data, 2 local network; 255 none seen yet.
    static constexpr int kNoState = 255;

    /// Mobile data alone does not end the wait. Kept for the run only; true at start.
    static inline bool isUseWiFiOnly = true;

    /// While it returns true (or is not set), the routine keeps waiting.
    std::function<bool()> IsStillWaitReachable;
    /// While it returns true (or is not set), the waiting message is shown.
    std::function<bool()> isDisplayDialog;

    WaitAllowInternet() = default;
    WaitAllowInternet(std::function<bool()> isStillWaitReachable, std::function<bool()> displayDialog)
        : IsStillWaitReachable(std::move(isStillWaitReachable)), isDisplayDialog(std::move(displayDialog)) {}
    ~WaitAllowInternet() override;

    /// A message of this routine is shown.
    bool dialogVisible() const { return dialogVisible_; }
    /// The state seen at the previous step.
    int currentReachability() const { return currentReachability_; }
    /// The message shown, or empty.
    WarningPanel* panel() const;

    /// One step (see the class comment); false when the wait is over.
    bool MoveNext() override;

    /// "Ожидание сетевого подключения" when the current language is Russian, else "Waiting for
    /// network connection".
    static std::string LangTextWaitNetworcConnection();

private:
    void HideMessage();
    void ShowMessage();

    bool dialogVisible_ = false;
    int currentReachability_ = kNoState;
    engine::Ref<WarningPanel> panel_;
};

/// Entry points of the network wait.
class NetworkReachabilityHandler {
public:
    /// Reads and writes `WaitAllowInternet::isUseWiFiOnly`.
    static bool isUseWiFiOnly() { return WaitAllowInternet::isUseWiFiOnly; }
    static void SetIsUseWiFiOnly(bool value) { WaitAllowInternet::isUseWiFiOnly = value; }

    /// A new wait without callbacks.
    static std::shared_ptr<WaitAllowInternet> WaitAllowLoading();
    /// A new wait with both callbacks.
    static std::shared_ptr<WaitAllowInternet> WaitAllowLoading(std::function<bool()> IsStillWaitReachable,
                                                               std::function<bool()> isDisplayDialog);
    /// See `WaitAllowInternet::LangTextWaitNetworcConnection`.
    static std::string LangTextWaitNetworcConnection() { return WaitAllowInternet::LangTextWaitNetworcConnection(); }
};

}  // namespace Nuvik
