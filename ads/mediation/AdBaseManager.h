#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/events/delegate.h"
#include "engine/routines/routine.h"

#include "ads/MediationInfo.h"
#include "ads/mediation/AdAgent.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"

namespace Nuvik::ADS::Core {

/// The waterfall of one ad type in the managed waterfall: the ordered rows of that type with one
/// agent each. It decides which rows request an ad and when, retries failed and timed-out rows on
/// timers, picks the cached ad to show and reports every show to analytics.
///
/// Every row has a level. A target level starts at the highest level and only goes down; a stack
/// update walks the rows in order taking those at or above the target until the stack (1 or 2
/// rows) waits for answers or one cached ad is found. Rows that fail or time out wait on time
/// stamps; a check every 2 s of real time releases them. A version counter lets a newer update stop
/// an older walk.
///
/// Made by `Make` (agents point back at their manager through a weak handle), disabled.
/// @warning Main thread only.
class AdBaseManager : public std::enable_shared_from_this<AdBaseManager>, public engine::LifeTracked {
public:
    /// Seconds (real time) between two interval checks.
    static constexpr float update_stack_interval = 2.0f;

    /// One walk over the rows: yields the indices of the rows at or above the target level until
    /// the stack is full or the list ends.
    class StackInfo {
    public:
        bool isWaiting = false;
        bool fromBelow = false;
        bool readyOne = false;
        std::int8_t inStack = 0;
        std::int8_t skipped = 0;
        std::uint8_t callStackSize = 1;
        std::int32_t index = -1;
        std::int32_t targetLevel = 0;
        const std::vector<std::shared_ptr<Mediation::MediationInfo>>* mediationInfos = nullptr;

        StackInfo(const std::vector<std::shared_ptr<Mediation::MediationInfo>>& infos, std::int32_t target, bool below,
                  std::uint8_t stackSize);
        /// Moves to the next row taken; false when the walk is over.
        bool MoveNext();
        std::int32_t Current() const { return index; }
        /// Prepare-all mode, a row waiting, or room left in the stack.
        bool NeedUpdateMore() const;
        /// `ready`: the stack is full (unless prepare-all is on) and a cached ad was met; otherwise a
        /// row waits and takes a place.
        void SetLoading(bool ready, bool firstLoad = false);
    };

    virtual ~AdBaseManager() = default;
    AdBaseManager(const AdBaseManager&) = delete;
    AdBaseManager& operator=(const AdBaseManager&) = delete;

    // ---- fields -----------------------------------------------------------------------------------
    AdType type = AdType::None;
    /// One agent per row (entries may be empty until made).
    std::vector<std::shared_ptr<Mediation::AdAgent>> status;
    std::vector<std::shared_ptr<Mediation::MediationInfo>> mediationInfos;
    /// The network hold: a network present is held by its agent (none: while it initialises).
    std::map<std::string, std::weak_ptr<Mediation::AdAgent>> requesting;
    std::uint8_t call_count_in_stack = 2;
    std::int32_t active_index = -1;
    std::int32_t update_stack_version = 0;
    std::int32_t target_level = 0;
    std::int32_t minimum_level = 0;
    bool enabled = false;
    engine::RoutineHandle check_intervals_loop;
    engine::RoutineHandle wait_network_reachable;

    // ---- operations -------------------------------------------------------------------------------
    virtual float GetRequestInterval();
    bool IsEnabled() const { return enabled; }
    void OnEnable();
    virtual void OnDisable(const std::string& message);
    /// One stack update.
    void UpdateStack();
    /// Any row ready (false, logged, while disabled).
    bool IsReady();
    virtual bool IsReady(std::int32_t index);
    virtual bool Show(const std::string& network);
    virtual bool Show() { return Show(std::string()); }
    virtual bool Hide() { return false; }
    virtual AdPosition GetPosition() { return AdPosition::Undefined; }
    virtual AdSize GetSize() { return AdSize(0, 0); }
    /// The first row with the same network and label; -1 when none.
    std::int32_t IndexOf(const Mediation::MediationInfo& row) const;
    void SafeDisposeAd(std::int32_t index);
    /// Called by an agent just before it requests: disposes the old ad and logs "Request".
    virtual void BeforeRequest(std::int32_t index);

    virtual void OnLoaded(const std::shared_ptr<Mediation::AdAgent>& agent);
    virtual void OnFailedToLoad(const std::shared_ptr<Mediation::AdAgent>& agent);
    virtual void OnCompleted(const std::shared_ptr<Mediation::AdAgent>& agent);
    virtual void OnShown(const std::shared_ptr<Mediation::AdAgent>& agent);
    virtual void OnClosed(const std::shared_ptr<Mediation::AdAgent>& agent);
    virtual void OnClick(const std::shared_ptr<Mediation::AdAgent>& agent);

    void StartHandlerIntervals();
    void TryStopHandlerIntervals();
    void HandleIntervals();
    /// Whether the row's agent waits on a time stamp.
    bool WaitsOnTimeStamp(std::int32_t index) const;
    /// Whether the interval check (or the re-run after a level reduction) is pending.
    bool IsIntervalCheckRunning() const;

    void Log(const std::string& message, std::int32_t index = -1) const;
    void Warning(const std::string& message, std::int32_t index = -1) const;
    void Exception(const std::exception_ptr& e, std::int32_t index = -1) const;
    void AnalyticsLog(const std::string& action, std::int32_t i, int responseSeconds) const;

    std::string typeName() const;
    /// `UpdateStack` queued for the next frame (dropped when the manager is gone by then).
    void QueueUpdateStack();

    /// Makes a manager of class T: `T(type...)` then the base construction over `source`.
    template <class T>
    static std::shared_ptr<T> Make(AdType type_, const std::vector<std::int32_t>* settings,
                                   const std::vector<Mediation::MediationInfo>* all_providers,
                                   const std::shared_ptr<AdBaseManager>& source) {
        std::shared_ptr<T> m(new T());
        m->type = type_;
        m->Construct(settings, all_providers, source);
        return m;
    }

protected:
    AdBaseManager() = default;
    /// The base construction: the rows of `settings`, agents taken over from `source`.
    virtual void Construct(const std::vector<std::int32_t>* settings,
                           const std::vector<Mediation::MediationInfo>* all_providers,
                           const std::shared_ptr<AdBaseManager>& source);
    /// One walk (from the top or from below) for update `version`.
    StackInfo UpdateStackInfo(bool fromBelow, std::int32_t version);
    /// The row update of a walk, for the row `stack.index`.
    virtual void UpdateStatus(StackInfo& stack);
    /// Runs `UpdateStatus`, turning an agent's error into a skipped row in `Error` for 120 s.
    void GuardedUpdateStatus(StackInfo& stack);
    std::string RowTag(std::int32_t index) const;
    bool ValidIndex(std::int32_t index) const { return index >= 0 && index < static_cast<std::int32_t>(status.size()); }
};

/// The interstitial waterfall: a close (of any agent) restarts the interstitial interval while one
/// is on screen and raises the interstitial-closed event.
class InterstitialManager : public AdBaseManager {
public:
    static std::shared_ptr<InterstitialManager> Create(const std::vector<std::int32_t>* settings,
                                                       const std::vector<Mediation::MediationInfo>* all_providers,
                                                       const std::shared_ptr<AdBaseManager>& source) {
        return Make<InterstitialManager>(AdType::Interstitial, settings, all_providers, source);
    }
    void OnFailedToLoad(const std::shared_ptr<Mediation::AdAgent>& agent) override;
    void OnClosed(const std::shared_ptr<Mediation::AdAgent>& agent) override;

private:
    friend class AdBaseManager;
    InterstitialManager() = default;
};

/// The rewarded waterfall: 1.5 times the interval; completes and closes reach the rewarded flow.
class RewardedManager : public AdBaseManager {
public:
    static std::shared_ptr<RewardedManager> Create(const std::vector<std::int32_t>* settings,
                                                   const std::vector<Mediation::MediationInfo>* all_providers,
                                                   const std::shared_ptr<AdBaseManager>& source) {
        return Make<RewardedManager>(AdType::Rewarded, settings, all_providers, source);
    }
    float GetRequestInterval() override;
    void OnFailedToLoad(const std::shared_ptr<Mediation::AdAgent>& agent) override;
    void OnCompleted(const std::shared_ptr<Mediation::AdAgent>& agent) override;
    void OnClosed(const std::shared_ptr<Mediation::AdAgent>& agent) override;

private:
    friend class AdBaseManager;
    RewardedManager() = default;
};

}  // namespace Nuvik::ADS::Core
