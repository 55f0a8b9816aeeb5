#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/events/delegate.h"

#include "ads/AdEnums.h"
#include "ads/MediationInfo.h"
#include "ads/mediation/IAdProvider.h"

namespace Nuvik::ADS::Core {

class AdBaseManager;

/// One ad network of the current settings and its initialisation: `Pending` (made), `Loading`
/// (initialising), `Idle` (initialised), `Timeout` (no answer within 5 s of real time) or
/// `InitFailed`. A failed wrapper has no provider and stands for its whole network.
///
/// The provider reports from any thread: the state and message are set there (both guarded), the
/// managers are told on the main thread at the next frame.
/// @warning Everything but `OnInitialized`, `OnInitializeDone`, `Log` and `Warning` is main thread only.
class NetworkWrapper : public Mediation::IAdProviderListener, public engine::LifeTracked {
public:
    /// Seconds (real time) an initialisation may take.
    static constexpr float init_time_cancel = 5.0f;

    NetworkWrapper(std::shared_ptr<Mediation::IAdProvider> provider_, Mediation::MediationInfo info_);
    /// A failed wrapper.
    NetworkWrapper(Mediation::MediationInfo info_, std::string message);

    std::shared_ptr<Mediation::IAdProvider> provider;
    /// The row that made the wrapper; its `net` is the network name.
    Mediation::MediationInfo info;
    std::atomic<AdStatus> state{AdStatus::Pending};
    /// Managers to tell when the initialisation ends (made on first use).
    std::unique_ptr<std::vector<std::weak_ptr<AdBaseManager>>> call_on_init;

    /// Why the network failed or timed out.
    std::string error_message() const;
    void SetErrorMessage(std::string message);

    void SubscribeOnInit(const std::shared_ptr<AdBaseManager>& manager);
    /// Starts the initialisation (only while `Pending`).
    void Init();
    void OnInitialized(bool success, const std::string& message) override;
    void OnInitializeDone() override;
    void InitCancelByTime();
    void CallManagersOnInit();
    void CallManagersOnInitAndClear();
    /// "[" + network + "] ", empty without a provider.
    std::string GetName() const;
    void Log(const std::string& message) override;
    void Warning(const std::string& message) override;

private:
    mutable std::mutex messageLock_;
    std::string error_message_;
};

}  // namespace Nuvik::ADS::Core
