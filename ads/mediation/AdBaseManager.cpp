/*
 * Fills and shows the ads of one type from an ordered list of rows, where status and
 * mediationInfos share one index. Enabling, a failed load, a close or a load above the lowest
 * level queues UpdateStack for the next frame. That walks the rows, creates agents for initialised
 * networks and asks agents for ads, then lowers the target level or leaves a repeating check
 * running. Agents report back through the On... callbacks, which compare the agent's index with
 * active_index, the row on screen. Construct uses shared_from_this, so the object must already be
 * held by a shared_ptr.
 */
#include "ads/mediation/AdBaseManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/application.h"
#include "engine/data/enum_names.h"
#include "engine/log/log.h"
#include "engine/routines/routine.h"
#include "engine/time/time.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/mediation/MediationManager.h"
#include "ads/mediation/NetworkWrapper.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik::ADS::Core {

using Mediation::AdAgent;
using Mediation::AdAgentInvalid;
using Mediation::MediationInfo;

namespace {

float Now() { return engine::Time::time(); }

// Anything other than NotReachable counts as a connection, whatever its kind.
bool Reachable() { return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable; }

std::string ErrorText(const std::exception_ptr& e) { return engine::ExceptionInfo::From(e).message; }

}  // namespace

// ---- StackInfo ----------------------------------------------------------------------------------

AdBaseManager::StackInfo::StackInfo(const std::vector<std::shared_ptr<MediationInfo>>& infos, std::int32_t target,
                                    bool below, std::uint8_t stackSize)
    : fromBelow(below),
      callStackSize(stackSize),
      index(below ? static_cast<std::int32_t>(infos.size()) : -1),
      targetLevel(target),
      mediationInfos(&infos) {}

// The index starts one step outside the list (-1 from the top, the row count from below), so the
// first step lands on an end row. Rows under the target level are passed over and counted in
// skipped. With levels 3, 2, 1 and target 2, a walk from the top that does not fill the stack
// yields rows 0 and 1 and ends with skipped at 1.
bool AdBaseManager::StackInfo::MoveNext() {
    if (inStack >= static_cast<std::int8_t>(callStackSize)) return false;
    const auto count = static_cast<std::int32_t>(mediationInfos->size());
    while (true) {
        index += fromBelow ? -1 : 1;
        if (index < 0 || index >= count) return false;
        const auto& row = (*mediationInfos)[static_cast<std::size_t>(index)];
        if (row && row->lvl_ < targetLevel) {
            ++skipped;
            continue;
        }
        return true;
    }
}

// UpdateStack uses the answer to choose between keeping the interval check running and trying to
// stop it.
bool AdBaseManager::StackInfo::NeedUpdateMore() const {
    return AdsSettings::forcePrepareAllNetworksMode() || isWaiting || inStack < static_cast<std::int8_t>(callStackSize);
}

void AdBaseManager::StackInfo::SetLoading(bool ready, bool) {
    if (ready) {
        // Filling the stack at once makes the next MoveNext return false, so no further row is
        // requested once a cached ad is found. In prepare-all mode the count is left alone and the
        // walk goes on through the rows.
        if (!AdsSettings::forcePrepareAllNetworksMode()) inStack = static_cast<std::int8_t>(callStackSize);
        readyOne = true;
    } else {
        isWaiting = true;
        ++inStack;
    }
}

// ---- construction -------------------------------------------------------------------------------

void AdBaseManager::Construct(const std::vector<std::int32_t>* settings,
                              const std::vector<MediationInfo>* all_providers,
                              const std::shared_ptr<AdBaseManager>& source) {
    call_count_in_stack = 2;
    requesting.clear();
    active_index = -1;
    // Both levels start at 0 and are widened by the rows below, so 0 is always inside the range.
    // Rows of levels 3 and 5 give target 5 and minimum 0, not 3.
    target_level = 0;
    minimum_level = 0;
    const std::size_t count = (settings != nullptr && all_providers != nullptr) ? settings->size() : 0;
    const std::shared_ptr<AdBaseManager> self = shared_from_this();
    for (std::size_t e = 0; e < count; ++e) {
        try {
            const std::int32_t at = (*settings)[e];
            // An index outside the provider list, or a row without a network name, is dropped
            // without failing the rest.
            if (at < 0 || at >= static_cast<std::int32_t>(all_providers->size())) continue;
            const MediationInfo& source_row = (*all_providers)[static_cast<std::size_t>(at)];
            if (source_row.net.empty()) continue;
            // The manager keeps its own copy of the row, so it does not depend on how long the
            // provider list lives.
            auto row = std::make_shared<MediationInfo>(source_row);
            target_level = std::max(target_level, row->lvl_);
            minimum_level = std::min(minimum_level, row->lvl_);
            // The position is taken from the rows kept so far, not from e, because dropped entries
            // would otherwise leave the agent with an index that does not match its slot.
            const auto position = static_cast<std::int32_t>(mediationInfos.size());
            std::shared_ptr<AdAgent> agent;
            if (source) {
                const std::int32_t old = source->IndexOf(*row);
                if (old >= 0 && source->status[static_cast<std::size_t>(old)]) {
                    agent = source->status[static_cast<std::size_t>(old)];
                    // An agent of the old manager is reused with what it has already loaded. It
                    // has to be pointed at the new manager and its new position, since callbacks
                    // are matched by that index.
                    agent->SetManager(self, position);
                    // An ad on screen during the rebuild stays the active one, so its later close
                    // or click is still accepted under the new index.
                    if (old == source->active_index) active_index = position;
                }
            }
            // Row and agent are appended together, even when the agent is empty, to keep the two
            // vectors the same length and order.
            mediationInfos.push_back(std::move(row));
            status.push_back(std::move(agent));
        } catch (...) {
            Utils::LogException(std::current_exception(), AdsSettings::log_tag);
        }
    }
    if (source) {
        // The old manager's check is stopped because its agents may now belong to this manager,
        // which runs its own check.
        CoroutineHandler::Stop(source->check_intervals_loop);
        source->check_intervals_loop = {};
    }
    Log("Init " + std::to_string(mediationInfos.size()) + " providers");
}

// ---- request interval ---------------------------------------------------------------------------

float AdBaseManager::GetRequestInterval() {
    switch (AdsSettings::loadingMode()) {
        case LoadingManagerMode::FastestRequests:
            return 15;
        case LoadingManagerMode::FastRequests:
            return 20;
        case LoadingManagerMode::Optimal:
            return 25;
        case LoadingManagerMode::HighePerformance:
            return 30;
        case LoadingManagerMode::HighestPerformance:
            return 50;
    }
    // A mode value outside the cases above gets the same interval as Optimal.
    return 25;
}

// Stretches the interval of the current mode, so Optimal gives 25 * 1.5 = 37.5.
float RewardedManager::GetRequestInterval() { return AdBaseManager::GetRequestInterval() * 1.5f; }

// ---- stack update -------------------------------------------------------------------------------

void AdBaseManager::QueueUpdateStack() { NextFrameCall::Add(engine::Action::Bind<&AdBaseManager::UpdateStack>(this)); }

void AdBaseManager::UpdateStack() {
    if (mediationInfos.empty()) return;
    // Types other than Small are not refilled while one of their ads is on screen. OnClosed clears
    // active_index and queues the update that was skipped here.
    if (type != AdType::Small && active_index >= 0) {
        Log("Update stack are skipped. Already shown right now.", active_index);
        return;
    }
    // A retry still pending from an earlier call is cancelled first, so that two of them never run
    // side by side.
    CoroutineHandler::Stop(wait_network_reachable);
    wait_network_reachable = {};
    if (!Reachable()) {
        // Without a connection the update calls itself again after one second, and repeats this
        // until the network is back.
        wait_network_reachable =
            DelayedCallHandler::DelayedCall(engine::Action::Bind<&AdBaseManager::UpdateStack>(this), 1.0f, true);
        return;
    }
    // The number identifies this update and wraps from 999 to 0. Agent and provider calls made
    // during the walk can lead to another update or to OnDisable, and both change the number.
    const std::int32_t version = (update_stack_version + 1) % 1000;
    update_stack_version = version;
    StackInfo stack = UpdateStackInfo(false, version);
    // A newer update has taken over, so the result of this walk is out of date and must not change
    // the level or the timers.
    if (update_stack_version != version) return;
    const LoadingManagerMode mode = AdsSettings::loadingMode();
    // With no levels left to descend and one of the two fastest modes set, a second walk starts at
    // the bottom of the list if no row is ready. It has a stack of one, so it stops at the first
    // row from the end that loads or accepts a request. Its result is dropped and the decisions
    // below rest on the first walk.
    if (target_level == minimum_level &&
        (mode == LoadingManagerMode::FastestRequests || mode == LoadingManagerMode::FastRequests)) {
        bool any = false;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(status.size()) && !any; ++i) any = IsReady(i);
        if (!any) (void)UpdateStackInfo(true, version);
    }
    if (update_stack_version != version) return;
    // The stack cannot hold more rows than were left after skipping. With 3 rows, a stack of 2 and
    // 2 rows skipped, fillable is 1, so one waiting row already counts as full.
    const int fillable = std::min<int>(stack.callStackSize, static_cast<int>(mediationInfos.size()) - stack.skipped);
    Log("Update Stack status. Is filled: " + std::to_string(stack.inStack) + "/" + std::to_string(fillable));
    // The level stays when it is already the lowest, or when no ad is ready and the stack is full
    // of waiting rows. In other cases it drops by one. If all 3 rows were skipped at target 3,
    // fillable is 0 and the walk is repeated at target 2; if one row is loading in a stack of one,
    // target 3 is kept until it answers.
    if (minimum_level >= target_level || (!stack.readyOne && fillable >= 1 && stack.inStack >= fillable)) {
        if (stack.NeedUpdateMore())
            StartHandlerIntervals();
        else
            TryStopHandlerIntervals();
        return;
    }
    target_level -= 1;
    // The one-shot re-run shares its handle with the repeating check. The old routine must be
    // stopped before the handle is overwritten, or nothing could stop it afterwards.
    CoroutineHandler::Stop(check_intervals_loop);
    Log("After Update: Target level has been reduced to " + std::to_string(target_level));
    check_intervals_loop =
        DelayedCallHandler::DelayedCall(engine::Action::Bind<&AdBaseManager::UpdateStack>(this), 1.0f, true);
}

AdBaseManager::StackInfo AdBaseManager::UpdateStackInfo(bool fromBelow, std::int32_t version) {
    // The larger stack is used just for a walk from the top, once the target has come down to the
    // minimum, in modes numbered up to Optimal. The comparison relies on the numeric order of
    // LoadingManagerMode, so reordering that enum changes which modes load in parallel.
    const bool full = !fromBelow && target_level <= minimum_level &&
                      static_cast<int>(AdsSettings::loadingMode()) <= static_cast<int>(LoadingManagerMode::Optimal);
    StackInfo stack(mediationInfos, target_level, fromBelow, full ? call_count_in_stack : std::uint8_t{1});
    if (update_stack_version != version) return stack;
    // Holds the manager alive for the whole walk, even if a call into an agent or provider
    // releases the last outside reference.
    const std::shared_ptr<AdBaseManager> self = shared_from_this();
    while (stack.MoveNext()) {
        // Checked before each row, since handling the previous one may have started a newer update
        // or disabled the manager.
        if (update_stack_version != version) break;
        const std::int32_t i = stack.index;
        const auto at = static_cast<std::size_t>(i);
        const std::shared_ptr<MediationInfo> row = mediationInfos[at];
        if (!row || row->net.empty()) {
            ++stack.skipped;
            continue;
        }
        std::shared_ptr<AdAgent> agent = status[at];
        // An agent past Pending decides by its own status. A missing or Pending agent still
        // depends on the network, so the state of the wrapper is looked at instead.
        if (agent && agent->currStatus != AdStatus::Pending) {
            GuardedUpdateStatus(stack);
            continue;
        }
        std::shared_ptr<NetworkWrapper> wrapper = MediationManager::FindProvider(row->net);
        if (!wrapper) {
            ++stack.skipped;
            continue;
        }
        switch (wrapper->state.load()) {
            case AdStatus::Idle: {
                if (row->IsBlocked()) {
                    const std::string why = "in black list Remote Setting";
                    (void)AdAgentInvalid::Make(self, i, AdStatus::InitFailed, why);
                    Log(why, i);
                    break;
                }
                std::string failure;
                std::shared_ptr<AdAgent> made;
                try {
                    // Thrown inside the try block so that a missing provider ends in the same
                    // failure handling as an adapter error.
                    if (!wrapper->provider) throw engine::Exception("The network has no provider");
                    switch (type) {
                        case AdType::Small:
                            made = wrapper->provider->InitBanner(*row);
                            break;
                        case AdType::Interstitial:
                            made = wrapper->provider->InitInterstitial(*row);
                            break;
                        case AdType::Rewarded:
                            made = wrapper->provider->InitRewarded(*row);
                            break;
                        default:
                            throw engine::Exception("Not supported type " + typeName());
                    }
                } catch (...) {
                    failure = ErrorText(std::current_exception());
                    // After an exception, a Pending agent already in the slot is used and started
                    // like a new one. Without such an agent the row is marked NotSupportedType
                    // with the error text and skipped.
                    made = agent;
                }
                if (made) {
                    made->currStatus = AdStatus::FirstStart;
                    made->message.clear();
                    made->SetManager(self, i);
                    // The slot must be filled before the status update, which reads the agent back
                    // from status by stack.index. FirstStart makes that update either report an ad
                    // already cached or send the first request.
                    status[at] = made;
                    GuardedUpdateStatus(stack);
                } else {
                    (void)AdAgentInvalid::Make(self, i, AdStatus::NotSupportedType, failure);
                    Log(row->identifier() + " Set listener failed. " + failure, i);
                    ++stack.skipped;
                }
                break;
            }
            case AdStatus::Loading:
                // A network still initialising takes a place in the stack, so the walk waits for
                // it instead of moving on to lower rows. The subscription lets the manager hear
                // when it is done.
                wrapper->SubscribeOnInit(self);
                stack.isWaiting = true;
                ++stack.inStack;
                requesting[row->net] = {};
                break;
            case AdStatus::Pending:
                // Subscribing comes before Init, so the manager is already registered if
                // initialisation finishes within the call.
                wrapper->SubscribeOnInit(self);
                wrapper->Init();
                stack.isWaiting = true;
                ++stack.inStack;
                requesting[row->net] = {};
                break;
            case AdStatus::Timeout:
            case AdStatus::InitFailed:
                // The agent can only be Pending here. The replacement made for an empty slot gets
                // Pending too, the one status that sends a later walk back to the wrapper's state.
                if (agent)
                    agent->message = wrapper->error_message();
                else
                    (void)AdAgentInvalid::Make(self, i, AdStatus::Pending, wrapper->error_message());
                ++stack.skipped;
                break;
            default:
                ++stack.skipped;
                break;
        }
    }
    return stack;
}

// Keeps one row's exception from ending the walk: the error is logged and stored on the agent, and
// the row counts as skipped so the next one gets its turn.
void AdBaseManager::GuardedUpdateStatus(StackInfo& stack) {
    const std::int32_t i = stack.index;
    try {
        UpdateStatus(stack);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        Exception(e, i);
        if (const std::shared_ptr<AdAgent>& agent = status[static_cast<std::size_t>(i)]) {
            agent->SetErrorState(120);
            agent->message = ErrorText(e);
        }
        ++stack.skipped;
    }
}

void AdBaseManager::UpdateStatus(StackInfo& stack) {
    const std::shared_ptr<AdAgent> agent = status[static_cast<std::size_t>(stack.index)];
    if (!agent) {
        ++stack.skipped;
        return;
    }
    switch (agent->currStatus) {
        case AdStatus::Loading:
            stack.isWaiting = true;
            ++stack.inStack;
            break;
        case AdStatus::Cached:
            // A cached ad fills the stack, while the Loading case above takes one place and lets
            // the walk go on if there is room.
            stack.SetLoading(true);
            break;
        case AdStatus::Idle:
        case AdStatus::FirstStart:
            if (agent->IsAdCached()) {
                stack.SetLoading(true);
                // On first start an ad may already be cached without a request from this manager,
                // so the loaded callback is raised by hand. An Idle agent has been through this
                // and is just counted as ready.
                if (agent->currStatus == AdStatus::FirstStart) agent->OnAdLoaded();
            } else if (agent->TryRequestAd()) {
                stack.isWaiting = true;
                ++stack.inStack;
            } else {
                // The agent refused to request now. Its place stays free and the walk tries the
                // next row.
                ++stack.skipped;
            }
            break;
        default:
            // The remaining statuses can give no ad in this walk, so the row is passed over and
            // lowers the fillable count in UpdateStack.
            ++stack.skipped;
            break;
    }
}

// ---- interval check -----------------------------------------------------------------------------

bool AdBaseManager::WaitsOnTimeStamp(std::int32_t index) const {
    const std::shared_ptr<AdAgent>& agent = status[static_cast<std::size_t>(index)];
    if (!agent) return false;
    const AdStatus s = agent->currStatus;
    // An ignored row waits for ever: it must not keep the check running.
    if (s == AdStatus::Skiped || s == AdStatus::InitFailed || s == AdStatus::NotSupportedType || s == AdStatus::Ignored)
        return false;
    // A clearly negative stamp means that no wait is set: -1 gives false, while 0 or any later
    // time gives true. The margin of 0.1 keeps the test clear of float rounding around zero.
    return agent->status_time_stamp > -0.1f;
}

bool AdBaseManager::IsIntervalCheckRunning() const {
    // A handle that is set is not proof of a running routine, because it stays set after the
    // routine has finished. The runner is therefore asked as well.
    if (!check_intervals_loop) return false;
    engine::RoutineRunner* runner = engine::RoutineRunner::Current();
    return runner != nullptr && runner->IsRunning(check_intervals_loop);
}

void AdBaseManager::StartHandlerIntervals() {
    // A stopped or finished routine (the one-shot re-run after a level reduction among them) counts
    // as no handle, so the check always runs while a row waits.
    if (IsIntervalCheckRunning()) return;
    check_intervals_loop = DelayedCallHandler::InvokeRepeating(
        this, engine::Action::Bind<&AdBaseManager::HandleIntervals>(this), update_stack_interval, true, true);
}

void AdBaseManager::TryStopHandlerIntervals() {
    if (AdsSettings::forcePrepareAllNetworksMode()) return;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(status.size()); ++i) {
        // One row with a pending time stamp is enough to keep the check, since nothing else would
        // release that row when its time is up.
        if (WaitsOnTimeStamp(i)) return;
    }
    CoroutineHandler::Stop(check_intervals_loop);
    check_intervals_loop = {};
}

void AdBaseManager::HandleIntervals() {
    const float now = Now();
    bool waits = false;
    bool changed = false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(status.size()); ++i) {
        if (!WaitsOnTimeStamp(i)) continue;
        waits = true;
        // CheckState stands on the left of the || so that it runs for each waiting row. The other
        // way round, the first change would cut off the rows after it.
        changed = status[static_cast<std::size_t>(i)]->CheckState(now) || changed;
    }
    // Prepare-all mode updates the stack on every tick. Otherwise the check stops itself when no
    // row waits, and the stack is updated only if some row changed state.
    if (!AdsSettings::forcePrepareAllNetworksMode()) {
        if (!waits) {
            CoroutineHandler::Stop(check_intervals_loop);
            check_intervals_loop = {};
        }
        if (!changed) return;
    }
    UpdateStack();
}

// ---- show ---------------------------------------------------------------------------------------

bool AdBaseManager::Show(const std::string& network) {
    if (!enabled) {
        Log("You try show " + typeName() + " but manager is disabled!");
        return false;
    }
    // Without a connection a cached ad may still be shown if the remote setting allows it.
    if (!Reachable() && !AdsSettings::Remote::IsAllowedAdNoNetwork()) {
        Log("Show Failed. Network not reachable");
        return false;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(status.size()); ++i) {
        const std::shared_ptr<AdAgent> agent = status[static_cast<std::size_t>(i)];
        if (!agent) continue;
        try {
            // An empty network name accepts all rows, so the first Idle row in list order with a
            // valid cache is shown.
            if (!network.empty() && network != agent->GetNetwork()) continue;
            if (agent->currStatus != AdStatus::Idle) continue;
            if (!agent->CheckValidCache()) continue;
            const int response = agent->GetLastResponseTime();
            Log("Try Show. Response seconds: " + std::to_string(response), i);
            AnalyticsLog("TryShow", i, response);
            // Set before the show call because the agent may report back during it, and OnShown,
            // OnClick and OnClosed ignore an agent whose index is not active_index.
            active_index = i;
            agent->TryShowAd();
            return true;
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            Exception(e, i);
            // A row that throws loses its ad and goes into a 120 second error state. The interval
            // check is started to release it later, and the loop goes on to the next row.
            SafeDisposeAd(i);
            agent->message = "Show failed:" + ErrorText(e);
            agent->SetErrorState(120);
            StartHandlerIntervals();
        }
    }
    // Also clears the index left behind by a row whose show threw an exception.
    active_index = -1;
    Log("Show " + network + " Failed. No Fill");
    // The failure is sent to analytics when a particular network was asked for; a general request
    // without fill is just logged. The two -1 values leave out the adapter and response fields.
    if (!network.empty()) AnalyticsLog("ShowFailed", -1, -1);
    return false;
}

// ---- callbacks ----------------------------------------------------------------------------------

void AdBaseManager::OnLoaded(const std::shared_ptr<AdAgent>& agent) {
    if (!agent) return;
    Log("Loaded. Response seconds: " + std::to_string(agent->GetLastResponseTime()), agent->index);
    // At the lowest level there is nothing further down to fill, so no new update is queued.
    if (target_level > minimum_level) {
        const MediationInfo* row = agent->row();
        const std::int32_t lvl = row != nullptr ? row->lvl_ : target_level;
        // Never below the lowest level.
        target_level = std::max(minimum_level, std::min(target_level, lvl - 1));
        Log("After loaded: Target level has been reduced to " + std::to_string(target_level));
        QueueUpdateStack();
    }
}

void AdBaseManager::OnFailedToLoad(const std::shared_ptr<AdAgent>& agent) {
    if (agent) Log("Failed to Load: " + agent->message, agent->index);
    // The next walk runs a frame later, not inside the agent's callback, and looks for another row
    // to fill the place.
    QueueUpdateStack();
}

void AdBaseManager::OnCompleted(const std::shared_ptr<AdAgent>& agent) {
    if (!agent || agent->index != active_index) return;
    Log("Completed", agent->index);
    AnalyticsLog("Reward", agent->index, -1);
}

void AdBaseManager::OnShown(const std::shared_ptr<AdAgent>& agent) {
    if (!agent || agent->index != active_index) return;
    Log("Shown", agent->index);
    AnalyticsLog("Shown", agent->index, -1);
}

void AdBaseManager::OnClick(const std::shared_ptr<AdAgent>& agent) {
    if (!agent || agent->index != active_index) return;
    Log("Click", agent->index);
    AnalyticsLog("Click", agent->index, -1);
}

void AdBaseManager::OnClosed(const std::shared_ptr<AdAgent>& agent) {
    if (!agent) {
        // A close without an agent cannot be matched to a row, so active_index is left as it is
        // and just an update is queued.
        QueueUpdateStack();
        return;
    }
    if (agent->index != active_index) return;
    Log("Closed", agent->index);
    AnalyticsLog("Closed", agent->index, -1);
    // Must be cleared for the queued update to do its work, as UpdateStack returns early for a
    // type other than Small while a row is active.
    active_index = -1;
    QueueUpdateStack();
}

void InterstitialManager::OnClosed(const std::shared_ptr<AdAgent>& agent) {
    AdBaseManager::OnClosed(agent);
    // The shown flag is read before InterstitialClosed is raised, so the interval restarts on the
    // state from before the close.
    if (AdsInterop::interstitial_shown()) AdsManager::ResetLastInterstitialTime();
    AdsInterop::InterstitialClosed();
}

void InterstitialManager::OnFailedToLoad(const std::shared_ptr<AdAgent>& agent) {
    AdBaseManager::OnFailedToLoad(agent);
    // A failure of the active row means that the show itself failed. It is reported as a close so
    // that the interstitial flow ends, and the base call has merely queued its update, which then
    // finds active_index cleared.
    if (agent && agent->index == active_index) {
        AdsInterop::InterstitialClosed();
        active_index = -1;
    }
}

void RewardedManager::OnCompleted(const std::shared_ptr<AdAgent>& agent) {
    AdBaseManager::OnCompleted(agent);
    AdsManager::RewardedComplete();
    AdsInterop::RewardedCompleted();
}

void RewardedManager::OnClosed(const std::shared_ptr<AdAgent>& agent) {
    AdBaseManager::OnClosed(agent);
    AdsManager::RewardedClosed();
    AdsInterop::RewardedClosed();
}

void RewardedManager::OnFailedToLoad(const std::shared_ptr<AdAgent>& agent) {
    AdBaseManager::OnFailedToLoad(agent);
    // As with interstitials, a failure of the active row ends the rewarded flow as closed. No
    // completion is raised on this path.
    if (agent && agent->index == active_index) {
        AdsManager::RewardedClosed();
        AdsInterop::RewardedClosed();
        active_index = -1;
    }
}

// ---- enabling, readiness, disposal --------------------------------------------------------------

void AdBaseManager::OnEnable() {
    if (enabled) return;
    // A manager without rows stays disabled, so Show and IsReady keep returning false for it.
    if (mediationInfos.empty()) {
        Log("Unsuccessful attempt to activate since providers list empty.");
        return;
    }
    enabled = true;
    Log("Will enabled");
    QueueUpdateStack();
}

void AdBaseManager::OnDisable(const std::string& message) {
    if (!enabled) return;
    Log("Will disabled. " + message);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(status.size()); ++i) SafeDisposeAd(i);
    // The changed version makes a walk in progress stop at its next check, before it touches more
    // agents.
    update_stack_version = (update_stack_version + 1) % 1000;
    CoroutineHandler::Stop(check_intervals_loop);
    enabled = false;
}

bool AdBaseManager::IsReady() {
    if (!enabled) {
        Log("You try get load state " + typeName() + " but manager is disabled!");
        return false;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(status.size()); ++i) {
        if (IsReady(i)) return true;
    }
    return false;
}

// The cache is queried just for Idle agents. An exception from the agent is logged and counts as
// not ready, so callers that loop over the rows can carry on.
bool AdBaseManager::IsReady(std::int32_t index) {
    if (!ValidIndex(index)) return false;
    const std::shared_ptr<AdAgent>& agent = status[static_cast<std::size_t>(index)];
    if (!agent) return false;
    try {
        return agent->currStatus == AdStatus::Idle && agent->IsAdCached();
    } catch (...) {
        Exception(std::current_exception(), index);
        return false;
    }
}

std::int32_t AdBaseManager::IndexOf(const MediationInfo& row) const {
    for (std::size_t i = 0; i < mediationInfos.size(); ++i) {
        // Construct uses this to find the old agent of a row. With duplicates the first match
        // wins.
        if (mediationInfos[i] && mediationInfos[i]->Equals(row)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

void AdBaseManager::SafeDisposeAd(std::int32_t index) {
    if (!ValidIndex(index)) return;
    const std::shared_ptr<AdAgent>& agent = status[static_cast<std::size_t>(index)];
    if (!agent) return;
    try {
        Log("Dispose", index);
        agent->Dispose();
    } catch (...) {
        // Logged and swallowed, so one failing agent does not keep OnDisable from disposing the
        // others.
        Exception(std::current_exception(), index);
    }
}

void AdBaseManager::BeforeRequest(std::int32_t index) {
    SafeDisposeAd(index);
    Log("Request", index);
}

// ---- logging and analytics ----------------------------------------------------------------------

std::string AdBaseManager::typeName() const { return engine::EnumNames<AdType>::ToString(type); }

std::string AdBaseManager::RowTag(std::int32_t index) const {
    // The default index -1 gives an empty tag, so messages about the whole manager carry just the
    // type name.
    if (index < 0 || index >= static_cast<std::int32_t>(mediationInfos.size())) return {};
    const auto& row = mediationInfos[static_cast<std::size_t>(index)];
    return row ? "[" + row->identifier() + "] " : std::string();
}

void AdBaseManager::Log(const std::string& message, std::int32_t index) const {
    AdsManager::Log(typeName() + "\t" + RowTag(index) + message);
}

void AdBaseManager::Warning(const std::string& message, std::int32_t index) const {
    AdsManager::LogWarning(typeName() + "\t" + RowTag(index) + message);
}

void AdBaseManager::Exception(const std::exception_ptr& e, std::int32_t index) const {
    Utils::LogException(e, std::string(AdsSettings::log_tag) + typeName() + " " + RowTag(index));
}

void AdBaseManager::AnalyticsLog(const std::string& action, std::int32_t i, int responseSeconds) const {
    AnalyticsFields fields;
    fields.emplace_back("ad", typeName());
    fields.emplace_back("action", action);
    if (i >= 0 && i < static_cast<std::int32_t>(mediationInfos.size()) && mediationInfos[static_cast<std::size_t>(i)])
        fields.emplace_back("adapter", mediationInfos[static_cast<std::size_t>(i)]->identifier());
    // A negative time means that none was measured. Show passes a real value with "TryShow", which
    // is sent only if the remote setting collects response info.
    if (responseSeconds >= 0 && AdsSettings::Remote::IsCollectResponseInfo())
        fields.emplace_back("response", static_cast<std::int32_t>(responseSeconds));
    AnalyticsManager::Log("Nuvik_AdEvent", fields);
}

}  // namespace Nuvik::ADS::Core
