#pragma once

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/events/delegate.h"
#include "engine/routines/routine.h"
#include "engine/ui/fwd.h"

#include "ads/IAdStatus.h"
#include "diagnostics/HiddenInformation.h"
#include "framework/ads_facade/AdType.h"
#include "framework/screen/CanvasConstructor.h"

/// The testers' diagnostics window, built from code in the empty diagnostics scene: the information
/// text (build, device, ads settings, the rating offer, the saved notifications), four rows of test
/// controls, the last-ad lines, and below them the waterfall inspector, one ad type's rows with their
/// live statuses. It is built in four steps, one a frame, on the persistent routine host; "Close"
/// loads the scene that was left.
///
/// The window, its controls and the inspector live in the window's fields; the inspector's methods
/// are in HiddenWindowInspector.cpp. `Show` makes a window owned by its canvas object (a `Holder`
/// component): destroying that object (the diagnostics scene ending, "Close") destroys the window,
/// which stops the build routine and the 10-second check and removes every subscription, so no
/// handler outlives the window. Every handler is also bound to the window's life.
/// @warning Main thread only.
class HiddenInformation::HiddenWindow : public Nuvik::CanvasConstructor, public engine::LifeTracked {
public:
    using AdType = Nuvik::ADS::AdType;
    using StatusPtr = std::shared_ptr<Nuvik::ADS::IAdStatus>;

    /// One ad type's rows in the inspector.
    class MediationView : public engine::LifeTracked {
    public:
        /// Makes the container "Ads" + the type's name under `parent` (anchors (0, 1) to (1, 1),
        /// an empty rect, pivot (0.5, 1)).
        MediationView(AdType type, engine::RectTransform* parent);

        /// The type shown.
        const AdType type;
        /// Holds the rows; named "Ads" followed by the type's name.
        engine::Ref<engine::GameObject> container;
        /// The container's rect.
        engine::Ref<engine::RectTransform> transform;
        /// `identifier` of the type's order entry i, shown in row i.
        std::vector<std::string> identifiers;
        /// The text of each row.
        std::vector<engine::Ref<engine::Text>> elements;
        /// The row statuses as the ads manager handed them out; entry i belongs to row i.
        std::vector<StatusPtr> status;

        /// Builds the rows from `position` (50 high, 6 apart); returns the offset below the last row.
        float CreateView(float position, std::vector<StatusPtr> status);
        /// Switches the ignore mode of row `index`'s status (nothing for an index out of range or a
        /// missing status).
        void TogleIgnoreMode(int index);
        /// Switches the ignore mode of every row's status.
        void ToggleAll();
    };

    /// The component on the window's canvas object that owns the window: the window ends with it.
    class Holder : public engine::Behaviour {
    public:
        std::unique_ptr<HiddenWindow> window;

    protected:
        void OnDestroy() override;
    };

    /// Makes a window for going back to `backToSceneName`, owned by a `Holder` on its canvas object
    /// (in the active scene), and returns it. The entrance calls this once the access code is right.
    static HiddenWindow* Show(std::string backToSceneName);

    /// Builds the window for going back to `backToSceneName` and starts its four build steps. The
    /// caller owns the value (see `Show`).
    explicit HiddenWindow(std::string backToSceneName);
    ~HiddenWindow() override;
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    // ---- fields, in declaration order --------------------------------------------------------------

    /// The scene that "Close" loads.
    std::string backToSceneName;
    /// Content of the window's scroll view.
    engine::Ref<engine::RectTransform> mainContentTran;
    /// The window's vertical scroll view.
    engine::Ref<engine::ScrollRect> mainScrollRect;
    /// Width of the scroll bar: the content is this much narrower than the view, shifted half of it left.
    static constexpr float rightScrollOffset = 25.0f;
    /// "Debug Ads".
    engine::Ref<engine::Toggle> debugToggle;
    /// "Ad Bot|Top": on means the banner sits at the bottom.
    engine::Ref<engine::Toggle> bannerDownToggle;
    /// "Enabled" of the inspector.
    engine::Ref<engine::Toggle> enabledTypeToggle;
    /// The "ADS: " label of the inspector.
    engine::Ref<engine::Text> adsEnabledInfo;
    /// Content offset, from the top, where the inspector rows begin.
    float mediationPosition = 0.0f;
    /// The last-interstitial line.
    engine::Ref<engine::Text> lastInterstitialInfo;
    /// The last-rewarded line.
    engine::Ref<engine::Text> lastRewardedInfo;
    /// The inspector's type label.
    engine::Ref<engine::Text> adsHeaderType;
    /// The type the inspector shows; None at first.
    AdType currentAdsType = AdType::None;
    /// The inspector's rows, or none.
    std::unique_ptr<MediationView> targetMediation;
    /// The waterfall toggles, indexed by the ad type's value (slots 0 to 2 hold toggles).
    std::array<engine::Ref<engine::Toggle>, 4> mediationToggles;
    /// The banner place: a marker of where the hidden banner would be.
    engine::Ref<engine::Image> bannerPlace;
    /// The inspector's 10-second check, or none.
    engine::RoutineHandle updateAdStatusInvoke;

    // ---- the window ----------------------------------------------------------------------------------

    /// The routine of the four build steps (the first runs at once, each further one a frame later).
    engine::Routine CreateGUI();
    /// "Close".
    void CloseWindow();
    /// Places and shows or hides the banner place.
    void RefreshBannerPlace();
    void OnShowInterstitial();
    void OnShowRewarded();
    void OnRewardedSuccses();
    void OnRewardedFail();
    /// Writes the rewarded line.
    void OnRewardedrResult(const std::string& valid);
    /// End of a full-screen ad test.
    void OnFullScreenAdClosed();
    /// Writes the interstitial line.
    void UpdateLastInterInfo();
    /// "Small Banner".
    void OnToggledBanner(CanvasConstructor::ChangeToggle* toggle, bool isEnabled);
    /// "Ad Bot|Top".
    void MoveBannerTopBot(CanvasConstructor::ChangeToggle* toggle, bool isBot);
    void MoveBannerLeft();
    void MoveBannerCenter();
    void MoveBannerRight();
    /// "Test Helper".
    void ToggleTestHelper(CanvasConstructor::ChangeToggle* toggle, bool enabled);
    /// "Test Push".
    void CallNotification();
    /// Append the information lines.
    static void AddProjectInfo(std::ostringstream& text);
    static void AddAdsInfo(std::ostringstream& text);
    static void AddSceneOffersInfo(std::ostringstream& text);

    // ---- the waterfall inspector (HiddenWindowInspector.cpp) ------------------------------------------

    /// Handler of the three waterfall toggles.
    void ToogleWaterfall(CanvasConstructor::ChangeToggle* toggle, bool val);
    /// Shows the rows of `type`, or none for None.
    void CreateMediationView(AdType type);
    /// Writes the type label and sets the "Enabled" toggle.
    void UpdateAdsHeaderLabel();
    /// Handler of "Enabled".
    void OnEnableTypeChanged(CanvasConstructor::ChangeToggle* toggle, bool isEnable);
    /// Writes the "ADS: " label (both arguments are ignored).
    void SetEnableADSIndicator(AdType type, bool enabled);
    /// Handler of the ads manager's status changes while a type is shown.
    void OnAdStatusChanged(const StatusPtr& status);
    /// The text of one row.
    static std::string GetStatusInfo(const StatusPtr& status, int index, const std::string& identifier);
    /// The 10-second check.
    void UpdateAdStatus();

    /// The canvas scaler's reference resolution.
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

private:
    /// Removes every subscription of the window (ad events, banner events, status changes, closed
    /// events).
    void Unsubscribe();
    /// Builds the inspector rows of `type` from `mediationPosition`; with `rebuild` the toggle, the
    /// status subscription and the 10-second check stay. Without statuses the inspector goes back to
    /// no type, which follows no statuses and runs no check.
    void BuildMediationRows(AdType type, AdType previous, bool rebuild);
    /// Replaces the shown rows by rows built anew for the current type.
    void RebuildMediationRows();
    /// Drops the status subscription and stops the 10-second check.
    void StopFollowingStatuses();
    /// Whether the "Ad Bot|Top" toggle is on (on when it does not exist yet).
    bool IsBannerAtBottom() const;

    /// The build routine while it runs.
    engine::RoutineHandle buildRoutine_;
    /// The banner event handlers, kept so that they can be removed.
    engine::Delegate<void(bool)> onShowBanner_;
    engine::Action onHideBanner_;
};
