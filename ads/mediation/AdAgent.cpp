/*
 * Runs the status machine of one waterfall row and turns a plug-in's reports into status changes.
 * TryRequestAd calls the plug-in's RequestAd; the later load or failure report is moved to the
 * next frame by QueueOn, where HandleLoaded or HandleFailed sets status and timer and tells the
 * manager. CheckState ends statuses whose time has run out. Rows of one network share the
 * manager's `requesting` map, a hold that keeps a second row from loading in the modes that use
 * it. SetManager must come first: without a manager there is no row, no hold and no request.
 */
#include "ads/mediation/AdAgent.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/data/enum_names.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/mediation/AdBaseManager.h"
#include "ads/mediation/MediationManager.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/OrientationMonitor.h"

namespace Nuvik::ADS::Mediation {

using Core::AdStatus;

namespace {

float Now() { return engine::Time::time(); }

// Queues `work` on the agent for the next frame; nothing happens when the agent is gone by then.
template <class F>
void QueueOn(AdAgent* agent, F work) {
    // Holding the agent weakly lets it end while work is queued; the lock then keeps it alive
    // while the work runs. An agent not owned by a shared_ptr gives an empty pointer, and its
    // reports are dropped.
    std::weak_ptr<AdAgent> weak = agent->weak_from_this();
    NextFrameCall::Add(engine::Action([weak, work]() {
        if (std::shared_ptr<AdAgent> self = weak.lock()) work(*self);
    }));
}

}  // namespace

// ---- IAdStatus ----------------------------------------------------------------------------------

AdType AdAgent::GetAdType() {
    auto m = Manager();
    return m ? m->type : AdType::None;
}

std::string AdAgent::GetIdentifier() {
    const MediationInfo* r = row();
    return r != nullptr ? r->identifier() : std::string();
}

bool AdAgent::IsReady() {
    try {
        return IsAdCached();
    } catch (...) {
        if (auto m = Manager()) m->Exception(std::current_exception(), index);
        return false;
    }
}

std::string AdAgent::GetLoadingMode() {
    if (!Manager()) return "Uncnow";
    return engine::EnumNames<LoadingNetMode>::ToString(loadMode());
}

void AdAgent::ToggleIgnoreMode() {
    if (currStatus == AdStatus::InitFailed || currStatus == AdStatus::NotSupportedType) return;
    const std::string network = GetNetwork();
    std::shared_ptr<Core::NetworkWrapper> wrapper = Core::MediationManager::FindProvider(network);
    if (!wrapper) {
        Log("Network wapper not found for " + network);
        return;
    }
    const AdStatus netState = wrapper->state.load();
    if (netState == AdStatus::Timeout || netState == AdStatus::Error || netState == AdStatus::InitFailed) {
        Log("Network right now " + engine::EnumNames<AdStatus>::ToString(netState));
        return;
    }
    // Two pairs, so a second toggle restores the right kind of status: Pending goes to Ignored and
    // back to Pending, while Idle, Loading or Error goes to Skiped and returns as Idle. kForever
    // keeps CheckState from ending Ignored and Skiped.
    switch (currStatus) {
        case AdStatus::Skiped:
            currStatus = AdStatus::Idle;
            message.clear();
            status_time_stamp = -1;
            break;
        case AdStatus::Ignored:
            currStatus = AdStatus::Pending;
            message.clear();
            status_time_stamp = -1;
            break;
        case AdStatus::Pending:
            currStatus = AdStatus::Ignored;
            status_time_stamp = kForever;
            CancelManagerRequestModeIfThis();
            break;
        default:
            currStatus = AdStatus::Skiped;
            status_time_stamp = kForever;
            message = "Ignored";
            CancelManagerRequestModeIfThis();
            break;
    }
    Announce();
    if (auto m = Manager()) m->UpdateStack();
}

// ---- plug-in reports ----------------------------------------------------------------------------

void AdAgent::OnAdReadyChanged(bool ready, const std::string& message_, float delay) {
    if (ready)
        OnAdLoaded();
    else
        OnAdFailedToLoad(message_, delay);
}

void AdAgent::OnAdLoaded() {
    QueueOn(this, [](AdAgent& a) { a.HandleLoaded(); });
}

void AdAgent::OnAdFailedToLoad(const std::string& message_, float delay) {
    QueueOn(this, [message_, delay](AdAgent& a) { a.HandleFailed(message_, delay); });
}

void AdAgent::OnAdShown() {
    QueueOn(this, [](AdAgent& a) {
        if (auto m = a.Manager()) m->OnShown(a.shared_from_this());
    });
}

void AdAgent::OnAdClicked() {
    QueueOn(this, [](AdAgent& a) {
        if (auto m = a.Manager()) m->OnClick(a.shared_from_this());
    });
}

void AdAgent::OnAdCompleted() {
    QueueOn(this, [](AdAgent& a) {
        if (auto m = a.Manager()) m->OnCompleted(a.shared_from_this());
    });
}

void AdAgent::OnAdClosed() {
    QueueOn(this, [](AdAgent& a) { a.HandleClosedFirst(); });
}

void AdAgent::HandleClosedFirst() {
    // Cleared first because the default IsAdReady reads this very flag: the shown ad then counts
    // as used up, while a plug-in that overrides IsAdReady can still report another ad as ready.
    ad_ready = false;
    ad_ready = IsAdReady();
    QueueOn(this, [](AdAgent& a) { a.HandleClosedSecond(); });
}

void AdAgent::HandleClosedSecond() {
    CancelManagerRequestMode();
    if (auto m = Manager()) m->OnClosed(shared_from_this());
    Announce();
}

void AdAgent::HandleLoaded() {
    SetCached();
    currStatus = AdStatus::Idle;
    message.clear();
    const float now = Now();
    // A positive stamp means a request is in flight. Requested at 100 and loaded at 130, the stamp
    // becomes -30 and an interval of 25 rises to 30. A further load without a new request finds a
    // negative stamp and keeps the measurement.
    if (last_request_time_stamp > 0) {
        const float requestTime = last_request_time_stamp;
        last_request_time_stamp = requestTime - now;
        request_interval = std::max(request_interval, now - requestTime);
    }
    status_time_stamp = -1;
    // SingleRequest frees the network as soon as the ad is loaded; SingleCache keeps the hold
    // while the ad is cached, until it closes or fails.
    if (loadMode() == LoadingNetMode::SingleRequest) CancelManagerRequestModeIfThis();
    if (auto m = Manager()) m->OnLoaded(shared_from_this());
    Announce();
}

void AdAgent::HandleFailed(const std::string& message_, float delay) {
    message = message_;
    ad_ready = false;
    currStatus = AdStatus::Error;
    last_request_time_stamp = 0;
    const float now = Now();
    // A negative delay means the row's own interval, a positive one is taken in seconds, and 0
    // skips the Error wait: the row is Idle at once, though the message stays.
    if (delay < 0) {
        status_time_stamp = now + request_interval;
    } else if (delay > 0) {
        status_time_stamp = now + delay;
    } else {
        currStatus = AdStatus::Idle;
        status_time_stamp = -1;
    }
    Announce();
    CancelManagerRequestMode();
    if (auto m = Manager()) m->OnFailedToLoad(shared_from_this());
}

// ---- the waterfall's side -----------------------------------------------------------------------

void AdAgent::SetManager(const std::shared_ptr<Core::AdBaseManager>& manager_, std::int32_t index_) {
    index = index_;
    manager = manager_;
    if (manager_) request_interval = manager_->GetRequestInterval();
}

const MediationInfo* AdAgent::row() const {
    auto m = Manager();
    if (!m || index < 0 || index >= static_cast<std::int32_t>(m->mediationInfos.size())) return nullptr;
    return m->mediationInfos[static_cast<std::size_t>(index)].get();
}

std::string AdAgent::GetStatusName() const { return engine::EnumNames<AdStatus>::ToString(currStatus); }

bool AdAgent::IsVisible() const {
    auto m = Manager();
    return m && m->active_index == index;
}

bool AdAgent::IsLoading() const { return currStatus == AdStatus::Loading || currStatus == AdStatus::Timeout; }

int AdAgent::GetLastResponseTime() const {
    // A finished request is stored as a negative time, so -3.7 gives 3, while a request still in
    // flight or a failure gives 0.
    const float seconds = -last_request_time_stamp;
    return seconds > 0 ? static_cast<int>(std::trunc(seconds)) : 0;
}

LoadingNetMode AdAgent::loadMode() const {
    const MediationInfo* r = row();
    return r != nullptr ? r->load_mode : LoadingNetMode::Unknown;
}

bool AdAgent::UsesHold() const {
    const LoadingNetMode mode = loadMode();
    return mode == LoadingNetMode::SingleRequest || mode == LoadingNetMode::SingleCache;
}

bool AdAgent::TryRequestAd() {
    auto m = Manager();
    if (!m) return false;
    const MediationInfo* r = row();
    const std::string net = r != nullptr ? r->net : std::string();
    if (UsesHold()) {
        // A row refused here keeps its status and timer; only the message changes, and
        // BeforeRequest has not run yet.
        auto held = m->requesting.find(net);
        if (held != m->requesting.end() && held->second.lock().get() != this) {
            message = "Another is already processed";
            return false;
        }
    }
    m->BeforeRequest(index);
    ad_ready = false;
    // A plug-in may report from inside RequestAd: the report is only queued, so the Loading status
    // and the hold set below are in place before it is handled.
    message = RequestAd();
    const bool accepted = message.empty();
    if (accepted) {
        last_request_time_stamp = Now();
        currStatus = AdStatus::Loading;
        // With an interval of 25, a request sent at 100 turns to Timeout after 106.25. CheckState
        // then allows one more full interval before the row becomes Idle, and a late load is still
        // accepted meanwhile.
        status_time_stamp = Now() + request_interval * 0.25f;
        if (UsesHold()) m->requesting[net] = weak_from_this();
    } else {
        Log("Load canceled with error: " + message);
        status_time_stamp = -1;
        currStatus = AdStatus::Idle;
        CancelManagerRequestMode();
    }
    Announce();
    return accepted;
}

bool AdAgent::CheckState(float curr_time) {
    if (currStatus == AdStatus::Pending || currStatus == AdStatus::InitFailed) return false;
    // The -0.1 limit tells the "no timer" value -1 from a real stamp without an exact float
    // comparison. The status ends only once the time is past the stamp, which kForever rules out.
    if (status_time_stamp <= -0.1f || curr_time <= status_time_stamp) return false;
    if (currStatus == AdStatus::Loading) {
        currStatus = AdStatus::Timeout;
        message = "Request timeout";
        status_time_stamp = Now() + request_interval;
    } else {
        CancelManagerRequestMode();
        message.clear();
        currStatus = AdStatus::Idle;
        status_time_stamp = -1;
    }
    Announce();
    return true;
}

void AdAgent::SetErrorState(float delay) {
    if (currStatus == AdStatus::Pending) return;
    currStatus = AdStatus::Error;
    // Unlike in HandleFailed, a delay of 0 still gives Error; it ends at the first CheckState with
    // a later time.
    status_time_stamp = Now() + (delay < -0.1f ? request_interval : delay);
    Announce();
    last_request_time_stamp = 0;
    CancelManagerRequestMode();
}

bool AdAgent::CheckValidCache() {
    if (IsAdReady()) return true;
    // The caller gets false at once, but the status turns to Error only when the queued report
    // runs on the next frame.
    OnAdFailedToLoad("Invalid cache", 10);
    return false;
}

void AdAgent::TryShowAd() {
    if (auto m = Manager()) {
        engine::PlayerPrefs::SetString(AdsSettings::last_info_prefs + m->typeName(), GetIdentifier());
        (void)engine::PlayerPrefs::Save();
    }
    ShowAd();
}

void AdAgent::CancelManagerRequestMode() {
    auto m = Manager();
    if (!m || !UsesHold()) return;
    if (const MediationInfo* r = row()) m->requesting.erase(r->net);
}

void AdAgent::CancelManagerRequestModeIfThis() {
    auto m = Manager();
    const MediationInfo* r = row();
    if (!m || r == nullptr) return;
    // The mode is not checked, because comparing the holder is enough: a row that never took the
    // hold, or lost it to another row, changes nothing here.
    auto held = m->requesting.find(r->net);
    if (held != m->requesting.end() && held->second.lock().get() == this) m->requesting.erase(held);
}

void AdAgent::Log(const std::string& text) const {
    if (auto m = Manager()) m->Log(text, index);
}

void AdAgent::Warning(const std::string& text) const {
    if (auto m = Manager()) m->Warning(text, index);
}

void AdAgent::Announce() { AdsManager::ChangeAdStatus(shared_from_this()); }

// ---- placeholder --------------------------------------------------------------------------------

std::shared_ptr<AdAgentInvalid> AdAgentInvalid::Make(const std::shared_ptr<Core::AdBaseManager>& manager_,
                                                     std::int32_t index_, AdStatus status_,
                                                     const std::string& message_) {
    auto agent = std::make_shared<AdAgentInvalid>();
    agent->status_time_stamp = -1;
    agent->currStatus = status_;
    agent->message = message_;
    agent->SetManager(manager_, index_);
    // An index outside the status list is not stored, but the caller still gets the agent.
    if (manager_ && index_ >= 0 && index_ < static_cast<std::int32_t>(manager_->status.size()))
        manager_->status[static_cast<std::size_t>(index_)] = agent;
    return agent;
}

std::string AdAgentInvalid::GetNetwork() {
    const MediationInfo* r = row();
    return r != nullptr ? r->net : std::string();
}

std::string AdAgentInvalid::RequestAd() { throw engine::Exception("The placeholder agent cannot request ads"); }

void AdAgentInvalid::ShowAd() { throw engine::Exception("The placeholder agent cannot show ads"); }

// ---- banner agents ------------------------------------------------------------------------------

AdPosition AdBannerAgent::GetPosition() const {
    auto m = Manager();
    return m ? m->GetPosition() : AdPosition::Undefined;
}

AdSize AdBannerAgent::GetSize() const {
    auto m = Manager();
    return m ? m->GetSize() : AdSize(0, 0);
}

void AdBannerAgent::Dispose() {
    loadedSize = AdSize(0, 0);
    loadedPosition = kNoPosition;
    ad_ready = false;
}

AdBannerOrientationAgent::AdBannerOrientationAgent() {
    loadedLandscape = CurrentLandscape();
    // Bound to this agent: the subscription reads dead once the agent ends and the event drops it.
    OrientationMonitor::OnOrientationChanged +=
        engine::Action::Bind<&AdBannerOrientationAgent::OnOrientationChanged>(this);
}

AdBannerOrientationAgent::~AdBannerOrientationAgent() {
    OrientationMonitor::OnOrientationChanged -=
        engine::Action::Bind<&AdBannerOrientationAgent::OnOrientationChanged>(this);
}

bool AdBannerOrientationAgent::CurrentLandscape() { return OrientationMonitor::CheckLandscapeOrientation(); }

bool AdBannerOrientationAgent::IsAdCached() { return ad_ready.load() && loadedLandscape.load() == CurrentLandscape(); }

void AdBannerOrientationAgent::OnAdLoaded() {
    const bool now = CurrentLandscape();
    if (loadedLandscape.load() != now) {
        // Set at report time, on the reporting thread, while ad_ready follows a frame later. If
        // the screen turns in between, the flag no longer matches it and IsAdCached stays false
        // although the ad was loaded.
        loadedLandscape = now;
        Log(std::string("Ad ready for orientation ") + (now ? "Landscape" : "Portrait"));
    }
    AdBannerAgent::OnAdLoaded();
}

void AdBannerOrientationAgent::OnAdShouldReload() {
    HideAd();
    loadedLandscape = CurrentLandscape();
    // The report puts the row in Error on the next frame; about 2 s later CheckState makes it
    // Idle, ready for a new request.
    OnAdFailedToLoad("Orientation changed", 2);
}

void AdBannerOrientationAgent::OnOrientationChanged() {
    Log("Before orientation changed");
    (void)DelayedCallHandler::DelayedCall(
        engine::Action::Bind<&AdBannerOrientationAgent::OnOrientationAfterChanged>(this), 1.5f, true);
}

void AdBannerOrientationAgent::OnOrientationAfterChanged() { Log("After orientation changed"); }

void AdBannerOrientationAgent::ChangeOrientation() {
    const bool now = CurrentLandscape();
    // When the flag differs from the screen, this class's IsAdCached is already false, so
    // IsLoading decides: an idle row flips its flag to match the screen, while a loading one keeps
    // it and goes through OnOrientationChanged.
    if (now == loadedLandscape.load() || (!IsAdCached() && !IsLoading()))
        loadedLandscape = !loadedLandscape.load();
    else
        OnOrientationChanged();
}

}  // namespace Nuvik::ADS::Mediation
