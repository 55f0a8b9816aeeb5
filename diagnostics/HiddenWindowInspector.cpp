// The waterfall inspector: the lower part of the diagnostics window.

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/transform.h"
#include "engine/data/enum_names.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "ads/AdEnums.h"
#include "ads/AdsManager.h"
#include "diagnostics/HiddenWindow.h"
#include "diagnostics/PointerClickHandler.h"
#include "framework/ads_facade/AdTypeFlags.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"

using Nuvik::AdsManager;
using Nuvik::ADS::Core::AdsInterop;
using Nuvik::ADS::Core::AdStatus;
using Nuvik::ADS::Core::AdTypeFlags;

namespace {

using Window = HiddenInformation::HiddenWindow;

/// The inspector checks the order this often, in seconds of game time.
constexpr float kStatusCheckInterval = 10.0f;
/// Rows are this high, with `kRowStep` - `kRowHeight` between them.
constexpr float kRowHeight = 50.0f;
constexpr float kRowStep = 56.0f;

// Builds an equal delegate on every call, so a `-=` made here removes the handler that an earlier
// `+=` added; both sides must go through this function.
AdsManager::StatusHandler StatusHandlerOf(Window* window) {
    return AdsManager::StatusHandler::Bind<&Window::OnAdStatusChanged>(window);
}

/// The enabled-ad mask as a flag set's text: the set flags from the lowest up, "None" or "Everything".
std::string MaskText(AdTypeFlags mask) {
    using Nuvik::ADS::Core::HasFlag;
    // Tested before the loop, which would otherwise spell out the single flags. A mask of Small
    // and Rewarded gives "Small, Rewarded".
    if (HasFlag(mask, AdTypeFlags::Everything)) return "Everything";
    std::string text;
    for (AdTypeFlags flag :
         {AdTypeFlags::Small, AdTypeFlags::Interstitial, AdTypeFlags::Rewarded, AdTypeFlags::Native}) {
        if (!HasFlag(mask, flag)) continue;
        if (!text.empty()) text += ", ";
        text += engine::EnumNames<AdTypeFlags>::ToString(flag);
    }
    return text.empty() ? "None" : text;
}

}  // namespace

// ---- the rows of one type ------------------------------------------------------------------------------------

Window::MediationView::MediationView(AdType type_, engine::RectTransform* parent) : type(type_) {
    // `AddObject` fills `rect` through its reference parameter. Both references are then kept as
    // `Ref`s, because the scene can destroy the object before this view goes.
    engine::RectTransform* rect = nullptr;
    engine::GameObject* go = AddObject("Ads" + engine::EnumNames<AdType>::ToString(type), parent, rect,
                                       {0.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    container = engine::Ref<engine::GameObject>(go);
    transform = engine::Ref<engine::RectTransform>(rect);
}

// `position` is a downward offset from the top of the content. With three rows starting at 400,
// they sit at 400, 456 and 512, and 568 is returned for the caller to use as the content height.
float Window::MediationView::CreateView(float position, std::vector<StatusPtr> status_) {
    status = std::move(status_);
    elements.assign(status.size(), engine::Ref<engine::Text>());
    const auto order = AdsManager::GetAdOrder(type);
    // Sized by the order, not by the statuses, so the two lists can differ in length. A null order
    // entry leaves its identifier empty, which keeps later entries on their own index.
    identifiers.assign(order.size(), std::string());
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]) identifiers[i] = order[i]->identifier();

    engine::Color tint(1.0f, 1.0f, 0.9f, 1.0f);
    if (type == AdType::Interstitial) tint = engine::Color(0.9f, 1.0f, 1.0f, 1.0f);
    if (type == AdType::Rewarded) tint = engine::Color(0.9f, 0.9f, 1.0f, 1.0f);

    // By now statuses and identifiers are stored, but no row exists; the unchanged offset tells
    // the caller that no height was used.
    if (!transform) return position;
    for (std::size_t i = 0; i < status.size(); ++i) {
        engine::RectTransform* rowTran = nullptr;
        engine::GameObject* row = AddObject("NetworkOne", transform.get(), rowTran, {0.0f, 1.0f, 1.0f, 1.0f},
                                            {0.0f, -position, 0.0f, kRowHeight}, 0.5f, 1.0f);
        const int index = static_cast<int>(i);
        // `index` is captured by value, since each row needs its own. The lambda uses `this`, so
        // the action is tied to the view's life, which ends in `DestroyRows`.
        row->AddComponent<PointerClickHandler>()->click +=
            engine::Action(this, [this, index] { TogleIgnoreMode(index); });
        // Besides the tint, this image is the graphic that lets the row's click handler receive
        // pointer clicks.
        row->AddComponent<engine::Image>()->SetColor(tint);

        // A status without an order entry (lists of different lengths) shows an empty identifier.
        const std::string identifier = i < identifiers.size() ? identifiers[i] : std::string();
        engine::Text* text = AddText(rowTran, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.5f, 0.5f);
        text->SetText(GetStatusInfo(status[i], index, identifier));
        elements[i] = engine::Ref<engine::Text>(text);
        position += kRowStep;
    }
    return position;
}

// Changes the status only. The row's text is rewritten when the ads manager reports a change and
// `OnAdStatusChanged` runs.
void Window::MediationView::TogleIgnoreMode(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= status.size() || !status[index]) return;
    status[index]->ToggleIgnoreMode();
}

void Window::MediationView::ToggleAll() {
    for (const StatusPtr& s : status)
        if (s) s->ToggleIgnoreMode();
}

// ---- choosing a type -------------------------------------------------------------------------------------------

void Window::ToogleWaterfall(ChangeToggle* toggle, bool val) {
    if (toggle == nullptr) return;
    // The toggle's position in the array is the ad type's value, so the slot found converts
    // straight to the type. A toggle outside the array is ignored.
    const auto slot = std::find_if(mediationToggles.begin(), mediationToggles.end(),
                                   [toggle](const auto& t) { return t && t.get() == toggle->toggle.get(); });
    if (slot == mediationToggles.end()) return;
    const auto type = static_cast<AdType>(slot - mediationToggles.begin());
    // Switching off matters only for the type on show. `CreateMediationView` turns the previous
    // type's toggle off itself, and if that raises this handler, the previous type no longer
    // equals `currentAdsType`, so the new choice is not undone.
    if (val)
        CreateMediationView(type);
    else if (type == currentAdsType)
        CreateMediationView(AdType::None);
}

namespace {
// Freeing the view alone would leave its row objects in the scene, so the container is destroyed
// first, unless it has already gone.
void DestroyRows(std::unique_ptr<Window::MediationView>& rows) {
    if (!rows) return;
    if (rows->container) engine::Object::Destroy(rows->container.get());
    rows.reset();
}
}  // namespace

void Window::CreateMediationView(AdType type) {
    if (type == currentAdsType) return;
    const AdType previous = currentAdsType;
    // Set before the old toggle is switched off below; `ToogleWaterfall` compares against this
    // value and would otherwise take the change as a request for no type.
    currentAdsType = type;

    if (targetMediation) {
        DestroyRows(targetMediation);
        const int slot = static_cast<int>(previous);
        // The bounds check covers a previous type whose value has no place in the array.
        if (slot >= 0 && slot < static_cast<int>(mediationToggles.size()) && mediationToggles[slot])
            mediationToggles[slot]->SetIsOn(false);
    }

    if (type == AdType::None) {
        StopFollowingStatuses();
        UpdateAdsHeaderLabel();
        // With the rows gone, the content shrinks to the offset where they began.
        if (mainContentTran) mainContentTran->SetSizeDelta({-rightScrollOffset, mediationPosition});
        return;
    }
    BuildMediationRows(type, previous, false);
}

// Can be called when nothing is followed. Clearing the handle keeps a later stop from acting on a
// finished check.
void Window::StopFollowingStatuses() {
    AdsManager::OnStatusChanged -= StatusHandlerOf(this);
    Nuvik::CoroutineHandler::Stop(updateAdStatusInvoke);
    updateAdStatusInvoke = {};
}

// Expects the old rows to be destroyed already: both callers do that first, so replacing
// `targetMediation` here leaves no orphaned container.
void Window::BuildMediationRows(AdType type, AdType previous, bool rebuild) {
    auto statuses = AdsManager::GetAdStatus(type);
    if (statuses.empty() || !mainContentTran) {
        // No rows: back to no type, which follows no statuses (so choosing a type later subscribes
        // once and runs one check).
        currentAdsType = AdType::None;
        StopFollowingStatuses();
        UpdateAdsHeaderLabel();
        if (mainContentTran) mainContentTran->SetSizeDelta({-rightScrollOffset, mediationPosition});
        return;
    }

    targetMediation = std::make_unique<MediationView>(type, mainContentTran.get());
    const float end = targetMediation->CreateView(mediationPosition, std::move(statuses));
    mainContentTran->SetSizeDelta({-rightScrollOffset, end});
    // One subscription serves all types. Going from None to Interstitial adds it; going on to
    // Rewarded does not, as `previous` is then Interstitial. A second one would handle each change
    // twice.
    if (!rebuild && previous == AdType::None) AdsManager::OnStatusChanged += StatusHandlerOf(this);
    currentAdsType = type;
    UpdateAdsHeaderLabel();
    if (!rebuild) {
        // One check at a time: a check of the type shown before goes.
        Nuvik::CoroutineHandler::Stop(updateAdStatusInvoke);
        updateAdStatusInvoke = Nuvik::DelayedCallHandler::InvokeRepeating(
            this, engine::Action::Bind<&Window::UpdateAdStatus>(this), kStatusCheckInterval, false, false);
    }
}

// Frees the current view, so callers must not touch references into it afterwards; both make this
// their last step. Passing the current type as `previous` together with `rebuild` keeps the
// subscription and the running check.
void Window::RebuildMediationRows() {
    DestroyRows(targetMediation);
    BuildMediationRows(currentAdsType, currentAdsType, true);
}

// ---- header ---------------------------------------------------------------------------------------------------------

void Window::UpdateAdsHeaderLabel() {
    if (adsHeaderType)
        adsHeaderType->SetText(currentAdsType == AdType::None
                                   ? "Empty Mediation"
                                   : engine::EnumNames<AdType>::ToString(currentAdsType) + " Ad");
    // Without an installed manager the toggle shows off.
    const bool enabled = AdsInterop::manager != nullptr && AdsInterop::manager->IsEnabled(currentAdsType);
    // `currentAdsType` has to be up to date here: if setting the toggle raises
    // `OnEnableTypeChanged`, the value is written to that type.
    if (enabledTypeToggle) enabledTypeToggle->SetIsOn(enabled);
}

void Window::OnEnableTypeChanged(ChangeToggle*, bool isEnable) {
    if (currentAdsType == AdType::None || AdsInterop::manager == nullptr) return;
    AdsInterop::manager->SetEnabled(currentAdsType, isEnable);
}

void Window::SetEnableADSIndicator(AdType, bool) {
    // Reads the whole mask afresh, so the label covers all types, whichever one changed.
    if (adsEnabledInfo) adsEnabledInfo->SetText("ADS: " + MaskText(AdsInterop::GetEnabledAdTypes()));
}

// ---- live statuses -----------------------------------------------------------------------------------------------

void Window::OnAdStatusChanged(const StatusPtr& status) {
    if (AdsInterop::manager == nullptr || currentAdsType == AdType::None || !status) return;
    // The subscription is not limited to one type, so changes of types not on show are dropped
    // here.
    if (status->GetAdType() != currentAdsType) return;
    if (!mainContentTran) {
        AdsManager::OnStatusChanged -= StatusHandlerOf(this);
        return;
    }
    if (targetMediation) {
        MediationView& view = *targetMediation;
        const std::string identifier = status->GetIdentifier();
        // Identifiers and statuses may differ in number; only rows that have both can be matched.
        const std::size_t rows = std::min(view.identifiers.size(), view.status.size());
        for (std::size_t i = 0; i < rows; ++i) {
            if (view.identifiers[i] != identifier) continue;
            // Stored as well as displayed, so a later click on the row toggles the status object
            // reported last.
            view.status[i] = status;
            if (i < view.elements.size() && view.elements[i])
                view.elements[i]->SetText(GetStatusInfo(status, static_cast<int>(i), view.identifiers[i]));
            return;
        }
    }
    // Reached when there are no rows or none carries this identifier, meaning the shown order is
    // out of date.
    RebuildMediationRows();
}

std::string Window::GetStatusInfo(const StatusPtr& status, int index, const std::string& identifier) {
    const std::string number = std::to_string(index + 1) + ". ";
    if (!status) return "<color=#646464ff>" + number + identifier + "</color>:Pending";

    const AdStatus s = status->status();
    std::string text;
    // These states are grey whatever `IsReady` says; only the remaining ones are split into green
    // for ready and red for not ready.
    if (s == AdStatus::Pending || s == AdStatus::InitFailed || s == AdStatus::NotSupportedType ||
        s == AdStatus::FirstStart)
        text = "<color=#646464ff>";
    else if (status->IsReady())
        text = "<color=#008000ff>";
    else
        text = "<color=#ff0000ff>";
    text += number + identifier + "</color>";
    // Idle is left unnamed: a ready, idle first row "x" reads "1. x(info)" with the number and
    // name in green, while other states add ":" and their name before the bracket.
    if (s != AdStatus::Idle) text += ":" + engine::EnumNames<AdStatus>::ToString(s);
    text += "(" + status->GetMediationInfo() + ")";
    std::string error = status->GetError();
    if (!error.empty()) {
        // Shown on one line: every line break goes.
        error.erase(std::remove_if(error.begin(), error.end(), [](char c) { return c == '\n' || c == '\r'; }),
                    error.end());
        text += "[" + error + "]";
    }
    return text;
}

void Window::UpdateAdStatus() {
    if (AdsInterop::manager == nullptr || currentAdsType == AdType::None) return;
    const auto order = AdsManager::GetAdOrder(currentAdsType);
    // An empty order keeps the present rows rather than clearing them.
    if (order.empty()) return;
    // Sizes are compared first, which makes index i valid in both lists. A changed sequence counts
    // too: a, b against b, a rebuilds, and so does a null entry.
    if (targetMediation && order.size() == targetMediation->identifiers.size()) {
        bool same = true;
        for (std::size_t i = 0; i < order.size() && same; ++i)
            same = order[i] && order[i]->identifier() == targetMediation->identifiers[i];
        if (same) return;
    }
    RebuildMediationRows();
}
