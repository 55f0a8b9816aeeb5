/*
 * Makes a routine wait until the network state permits loading, showing a panel meanwhile. The
 * factory functions only build the wait; MoveNext does the work, reading the reachability afresh
 * at each step. The panel's buttons do not end the wait themselves: they write the static
 * isUseWiFiOnly flag, shared by all waits, which the next step reads.
 */
#include "framework/net/NetworkReachabilityHandler.h"

#include "engine/app/application.h"
#include "engine/core/world.h"

#include "framework/localization/LocalizationManager.h"
#include "framework/ui/WarningPanel.h"

namespace Nuvik {

namespace {
// The Wi-Fi-only choice lives for one run.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.WaitAllowInternet", [] { WaitAllowInternet::isUseWiFiOnly = true; });

bool IsRussian() { return LocalizationManager::GetLanguage() == Languages::Language::Russian; }
}  // namespace

WaitAllowInternet::~WaitAllowInternet() = default;

WarningPanel* WaitAllowInternet::panel() const { return panel_.get(); }

std::string WaitAllowInternet::LangTextWaitNetworcConnection() {
    return IsRussian() ? "Ожидание сетевого подключения" : "Waiting for network connection";
}

bool WaitAllowInternet::MoveNext() {
    const int n = static_cast<int>(engine::Application::internetReachability());
    // An unset IsStillWaitReachable cannot end the wait. On mobile data (1) the step passes as
    // soon as isUseWiFiOnly has been cleared.
    if (n == 2 || (n == 1 && !isUseWiFiOnly) || (IsStillWaitReachable && !IsStillWaitReachable())) {
        HideMessage();
        return false;
    }
    // A new state needs a different message, so the old one goes first. Starting offline, the
    // first step turns 255 into 0 and returns; the second may show the panel.
    if (n != currentReachability_) {
        currentReachability_ = n;
        HideMessage();
        return true;
    }
    if (isDisplayDialog && !isDisplayDialog()) {
        HideMessage();
        return true;
    }
    if (!dialogVisible_) ShowMessage();
    return true;
}

void WaitAllowInternet::ShowMessage() {
    WarningPanel* shown = nullptr;
    if (currentReachability_ == 1) {
        const bool ru = IsRussian();
        shown = WarningPanel::Show(ru ? "Рекомендуется использовать только сеть WiFi" : "Recommended to use WiFi only",
                                   true, true);
        if (shown != nullptr) {
            shown->SetToggle(ru ? "Использовать WiFi сеть" : "Using WiFi only", nullptr, true);
            // The callback tests a Ref because the panel may be gone when it runs; isUseWiFiOnly
            // then keeps its value.
            engine::Ref<WarningPanel> ref(shown);
            shown->OnAccept(engine::Action([ref] {
                                bool value = false;
                                if (auto* p = ref.get(); p != nullptr && p->TryGetToggleValue(value)) {
                                    isUseWiFiOnly = value;
                                }
                            }),
                            true);
            shown->OnCancel(engine::Action([] { isUseWiFiOnly = false; }), true);
        }
    } else {
        shown = WarningPanel::Show(LangTextWaitNetworcConnection(), true, true);
        if (shown != nullptr) shown->SetEndlessProgress(true);
    }
    panel_ = engine::Ref<WarningPanel>(shown);
    // Set even when Show gave null, so later steps do not try again until HideMessage resets it.
    dialogVisible_ = true;
}

void WaitAllowInternet::HideMessage() {
    if (!dialogVisible_) return;
    if (auto* p = panel_.get()) p->HideMessage();
    panel_ = {};
    dialogVisible_ = false;
}

std::shared_ptr<WaitAllowInternet> NetworkReachabilityHandler::WaitAllowLoading() {
    return std::make_shared<WaitAllowInternet>();
}

std::shared_ptr<WaitAllowInternet> NetworkReachabilityHandler::WaitAllowLoading(
    std::function<bool()> IsStillWaitReachable, std::function<bool()> isDisplayDialog) {
    return std::make_shared<WaitAllowInternet>(std::move(IsStillWaitReachable), std::move(isDisplayDialog));
}

}  // namespace Nuvik
