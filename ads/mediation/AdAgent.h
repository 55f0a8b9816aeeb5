#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/events/delegate.h"

#include "ads/AdEnums.h"
#include "ads/IAdStatus.h"
#include "ads/MediationInfo.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"

namespace Nuvik::ADS::Core {
class AdBaseManager;
}

namespace Nuvik::ADS::Mediation {

/// The ad slot of one waterfall row: its status, timers and cached-ad flag. A network plug-in
/// derives from it (or from the banner agents below) and supplies the request, the show, the
/// network's name and a short info text; it reports back through the `OnAd...` calls, from any
/// thread: those only queue their work for the next frame, where every status, hold and timer
/// change happens. Time stamps are game-time seconds.
///
/// Agents are shared (`std::shared_ptr`): the manager owns them, the diagnostics window reads them.
/// @warning Everything but the `OnAd...` reports is main thread only.
class AdAgent : public IAdStatus, public std::enable_shared_from_this<AdAgent>, public engine::LifeTracked {
public:
    /// Marks a time stamp that never passes.
    static constexpr float kForever = std::numeric_limits<float>::max();

    AdAgent() = default;
    AdAgent(const AdAgent&) = delete;
    AdAgent& operator=(const AdAgent&) = delete;

    // ---- fields -----------------------------------------------------------------------------------
    /// An ad is cached.
    std::atomic<bool> ad_ready{false};
    Core::AdStatus currStatus = Core::AdStatus::Pending;
    /// Last error or note, shown as the row's error.
    std::string message;
    std::int32_t index = -1;
    /// The manager that owns the row (weak: an agent may outlive a replaced manager).
    std::weak_ptr<Core::AdBaseManager> manager;
    /// When the current status ends; -1 when nothing waits (at or below -0.1 counts as none).
    float status_time_stamp = -1;
    /// Retry interval of this row, raised to the slowest response seen.
    float request_interval = 25;
    /// Game time of the request in flight; after a load minus the response time; 0 after a failure.
    float last_request_time_stamp = 0;

    // ---- IAdStatus --------------------------------------------------------------------------------
    AdType GetAdType() override;
    Core::AdStatus status() override { return currStatus; }
    std::string GetIdentifier() override;
    std::string GetError() override { return message; }
    /// `IsAdCached()`; an error from it is logged and gives false.
    bool IsReady() override;
    void ToggleIgnoreMode() override;
    std::string GetLoadingMode() override;

    // ---- what a plug-in supplies ------------------------------------------------------------------
    std::string GetMediationInfo() override = 0;
    std::string GetNetwork() override = 0;
    virtual void ShowAd() = 0;
    /// Starts loading; empty when the request went out, else the error text.
    virtual std::string RequestAd() = 0;

    // ---- cache ------------------------------------------------------------------------------------
    virtual bool IsAdReady() { return IsAdCached(); }
    virtual bool IsAdCached() { return ad_ready.load(); }
    virtual void SetCached() { ad_ready = true; }
    virtual void Dispose() { ad_ready = false; }

    // ---- reports of the plug-in (any thread) ------------------------------------------------------
    void OnAdReadyChanged(bool ready, const std::string& message_, float delay);
    virtual void OnAdLoaded();
    virtual void OnAdFailedToLoad(const std::string& message_, float delay);
    virtual void OnAdShown();
    void OnAdShown(const void*, const void*) { OnAdShown(); }
    void OnAdClicked();
    void OnAdClicked(const void*, const void*) { OnAdClicked(); }
    void OnAdCompleted();
    virtual void OnAdClosed();
    void OnAdClosed(const void*, const void*) { OnAdClosed(); }
    void OnAdLoaded(const void*, const void*) { OnAdLoaded(); }

    // ---- the waterfall's side (main thread) -------------------------------------------------------
    /// Attaches the agent to a row of `manager_` and takes its request interval.
    void SetManager(const std::shared_ptr<Core::AdBaseManager>& manager_, std::int32_t index_);
    /// The row of the agent; null without a manager or row.
    const MediationInfo* row() const;
    std::string GetStatusName() const;
    /// The agent has a manager and is its active row.
    bool IsVisible() const;
    /// `Loading` or `Timeout`.
    bool IsLoading() const;
    /// Whole seconds of the last measured response (0 when none was measured).
    int GetLastResponseTime() const;

    /// Requests an ad (see the hold rules of the row's loading mode); true when it went out.
    bool TryRequestAd();
    /// Moves a row whose time stamp `curr_time` has passed on; true when the status changed.
    bool CheckState(float curr_time);
    /// `Error` for `delay` seconds (below -0.1: the request interval); nothing for a `Pending` row.
    void SetErrorState(float delay);
    /// True when the ad is ready; otherwise reports "Invalid cache" with a 10 s delay.
    bool CheckValidCache();
    /// Stores the row as the last shown of its type, saves the preferences and shows the ad.
    void TryShowAd();
    /// Releases the network hold of the row's network (modes SingleRequest and SingleCache).
    void CancelManagerRequestMode();
    /// The same, only when this agent holds it.
    void CancelManagerRequestModeIfThis();

    void Log(const std::string& text) const;
    void Warning(const std::string& text) const;

protected:
    /// Passes the status to the ads facade's status event.
    void Announce();
    LoadingNetMode loadMode() const;
    bool UsesHold() const;
    std::shared_ptr<Core::AdBaseManager> Manager() const { return manager.lock(); }

    virtual void HandleLoaded();
    void HandleFailed(const std::string& message_, float delay);
    void HandleClosedFirst();
    void HandleClosedSecond();
};

/// The placeholder of a row that cannot get a real agent: it shows its status and message and
/// refuses to request or show.
class AdAgentInvalid : public AdAgent {
public:
    /// Makes the placeholder and stores it as the manager's agent for the row.
    static std::shared_ptr<AdAgentInvalid> Make(const std::shared_ptr<Core::AdBaseManager>& manager_,
                                                std::int32_t index_, Core::AdStatus status_,
                                                const std::string& message_);

    std::string GetMediationInfo() override { return "Invalid agent"; }
    /// The row's network.
    std::string GetNetwork() override;
    /// @throws engine::Exception: not implemented.
    std::string RequestAd() override;
    /// @throws engine::Exception: not implemented.
    void ShowAd() override;
};

/// A banner row's agent: the position and size its ad was loaded for.
class AdBannerAgent : public AdAgent {
public:
    /// Not used.
    static constexpr int refreshInterval = 30;
    /// 255 when no ad was requested.
    static constexpr AdPosition kNoPosition = static_cast<AdPosition>(255);

    AdPosition loadedPosition = kNoPosition;
    AdSize loadedSize;

    virtual void HideAd() = 0;
    /// The position and size the next banner must have (the manager's).
    AdPosition GetPosition() const;
    AdSize GetSize() const;
    void Dispose() override;
};

/// A banner agent whose cached ad belongs to the screen orientation it was loaded in. It follows
/// the orientation monitor for as long as it lives.
class AdBannerOrientationAgent : public AdBannerAgent {
public:
    AdBannerOrientationAgent();
    ~AdBannerOrientationAgent() override;

    /// The orientation the cached ad belongs to (flipped from plug-in threads too).
    std::atomic<bool> loadedLandscape{false};

    bool IsAdCached() override;
    void OnAdLoaded() override;
    /// Hides the banner and reports "Orientation changed" with a 2 s delay.
    void OnAdShouldReload();
    /// Logs "Before orientation changed" and, 1.5 s of real time later, "After orientation changed".
    virtual void OnOrientationChanged();
    virtual void OnOrientationAfterChanged();
    /// Flips the flag when nothing depends on it, else runs `OnOrientationChanged`.
    void ChangeOrientation();

private:
    static bool CurrentLandscape();
};

}  // namespace Nuvik::ADS::Mediation
