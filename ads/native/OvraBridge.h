#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/json.h"
#include "engine/native/android.h"

#include "ads/AdEnums.h"
#include "ads/AdsSettings.h"
#include "ads/IAdStatus.h"
#include "ads/IAdsInternalManager.h"
#include "ads/IMediationInfo.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"
#include "framework/ads_facade/AdTypeFlags.h"

namespace Nuvik::ADS::Android {

/// The native class names of the ad-mediation SDK "Ovra".
struct AndroidClasses {
    AndroidClasses() = delete;
    static constexpr const char* package = "com.ovramedia.ads";
    static constexpr const char* adCallback = "com.ovramedia.ads.AdCallback";
    static constexpr const char* adStatusListener = "com.ovramedia.ads.platforms.OvraBridgeStatusListener";
    static constexpr const char* ovraBridge = "com.ovramedia.ads.platforms.OvraBridge";
    static constexpr const char* ovraSettings = "com.ovramedia.ads.platforms.OvraBridgeSettings";
    /// The engine's player class, which holds the current activity.
    static constexpr const char* player = "com.unity3d.player.UnityPlayer";
};

/// One waterfall row's status as the SDK reports it (a JSON object of the first six fields).
class AdStatusHandler : public IAdStatus {
public:
    std::int32_t type = 0;
    std::string name;
    Core::AdStatus state = Core::AdStatus::Pending;
    /// 1: an ad is ready; anything else: not ready.
    std::int32_t ready = 0;
    std::string error;
    std::string version;
    /// The SDK's bridge object the row belongs to (never read from the text).
    std::shared_ptr<engine::AndroidJavaObject> bridge;

    AdType GetAdType() override { return static_cast<AdType>(type); }
    Core::AdStatus status() override { return state; }
    std::string GetIdentifier() override { return name; }
    std::string GetNetwork() override { return name; }
    std::string GetMediationInfo() override { return version; }
    std::string GetError() override { return error; }
    bool IsReady() override { return ready == 1; }
    /// `toggleIgnoreModeFor(type, name)` on the bridge object.
    void ToggleIgnoreMode() override;
    std::string GetLoadingMode() override { return {}; }

    void Fields(engine::JsonMapper& m);
};

/// One row of the SDK's waterfall order: a network name.
class MediationInfo : public IMediationInfo {
public:
    std::string name;

    std::string network() const override { return name; }
    std::string label() const override { return name; }
    std::string arguments() const override { return {}; }
    std::string identifier() const override { return name; }
    int lvl() const override { return 0; }
    /// Not supported: throws std::logic_error.
    void SetLoadingModeDefault(Mediation::LoadingNetMode mode) override;
    /// Not supported: throws std::logic_error.
    void ParseArgs();
    bool IsDemo() const override { return false; }

    void Fields(engine::JsonMapper& m);
};

struct AdStatusArray {
    std::vector<AdStatusHandler> infos;
    void Fields(engine::JsonMapper& m);
};

struct MediationInfoArray {
    std::vector<MediationInfo> infos;
    void Fields(engine::JsonMapper& m);
};

/// The SDK's show callbacks. The SDK calls them on threads of its own: they only read their
/// argument, log and queue their work for the main thread's next frame.
class AdCallback : public engine::AndroidJavaProxy {
public:
    AdCallback();
    virtual void onClicked() {}
    virtual void onClosed() {}
    virtual void onComplete() {}
    virtual void onShowFailed(const std::string& message) { (void)message; }
    virtual void onShown(const engine::JavaValue& ad) { (void)ad; }
};

class InterstitialAdCallback : public AdCallback {
public:
    /// Queues the interval's restart when an interstitial is on screen, then the closed event.
    void onClosed() override;
    /// Logs "Interstitial show failed: " + message and queues the closed event.
    void onShowFailed(const std::string& message) override;
};

class RewardedAdCallback : public AdCallback {
public:
    void onClosed() override;
    void onComplete() override;
    void onShowFailed(const std::string& message) override;
};

/// The SDK's status listener: each changed row status, while the bridge has it registered, is read
/// and raised through the ads manager's status event at the next frame.
class AdStatusListener : public engine::AndroidJavaProxy {
public:
    AdStatusListener(std::shared_ptr<engine::AndroidJavaObject> bridge_, std::shared_ptr<std::atomic<bool>> wanted);
    /// The SDK's bridge object it was made for.
    std::shared_ptr<engine::AndroidJavaObject> bridge;
    void onAdStatusChanged(const std::string& statusData);

private:
    /// Whether the status event has subscribers (the listener is registered): read on the SDK's thread.
    std::shared_ptr<std::atomic<bool>> wanted_;
};

/// The SDK's static settings: passed once at the first use in a run, then every announced change.
/// One instance listens to the ads settings.
/// @warning Main thread only.
class OvraSettings : public AdsSettings::IOptionsListener, public AdsSettings::Content::IListener {
public:
    /// Starts the settings holder in this run (once).
    OvraSettings();

    /// The handle of the settings class (null before the first use in a run).
    static inline std::shared_ptr<engine::AndroidJavaClass> obj;

    void OnConsentChanged(bool consent) override;
    void OnNativeDebugChanged(bool debug) override;
    void OnMuteAdSoundsChanged(bool muted) override;
    void OnTaggedForChildrenChanged(bool forChildren) override;
    void OnDesignedForFamiliesChanged(bool forFamilies) override;
    void OnRatingFilterChanged(ContentRating rating) override;

    static void SetLoadingMode(Core::LoadingManagerMode mode);
    static void SetNativeDebug(bool debug);
    static void SetTaggedForChildren(bool forChildren);
    static void SetRefreshBannerDelay(int delay);
    static void SetConsent(bool consent);
    static void SetMutedAdSounds(bool muted);
    static void SetContentRating(ContentRating rating);
    static bool GetConsent();
    static bool GetNativeDebug();
    static bool GetMutedAdSounds();
    static bool GetTaggedForChildren();
    static int GetLoadingMode();
    static int GetContentRating();
    /// `SetConsent(AdsSettings::GetConsent())`.
    static void RefreshConsent();

    /// Forgets the holder (done for every new world).
    static void ResetForNewWorld();

private:
    static void EnsureStarted();
    static const engine::AndroidJavaClass& Settings();
    static inline std::unique_ptr<OvraSettings> listener_;
    static inline bool starting_ = false;
};

/// The ads manager on Android: every operation is one call on the SDK's bridge object.
/// @warning Main thread only, except the callbacks the SDK makes on its own threads.
class OvraBridge : public Core::IAdsInternalManager {
public:
    /// Makes the SDK's bridge object for the current activity with the enabled-ad mask.
    /// @throws engine::AndroidJavaException when a native class or call fails (every handle taken is
    /// released first).
    OvraBridge(const std::string& appID, Core::AdTypeFlags adTypes);
    ~OvraBridge() override;
    OvraBridge(const OvraBridge&) = delete;
    OvraBridge& operator=(const OvraBridge&) = delete;

    std::shared_ptr<engine::AndroidJavaObject> obj;
    std::shared_ptr<AdStatusListener> statusListener;
    bool statusListenerEnabled = false;
    std::shared_ptr<InterstitialAdCallback> interstitialCallback;
    std::shared_ptr<RewardedAdCallback> rewardedCallback;

    std::string GetInfoLastActiveAd(AdType type) override;
    std::vector<std::shared_ptr<IAdStatus>> GetAdMediationStatus(AdType type) override;
    std::vector<std::shared_ptr<IMediationInfo>> GetAdMediationOrder(AdType type) override;
    bool ShowAd(AdType type, const std::string& network) override;
    bool HideAd(AdType type) override;
    bool IsAdLoaded(AdType type) override;
    bool IsEnabled(AdType type) override;
    void SetEnabled(AdType type, bool enabled) override;
    /// Nothing: the facade's ad-sound flag is not passed to the SDK.
    void SetMutedAdSounds(bool) override {}

    void EnableStatusChangedListener();
    void DisableStatusChangedListener();
    /// (0, 0): only the position; else position and size (marker sizes as they are).
    void onRefreshPosition(AdPosition pos, AdSize size);
    Core::AdTypeFlags GetActiveAdFlags();
    void SetBannerSize(AdSize size);
    AdSize GetBannerSize();
    void SetBannerPosition(AdPosition pos);
    AdPosition GetBannerPosition();

private:
    std::shared_ptr<std::atomic<bool>> statusWanted_ = std::make_shared<std::atomic<bool>>(false);
    /// Held while this bridge lives: the banner-refresh handler reaches it through a weak handle.
    std::shared_ptr<OvraBridge*> self_ = std::make_shared<OvraBridge*>(this);
};

/// Fills the ads manager's native entries with this bridge.
void RegisterOvraBridge();

}  // namespace Nuvik::ADS::Android
