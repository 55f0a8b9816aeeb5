/*
 * Builds the diagnostics window in a coroutine, one part per frame, and wires its buttons and
 * toggles to the ad, audio and notification services. `Show` gives the finished object to a
 * `Holder` component on the canvas, so the window lives as long as that component. `CreateGUI`
 * stacks the parts downwards by a running height and subscribes to the banner events last, when
 * the objects they update exist. Banner events and the placement buttons meet in
 * `RefreshBannerPlace`, which reads the current state afresh. Handlers are bound to the raw window
 * pointer, so closing and destruction both unsubscribe and stop the build.
 */
#include "diagnostics/HiddenWindow.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/scenes/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "audio/AudioController.h"
#include "audio/AudioStreamContainer.h"
#include "audio/ButtonClickSound.h"
#include "diagnostics/TestHelper.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/Utils.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/SceneOfferBase.h"
#include "promo/NativeNotifications.h"

using Nuvik::AdsManager;
using Nuvik::ADS::AdPosition;
using Nuvik::ADS::AdSize;
using Nuvik::ADS::AdsSettings;
using Nuvik::ADS::Core::AdsInterop;

namespace {

using Window = HiddenInformation::HiddenWindow;
using ToggleHandler = Nuvik::CanvasConstructor::ChangeToggle::Handler;

/// The rating prompt's offer class, by the name its mark gives it.
constexpr const char* kRateMeOfferName = "RateMePlugin.RateMeOffer";
/// The part of the screen kept free for the banner, as a fraction of its height.
constexpr float kBannerStrip = 0.17f;

// Binds the method itself rather than a lambda, so an equal action can be built again later:
// `Unsubscribe` and `OnFullScreenAdClosed` pass a fresh `Act` to `-=` without having stored the
// first one.
template <auto Method>
engine::Action Act(Window* window) {
    return engine::Action::Bind<Method>(window);
}

// The counterpart of `Act` for toggles; the bound method receives the toggle and its new state.
template <auto Method>
ToggleHandler OnToggle(Window* window) {
    return ToggleHandler::Bind<Method>(window);
}

/// A float in its shortest decimal form ("30", "12.5").
std::string Decimal(float value) {
    // 32 characters are ample: the shortest form of a float needs about 15 at its longest, as in
    // "-1.1754944e-38", so the error code is not examined.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // `to_chars` writes no terminating zero, so the end of the text has to come from `result.ptr`.
    return std::string(buffer, result.ptr);
}

// Counts breaks, not lines: a text with 5 breaks has 6 lines, so the caller adds one.
int LineBreaks(const std::string& text) {
    int count = 0;
    for (char c : text)
        if (c == '\n') ++count;
    return count;
}

/// The first live component of the registered type `typeName`, in any loaded scene, or null.
engine::Text* WhiteText(engine::RectTransform* parent, float minX, float minY, float maxX, float maxY) {
    engine::Text* text = Nuvik::CanvasConstructor::AddText(parent, minX, minY, maxX, maxY, 0);
    text->SetColor(engine::Color::white());
    return text;
}

}  // namespace

// ---- ownership ---------------------------------------------------------------------------------------

void Window::Holder::OnDestroy() { window.reset(); }

// Returns a non-owning pointer, valid until the `Holder` is destroyed. The constructor has already
// started the build by the time the parent is checked; on the null return the `unique_ptr`
// destroys the window, and its destructor stops that build.
Window* Window::Show(std::string backToSceneName) {
    auto window = std::make_unique<HiddenWindow>(std::move(backToSceneName));
    Window* shown = window.get();
    engine::Transform* canvas = shown->baseTran ? shown->baseTran->parent() : nullptr;
    if (canvas == nullptr) return nullptr;
    canvas->gameObject().AddComponent<Holder>()->window = std::move(window);
    return shown;
}

// ---- construction ------------------------------------------------------------------------------------

namespace {
// A free function because it runs in the base class's initialiser, before any member of the window
// exists.
engine::RectTransform* MakeWindowCanvas() {
    engine::RectTransform* rect =
        Nuvik::CanvasConstructor::CreateCanvas("HiddenInfo", engine::RenderMode::ScreenSpaceOverlay, -500);
    // A canvas without a scaler is accepted and keeps its own scaling; the layout numbers below
    // are meant in units of the reference resolution.
    if (auto* scaler = rect->gameObject().GetComponent<engine::CanvasScaler>())
        scaler->SetReferenceResolution({Window::kReferenceWidth, Window::kReferenceHeight});
    return rect;
}
}  // namespace

// The two banner delegates are set before the coroutine starts, because its last step subscribes
// them.
Window::HiddenWindow(std::string backToSceneName_)
    : CanvasConstructor("HiddenInfo", MakeWindowCanvas()), backToSceneName(std::move(backToSceneName_)) {
    // Drops the event's bool, since `RefreshBannerPlace` reads visibility from the lifecycle. A
    // lambda cannot be rebuilt as an equal delegate the way a bound method can, so it is kept in a
    // member for `Unsubscribe` to pass again.
    onShowBanner_ = engine::Delegate<void(bool)>(this, [this](bool) { RefreshBannerPlace(); });
    onHideBanner_ = Act<&HiddenWindow::RefreshBannerPlace>(this);
    buildRoutine_ = Nuvik::CoroutineHandler::Start(CreateGUI());
}

// The suspended coroutine and the event handlers hold the raw `this`, so they must be gone before
// the members are. Otherwise a later frame or an ad event would call into a freed window.
Window::~HiddenWindow() {
    Nuvik::CoroutineHandler::Stop(buildRoutine_);
    Nuvik::CoroutineHandler::Stop(updateAdStatusInvoke);
    Unsubscribe();
}

// Runs from `CloseWindow` and again from the destructor, possibly before step 4 has subscribed or
// when no test ad was shown, so each removal has to tolerate a handler that is not there. A
// handler added elsewhere in the class needs its removal here too.
void Window::Unsubscribe() {
    AdsManager::OnStatusChanged -= AdsManager::StatusHandler::Bind<&HiddenWindow::OnAdStatusChanged>(this);
    AdsInterop::OnAdsEnabled -=
        Nuvik::SafeEvent<void(AdType, bool)>::Handler::Bind<&HiddenWindow::SetEnableADSIndicator>(this);
    AdsInterop::OnShowBannerAd -= onShowBanner_;
    AdsInterop::OnHideBannerAd -= onHideBanner_;
    AdsManager::OnInterstitialClosed -= Act<&HiddenWindow::OnFullScreenAdClosed>(this);
    AdsManager::OnRewardedClosed -= Act<&HiddenWindow::OnFullScreenAdClosed>(this);
}

// ---- the four build steps ------------------------------------------------------------------------------

engine::Routine Window::CreateGUI() {
    // Step 1: background, scroll view with its bar, the information text.
    float contentHeight = 5;
    auto* background = baseObject->AddComponent<engine::Image>();
    background->SetColor(engine::Color(0.0f, 0.208f, 0.208f, 1.0f));

    engine::RectTransform* view = nullptr;
    engine::RectTransform* content = AddRectView(baseTran.get(), 1000, view);
    // Leaves the lowest 17% of the screen to the banner: the view spans 0.17 to 1 of the height.
    // `MoveBannerTopBot` moves the free strip to the other edge. The zero size delta makes the
    // view fill its anchors exactly.
    view->SetAnchorMin({0.0f, kBannerStrip});
    view->SetAnchorMax({1.0f, 1.0f});
    view->SetSizeDelta({0.0f, 0.0f});
    // Goes with the width cut by `rightScrollOffset` at the end of step 4: with a centred pivot,
    // moving left by half of the cut keeps the left edge in place and frees the whole cut on the
    // right for the bar.
    content->SetAnchoredPosition({-rightScrollOffset / 2, 0.0f});
    mainContentTran = engine::Ref<engine::RectTransform>(content);
    mainScrollRect = engine::Ref<engine::ScrollRect>(view->gameObject().GetComponent<engine::ScrollRect>());

    engine::RectTransform* scrollTran = nullptr;
    engine::GameObject* scroll = AddObject("Scroll", view, scrollTran, {1.0f, 0.0f, 1.0f, 1.0f},
                                           {0.0f, 0.0f, rightScrollOffset, 0.0f}, 1.0f, 0.5f);
    scroll->AddComponent<engine::Image>()->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.7f));
    auto* bar = scroll->AddComponent<engine::Scrollbar>();
    bar->SetDirection(engine::Scrollbar::Direction::BottomToTop);
    engine::RectTransform* handleTran = nullptr;
    engine::GameObject* handle =
        AddObject("Handle", scrollTran, handleTran, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.5f, 0.5f);
    auto* handleImage = handle->AddComponent<engine::Image>();
    handleImage->SetColor(engine::Color(0.63f, 1.0f, 0.63f, 1.0f));
    bar->SetHandleRect(handleTran);
    bar->SetTargetGraphic(handleImage);
    if (mainScrollRect) {
        mainScrollRect->SetVerticalScrollbar(bar);
        mainScrollRect->SetVerticalScrollbarVisibility(engine::ScrollRect::ScrollbarVisibility::AutoHide);
    }

    engine::Text* info = AddText(content, {0.0f, 1.0f, 1.0f, 1.0f}, {0.0f, -5.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    info->SetAlignment(engine::TextAnchor::UpperCenter);
    info->SetColor(engine::Color::white());
    info->SetResizeTextMaxSize(30);
    info->gameObject().AddComponent<engine::Outline>();
    // The later sections each start with their own line break, so their order can change, but the
    // project section has none and must stay first.
    std::ostringstream text;
    AddProjectInfo(text);
    AddAdsInfo(text);
    AddSceneOffersInfo(text);
    text << '\n' << Nuvik::NativeNotifications::CallNative<std::string>("getAllSavedNotificationsString");
    info->SetText(text.str());
    // Reserves 30 units a line, the largest font size allowed above, plus the 5 units of top
    // margin. The fixed text has 5 breaks; if the inserted strings add none, that is 6 lines and 5
    // + 30 * 6 = 185. The following parts are placed at minus this running height.
    contentHeight = 5 + 30.0f * static_cast<float>(LineBreaks(info->text()) + 1);
    info->rectTransform().SetSizeDelta({0.0f, contentHeight});

    // The window's objects may be destroyed during the wait, so each later step begins by testing
    // the content reference and ends the build if it is empty.
    co_await engine::WaitNextFrame();

    // Step 2: the four rows of test controls.
    if (!mainContentTran) co_return;
    engine::RectTransform* vertical = AddVertical(mainContentTran.get());
    vertical->SetPivot({0.0f, 1.0f});
    vertical->SetAnchorMin({0.0f, 1.0f});
    vertical->SetAnchorMax({1.0f, 1.0f});
    vertical->SetSizeDelta({0.0f, 400.0f});
    // Starts right below the information text, at -185 in the example above.
    vertical->SetAnchoredPosition({0.0f, -contentHeight});

    engine::RectTransform* row = AddHorizontal(vertical);
    AddButton(row, "Rate app", engine::Action(this, [] {
                  engine::Application::OpenURL(Nuvik::ConstSettings::GetApplicationMarketURL());
              }));
    // The initial state comes from searching for a live overlay, so the toggle is right even when
    // the overlay was switched on in an earlier visit.
    AddToggle(row, "Test Helper", engine::Object::FindObjectOfType<TestHelper>(true) != nullptr,
              OnToggle<&HiddenWindow::ToggleTestHelper>(this));
    AddButton(row, "Close", Act<&HiddenWindow::CloseWindow>(this));

    row = AddHorizontal(vertical);
    // The group may be null; the toggle then starts off.
    Nuvik::Audio::AudioStreamContainer* music = Nuvik::AudioController::GetGroup(Nuvik::StreamGroup::MUSIC);
    AddToggle(row, "Enable Music", music != nullptr && !music->IsMuted(),
              ToggleHandler(this, [](ChangeToggle*, bool on) {
                  // Looks the group up again at each change instead of capturing `music`, so the
                  // handler does not depend on a pointer from build time. "Enable" is the opposite
                  // of mute, hence the negation.
                  if (auto* group = Nuvik::AudioController::GetGroup(Nuvik::StreamGroup::MUSIC))
                      group->Mute(!on, false);
              }));
    debugToggle = engine::Ref<engine::Toggle>(
        AddToggle(row, "Debug Ads", AdsSettings::IsNativeDebugEnabled(),
                  ToggleHandler(this, [](ChangeToggle*, bool on) { AdsSettings::SetNativeDebug(on); })));
    AddButton(row, "Test Push", Act<&HiddenWindow::CallNotification>(this));

    row = AddHorizontal(vertical);
    AddButton(row, "Interstitial", Act<&HiddenWindow::OnShowInterstitial>(this));
    AddButton(row, "Rewarded", Act<&HiddenWindow::OnShowRewarded>(this));
    // Without a lifecycle the toggle starts off.
    const auto& lifecycle = AdsManager::smallBannerLifecycle();
    AddToggle(row, "Small Banner", lifecycle != nullptr && lifecycle->visible_now(),
              OnToggle<&HiddenWindow::OnToggledBanner>(this));

    row = AddHorizontal(vertical);
    // Starts on, meaning bottom, which matches the strip left free in step 1. `IsBannerAtBottom`
    // reads this toggle and also answers bottom while it does not exist.
    bannerDownToggle = engine::Ref<engine::Toggle>(
        AddToggle(row, "Ad Bot|Top", true, OnToggle<&HiddenWindow::MoveBannerTopBot>(this)));
    AddButton(row, "Ad Left", Act<&HiddenWindow::MoveBannerLeft>(this));
    AddButton(row, "Ad Center", Act<&HiddenWindow::MoveBannerCenter>(this));
    AddButton(row, "Ad Right", Act<&HiddenWindow::MoveBannerRight>(this));
    // Must equal the height given to `vertical` above, else the next part overlaps the rows or
    // leaves a gap. In the example the height goes from 185 to 585.
    contentHeight += 400;

    co_await engine::WaitNextFrame();

    // Step 3: the last-ad lines and the waterfall toggles.
    if (!mainContentTran) co_return;
    engine::RectTransform* line = nullptr;
    AddObject("Last Ad Info", mainContentTran.get(), line, {0.0f, 1.0f, 1.0f, 1.0f},
              {0.0f, -contentHeight, 0.0f, 32.0f}, 0.5f, 1.0f);
    // The text takes the right three quarters of its line. It has to be made before `line` is
    // reused for the rewarded line below.
    lastInterstitialInfo = engine::Ref<engine::Text>(WhiteText(line, 0.25f, 0.0f, 1.0f, 1.0f));
    lastInterstitialInfo->SetAlignment(engine::TextAnchor::MiddleLeft);
    UpdateLastInterInfo();
    contentHeight += 32;

    AddObject("Last rewarded Info", mainContentTran.get(), line, {0.0f, 1.0f, 1.0f, 1.0f},
              {0.0f, -contentHeight, 0.0f, 32.0f}, 0.5f, 1.0f);
    lastRewardedInfo = engine::Ref<engine::Text>(WhiteText(line, 0.25f, 0.0f, 1.0f, 1.0f));
    lastRewardedInfo->SetAlignment(engine::TextAnchor::MiddleLeft);
    // Fills the line before any test, with no outcome but with the last rewarded ad's details if
    // there are some.
    OnRewardedrResult("");
    contentHeight += 32;

    engine::RectTransform* toggles = AddHorizontal(mainContentTran.get());
    toggles->SetAnchoredPosition({0.0f, -contentHeight});
    toggles->SetSizeDelta({0.0f, 64.0f});
    toggles->SetAnchorMin({0.0f, 1.0f});
    toggles->SetAnchorMax({1.0f, 1.0f});
    toggles->SetPivot({0.5f, 1.0f});
    const auto waterfall = OnToggle<&HiddenWindow::ToogleWaterfall>(this);
    // The array is indexed by the numeric value of `AdType`, so it must be large enough for these
    // three values. One handler serves all three toggles.
    mediationToggles[static_cast<int>(AdType::Small)] =
        engine::Ref<engine::Toggle>(AddToggle(toggles, "Waterfall Banner", false, waterfall));
    mediationToggles[static_cast<int>(AdType::Interstitial)] =
        engine::Ref<engine::Toggle>(AddToggle(toggles, "Waterfall Inter", false, waterfall));
    mediationToggles[static_cast<int>(AdType::Rewarded)] =
        engine::Ref<engine::Toggle>(AddToggle(toggles, "Waterfall Reward", false, waterfall));
    contentHeight += 64;

    co_await engine::WaitNextFrame();

    // Step 4: the inspector's header, the banner place, the subscriptions.
    if (!mainContentTran) co_return;
    engine::RectTransform* header = nullptr;
    AddObject("AdsHeader", mainContentTran.get(), header, {0.0f, 1.0f, 1.0f, 1.0f}, {0.0f, -contentHeight, 0.0f, 50.0f},
              0.5f, 1.0f);
    // The header is split by anchors: the indicator up to 0.25 of the width, the type name from
    // 0.3 to 0.7, the toggle from 0.85.
    adsEnabledInfo = engine::Ref<engine::Text>(WhiteText(header, 0.0f, 0.0f, 0.25f, 1.0f));
    // Called directly because the event that normally calls it is subscribed only at the end of
    // this step.
    SetEnableADSIndicator(AdType::None, false);
    adsHeaderType = engine::Ref<engine::Text>(WhiteText(header, 0.3f, 0.0f, 0.7f, 1.0f));
    adsHeaderType->gameObject().AddComponent<engine::Outline>();
    enabledTypeToggle = engine::Ref<engine::Toggle>(
        AddToggle(header, "Enabled", false, OnToggle<&HiddenWindow::OnEnableTypeChanged>(this)));
    engine::RectTransform& enabledTran = *enabledTypeToggle->gameObject().rectTransform();
    enabledTran.SetAnchorMin({0.85f, 0.0f});
    enabledTran.SetAnchorMax({1.0f, 1.0f});
    // Makes the toggle 6 units smaller than its anchor area in width and height.
    enabledTran.SetSizeDelta({-6.0f, -6.0f});
    contentHeight += 50;

    engine::RectTransform* placeTran = nullptr;
    // A child of the base object rather than of the scrolled content, so it stays at the screen
    // edge while the text scrolls.
    engine::GameObject* place = AddObject("BannerPlace", static_cast<engine::Transform*>(baseTran.get()), placeTran);
    auto* placeImage = place->AddComponent<engine::Image>();
    placeImage->SetColor(engine::Color(0.52f, 0.25f, 0.25f, 1.0f));
    place->AddComponent<engine::Button>()->onClick.AddListener(engine::Action(&Nuvik::ButtonClickSound::Play));
    bannerPlace = engine::Ref<engine::Image>(placeImage);

    // Subscribed last, when the indicator text and the banner place exist.
    AdsInterop::OnAdsEnabled +=
        Nuvik::SafeEvent<void(AdType, bool)>::Handler::Bind<&HiddenWindow::SetEnableADSIndicator>(this);
    AdsInterop::OnShowBannerAd += onShowBanner_;
    AdsInterop::OnHideBannerAd += onHideBanner_;
    // Picks up banner changes that happened during the build, before the subscriptions.
    RefreshBannerPlace();

    // The full height used so far: in the example 585 + 32 + 32 + 64 + 50 = 763.
    mediationPosition = contentHeight;
    mainContentTran->SetSizeDelta({-rightScrollOffset, contentHeight});
}

// ---- information text ------------------------------------------------------------------------------------

void Window::AddProjectInfo(std::ostringstream& text) {
    text << Nuvik::ConstSettings::GetApplicationAlias() << ": <b>" << engine::Application::version()
         << "</b>\nKelvo: <b>" << engine::Application::engineVersion() << "</b> Brevan: <b>"
         << "6.3.6"
         << "</b>\nCore: " << engine::SystemInfo::processorCount() << "x" << engine::SystemInfo::processorFrequency()
         << "hz " << engine::SystemInfo::operatingSystem() << " RAM: " << engine::SystemInfo::systemMemorySize()
         << " GPU: " << engine::SystemInfo::graphicsMemorySize();
}

// Opens with a line break, which `LineBreaks` counts when the height is reserved.
void Window::AddAdsInfo(std::ostringstream& text) {
    text << "\nChildren:<b>" << (AdsSettings::Content::IsTaggedForChildren() ? "True" : "False")
         << "</b>|Inter delay:<b>" << Decimal(AdsSettings::GetInterstitialInterval()) << "</b>|Banner refresh:<b>"
         << AdsSettings::BannerRefreshDelay() << "</b>|LoadMode:<b>"
         << engine::EnumNames<Nuvik::ADS::Core::LoadingManagerMode>::ToString(AdsSettings::loadingMode())
         << "</b>|Consent:<b>" << (AdsSettings::GetConsent() ? "True" : "False") << "</b>";
}

namespace {
/// The rating offer's ending of the information line; throws when the offer cannot be made or asked.
std::string RateMeOfferEnding() {
    using Nuvik::SceneManagement::InitializeSceneOffer;
    std::shared_ptr<Nuvik::SceneManagement::SceneOfferBase> offer;
    for (const InitializeSceneOffer::MarkedClass& mark : InitializeSceneOffer::MarkedClasses()) {
        // A mark with the right name but no creation function is passed over and the search goes
        // on; the first usable one ends it.
        if (mark.fullName != kRateMeOfferName || !mark.create) continue;
        // Gives null when the created object is not a `SceneOfferBase`, which leads to the same
        // exception as finding no mark.
        offer = std::dynamic_pointer_cast<Nuvik::SceneManagement::SceneOfferBase>(mark.create());
        break;
    }
    if (!offer) throw std::runtime_error(std::string("No scene offer ") + kRateMeOfferName);
    if (offer->IsEmpty()) return "is <b>disabled!</b>";

    std::string ending = "after: <b>";
    // The list may be null; the text then names no scenes but keeps its bold tags paired.
    if (const auto* scenes = offer->ScenesList()) {
        for (const std::string& scene : *scenes) ending += scene + " ";
    }
    ending += "</b>scenes. ";
    const float interval = offer->Interval("");
    // An interval of the largest float or infinity stands for no repetition. NaN fails this
    // comparison and reaches the other branch.
    if (interval >= std::numeric_limits<float>::max()) {
        ending += "<b>Once per session</b>";
    } else {
        // Cuts the fraction, so 90.7 shows as 90. NaN becomes 0, because converting it to an
        // integer is undefined.
        const double whole = std::isnan(interval) ? 0.0 : std::trunc(static_cast<double>(interval));
        ending += "With interval: <b>" + std::to_string(static_cast<long long>(whole)) + "</b> sec";
    }
    return ending;
}
}  // namespace

// The ending is built apart from `text`, so a failure halfway leaves no partial or unclosed markup
// in the stream. Both handlers log and substitute a fixed ending; an exception let through here
// would end `CreateGUI` in step 1 and leave the window without controls.
void Window::AddSceneOffersInfo(std::ostringstream& text) {
    text << "\nRate Me ";
    std::string ending;
    try {
        ending = RateMeOfferEnding();
    } catch (const std::exception& e) {
        Nuvik::Utils::LogException(e, "");
        ending = "is <b>not defined!</b>";
    } catch (...) {
        Nuvik::Utils::LogException(std::current_exception(), "");
        ending = "is <b>not defined!</b>";
    }
    text << ending;
}

// ---- test controls -----------------------------------------------------------------------------------------

void Window::ToggleTestHelper(ChangeToggle*, bool enabled) {
    if (enabled) {
        (void)Nuvik::ServiceContainer::AddComponent<TestHelper>();
    } else if (TestHelper* overlay = engine::Object::FindObjectOfType<TestHelper>(true)) {
        // Switching off removes the component found by the search, not one remembered by this
        // window, so it also works on an overlay that was there before.
        engine::Object::Destroy(overlay);
    }
}

// Builds the notification first and quits second, so that it comes due 10 seconds later with the
// application closed.
void Window::CallNotification() {
    Nuvik::NativeNotifications::Builder("Test Title", "Test message").DelaySeconds(10).StyleType(1).Build();
    engine::Application::Quit();
}

// ---- full-screen ad tests ------------------------------------------------------------------------------------

void Window::OnShowInterstitial() {
    // If no ad is shown the window stays as it is. Otherwise it is hidden, and
    // `OnFullScreenAdClosed` is what brings it back.
    if (!AdsManager::ShowInterstitial(true)) return;
    if (baseObject) baseObject->SetActive(false);
    // Subscribed for this one ad; the handler removes itself when it runs.
    AdsManager::OnInterstitialClosed += Act<&HiddenWindow::OnFullScreenAdClosed>(this);
}

void Window::OnShowRewarded() {
    // The two callbacks only write the result line; showing the window again is left to the close
    // event. A false return leaves the window visible and subscribes nothing.
    if (!AdsManager::TryShowRewardedVideoAd(Act<&HiddenWindow::OnRewardedSuccses>(this),
                                            Act<&HiddenWindow::OnRewardedFail>(this), false, true))
        return;
    AdsManager::OnRewardedClosed += Act<&HiddenWindow::OnFullScreenAdClosed>(this);
    if (baseObject) baseObject->SetActive(false);
}

void Window::OnRewardedSuccses() { OnRewardedrResult("Success"); }

void Window::OnRewardedFail() { OnRewardedrResult("Fail"); }

void Window::OnRewardedrResult(const std::string& valid) {
    // The line exists only from step 3 on and may be destroyed before a callback arrives.
    if (!lastRewardedInfo) return;
    std::string line = "Last Rewarded: " + valid;
    const std::string info = AdsManager::GetInfoLastActiveAd(AdType::Rewarded);
    // With details the text reads "Last Rewarded: Success" followed by a space and the details;
    // without them it ends after the result.
    if (!info.empty()) line += " " + info;
    lastRewardedInfo->SetText(std::move(line));
}

// The shared end of both ad tests. It removes itself from both events whichever one was used, so
// repeated tests do not pile up handlers. The rewarded line is not touched here, since the result
// callbacks write it.
void Window::OnFullScreenAdClosed() {
    if (baseObject) baseObject->SetActive(true);
    AdsManager::OnInterstitialClosed -= Act<&HiddenWindow::OnFullScreenAdClosed>(this);
    AdsManager::OnRewardedClosed -= Act<&HiddenWindow::OnFullScreenAdClosed>(this);
    UpdateLastInterInfo();
}

void Window::UpdateLastInterInfo() {
    if (!lastInterstitialInfo) return;
    const std::string info = AdsManager::GetInfoLastActiveAd(AdType::Interstitial);
    std::string line = "Last " + engine::EnumNames<AdType>::ToString(AdType::Interstitial);
    // With details the line has a colon and the details; with an empty string it says that no
    // information was found.
    line += info.empty() ? " information not found" : ": " + info;
    lastInterstitialInfo->SetText(std::move(line));
}

// ---- banner controls -------------------------------------------------------------------------------------------

bool Window::IsBannerAtBottom() const { return !bannerDownToggle || bannerDownToggle->isOn(); }

void Window::OnToggledBanner(ChangeToggle*, bool isEnabled) {
    if (isEnabled)
        AdsManager::ShowSmallBanner(AdPosition::Undefined);
    else
        AdsManager::HideSmallBanner();
    // Asks the lifecycle again rather than using `isEnabled`, because a request to show does not
    // prove that the banner is visible. The coloured place is shown exactly when the banner is
    // not.
    const auto& lifecycle = AdsManager::smallBannerLifecycle();
    if (lifecycle && bannerPlace) bannerPlace->gameObject().SetActive(!lifecycle->visible_now());
}

// Works out from the banner's present position both its edge and the mirrored position, keeping
// the horizontal side. With the banner at `Top_Left` and `isBot` true, `atBottom` is false and the
// banner moves to `Bottom_Left`; with `isBot` false the two agree and nothing happens.
void Window::MoveBannerTopBot(ChangeToggle*, bool isBot) {
    bool atBottom = false;
    AdPosition flipped = AdPosition::Bottom_Centered;
    switch (AdsManager::GetAdPos()) {
        case AdPosition::Top_Left:
            flipped = AdPosition::Bottom_Left;
            break;
        case AdPosition::Top_Right:
            flipped = AdPosition::Bottom_Right;
            break;
        case AdPosition::Bottom_Centered:
            atBottom = true;
            flipped = AdPosition::Top_Centered;
            break;
        case AdPosition::Bottom_Left:
            atBottom = true;
            flipped = AdPosition::Top_Left;
            break;
        case AdPosition::Bottom_Right:
            atBottom = true;
            flipped = AdPosition::Top_Right;
            break;
        // `Top_Centered` and any position not listed count as top, with the starting value
        // `Bottom_Centered` as their mirror.
        default:
            break;
    }
    if (isBot == atBottom) return;
    AdsManager::RefreshSmallBanner(flipped, AdSize(0, 0));
    if (mainScrollRect) {
        engine::RectTransform* view = mainScrollRect->gameObject().rectTransform();
        // The scrolled area gives way to the banner: it spans 0.17 to 1 of the height for a bottom
        // banner and 0 to 0.83 for a top one.
        view->SetAnchorMin({0.0f, isBot ? kBannerStrip : 0.0f});
        view->SetAnchorMax({1.0f, isBot ? 1.0f : 1.0f - kBannerStrip});
    }
    RefreshBannerPlace();
}

// Changes the horizontal side only; the edge comes from the "Ad Bot|Top" toggle. The other two
// placement buttons work the same way.
void Window::MoveBannerLeft() {
    AdsManager::RefreshSmallBanner(IsBannerAtBottom() ? AdPosition::Bottom_Left : AdPosition::Top_Left, AdSize(0, 0));
    RefreshBannerPlace();
}

void Window::MoveBannerCenter() {
    AdsManager::RefreshSmallBanner(IsBannerAtBottom() ? AdPosition::Bottom_Centered : AdPosition::Top_Centered,
                                   AdSize(0, 0));
    RefreshBannerPlace();
}

void Window::MoveBannerRight() {
    AdsManager::RefreshSmallBanner(IsBannerAtBottom() ? AdPosition::Bottom_Right : AdPosition::Top_Right, AdSize(0, 0));
    RefreshBannerPlace();
}

// Takes the horizontal side from the lifecycle but the edge from the toggle. It does nothing
// without a lifecycle or before step 4 has made the place, so the placement buttons may call it
// during the build.
void Window::RefreshBannerPlace() {
    const auto& lifecycle = AdsManager::smallBannerLifecycle();
    if (!lifecycle || !bannerPlace) return;
    bannerPlace->gameObject().SetActive(!lifecycle->visible_now());
    // Used for both anchor and pivot, so the place lies flush with its side. For `Bottom_Right` x
    // is 1: anchors (1, 0) to (1, 0.15), pivot (1, 0), and the width extends to the left from the
    // screen's right edge.
    float x = 0.5f;
    switch (lifecycle->position()) {
        case AdPosition::Top_Left:
        case AdPosition::Bottom_Left:
            x = 0.0f;
            break;
        case AdPosition::Top_Right:
        case AdPosition::Bottom_Right:
            x = 1.0f;
            break;
        default:
            break;
    }
    engine::RectTransform& rect = bannerPlace->rectTransform();
    if (IsBannerAtBottom()) {
        rect.SetAnchorMin({x, 0.0f});
        rect.SetAnchorMax({x, 0.15f});
        rect.SetPivot({x, 0.0f});
    } else {
        rect.SetAnchorMin({x, 0.85f});
        rect.SetAnchorMax({x, 1.0f});
        rect.SetPivot({x, 1.0f});
    }
    // The anchors share one x, so 350 is the real width. The zero height adds nothing to the 15%
    // between the anchors, which fits in the 17% strip.
    rect.SetSizeDelta({350.0f, 0.0f});
}

// ---- close -------------------------------------------------------------------------------------------------------

void Window::CloseWindow() {
    // Unsubscribing and stopping the build both come before the load, so no ad event reaches the
    // window while its scene is taken down and no later step can subscribe it again.
    Unsubscribe();
    Nuvik::CoroutineHandler::Stop(buildRoutine_);
    AdsManager::ResetLastInterstitialTime();
    // The delayed call is queued before the load, which may end this window at once.
    (void)Nuvik::DelayedCallHandler::Invoke(this, engine::Action(&AdsManager::RefreshSmallBannerForCurrentScene), 1.0f,
                                            false, true);
    // A copy, because the load may destroy this window and its `backToSceneName` while the name is
    // still in use. For the same reason no member may be touched after the load.
    const std::string scene = backToSceneName;
    engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Single);
}
