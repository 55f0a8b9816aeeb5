#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

#include "framework/ads_facade/AdSize.h"
#include "framework/ads_facade/AdType.h"
#include "framework/core/SceneInstance.h"

namespace engine {
class BoxCollider2D;
class Camera;
class Image;
class TypeRegistry;
}  // namespace engine

namespace Nuvik::ADS::Core {

/// A scene component that follows the native banner, which the ad SDK draws over the game's picture:
/// whenever the banner is shown, hidden, moved, resized or its ad type is switched, it hands the
/// banner's size in pixels and its screen anchor to `BannerUpdated`. It listens only while enabled,
/// and enabling it updates it at once.
/// @warning Main thread only (the facade raises its banner events there).
class BannerListener : public engine::Behaviour {
public:
    /// The banner's size in screen pixels ((0, 0) while it is not on screen or the Small type is off)
    /// and its anchor in fractions of the screen from the bottom left. Nothing in the base.
    virtual void BannerUpdated(engine::Vector2 sz, engine::Vector2 anchor);

    /// `BannerUpdated` with the facade's current banner size in pixels and the anchor of its position.
    void UpdateBannerPanel();
    /// Any refresh updates from the current banner, not from the event's values.
    void OnRefreshBanner(AdPosition pos, AdSize size);
    void AdsInterop_OnShowBannerAd(bool obj);
    /// Updates for the Small type only.
    void OnAdsEnabled(AdType type, bool enabled);
    /// The anchor of a banner position: (0.5, 1) top centre, (0, 1) top left, (1, 1) top right,
    /// (0.5, 0) bottom centre, (0, 0) bottom left, (1, 0) bottom right; (0, 0) for any other value.
    static engine::Vector2 GetAnchor(AdPosition ad_position);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// The touch blocker: a 2D box collider over the banner's area of the screen, a little larger than
/// the banner, so a 2D ray cast of a touch on the banner finds it. Zero-sized while no banner shows.
/// Without a camera the collider shrinks to zero at the world origin; without a box collider it
/// does nothing.
class BannerPannelCollider : public BannerListener {
public:
    /// Part of the banner's height added to the collider's width and height.
    float margin = 0.2f;
    /// The box collider of this object (taken at creation).
    engine::Ref<engine::BoxCollider2D> collider2d;
    /// The main camera, else the first camera (taken at creation).
    engine::Ref<engine::Camera> mainCamera;

    /// Sizes and places the collider over the banner's rectangle, which starts at the anchor's point
    /// and extends away from the edge or corner it names, half the margin beyond it on every side.
    void BannerUpdated(engine::Vector2 sz, engine::Vector2 anchor) override;

protected:
    void Awake() override;
};

/// Registers the banner plate's and touch blocker's components.
void RegisterBannerPanelTypes(engine::TypeRegistry& registry);

}  // namespace Nuvik::ADS::Core

/// The banner plate: an image for the banner's area that survives scene changes, starts hidden and
/// is shown, hidden and scaled to the banner by scene controls and animation events.
class Plashka_Controller : public engine::Behaviour {
public:
    /// The plate image (set in the scene).
    engine::Ref<engine::Image> Plashka;

    /// The most recently created controller.
    static inline Nuvik::SceneInstance<Plashka_Controller> instance;
    static Plashka_Controller* Instance() { return instance.get(); }

    /// The display's size in pixels as the Android display metrics give it, read at the first use
    /// in a run; 0 off Android or when the metrics cannot be read (logged).
    struct DisplayMetricsAndroid {
        DisplayMetricsAndroid() = delete;
        static int HeightPixels();
        static int WidthPixels();
        /// Forgets the read metrics (done for every new world).
        static void ResetForNewWorld();

    private:
        static void EnsureRead();
        static inline bool read_ = false;
        static inline int height_ = 0;
        static inline int width_ = 0;
    };

    /// The plate image on when `stat` is true, off otherwise.
    void Show_Plashka(bool stat);
    /// Scales the plate's rectangle to the banner: the banner's share of the display times the
    /// camera's pixels, over the standard banner's 320x50, plus 0.1. Where the display metrics are
    /// 0 (off Android) the screen's size stands for the display; with no size at all the scale stays.
    void Get_Size_Banner();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
