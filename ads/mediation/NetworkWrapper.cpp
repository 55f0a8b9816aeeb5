/*
 * Takes one ad network through its initialisation and tells the waiting managers how it ended.
 * `Init` starts the provider and a time limit; the provider answers through `OnInitialized`, on
 * its own thread if it likes, and the managers are then updated through `NextFrameCall`. Managers
 * must subscribe to be told.
 */
#include "ads/mediation/NetworkWrapper.h"

#include <algorithm>
#include <utility>

#include "engine/log/log.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/mediation/AdBaseManager.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"

namespace Nuvik::ADS::Core {

NetworkWrapper::NetworkWrapper(std::shared_ptr<Mediation::IAdProvider> provider_, Mediation::MediationInfo info_)
    : provider(std::move(provider_)), info(std::move(info_)) {}

// Starting in `InitFailed` keeps `Init` from running, which would need a provider. The message is
// set without the lock as no other thread can know the object yet.
NetworkWrapper::NetworkWrapper(Mediation::MediationInfo info_, std::string message) : info(std::move(info_)) {
    state = AdStatus::InitFailed;
    error_message_ = std::move(message);
}

std::string NetworkWrapper::error_message() const {
    const std::lock_guard<std::mutex> guard(messageLock_);
    return error_message_;
}

void NetworkWrapper::SetErrorMessage(std::string message) {
    const std::lock_guard<std::mutex> guard(messageLock_);
    error_message_ = std::move(message);
}

// Weak pointers, because a wrapper outlives the managers that a reload replaces and must not keep
// them alive. A second subscription of the same manager is ignored.
void NetworkWrapper::SubscribeOnInit(const std::shared_ptr<AdBaseManager>& manager) {
    if (!manager) return;
    if (!call_on_init) call_on_init = std::make_unique<std::vector<std::weak_ptr<AdBaseManager>>>();
    for (const auto& m : *call_on_init) {
        if (m.lock() == manager) return;
    }
    call_on_init->push_back(manager);
}

void NetworkWrapper::Init() {
    if (state.load() != AdStatus::Pending) return;
    // Set before `InitMain`, since the provider may answer within that call; set afterwards, it
    // would overwrite the answer. For the same reason the timer starts only if the state is still
    // `Loading`.
    state = AdStatus::Loading;
    Log("Try init\t" + GetName());
    try {
        provider->InitMain(this);
        if (state.load() == AdStatus::Loading)
            (void)DelayedCallHandler::DelayedCall(engine::Action::Bind<&NetworkWrapper::InitCancelByTime>(this),
                                                  init_time_cancel, true);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        Utils::LogException(e, std::string(AdsSettings::log_tag) + "Try init\t" + GetName());
        state = AdStatus::InitFailed;
        SetErrorMessage(engine::ExceptionInfo::From(e).message);
        NextFrameCall::Add(engine::Action::Bind<&NetworkWrapper::CallManagersOnInit>(this));
    }
}

// The state is not checked, so a late answer counts. If success comes after 7 s, the wrapper went
// to `Timeout` at 5 s and now becomes `Idle`. The managers hear of it because only success clears
// their list.
void NetworkWrapper::OnInitialized(bool success, const std::string& message) {
    if (success) {
        state = AdStatus::Idle;
        AdsManager::Log("Initialization\t" + GetName() + "successed " + message);
        NextFrameCall::Add(engine::Action::Bind<&NetworkWrapper::CallManagersOnInitAndClear>(this));
    } else {
        // Stored before the state changes, so whoever sees `InitFailed` finds the reason in place.
        SetErrorMessage(message);
        state = AdStatus::InitFailed;
        AdsManager::LogError("Initialization\t" + GetName() + "failed: " + message);
        NextFrameCall::Add(engine::Action::Bind<&NetworkWrapper::CallManagersOnInit>(this));
    }
}

void NetworkWrapper::OnInitializeDone() { OnInitialized(true, std::string()); }

void NetworkWrapper::InitCancelByTime() {
    // The timer is not cancelled by an answer; it still fires and ends here.
    if (state.load() != AdStatus::Loading) return;
    state = AdStatus::Timeout;
    SetErrorMessage("canceld by time out");
    AdsManager::LogError("Initialization\t" + GetName() + "canceld by time out");
    CallManagersOnInit();
}

void NetworkWrapper::CallManagersOnInit() {
    if (!call_on_init) return;
    // A copy: a stack update may subscribe again while we walk.
    const std::vector<std::weak_ptr<AdBaseManager>> managers = *call_on_init;
    for (const auto& weak : managers) {
        if (std::shared_ptr<AdBaseManager> m = weak.lock()) {
            // Taken out before `UpdateStack`, so that the update no longer finds this network in
            // `requesting`.
            m->requesting.erase(info.net);
            m->UpdateStack();
        }
    }
}

void NetworkWrapper::CallManagersOnInitAndClear() {
    CallManagersOnInit();
    call_on_init.reset();
}

std::string NetworkWrapper::GetName() const {
    if (!provider) return {};
    // Through a reference, `typeid` gives the provider's actual class, whose name stands in when
    // the row has no network name.
    const Mediation::IAdProvider& p = *provider;
    const std::string name = info.net.empty() ? engine::ShortTypeName(typeid(p)) : info.net;
    return "[" + name + "] ";
}

void NetworkWrapper::Log(const std::string& message) { AdsManager::Log("Internal\t" + GetName() + message); }

void NetworkWrapper::Warning(const std::string& message) { AdsManager::LogWarning("Internal\t" + GetName() + message); }

}  // namespace Nuvik::ADS::Core
