/*
 * Decides when the small banner is on screen, where and in what size. When a fade ends, the
 * current scene and a one-time override are weighed, and the lifecycle either joins the stack of
 * ordered views or hides. Joining does not show the banner by itself: the native call follows when
 * OnVisibilityChanged reports that no higher view covers it. When the screen begins to darken, the
 * banner is hidden and leaves the stack. One lifecycle at a time is the active one, held by
 * AdsManager, and a replaced one finds itself disabled.
 */
#include "ads/BannerLifecycle.h"

#include <typeinfo>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/startup.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/enum_names.h"
#include "engine/scenes/scene_manager.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/BannerPanel.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/AwakeStatic.h"
#include "framework/scenes/Scenes.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/screen/ServiceFade.h"

namespace Nuvik::ADS {

namespace {

/// Every lifecycle made in this run: the fade service and the view stack keep plain pointers, and a
/// replaced lifecycle may still sit in the stack.
std::vector<std::shared_ptr<Core::BaseBannerLifecycle>>& Made() {
    static std::vector<std::shared_ptr<Core::BaseBannerLifecycle>> made;
    return made;
}

// Each world is one run: its lifecycles go with it.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.ADS.BannerLifecycle", [] { Made().clear(); });

std::string PositionName(AdPosition pos) { return engine::EnumNames<AdPosition>::ToString(pos); }

}  // namespace

namespace Core {

// ---- BaseBannerLifecycle ------------------------------------------------------------------------

BaseBannerLifecycle::BaseBannerLifecycle(AdSize defaultSize) : size_(defaultSize) {
    next_show_pos = AdPosition::Undefined;
    // A derived class's override is not reached from a base constructor, so the position starts as
    // Bottom_Centered whatever the derived class answers later.
    position_ = BaseBannerLifecycle::GetPositionOnScene("");
}

// Two lifecycles of exactly the same class count as one receiver, whichever object they are; a
// base and a derived lifecycle differ.
bool BaseBannerLifecycle::Equals(const IFadeCallbackReceiver& other) const {
    const auto* lifecycle = dynamic_cast<const BaseBannerLifecycle*>(&other);
    return lifecycle != nullptr && typeid(*lifecycle) == typeid(*this);
}

bool BaseBannerLifecycle::Equals(const IOrderedView& other) const {
    const auto* lifecycle = dynamic_cast<const BaseBannerLifecycle*>(&other);
    return lifecycle != nullptr && typeid(*lifecycle) == typeid(*this);
}

// Built from the type alone to agree with Equals, since equal objects must have equal hashes.
std::size_t BaseBannerLifecycle::GetHashCode() const { return typeid(*this).hash_code(); }

void BaseBannerLifecycle::OnScreenBeganToGetDark() { Hide(); }

void BaseBannerLifecycle::OnScreenBecameFullyVisible() { RefreshForCurrentScene(); }

// Calls are ignored unless Show has asked for the banner and the state really changes. Being
// covered clears only `visible_now_`; `should_visible` stays set, so the banner comes back when
// the covering view goes.
void BaseBannerLifecycle::OnVisibilityChanged(bool visible) {
    if (!should_visible || visible == visible_now_) return;
    visible_now_ = visible;
    if (visible) {
        (void)InternalShow();
    } else {
        AdsManager::Log(TypeName() + " Hidden because found view with higher order!");
        InternalHide();
    }
}

// Undefined and 0x0 mean "leave as it is". The result tells whether anything changed, which
// SmallBannerAdLifecycle uses to skip the native call.
bool BaseBannerLifecycle::Refresh(AdPosition ad_pos, AdSize ad_size) {
    bool changed = false;
    if (ad_pos != AdPosition::Undefined && ad_pos != position_) {
        position_ = ad_pos;
        changed = true;
    }
    if (ad_size != AdSize(0, 0) && ad_size != size_) {
        size_ = ad_size;
        changed = true;
    }
    return changed;
}

void BaseBannerLifecycle::OverrideSettings(std::optional<bool> visible, AdPosition pos, AdSize size) {
    // Three states: 1 forces the banner, -1 suppresses it and 0 leaves the choice to the scene.
    allow_next_show = !visible.has_value() ? 0 : (*visible ? 1 : -1);
    next_show_pos = pos;
    next_show_size_ = size;
    AdsManager::Log(TypeName() + " Set Behaviour overrides to Visible " +
                    (!visible.has_value() ? std::string("undefined") : (*visible ? "True" : "False")) +
                    " pos: " + PositionName(pos) + " size: " + size.ToString());
}

void BaseBannerLifecycle::ResetOverride() {
    next_show_size_ = AdSize(0, 0);
    allow_next_show = 0;
    next_show_pos = AdPosition::Undefined;
    AdsManager::Log(TypeName() + " Reset behaviour overrides");
}

void BaseBannerLifecycle::RefreshForCurrentScene() {
    // Returns before ResetOverride, so an override set while ads are not running waits for the
    // first refresh that gets past this check.
    if (!IsInternalEnabled()) {
        AdsManager::Log(TypeName() + " Hidden because Internal manager are Disabled!");
        return;
    }
    if (!engine::Application::isMobilePlatform()) {
        AdsManager::Log(TypeName() + " Hidden because current runtime platform not supported!");
    } else {
        const std::string scene = engine::SceneManager::GetActiveScene().name();
        if (IsVisible(scene)) {
            // The override goes before the scene's position. Without a size override the current
            // size is passed on, so only the position can change. Refresh comes before Show, so
            // the banner is placed before it can appear.
            const AdPosition pos = next_show_pos != AdPosition::Undefined ? next_show_pos : GetPositionOnScene(scene);
            AdsManager::Log(TypeName() + " Visible on Scene " + scene + " with position " + PositionName(pos));
            (void)Refresh(pos, next_show_size_ != AdSize(0, 0) ? next_show_size_ : size_);
            Show();
        } else {
            Hide();
        }
    }
    ResetOverride();
}

void BaseBannerLifecycle::Show() {
    // Set before AddView, because OnVisibilityChanged drops a call that arrives while this is
    // false.
    should_visible = true;
    if (IsInternalEnabled()) OrderedViewsManager::AddView(static_cast<IOrderedView*>(this), GetVisibleOrder());
}

void BaseBannerLifecycle::Hide() {
    // Both flags are cleared before the view is removed, so a visibility call during the removal
    // cannot show the banner again. InternalHide runs even when nothing was showing.
    visible_now_ = false;
    should_visible = false;
    OrderedViewsManager::RemoveView(static_cast<IOrderedView*>(this));
    InternalHide();
}

bool BaseBannerLifecycle::IsVisible(const std::string& scene_name) {
    // A forced show goes before every scene rule, the boot scene included.
    if (allow_next_show > 0) return true;
    if (allow_next_show < 0) {
        AdsManager::Log(TypeName() + " Hidden because the behavior is overridden for the current one shown!");
        return false;
    }
    if (scene_name != kBootScene && IsVisibleOnScene(scene_name)) return true;
    AdsManager::Log(TypeName() + " Hidden because Scene " + scene_name + " in black list!");
    return false;
}

AdPosition BaseBannerLifecycle::GetPosition(const std::string& scene_name) {
    return next_show_pos != AdPosition::Undefined ? next_show_pos : GetPositionOnScene(scene_name);
}

AdSize BaseBannerLifecycle::GetSize() const { return next_show_size_ != AdSize(0, 0) ? next_show_size_ : size_; }

AdSize BaseBannerLifecycle::GetSize(const std::string&) const { return GetSize(); }

AdPosition BaseBannerLifecycle::GetPositionOnScene(const std::string&) { return AdPosition::Bottom_Centered; }

AdSize BaseBannerLifecycle::GetSizeOnScene(const std::string&) { return AdSize::Standard_banner_320x50(); }

// ---- SmallBannerAdLifecycle ---------------------------------------------------------------------

SmallBannerAdLifecycle::SmallBannerAdLifecycle() : BaseBannerLifecycle(AdsSettings::GetDefaultBannerSize()) {}

void SmallBannerAdLifecycle::Link(const std::shared_ptr<SmallBannerAdLifecycle>& self) {
    // On the first link there is no current lifecycle, the cast gives null and nothing is removed.
    // Otherwise the old one leaves the fade service before the new one joins, since Equals takes
    // two of the same class for one receiver.
    if (auto* current = dynamic_cast<BaseBannerLifecycle*>(AdsManager::small_banner_lifecycle.get()))
        ServiceFade::RemoveReceiver(current);
    // Keeps the object alive for the rest of the run, even after another lifecycle takes its place
    // in AdsManager.
    Made().push_back(self);
    AdsManager::small_banner_lifecycle = self;
    ServiceFade::AddReceiver(this);
    AdsManager::Log(TypeName() + " with system linked");
}

// Acts only when AdsManager holds no lifecycle, so one that is already linked, of this class or a
// derived one, stays.
void SmallBannerAdLifecycle::EnsureCreated() {
    if (!AdsManager::small_banner_lifecycle) (void)Create<SmallBannerAdLifecycle>();
}

bool SmallBannerAdLifecycle::Refresh(AdPosition ad_pos, AdSize ad_size) {
    // Replaced before the base compares sizes, so `size_` holds 320x50 and asking for the smart
    // banner again counts as no change.
    if (ad_size == AdSize::Smart_banner()) ad_size = AdSize::Standard_banner_320x50();
    if (!BaseBannerLifecycle::Refresh(ad_pos, ad_size)) return false;
    // An undefined position keeps the banner where it is: the native banner gets that position.
    AdsInterop::RefreshBannerAd(ad_pos == AdPosition::Undefined ? position_ : ad_pos, ad_size);
    return true;
}

bool SmallBannerAdLifecycle::InternalShow() { return AdsInterop::ShowAd(AdType::Small, {}); }

void SmallBannerAdLifecycle::InternalHide() { (void)AdsInterop::HideAd(AdType::Small); }

bool SmallBannerAdLifecycle::IsInternalEnabled() {
    // The cast makes both sides pointers to the same base part, as AdsManager holds this
    // interface. A replaced lifecycle fails the comparison, so it neither refreshes nor joins the
    // view stack.
    return AdsManager::small_banner_lifecycle.get() == static_cast<ISmallBannerLifecycle*>(this) &&
           AdsManager::IsAdsProcessing(AdType::Small);
}

bool SmallBannerAdLifecycle::IsVisibleOnScene(const std::string&) { return true; }

}  // namespace Core

// ---- SmallBannerLifecycle -----------------------------------------------------------------------

SmallBannerLifecycle::SmallBannerLifecycle() {
    // Kept as names because scenes are asked about by name; an enumeration member must be spelled
    // exactly like its scene to take effect.
    for (const Scenes scene :
         {Scenes::MainMenu, Scenes::RateMeScene, Scenes::HomeADSBox, Scenes::gallery, Scenes::menu})
        not_allowed_scenes.insert(engine::EnumNames<Scenes>::ToString(scene));
}

bool SmallBannerLifecycle::IsVisibleOnScene(const std::string& scene_name) {
    if (not_allowed_scenes.contains(scene_name)) return false;
    return SmallBannerAdLifecycle::IsVisibleOnScene(scene_name);
}

void SmallBannerLifecycle::StaticAwake() {
    AwakeStatic::Done<SmallBannerLifecycle>();
    auto lifecycle = Create<SmallBannerLifecycle>();
    ServiceFade::AddReceiver(lifecycle.get());
}

void HideBanners::HideBannersInGame() { AdsManager::HideSmallBanner(); }

void RegisterBannerTypes(engine::TypeRegistry& registry) {
    engine::StartupHooks::Register("Nuvik.ADS.SmallBannerAdLifecycle", engine::StartupPhase::AfterFirstScene,
                                   &Core::SmallBannerAdLifecycle::EnsureCreated);
    engine::StartupHooks::Register("Nuvik.ADS.SmallBannerLifecycle.StaticAwake", engine::StartupPhase::AfterFirstScene,
                                   &SmallBannerLifecycle::StaticAwake);
    Core::RegisterBannerPanelTypes(registry);
    registry.Register<HideBanners>("HideBanners").Method("HideBannersInGame", &HideBanners::HideBannersInGame);
}

}  // namespace Nuvik::ADS
