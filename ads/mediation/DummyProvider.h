#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/ref.h"
#include "engine/ui/gui.h"

#include "ads/AdsSettings.h"
#include "ads/mediation/AdAgent.h"
#include "ads/mediation/IAdProvider.h"

namespace Nuvik::ADS::Mediation {

/// The test ad network of the managed waterfall, registered as "Dummy", "Dummy1", "Dummy2" and
/// "Dummy3": every request loads (or fails with `fail_percent`) after `request_delay` seconds of real
/// time, and shown ads are drawn with the immediate-mode GUI over the game and its UI: a box where
/// the banner would stand, an interstitial as one button over the whole screen, a rewarded ad as a
/// close button over the upper half and a complete button over the lower half, in the skin's
/// "Button" style with texts at 4 % of the shorter screen side. The full-screen ads stand on an
/// opaque backing, so the game does not show through the buttons' rounded corners, and a clear
/// canvas over the game's UI keeps their taps from the game.
///
/// One provider per network name, each on its own object "[Editor] Ads Provider" that survives scene
/// loads. Its lists follow the agents the waterfall keeps: an agent the waterfall drops goes from
/// them (and from the screen) with it.
/// @warning Main thread only.
class DummyProvider : public engine::Behaviour,
                      public IAdProvider,
                      public AdsSettings::IOptionsListener,
                      public AdsSettings::Content::IListener {
public:
    class BannerAgent;
    class InterstitialAgent;
    class RewardedAgent;

    /// Chance (0 to 1) that a request fails.
    float fail_percent = 0;
    /// Seconds (real time) before a request is answered.
    float request_delay = 0;
    std::vector<std::weak_ptr<BannerAgent>> banners;
    std::vector<std::weak_ptr<InterstitialAgent>> interstitials;
    std::vector<std::weak_ptr<RewardedAgent>> rewardeds;
    /// The network wrapper; used only while it lives (see `listenerLife_`).
    IAdProviderListener* listener = nullptr;
    /// Button style of the test ads: the skin's "Button" style, copied at the first drawing; its font
    /// size follows the screen on every pass.
    engine::GUIStyle btnStyle;

    /// Makes a new object "[Editor] Ads Provider", kept across scene loads, with a provider on it.
    /// The pointer does not own the component: the object lives for the run.
    static std::shared_ptr<IAdProvider> Create();
    /// Registers the class under its four network names.
    static void Register();

    void PrepareSettings(const IMediationInfo&) override {}
    /// Keeps the listener, follows the options and content settings and reports success at once.
    void InitMain(IAdProviderListener* listener_) override;
    std::shared_ptr<AdAgent> InitBanner(const IMediationInfo& info) override;
    std::shared_ptr<AdAgent> InitInterstitial(const IMediationInfo& info) override;
    std::shared_ptr<AdAgent> InitRewarded(const IMediationInfo& info) override;

    void OnConsentChanged(bool consent) override;
    void OnNativeDebugChanged(bool debug) override;
    void OnMuteAdSoundsChanged(bool muted) override;
    void OnTaggedForChildrenChanged(bool forChildren) override;
    void OnDesignedForFamiliesChanged(bool forFamilies) override;
    void OnRatingFilterChanged(ContentRating rating) override;
    void OnLocationChanged(const std::string& location);

    /// Answers one request of `agent`: decided now, reported after `request_delay`.
    void StartRequestDelay(const std::shared_ptr<AdAgent>& agent);

    /// The font size of the test ads' texts: 4 % of the shorter screen side.
    static int FontSize();

protected:
    void OnDestroy() override;
    /// Draws the test ads and handles their buttons.
    void OnGUI() override;
    /// Keeps the touch blocker in line with the full-screen test ads.
    void LateUpdate() override;

private:
    void ListenerLog(const std::string& text);
    void DrawBanner(BannerAgent& agent);
    void DrawInterstitial(InterstitialAgent& agent);
    void DrawRewarded(RewardedAgent& agent);
    void UpdateTouchBlocker();
    bool btnStyleMade_ = false;
    /// A clear full-screen canvas over the game's UI while a full-screen test ad is shown, so taps on
    /// the ad's buttons do not also reach the game's controls under it (as a real ad's would not).
    engine::Ref<engine::GameObject> blocker_;
    /// Expires with the listener when it can say so (the network wrappers can): a wrapper dropped by
    /// a later settings load is not called any more.
    std::weak_ptr<const void> listenerLife_;
    bool listenerTracked_ = false;
};

/// A test banner: drawn while shown and cached, where a banner of its loaded size and position stands.
class DummyProvider::BannerAgent : public AdBannerOrientationAgent {
public:
    std::string label;
    std::string net;
    DummyProvider* provider = nullptr;
    bool visible = false;
    /// The call stacks of the last show and hide (for debugging).
    std::string lastShowCall;
    std::string lastHideCall;

    std::string GetNetwork() override { return net; }
    std::string GetMediationInfo() override { return {}; }
    std::string RequestAd() override;
    void ShowAd() override;
    void HideAd() override;
    void OnOrientationChanged() override;
};

/// A test interstitial: one button over the whole screen until pressed.
class DummyProvider::InterstitialAgent : public AdAgent {
public:
    std::string label;
    std::string net;
    DummyProvider* provider = nullptr;
    bool visible = false;

    std::string GetNetwork() override { return net; }
    std::string GetMediationInfo() override { return {}; }
    std::string RequestAd() override;
    void ShowAd() override;
    /// The close button: a click, then the close on the next frame.
    void PressClose();
};

/// A test rewarded ad: "Close" (no reward) over the upper half, "Complete" over the lower half.
class DummyProvider::RewardedAgent : public AdAgent {
public:
    std::string label;
    std::string net;
    DummyProvider* provider = nullptr;
    bool visible = false;

    std::string GetNetwork() override { return net; }
    std::string GetMediationInfo() override { return {}; }
    std::string RequestAd() override;
    void ShowAd() override;
    /// Closes without a reward.
    void PressClose();
    /// A click, the reward, then the close on the next frame.
    void PressComplete();
};

}  // namespace Nuvik::ADS::Mediation
