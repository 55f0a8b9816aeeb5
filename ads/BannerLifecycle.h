#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/object.h"

#include "ads/ISmallBannerLifecycle.h"
#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"
#include "framework/screen/IFadeCallbackReceiver.h"
#include "framework/screen/IOrderedView.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik::ADS::Core {

/// When the small banner is on screen, where and at which size. It hides the banner whenever the
/// screen fade begins to darken the screen and, once the screen is fully visible again, applies the
/// scene rule: show the banner in the new scene at the scene's position, or leave it hidden. A
/// one-shot override changes visibility, position and size for the next scene refresh. While the
/// banner is wanted it sits in the ordered view stack at the lowest order, so every other ordered
/// view and every full-screen ad hides it. It draws nothing: the concrete lifecycle shows and hides
/// the banner through the ads facade.
///
/// Two lifecycles of the same class are equal (as fade receivers and as ordered views).
/// @warning Main thread only. The fade service and the view stack keep plain pointers: a lifecycle
/// lives for the whole run (the ads manager keeps every one it was given).
class BaseBannerLifecycle : public ISmallBannerLifecycle, public IFadeCallbackReceiver, public IOrderedView {
public:
    explicit BaseBannerLifecycle(AdSize defaultSize);
    ~BaseBannerLifecycle() override = default;
    BaseBannerLifecycle(const BaseBannerLifecycle&) = delete;
    BaseBannerLifecycle& operator=(const BaseBannerLifecycle&) = delete;

    /// The lowest 32-bit order.
    static constexpr int kLowestOrder = std::numeric_limits<int>::min();

    // ---- state, in order --------------------------------------------------------------------------

    /// One-shot visibility for the next scene refresh: 1 show, -1 hide, 0 none.
    int allow_next_show = 0;
    /// One-shot position; `Undefined`: none.
    AdPosition next_show_pos = AdPosition::Undefined;
    /// One-shot size; (0, 0): none.
    AdSize next_show_size_{0, 0};
    /// The banner is on screen now.
    bool visible_now_ = false;
    /// The banner is wanted: `Show()` was called and no `Hide()` since.
    bool should_visible = false;
    /// The banner's current position.
    AdPosition position_ = AdPosition::Bottom_Centered;
    /// The banner's current size (density-independent units).
    AdSize size_{320, 50};

    // ---- equality ---------------------------------------------------------------------------------

    /// True exactly when `other` is a banner lifecycle of the same concrete class.
    bool Equals(const IFadeCallbackReceiver& other) const override;
    bool Equals(const IOrderedView& other) const override;
    /// The hash of the concrete class.
    std::size_t GetHashCode() const override;

    // ---- fade and view stack ----------------------------------------------------------------------

    /// `Hide()`.
    void OnScreenBeganToGetDark() override;
    /// `RefreshForCurrentScene()`.
    void OnScreenBecameFullyVisible() override;
    /// Follows the stack while the banner is wanted: on screen when told true, off when told false
    /// ("Hidden because found view with higher order!").
    void OnVisibilityChanged(bool visible) override;

    // ---- operations -------------------------------------------------------------------------------

    /// A position other than `Undefined` and a size other than (0, 0) that differ from the current
    /// ones replace them; true when either was replaced. Nothing is sent anywhere.
    bool Refresh(AdPosition ad_pos, AdSize ad_size) override;
    /// Stores the one-shot override (`visible` none: no visibility override); applied at the next
    /// scene refresh and then cleared.
    void OverrideSettings(std::optional<bool> visible, AdPosition pos, AdSize size) override;
    /// Clears the override.
    void ResetOverride();
    /// The scene rule for the active scene: shows the banner (after moving and sizing it) or hides
    /// it, then clears the override. With the manager not allowing the banner nothing changes and
    /// the override stays pending; off the mobile platforms the banner stays as it is and the
    /// override is cleared.
    void RefreshForCurrentScene() override;
    /// Wants the banner; it joins the view stack (which decides whether it goes on screen) only when
    /// `IsInternalEnabled()`.
    void Show() override;
    /// Takes the banner off screen and out of the view stack.
    void Hide() override;
    bool IsVisible() const { return visible_now_; }
    bool ShouldVisible() const { return should_visible; }
    /// The scene rule with the override: shown when overridden so, hidden when overridden so, else
    /// visible outside "InitScene" where `IsVisibleOnScene` allows it.
    bool IsVisible(const std::string& scene_name);
    AdPosition GetPosition() const { return position_; }
    /// The position override, else the scene's position.
    AdPosition GetPosition(const std::string& scene_name);
    /// The size override, else the current size.
    AdSize GetSize() const;
    AdSize GetSize(const std::string& scene_name) const;

    bool visible_now() const override { return visible_now_; }
    AdPosition position() const override { return position_; }
    AdSize size() const override { return size_; }
    AdSize next_show_size() const override { return next_show_size_; }

    // ---- the concrete lifecycle's part ------------------------------------------------------------

    /// Puts the banner on screen; whether the facade passed it on.
    virtual bool InternalShow() = 0;
    /// Takes the banner off screen.
    virtual void InternalHide() = 0;
    /// Whether the ads manager may show this banner at all.
    virtual bool IsInternalEnabled() = 0;
    /// The scene rule of the concrete lifecycle.
    virtual bool IsVisibleOnScene(const std::string& scene_name) = 0;
    /// The lowest possible order.
    virtual int GetVisibleOrder() { return kLowestOrder; }
    /// `Bottom_Centered` in every scene.
    virtual AdPosition GetPositionOnScene(const std::string& scene_name);
    /// Standard 320x50 in every scene.
    virtual AdSize GetSizeOnScene(const std::string& scene_name);

    /// The concrete class's name, which starts its debug lines.
    virtual std::string TypeName() const = 0;

    /// The scene name of the boot scene, where no banner shows.
    static constexpr const char* kBootScene = "InitScene";
};

/// The framework's lifecycle of the small banner (ad type Small), shown in every scene. Each one
/// made becomes the ads manager's current lifecycle and the fade's receiver of its class; the one it
/// replaces no longer hears the fade.
class SmallBannerAdLifecycle : public BaseBannerLifecycle {
public:
    /// Makes a lifecycle of class T, sized by the settings (`AdsSettings::GetDefaultBannerSize`), and
    /// links it: the current lifecycle is unregistered from the fade, T's becomes the ads manager's
    /// current one and is registered with the fade ("<type> with system linked").
    template <class T>
    static std::shared_ptr<T> Create() {
        auto lifecycle = std::shared_ptr<T>(new T());
        lifecycle->Link(lifecycle);
        return lifecycle;
    }

    /// A Smart size becomes Standard 320x50 first; a change raises the facade's banner-refresh event
    /// (with the current position when `ad_pos` is `Undefined`).
    bool Refresh(AdPosition ad_pos, AdSize ad_size) override;
    /// `AdsInterop::ShowAd(Small)`.
    bool InternalShow() override;
    /// `AdsInterop::HideAd(Small)`.
    void InternalHide() override;
    /// This is the current lifecycle and the installed manager has the Small type enabled.
    bool IsInternalEnabled() override;
    /// Every scene.
    bool IsVisibleOnScene(const std::string& scene_name) override;
    std::string TypeName() const override { return "SmallBannerAdLifecycle"; }

    /// Made at the first use of the ads manager in a run (after the first scene), unless a lifecycle
    /// is current already.
    static void EnsureCreated();

protected:
    SmallBannerAdLifecycle();

private:
    void Link(const std::shared_ptr<SmallBannerAdLifecycle>& self);
};

}  // namespace Nuvik::ADS::Core

namespace Nuvik::ADS {

/// The game's lifecycle of the small banner: kept off the menus, the gallery and the rating scene.
class SmallBannerLifecycle : public Core::SmallBannerAdLifecycle {
public:
    /// The scenes where the banner never shows: "MainMenu", "RateMeScene", "HomeADSBox", "gallery",
    /// "menu".
    std::set<std::string> not_allowed_scenes;

    /// False for the scenes of `not_allowed_scenes` (exact names), else true.
    bool IsVisibleOnScene(const std::string& scene_name) override;
    std::string TypeName() const override { return "SmallBannerLifecycle"; }

    /// The game's start-up hook (after the first scene): makes the game's lifecycle, which becomes
    /// the current one.
    static void StaticAwake();

protected:
    friend class Core::SmallBannerAdLifecycle;
    SmallBannerLifecycle();
};

/// A scene component whose public operation lets scene controls and animation events hide the
/// small banner.
class HideBanners : public engine::Behaviour {
public:
    /// `AdsManager::HideSmallBanner()`.
    void HideBannersInGame();
};

/// Registers the banner lifecycles' start-up hooks and `HideBanners`.
void RegisterBannerTypes(engine::TypeRegistry& registry);

}  // namespace Nuvik::ADS
