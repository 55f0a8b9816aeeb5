/*
 * Chooses which loaded small banner is on screen and keeps the rows loaded for the current
 * position and size. Load results, show and hide calls and refresh events change the wanted state,
 * then lead to UpdateVisible, either at once or through DelayedUpdateVisible, which honours the
 * minimum time on screen. UpdateVisible hides the row it leaves before it shows the new one, and
 * tries again when a show throws. Rows share one index space, in which a lower index is the better
 * row, and active_index is -1 while no row is chosen.
 */
#include "ads/mediation/BannerManager.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/time/time.h"

#include "ads/AdsManager.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"

namespace Nuvik::ADS::Core {

using Mediation::AdAgent;
using Mediation::AdBannerAgent;

namespace {

float Now() { return engine::Time::time(); }

// RefreshBannerAd and the lifecycle branch of Construct pass sizes through here, so a request for
// an adaptive banner while 320x50 is current counts as no change.
AdSize Standardised(AdSize s) { return s == AdSize::Adaptive_banner() ? AdSize::Standard_banner_320x50() : s; }

using RefreshHandler = SafeEvent<void(AdPosition, AdSize)>::Handler;

// Subscribing and unsubscribing both build the handler here, so that the removal names the same
// method and object as the addition.
RefreshHandler RefreshOf(BannerManager* m) { return RefreshHandler::Bind<&BannerManager::RefreshBannerAd>(m); }

}  // namespace

// A manager that has handed over to a newer one has subscribed_ false and removes nothing here.
BannerManager::~BannerManager() {
    if (subscribed_) AdsInterop::OnRefreshBannerAd -= RefreshOf(this);
}

void BannerManager::Construct(const std::vector<std::int32_t>* settings,
                              const std::vector<Mediation::MediationInfo>* all_providers,
                              const std::shared_ptr<AdBaseManager>& source) {
    AdBaseManager::Construct(settings, all_providers, source);
    auto old = std::dynamic_pointer_cast<BannerManager>(source);
    // The old manager is unsubscribed before the check for empty mediationInfos, so it stops
    // following refresh events even when the new manager has no rows and returns early.
    if (old && old->subscribed_) {
        AdsInterop::OnRefreshBannerAd -= RefreshOf(old.get());
        old->subscribed_ = false;
    }
    if (mediationInfos.empty()) return;
    bool hadPending = false;
    if (old) {
        position = old->position;
        size = old->size;
        // Keeping the time carries the minimum display period over the handover: a banner shown at
        // 100 and taken over at 102 still has 3 s to run.
        last_shown_timestamp = old->last_shown_timestamp;
        // The old manager's pending choice would show or hide agents it no longer owns: it is
        // cancelled, and this manager schedules its own.
        hadPending = old->IsDelayPending();
        // The pending state has to be read before this point, because the handle is cleared next.
        CoroutineHandler::Stop(old->update_visible_delayed);
        old->update_visible_delayed = {};
    } else if (const auto& lifecycle = AdsManager::smallBannerLifecycle()) {
        const AdSize next = lifecycle->next_show_size();
        // A next size of 0x0 means that none is set, and the lifecycle's present size is used.
        size = Standardised(next != AdSize(0, 0) ? next : lifecycle->size());
        position = lifecycle->position();
    } else {
        position = AdPosition::Bottom_Centered;
        size = AdSize::Standard_banner_320x50();
    }
    const auto& lifecycle = AdsManager::smallBannerLifecycle();
    visible = lifecycle && lifecycle->visible_now();
    AdsInterop::OnRefreshBannerAd += RefreshOf(this);
    subscribed_ = true;
    // Comes last because the choice depends on visible, position, size and the copied show time;
    // with no time left it runs at once.
    if (hadPending) DelayedUpdateVisible();
}

bool BannerManager::Matches(std::int32_t index) const {
    if (!ValidIndex(index)) return false;
    auto* agent = dynamic_cast<AdBannerAgent*>(status[static_cast<std::size_t>(index)].get());
    return agent != nullptr && agent->loadedPosition == position && agent->loadedSize == size;
}

// A cached ad for an old position or size does not count as ready.
bool BannerManager::IsReady(std::int32_t index) { return AdBaseManager::IsReady(index) && Matches(index); }

void BannerManager::BeforeRequest(std::int32_t index) {
    Log("Request Position(" + engine::EnumNames<AdPosition>::ToString(position) + ") Size" + size.ToString(), index);
}

// Sorts one row into the stack's counts by its state. A row whose ad is for another position or
// size is requested again in each state handled below, even while it is loading. An accepted
// request counts as waiting and in the stack, a refused one as skipped.
void BannerManager::UpdateStatus(StackInfo& stack) {
    const std::int32_t i = stack.index;
    const std::shared_ptr<AdAgent> agent = status[static_cast<std::size_t>(i)];
    if (dynamic_cast<AdBannerAgent*>(agent.get()) == nullptr) return;
    const bool match = Matches(i);
    const auto request = [&] {
        if (agent->TryRequestAd()) {
            stack.isWaiting = true;
            ++stack.inStack;
        } else {
            ++stack.skipped;
        }
    };
    switch (agent->currStatus) {
        case AdStatus::Idle:
        case AdStatus::FirstStart:
            if (match && agent->IsAdCached()) {
                stack.SetLoading(true);
                // An ad cached at the first start had no request here to announce it, so the load
                // is reported by hand.
                if (agent->currStatus == AdStatus::FirstStart) agent->OnAdLoaded();
            } else {
                request();
            }
            break;
        case AdStatus::Loading:
            if (match) {
                stack.isWaiting = true;
                ++stack.inStack;
            } else {
                request();
            }
            break;
        case AdStatus::Timeout:
            if (match) {
                // A timed-out row may still answer, so the stack waits for it, but it is counted
                // as skipped and not as in the stack.
                stack.isWaiting = true;
                ++stack.skipped;
            } else {
                request();
            }
            break;
        case AdStatus::Cached:
            if (match)
                stack.SetLoading(true);
            else
                request();
            break;
        default:
            ++stack.skipped;
            break;
    }
}

// A handle alone is not enough, since it can stay set after its routine has ended; the runner is
// asked too. Without a runner nothing is pending.
bool BannerManager::IsDelayPending() const {
    if (!update_visible_delayed) return false;
    engine::RoutineRunner* runner = engine::RoutineRunner::Current();
    return runner != nullptr && runner->IsRunning(update_visible_delayed);
}

// Picks the first usable row and repeats until a show succeeds or no row is left. Example: row 1
// is on screen and row 0 is ready, so the pass picks row 0, hides row 1 and then shows row 0. If
// that show throws, row 0 goes to the error state, and the next pass can pick row 1 again.
void BannerManager::UpdateVisible() {
    while (true) {
        CoroutineHandler::Stop(update_visible_delayed);
        const std::int32_t previous = active_index;
        last_shown_timestamp = 0;
        update_visible_delayed = {};
        active_index = -1;
        // The loop does not stop at the chosen row, because the previous one may come later and
        // still has to be hidden.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(status.size()); ++i) {
            auto* agent = dynamic_cast<AdBannerAgent*>(status[static_cast<std::size_t>(i)].get());
            if (agent == nullptr) continue;
            try {
                if (visible && active_index < 0 && agent->currStatus == AdStatus::Idle &&
                    (target_network.empty() || target_network == agent->GetNetwork()) && Matches(i) &&
                    agent->CheckValidCache()) {
                    active_index = i;
                } else if (i == previous) {
                    Log("Hidden", i);
                    agent->HideAd();
                }
            } catch (...) {
                // A throwing row is put in the error state and the pass goes on, so one bad row
                // does not keep the others from being chosen.
                const std::exception_ptr e = std::current_exception();
                Exception(e, i);
                agent->message = "Show failed:" + engine::ExceptionInfo::From(e).message;
                agent->SetErrorState(120);
                if (active_index == i) active_index = -1;
            }
        }
        if (active_index < 0) {
            if (visible)
                Log("Show " + target_network + " Failed. No Fill");
            else if (previous < 0)
                Log("Hidden");
            return;
        }
        // The row is already on screen, so it is not shown a second time.
        if (active_index == previous) {
            Log("Shown", active_index);
            return;
        }
        const std::int32_t chosen = active_index;
        // This copy keeps the agent alive for the lines that still use it after SafeDisposeAd.
        const std::shared_ptr<AdAgent> agent = status[static_cast<std::size_t>(chosen)];
        try {
            agent->TryShowAd();
            // Set only after TryShowAd has returned, so a failed show starts no minimum display
            // time.
            last_shown_timestamp = Now();
            Log("Shown", chosen);
            return;
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            Exception(e, chosen);
            SafeDisposeAd(chosen);
            agent->message = "Show failed:" + engine::ExceptionInfo::From(e).message;
            agent->SetErrorState(120);
            StartHandlerIntervals();
            // Choose again: the failed row, now in Error, is hidden as the previous row.
        }
    }
}

// With a show at 100, a call at 102 waits 3 s and a call at 106 chooses at once. While a choice is
// pending, further calls leave its time as it is.
void BannerManager::DelayedUpdateVisible() {
    if (IsDelayPending()) return;
    const float wait = last_shown_timestamp + minimum_visible_time - Now();
    if (wait <= 0) {
        UpdateVisible();
        return;
    }
    update_visible_delayed =
        DelayedCallHandler::DelayedCall(engine::Action::Bind<&BannerManager::UpdateVisible>(this), wait, true);
}

void BannerManager::CancelDelayedUpdateVisible() {
    CoroutineHandler::Stop(update_visible_delayed);
    // With the time at 0 the wait is 5 minus the game time, so at 60 it is -55 and the next choice
    // is immediate.
    last_shown_timestamp = 0;
    update_visible_delayed = {};
}

// Skips the minimum display time and reports whether a row is on screen. The network limit stays
// until Show() without a name clears it.
bool BannerManager::Show(const std::string& network) {
    visible = true;
    target_network = network;
    UpdateVisible();
    return active_index >= 0;
}

// Returns true even when no banner is ready, since a later load can still bring one up. If the
// banner was already wanted, only the network limit is lifted.
bool BannerManager::Show() {
    target_network.clear();
    if (!visible) {
        visible = true;
        DelayedUpdateVisible();
    }
    return true;
}

bool BannerManager::Hide() {
    if (visible) {
        // Cleared first, so that UpdateVisible finds no candidate and hides the active row.
        visible = false;
        UpdateVisible();
    }
    return true;
}

void BannerManager::OnLoaded(const std::shared_ptr<AdAgent>& agent) {
    AdBaseManager::OnLoaded(agent);
    // With row 2 active, a load of row 0 asks for a switch and a load of row 3 does not.
    if (visible && agent && (active_index < 0 || agent->index < active_index)) DelayedUpdateVisible();
}

void BannerManager::OnFailedToLoad(const std::shared_ptr<AdAgent>& agent) {
    AdBaseManager::OnFailedToLoad(agent);
    // The active row has lost its ad, so its replacement does not wait for the minimum display
    // time.
    if (agent && agent->index == active_index) UpdateVisible();
}

// An Undefined position or a 0x0 size leaves that value as it is. A real change hides the active
// banner and updates the stack for the new values; visible stays set, so a matching row can go up
// once it loads.
void BannerManager::RefreshBannerAd(AdPosition ad_pos, AdSize ad_size) {
    bool changed = false;
    if (ad_pos != AdPosition::Undefined && ad_pos != position) {
        position = ad_pos;
        changed = true;
    }
    ad_size = Standardised(ad_size);
    if (ad_size != AdSize(0, 0) && ad_size != size) {
        size = ad_size;
        changed = true;
    }
    if (!changed) return;
    if (ValidIndex(active_index)) {
        if (auto* agent = dynamic_cast<AdBannerAgent*>(status[static_cast<std::size_t>(active_index)].get())) {
            try {
                agent->HideAd();
            } catch (...) {
                Exception(std::current_exception(), active_index);
            }
        }
    }
    // Without this reset the next choice would treat the row hidden above as still on screen.
    active_index = -1;
    CancelDelayedUpdateVisible();
    UpdateStack();
}

}  // namespace Nuvik::ADS::Core
