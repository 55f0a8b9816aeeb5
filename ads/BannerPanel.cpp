/*
 * Keeps two scene objects matched to the native small banner: a 2D box collider that covers it and
 * a plate image that can be scaled to it. The collider is driven by events: the ads facade's
 * banner events lead to UpdateBannerPanel, which reads the current size and position from
 * AdsManager and hands them to the virtual BannerUpdated. The plate is driven by calls:
 * Get_Size_Banner measures once per call and does not follow later banner changes. The Android
 * display size is static state, read at most once per world and cleared by a world-created hook.
 */
#include "ads/BannerPanel.h"

#include <cstdio>
#include <string>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/native/android.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

#include "ads/AdsManager.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/SafeEvent.h"

namespace Nuvik::ADS::Core {

namespace {

using ShowHandler = engine::Delegate<void(bool)>;
using HideHandler = engine::Delegate<void()>;
using RefreshHandler = SafeEvent<void(AdPosition, AdSize)>::Handler;
using EnabledHandler = SafeEvent<void(AdType, bool)>::Handler;

// Each world is one run: the display is read again in it.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add(
    "Nuvik.ADS.BannerPanel", [] { Plashka_Controller::DisplayMetricsAndroid::ResetForNewWorld(); });

// Converts a screen pixel to world x and y; the depth is dropped because the collider works in 2D.
engine::Vector2 World(const engine::Camera& camera, engine::Vector2 screen) {
    const engine::Vector3 p = camera.ScreenToWorldPoint(engine::Vector3{screen.x, screen.y, 0.0f});
    return {p.x, p.y};
}

}  // namespace

// ---- BannerListener -----------------------------------------------------------------------------

void BannerListener::BannerUpdated(engine::Vector2, engine::Vector2) {}

// Updates before subscribing, since the banner may have changed while this component was disabled
// and no event would report that. Each handler added here has its counterpart in OnDisable.
void BannerListener::OnEnable() {
    UpdateBannerPanel();
    AdsInterop::OnAdsEnabled += EnabledHandler::Bind<&BannerListener::OnAdsEnabled>(this);
    AdsInterop::OnHideBannerAd += HideHandler::Bind<&BannerListener::UpdateBannerPanel>(this);
    AdsInterop::OnShowBannerAd += ShowHandler::Bind<&BannerListener::AdsInterop_OnShowBannerAd>(this);
    // The refresh event is held by pointer and made by whoever needs it first. An existing one is
    // kept, because replacing it would drop the handlers of other listeners.
    if (!AdsInterop::OnRefreshBannerAd)
        AdsInterop::OnRefreshBannerAd = std::make_unique<SafeEvent<void(AdPosition, AdSize)>>();
    *AdsInterop::OnRefreshBannerAd += RefreshHandler::Bind<&BannerListener::OnRefreshBanner>(this);
}

// Removes the handlers by binding the same method and object again, so a binding changed here or
// in OnEnable must be changed in both.
void BannerListener::OnDisable() {
    AdsInterop::OnAdsEnabled -= EnabledHandler::Bind<&BannerListener::OnAdsEnabled>(this);
    AdsInterop::OnHideBannerAd -= HideHandler::Bind<&BannerListener::UpdateBannerPanel>(this);
    AdsInterop::OnShowBannerAd -= ShowHandler::Bind<&BannerListener::AdsInterop_OnShowBannerAd>(this);
    if (AdsInterop::OnRefreshBannerAd)
        *AdsInterop::OnRefreshBannerAd -= RefreshHandler::Bind<&BannerListener::OnRefreshBanner>(this);
}

void BannerListener::UpdateBannerPanel() {
    // Both values are read at the moment of the call, so handlers can ignore their event arguments
    // and several events in a row end in the same state.
    BannerUpdated(AdsManager::GetBannerSizeInPX(), GetAnchor(AdsManager::GetAdPos()));
}

void BannerListener::OnRefreshBanner(AdPosition, AdSize) { UpdateBannerPanel(); }

void BannerListener::AdsInterop_OnShowBannerAd(bool) { UpdateBannerPanel(); }

void BannerListener::OnAdsEnabled(AdType type, bool) {
    if (type == AdType::Small) UpdateBannerPanel();
}

engine::Vector2 BannerListener::GetAnchor(AdPosition ad_position) {
    switch (ad_position) {
        case AdPosition::Top_Centered:
            return {0.5f, 1.0f};
        case AdPosition::Top_Left:
            return {0.0f, 1.0f};
        case AdPosition::Top_Right:
            return {1.0f, 1.0f};
        case AdPosition::Bottom_Centered:
            return {0.5f, 0.0f};
        case AdPosition::Bottom_Left:
            return {0.0f, 0.0f};
        case AdPosition::Bottom_Right:
            return {1.0f, 0.0f};
        // Undefined lands here too and so gives the same anchor as Bottom_Left.
        default:
            return {0.0f, 0.0f};
    }
}

// ---- BannerPannelCollider -----------------------------------------------------------------------

void BannerPannelCollider::Awake() {
    // The result may be null; BannerUpdated tests both cached references on every call.
    collider2d = engine::Ref<engine::BoxCollider2D>(GetComponent<engine::BoxCollider2D>());
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        const auto cameras = engine::Camera::allCameras();
        if (!cameras.empty()) camera = cameras.front();
    }
    mainCamera = engine::Ref<engine::Camera>(camera);
}

void BannerPannelCollider::BannerUpdated(engine::Vector2 sz, engine::Vector2 anchor) {
    engine::BoxCollider2D* box = collider2d.get();
    if (box == nullptr) return;
    engine::Vector2 w{0.0f, 0.0f};
    engine::Vector2 p{0.0f, 0.0f};
    if (const engine::Camera* camera = mainCamera.get()) {
        // Subtracting the world point of pixel (0, 0) removes the camera's own position and leaves
        // a pure length. At 100 pixels per world unit a 640x100 banner gives w = (6.4, 1).
        const engine::Vector2 origin = World(*camera, {0.0f, 0.0f});
        const engine::Vector2 far = World(*camera, sz);
        w = {far.x - origin.x, far.y - origin.y};
        p = World(*camera, {anchor.x * static_cast<float>(engine::Screen::width()),
                            anchor.y * static_cast<float>(engine::Screen::height())});
    }
    // The margin is taken from the height on both axes, so the border is equally wide all round: w
    // = (6.4, 1) with margin 0.2 gives 6.6 x 1.2, or 0.1 on each side. A zero banner size gives a
    // zero box, as the margin shrinks with it.
    box->size = {w.x + margin * w.y, w.y + margin * w.y};
    // Moves the box centre from the anchor point into the screen by half the banner. For w = (6.4,
    // 1), bottom centre (0.5, 0) gives (0, 0.5) and top right (1, 1) gives (-3.2, -0.5).
    box->offset = {w.x / 2.0f * (1.0f - 2.0f * anchor.x), w.y / 2.0f * (1.0f - 2.0f * anchor.y)};
    transform().SetPosition({p.x, p.y, 0.0f});
}

void RegisterBannerPanelTypes(engine::TypeRegistry& registry) {
    // Only margin is registered as a field; the collider and camera references are filled in by
    // Awake.
    registry.Register<BannerPannelCollider>("Nuvik.ADS.Core.BannerPannelCollider")
        .Field("margin", &BannerPannelCollider::margin);
    registry.Register<Plashka_Controller>("Plashka_Controller")
        .Field("Plashka", &Plashka_Controller::Plashka)
        .Method("Show_Plashka", &Plashka_Controller::Show_Plashka)
        .Method("Get_Size_Banner", &Plashka_Controller::Get_Size_Banner);
}

}  // namespace Nuvik::ADS::Core

// ---- Plashka_Controller -------------------------------------------------------------------------

namespace {

std::string VectorText(float x, float y) {
    // snprintf never writes past the buffer and always ends the text, so a huge value is cut
    // short.
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(x), static_cast<double>(y));
    return text;
}

std::string VectorText(float x, float y, float z) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return text;
}

}  // namespace

void Plashka_Controller::DisplayMetricsAndroid::EnsureRead() {
    if (read_) return;
    // Set before the attempt, so a failed read is not repeated until ResetForNewWorld clears the
    // flag.
    read_ = true;
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
    try {
        engine::AndroidJavaClass player("com.unity3d.player.UnityPlayer");
        engine::AndroidJavaObject activity = player.GetStatic<engine::AndroidJavaObject>("currentActivity");
        engine::AndroidJavaObject windowManager = activity.Call<engine::AndroidJavaObject>("getWindowManager");
        engine::AndroidJavaObject display = windowManager.Call<engine::AndroidJavaObject>("getDefaultDisplay");
        engine::AndroidJavaObject metrics("android.util.DisplayMetrics");
        display.Call("getMetrics", metrics);
        height_ = metrics.Get<int>("heightPixels");
        width_ = metrics.Get<int>("widthPixels");
    } catch (const engine::AndroidJavaException& e) {
        // The height is stored before the width is read, so a failure between the two would leave
        // half a result; both go back to 0, which callers take as unknown.
        height_ = 0;
        width_ = 0;
        engine::Debug::LogWarning("The display metrics cannot be read (" + e.JavaClassName() + ": " + e.Message() +
                                  "); the banner plate takes the screen's size");
    }
}

int Plashka_Controller::DisplayMetricsAndroid::HeightPixels() {
    EnsureRead();
    return height_;
}

int Plashka_Controller::DisplayMetricsAndroid::WidthPixels() {
    EnsureRead();
    return width_;
}

void Plashka_Controller::DisplayMetricsAndroid::ResetForNewWorld() {
    read_ = false;
    height_ = 0;
    width_ = 0;
}

void Plashka_Controller::Awake() { instance.Claim(this); }

void Plashka_Controller::OnDestroy() { instance.Release(this); }

void Plashka_Controller::Start() {
    Show_Plashka(false);
    DontDestroyOnLoad(&gameObject());
}

void Plashka_Controller::Show_Plashka(bool stat) {
    // Switches the image component alone, so the controller and its object stay active while the
    // plate is hidden.
    if (engine::Image* image = Plashka.get()) image->SetEnabled(stat);
}

void Plashka_Controller::Get_Size_Banner() {
    const engine::Vector2 b = Nuvik::AdsManager::GetBannerSizeInPX();
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera both sizes are 0 and the scale computed below comes down to its constant
    // 0.1.
    const float cw = camera != nullptr ? static_cast<float>(camera->pixelWidth()) : 0.0f;
    const float ch = camera != nullptr ? static_cast<float>(camera->pixelHeight()) : 0.0f;
    const int dw = DisplayMetricsAndroid::WidthPixels();
    const int dh = DisplayMetricsAndroid::HeightPixels();
    engine::Image* image = Plashka.get();
    engine::Debug::Log("Size Wight  = " + std::to_string(static_cast<int>(cw)));
    engine::Debug::Log("Size Height  = " + std::to_string(static_cast<int>(ch)));
    engine::Debug::Log("Size WightN  = " + std::to_string(dw));
    engine::Debug::Log("Size HeightN  = " + std::to_string(dh));
    if (image != nullptr) {
        const engine::Vector3 own = image->transform().localScale();
        const engine::Vector3 rect = image->rectTransform().localScale();
        engine::Debug::Log("Size plashka   111  = " + VectorText(own.x, own.y, own.z));
        engine::Debug::Log("Size plashka   222  = " + VectorText(rect.x, rect.y, rect.z));
    }
    engine::Debug::Log("Size banner  = " + VectorText(b.x, b.y));
    // The null test comes after the logging, so the measurements are logged even when no plate is
    // set.
    if (image == nullptr) return;
    // Off Android the display metrics are 0: the screen is the display there.
    const float displayWidth = dw > 0 ? static_cast<float>(dw) : static_cast<float>(engine::Screen::width());
    const float displayHeight = dh > 0 ? static_cast<float>(dh) : static_cast<float>(engine::Screen::height());
    // Both sides are divisors below, so a zero here would give an infinite or undefined scale.
    if (displayWidth <= 0.0f || displayHeight <= 0.0f) {
        engine::Debug::LogWarning("The banner plate keeps its scale: the display has no size");
        return;
    }
    const auto orientation = engine::Screen::orientation();
    // Any orientation other than the two portrait ones takes the landscape branch.
    const bool portrait = orientation == engine::ScreenOrientation::Portrait ||
                          orientation == engine::ScreenOrientation::PortraitUpsideDown;
    float sx = 0.0f;
    float sy = 0.0f;
    if (portrait) {
        // 0.003125 is 1/320 and 0.02 is 1/50. A 960x150 banner with camera and display both
        // 1080x1920 gives 960 / 320 + 0.1 = 3.1 and 150 / 50 + 0.1 = 3.1.
        sx = b.x / displayWidth * cw * 0.003125f + 0.1f;
        sy = b.y / displayHeight * ch * 0.02f + 0.1f;
    } else {
        // Display and camera sides swap together, so each quotient still compares the same side of
        // both. With a display height of 1080 and a camera height of 540, a 960 pixel wide banner
        // gives 480 / 320 + 0.1 = 1.6.
        sx = b.x / displayHeight * ch * 0.003125f + 0.1f;
        sy = b.y / displayWidth * cw * 0.02f + 0.1f;
    }
    image->rectTransform().SetLocalScale({sx, sy, 0.0f});
}
